#pragma once
// The whole program started with every window registered and the maintenance
// account logged in, for the envelope windows' tests; the grid and the
// question answers of a test are dropped at its end.
#include "app/Registo.h"
#include "common/Alert.h"
#include "envelopes/WGrelhaEnv.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QPointer>

class ProgramaEnvelopes : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        if (QPointer<WGrelhaEnv> g = WGrelhaEnv::carregada())
            delete g.data();
        Alert::limpaTeste();
        if (Db::hasMain())
            db().setFailureHook({});
        prog.reset();
    }
};

#pragma once
// What the stock listing windows' tests share: the program started and the
// maintenance account logged in, A4 paper and the shop's separators; the child
// window a test opened (`sub`) closed and any injected failure taken away at
// its end.
#include "app/ProgramaInteiro.h"
#include "common/Alert.h"
#include "platform/Db.h"
#include "platform/Sessao.h"

#include <QMdiSubWindow>
#include <gtest/gtest.h>

class JanelaStockTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        Alert::limpaTeste();
        sessao().TipoPapel = 3;
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
    }
    void TearDown() override
    {
        fechaFilha(sub);
        Alert::limpaTeste();
        db().setFailureHook({});
    }
    QMdiSubWindow* sub = nullptr;
};

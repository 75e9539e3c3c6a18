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

class JanelaStockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = entra(prog, registaJanelasTodas);
        ASSERT_TRUE(m);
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
    Programa prog;
    AWMain* m = nullptr;
    QMdiSubWindow* sub = nullptr;
};

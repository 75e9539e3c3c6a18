// Code without windows still reports: a notice or a question with no window
// to show it in goes to standard error, and the question counts as cancelled
// rather than as an answer nobody gave.
#include "common/Alert.h"
#include "common/Mensagens.h"

#include <gtest/gtest.h>

TEST(SemJanelas, NoticeAndQuestionGoToStandardErrorAndTheQuestionIsCancelled)
{
    Alert::limpaTeste();
    testing::internal::CaptureStderr();
    MsgBox(QStringLiteral("Não existem movimentos nestas datas !"), QStringLiteral("Aviso"));
    const int resposta = Pergunta(QStringLiteral("Eliminação"), QStringLiteral("Confirma a eliminação de Registo ?"),
                                  QStringLiteral("Confi&rma"));
    const QString saida = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());
    EXPECT_EQ(resposta, 0);
    EXPECT_TRUE(saida.contains(QStringLiteral("Aviso: Não existem movimentos nestas datas !"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Eliminação: Confirma a eliminação de Registo ?"))) << saida.toStdString();
}

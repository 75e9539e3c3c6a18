/*
 * Turns box-watch reports into GoogleTest failures.
 */
#include "support/VigiaCaixas.h"

#include "common/Mensagens.h"

#include <gtest/gtest.h>

void instalaVigiaCaixas()
{
    // Non-fatal: the test runs on after it.
    setVigiaCaixas([](const QString& caixa) { ADD_FAILURE() << TextoVigiaCaixas << ": " << caixa.toStdString(); });
}

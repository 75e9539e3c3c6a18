#pragma once
// Pieces the movement tests share: amounts from text, and a posting routine
// failing at each of its statements in turn.
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <functional>

inline Currency cur(const char* t)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(t), &c)) << t;
    return c;
}

// Runs `accao` on a fresh database prepared by `prepara` with its 1st, 2nd,
// ... statement failing: each failed run throws, leaves `tabelas` as they were
// and no transaction open, and the same action done again stores what a good
// run stores. At least `minimo` statements are tried.
inline void FalhaEmCadaPasso(const QStringList& tabelas, const std::function<void()>& prepara,
                             const std::function<void()>& accao, int minimo)
{
    QStringList esperado;
    {
        TempDb t;
        prepara();
        accao();
        esperado = fotografia(tabelas);
    }
    int passos = 0;
    for (int n = 1; n < 60; ++n) {
        SCOPED_TRACE(n);
        TempDb t;
        prepara();
        const QStringList antes = fotografia(tabelas);
        FalhaPasso f(n);
        bool falhou = false;
        try {
            accao();
        } catch (const Erro&) {
            falhou = true;
        }
        f.desliga();
        if (!f.disparou())
            break;
        ++passos;
        EXPECT_TRUE(falhou) << f.sql().toStdString();
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(fotografia(tabelas), antes) << f.sql().toStdString();
        accao();
        EXPECT_EQ(fotografia(tabelas), esperado);
    }
    EXPECT_GE(passos, minimo);
}


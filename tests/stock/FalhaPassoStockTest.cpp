// A posting that moves stock, records the cost history and stores the new
// prices, with the database failing at each of its statements in turn: the
// whole posting is undone, and the same posting done again stores it all.
#include "StockFixture.h"
#include "stock/Custos.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"
#include "support/FalhaPasso.h"

#include <functional>
#include <string>

namespace {

const QStringList Tabelas{QStringLiteral("produto"), QStringLiteral("proacu"),
                          QStringLiteral("histpmc")};

// One posting as a sale does it: its own transaction around the three routines.
void lancamento(const QString& afecta)
{
    Transaction tx;
    ActualizaStock(2, cur("10.5"), cur("12"), QStringLiteral("001"), QStringLiteral("P1"), afecta, QStringLiteral("N"));
    RegistaHistPmc(QStringLiteral("P1"), 2, QStringLiteral("P"), cur("5.25"), QStringLiteral("VD"), QStringLiteral("7"),
                   QStringLiteral("2024-03-01"), 7);
    GravaPrecos(QStringLiteral("P1"), cur("5.25"), cur("6"));
    tx.commit();
}

void cena(bool comAcumulado)
{
    novoProduto(QStringLiteral("P1"), 3, "4");
    if (comAcumulado)
        gravaAcumulado(QStringLiteral("P1"), QStringLiteral("001"), {5, 1, cur("20"), cur("4"), cur("25")});
}

// `faz` (a posting) with the database failing at each of its statements in turn
// (at least `minimo` of them), on a product with or without its
// accumulator row: each time it fails, no transaction is left open, nothing
// of it is stored, and done again it stores it all.
void emCadaPassoDoLancamento(const std::function<void()>& faz, const QString& nome, int minimo)
{
    for (bool comAcumulado : {false, true}) {
        // the scene put in once, each step's database started from it
        QStringList esperado;
        std::unique_ptr<FotoLoja> foto;
        {
            TempDb t;
            cena(comAcumulado);
            foto = std::make_unique<FotoLoja>(t);
            faz();
            esperado = fotografia(Tabelas);
        }
        int passos = 0;
        for (int n = 1; n < 30; ++n) {
            SCOPED_TRACE(QStringLiteral("%1 %2 passo %3").arg(nome).arg(comAcumulado).arg(n).toStdString());
            TempDb t(*foto);
            if (!t.comoFoto())
                cena(comAcumulado);
            const QStringList antes = fotografia(Tabelas);
            FalhaPasso f(n);
            bool falhou = false;
            try {
                faz();
            } catch (const Erro& e) {
                falhou = true;
                EXPECT_EQ(e.numero(), 3260);
            }
            f.desliga();
            if (!f.disparou()) {
                EXPECT_FALSE(falhou);
                break;
            }
            ++passos;
            EXPECT_TRUE(falhou) << f.sql().toStdString();
            EXPECT_EQ(db().transactionDepth(), 0);
            EXPECT_FALSE(db().leituraAberta());
            EXPECT_EQ(fotografia(Tabelas), antes) << f.sql().toStdString();
            faz();
            EXPECT_EQ(fotografia(Tabelas), esperado);
        }
        EXPECT_GE(passos, minimo);
    }
}

}

// One test an effect on the stock, so that the four run side by side.
class FalhaPassoStock : public ::testing::TestWithParam<const char*> {};

TEST_P(FalhaPassoStock, APostingFailingAtEachStatementLeavesNothingAndAgainStoresAll)
{
    const QString afecta = QString::fromLatin1(GetParam());
    emCadaPassoDoLancamento([&] { lancamento(afecta); }, afecta, 6);
}

// A stock posting of its own, with no posting around it (on the server its
// BEGIN held back to go with its writes and its COMMIT, in one message).
TEST(FalhaPassoStockSozinho, APostingOfItsOwnFailingAtEachStatementLeavesNothingAndAgainStoresAll)
{
    emCadaPassoDoLancamento(
        [] {
            ActualizaStock(2, cur("10.5"), cur("12"), QStringLiteral("001"), QStringLiteral("P1"), QStringLiteral("E+"),
                           QStringLiteral("N"));
        },
        QStringLiteral("sozinho"), 2);
}

INSTANTIATE_TEST_SUITE_P(Efeitos, FalhaPassoStock, ::testing::Values("S+", "E+", "E-", "NA"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param).replace(1, 1, i.param[1] == '+' ? "Mais"
                                                                        : i.param[1] == '-' ? "Menos"
                                                                                            : "A");
                         });

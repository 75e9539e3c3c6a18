// Deleting a product: refused while any line or another product's
// composition names it, a composite product going with its composition after
// the second question, all or nothing.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "products/EliminaProduto.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Produtos;

namespace {

// Runs EliminaProduto on the product P and checks its result, the notices recorded, the questions
// asked and the rows left. Answers are queued in Alert beforehand, or given by a replacement
// window that can also change the data while a question is open. The refusals come first, then the
// two questions for a composite product, then changes made during a question, and last failing
// statements. Alert keeps its answers and requests outside the fixture, so they must be cleared
// between runs.
const QString P = QStringLiteral("000000000000005");

// Stores P and three other products, which serve as components or as the base of another
// composition, and which must survive the deletion of P.
void produtos()
{
    for (const char* c : {"000000000000001", "000000000000002", "000000000000003", "000000000000005"})
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador) values (?, 'X', 0)"), {QLatin1String(c)});
}

// Shorthand for a count query; the result is the first value converted to an integer.
int conta(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }

class EliminaProdutoTest : public DbTest {
protected:
    // Clears answers and requests left by an earlier test before the products are stored; TearDown
    // does the same for whatever runs next.
    void SetUp() override
    {
        Alert::limpaTeste();
        produtos();
    }
    void TearDown() override { Alert::limpaTeste(); }
};

TEST_F(EliminaProdutoTest, RefusalsStopAtTheFirstTableThatNamesTheProduct)
{
    // The first two rows store P in two tables at once, which pins the order of the checks: movpro
    // before envelopes, and envelopes before moldlin. In the last row P is a component of another
    // product. An empty title stands for the application's own title.
    const struct {
        QStringList linhas;
        const char* mensagem;
        const char* titulo;
    } casos[] = {
        {{"insert into movpro (produto) values (?)", "insert into envelopes (produto) values (?)"},
         "Impossivel Eliminar !! Produto com Movimentos !", "ERRO"},
        {{"insert into envelopes (produto) values (?)", "insert into moldlin (produto) values (?)"},
         "Impossivel Eliminar !! Produto com Movimentos (Envelopes) !", "ERRO"},
        {{"insert into envlinkit (produto) values (?)"}, "Impossivel Eliminar !! Produto com Movimentos (Kits Envelopes)!",
         "ERRO"},
        {{"insert into moldlin (produto) values (?)"}, "Impossivel Eliminar !! Produto com Movimentos (Molduras)!", "ERRO"},
        {{"insert into composicao (produtobase, produtoref, quantref) values ('000000000000001', ?, 0.5)"},
         "Este Produto Faz parte Da Composição de Outros Produtos. \nImpossivel Eliminar !", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Empties the tables checked, since a line left by the row before could be found first and
        // give the wrong message.
        for (const char* t : {"movpro", "envelopes", "envlinkit", "moldlin", "composicao"})
            db().exec(QStringLiteral("delete from ") + QLatin1String(t));
        for (const QString& l : c.linhas)
            db().exec(l, {P});
        rec.clear();
        Alert::limpaTeste();
        // Two affirmative answers are ready, so a deletion that wrongly went on to ask would be
        // carried through and show up in the checks below.
        Alert::respostasDeTeste({1, 1});
        EXPECT_EQ(EliminaProduto(P), Eliminacao::Recusado);
        ASSERT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(rec.msgs[0].texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(rec.msgs[0].titulo, *c.titulo ? QString::fromLatin1(c.titulo) : AppTitulo());
        // A refusal comes before any question, so the clerk is never asked to confirm something
        // that cannot be done.
        EXPECT_TRUE(Alert::pedidos().isEmpty());
        EXPECT_EQ(conta("select count(*) from produto where Codigo = ?", {P}), 1);
    }
}

TEST_F(EliminaProdutoTest, ACompositeGoesWithItsCompositionOnlyOnTheSecondAnswer)
{
    // Stored once, outside the loop. The rows below share this data, so their order matters: the
    // two that give up must leave it whole for the last one.
    for (const char* r : {"000000000000001", "000000000000002", "000000000000003"})
        db().exec("insert into composicao (produtobase, produtoref, quantref) values (?, ?, 0.5)", {P, QLatin1String(r)});
    const struct {
        QList<int> respostas;
        Eliminacao esperado;
        int perguntas;
        // The product and its three components make 4 rows. Giving up at either question leaves
        // all 4, and only two affirmative answers bring the sum to 0.
        int restam;  // rows of the product and its composition
    } casos[] = {
        {{0}, Eliminacao::Desistiu, 1, 4},
        {{1, 0}, Eliminacao::DesistiuComposicao, 2, 4},
        {{1, 1}, Eliminacao::Eliminado, 2, 0},
    };
    for (const auto& c : casos) {
        // Also resets the list of requests, so the number of questions is counted for this row
        // alone.
        Alert::limpaTeste();
        Alert::respostasDeTeste(c.respostas);
        EXPECT_EQ(EliminaProduto(P), c.esperado);
        // Stops before the requests are indexed if a different number of questions was asked.
        ASSERT_EQ(Alert::pedidos().size(), c.perguntas);
        EXPECT_EQ(Alert::pedidos()[0].Titulo, QStringLiteral("Eliminação"));
        EXPECT_EQ(Alert::pedidos()[0].Messa, QStringLiteral("Confirma a eliminação de Registo ?"));
        EXPECT_EQ(Alert::pedidos()[0].Opcao1, QStringLiteral("Confi&rma"));
        if (c.perguntas > 1) {
            EXPECT_EQ(Alert::pedidos()[1].Titulo, QStringLiteral("Eliminar"));
            EXPECT_EQ(Alert::pedidos()[1].Messa,
                      QStringLiteral("Este Produto Tem Composição !. Ao Eliminar elimina tambem a composição do mesmo "));
            EXPECT_EQ(Alert::pedidos()[1].Opcao1, QStringLiteral("Continuar"));
        }
        EXPECT_EQ(conta("select count(*) from produto where Codigo = ?", {P}) +
                      conta("select count(*) from composicao where produtobase = ?", {P}),
                  c.restam);
    }
    // Of the four products only P is gone: deleting a composition removes its lines, not the
    // products used as components.
    EXPECT_EQ(conta("select count(*) from produto"), 3);
}

TEST_F(EliminaProdutoTest, WhatAnotherStationStoresWhileTheClerkAnswersIsSeen)
{
    // One row adds a movement and the other makes P a component of another product, so both kinds
    // of check have to be repeated after the answer.
    const struct {
        const char* linha;
        const char* mensagem;
    } casos[] = {
        {"insert into movpro (produto) values (?)", "Impossivel Eliminar !! Produto com Movimentos !"},
        {"insert into composicao (produtobase, produtoref, quantref) values ('000000000000001', ?, 1)",
         "Este Produto Faz parte Da Composição de Outros Produtos. \nImpossivel Eliminar !"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        for (const char* t : {"movpro", "composicao"})
            db().exec(QStringLiteral("delete from ") + QLatin1String(t));
        rec.clear();
        // the line is stored while the question is on the screen
        Alert::setJanela([&](const Alert&) {
            db().exec(QLatin1String(c.linha), {P});
            return 1;
        });
        EXPECT_EQ(EliminaProduto(P), Eliminacao::Recusado);
        // Takes the replacement away before the loop moves on, as it holds references to this
        // row's data.
        Alert::setJanela({});
        // Exactly one notice is expected, the one for the line just stored.
        EXPECT_EQ(rec.textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(conta("select count(*) from produto where Codigo = ?", {P}), 1);
    }
}

TEST_F(EliminaProdutoTest, AnEmptyFileIsToldSo)
{
    db().exec("delete from produto");
    // With no products at all, an empty code gives the notice about the empty table rather than a
    // refusal.
    EXPECT_EQ(EliminaProduto(QString()), Eliminacao::SemProdutos);
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, QStringLiteral("Não existem Produtos para Eliminar!"));
    EXPECT_EQ(rec.msgs[0].titulo, QStringLiteral("Aviso"));
}

TEST_F(EliminaProdutoTest, ACheckThatCannotRunRefuses)
{
    // the first check fails: reported, then refused as if a line were found
    FalhaPasso f(1);
    EXPECT_EQ(EliminaProduto(P), Eliminacao::Recusado);
    // Switched off before the count below, which runs a statement of its own.
    f.desliga();
    // The first message reports the failure and the second is the usual refusal for movements. A
    // check without an answer counts against deleting, so the product stays.
    ASSERT_EQ(rec.msgs.size(), 2);
    EXPECT_EQ(rec.msgs[1].texto, QStringLiteral("Impossivel Eliminar !! Produto com Movimentos !"));
    EXPECT_EQ(conta("select count(*) from produto where Codigo = ?", {P}), 1);
}

// The deletion of a composite product with a failure at each statement.
struct Cena {
    // Builds the same starting point for each run: four products, P with three components, and
    // both questions answered yes, so that a run without a failure ends in a full deletion.
    Cena()
    {
        produtos();
        for (const char* r : {"000000000000001", "000000000000002", "000000000000003"})
            db().exec("insert into composicao (produtobase, produtoref, quantref) values (?, ?, 0.5)",
                      {P, QLatin1String(r)});
        Alert::limpaTeste();
        Alert::respostasDeTeste({1, 1});
    }
    // A picture of the two tables the deletion changes, for comparing the data before and after a
    // run.
    QStringList dados() const { return fotografia({QStringLiteral("produto"), QStringLiteral("composicao")}); }
    // Starts as a refusal, so a run that never sets it cannot be taken for a deletion.
    Eliminacao r = Eliminacao::Recusado;
};

TEST(EliminaProdutoFalhas, AllOrNothing)
{
    // The arguments are the scene's builder, the action, the checks for a run that succeeds and
    // the checks for a run with a failed step. A failed run must not claim the deletion and must
    // leave at least one message.
    EmCadaPasso<Cena>([] { return std::make_unique<Cena>(); }, [](Cena& c) { c.r = EliminaProduto(P); },
                      [](Cena& c, MsgRecorder&) {
                          EXPECT_EQ(c.r, Eliminacao::Eliminado);
                          EXPECT_EQ(conta("select count(*) from composicao"), 0);
                      },
                      [](Cena& c, const Passo& p) {
                          EXPECT_NE(c.r, Eliminacao::Eliminado);
                          EXPECT_FALSE(p.rec.msgs.isEmpty());
                      },
                      30);
    // This test does not use the fixture, so no TearDown clears the queued answers for it.
    Alert::limpaTeste();
}

}

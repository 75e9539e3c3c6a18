// The listing of the stored proposal read back from the recorder: 15
// products a page, the columns chosen and the fonts they set, blank zero
// figures, the positive-only filter, the figures' fixed separators, the
// header's family list, and a failing read.
#include "common/Alert.h"
#include "platform/LinhasGuardadas.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/Desenho.h"
#include "report/GravadorImpressao.h"
#include "reports/frames/ImprimeProposta.h"
#include "reports/TextosGravados.h"
#include "support/Fixtures.h"
#include "EncomendasFixture.h"

using namespace RelMolduras;
using namespace EncomendasFixture;

namespace {

// Each test stores products with proposto, sets the choices in l, prints with imprime and reads
// the pages back from g through em and item. The clock and the session are set to fixed values
// first, since the expected texts depend on them.
class ImprimePropostaTest : public DbTest {
protected:
    void SetUp() override
    {
        sessao().TipoPapel = 3;
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        // The header prints this day as the date of issue, 10-05-2026.
        Relogio::define(QDateTime(QDate(2026, 5, 10), QTime(9, 30)));
        Alert::limpaTeste();
        familia("001", "BAGUETES", "F");
        familia("002", "VIDROS", "P");
        l.familias = {"001"};
        // Six places, of which the header skips the empty ones.
        l.descricoes = {"BAGUETES", "", "", "", "", ""};
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        // Removed here as well, so that a test that stops halfway does not leave its failure to
        // the next one.
        db().setFailureHook({});
        Relogio::define({});
    }
    // A product of the proposal with its five figures.
    void proposto(int n, const QString& fam, const QVariantList& figuras, const QString& nome = "MOLDURA",
                  int activo = 1)
    {
        produto(n, fam, {}, {}, nome);
        // figuras must hold exactly five values in the order of these columns: with activo before
        // them and the code after, they fill the seven placeholders. An empty QVariant among them
        // stores null.
        db().exec("update produto set ENCActivo = ?, EncStockMinimo = ?, EncQuantidade = ?, EncEncAnterior = ?, "
                  "EncExistencia = ?, EncEncomenda = ? where Codigo = ?",
                  QVariantList{activo} + figuras + QVariantList{cod(n)});
    }
    void imprime()
    {
        // The answer has to be waiting before the listing asks its question. 1 lets it print; 0
        // cancels it.
        Alert::respostasDeTeste({1});
        imprimeProposta(l);
    }
    // Each text comes back as its words, an @ and its x in whole millimetres, so "PRODUTO@40"
    // starts at 40.
    QStringList em(int p, int y) const { return textosEm(g, p, y); }
    const GravadorImpressao::Item* item(int p, int y, int x) const
    {
        // Positions are compared with their fraction cut off. With no text at that place the
        // result is null, so a caller must be sure of the text before using it.
        for (const GravadorImpressao::Item& i : g.daPagina(p))
            if (i.op.tipo == OperacaoImp::Texto && int(i.op.y) == y && int(i.op.x) == x)
                return &i;
        return nullptr;
    }
    ListagemProposta l;
    GravadorImpressao g;
};

}

TEST_F(ImprimePropostaTest, FifteenProductsAPageAndTheHeaderOnEach)
{
    {
        Transaction t;
        // 31 products make two full pages of 15 and a third with one product.
        for (int n = 1; n <= 31; ++n)
            proposto(n, "001", {1, 1, 1, 1, 1});
        t.commit();
    }
    imprime();
    EXPECT_EQ(Alert::pedidos().value(0).Messa, "Tipo de Impressão Pretendida ?");
    ASSERT_EQ(g.paginas, 3);
    // Rows start at 43 and stand 6 mm apart, so the fifteenth is at 43 + 14 x 6 = 127.
    EXPECT_EQ(em(1, 127).value(0), cod(15) + "@5");
    EXPECT_EQ(em(2, 43).value(0), cod(16) + "@5");
    EXPECT_EQ(em(3, 43).value(0), cod(31) + "@5");
    EXPECT_TRUE(em(3, 49).isEmpty());
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(em(p, 5), QStringList{"K O R A   7@10"});
        EXPECT_EQ(em(p, 15), QStringList{"Encomenda de Produtos@5"});
        EXPECT_EQ(em(p, 20), QStringList{"BAGUETES@5"});
        EXPECT_EQ(em(p, 26), (QStringList{"Data de Emissão :10-05-2026@5", QString("Página: %1@174").arg(p)}));
        EXPECT_EQ(em(p, 35), (QStringList{"N/COD@5", "PRODUTO@40", "Stock Min.@70", "Quant.@100", "Enc.Ant.@120",
                                          "Exist.@145", "Encomenda@170"}));
        EXPECT_EQ(item(p, 5, 10)->op.letra, (Letra{"Arial", 14, true}));
    }
    // a rule under each product, 1 mm above the next line
    int regras = 0;
    for (const GravadorImpressao::Item& i : g.daPagina(1))
        if (i.op.tipo == OperacaoImp::Linha && int(i.op.y1) == 48 && int(i.op.x1) == 5 && int(i.op.x2) == 190)
            ++regras;
    EXPECT_EQ(regras, 1);
}

// One product is printed once for each choice of columns. Any of the first four columns makes the
// name and code small and limits the name to twenty letters; the order column alone leaves them
// large.
TEST_F(ImprimePropostaTest, TheChosenColumnsSetWhatPrintsAndItsSizes)
{
    proposto(1, "001", {2, 3, 4, 5, 1234.5}, "NOME COM MAIS DE VINTE LETRAS");
    struct Caso {
        // In the order of the header: stock minimum, quantity, previous order, stock, order.
        bool colunas[5];
        QStringList cabecalho;
        QString nome;
        // letraFigura is 0 where no figure prints, and is not compared then.
        double letraNome, letraCodigo, letraFigura;
        QStringList linha;
    };
    const QString inteiro = "NOME COM MAIS DE VINTE LETRAS";
    const Caso casos[] = {
        {{false, false, false, false, false}, {"N/COD@5", "PRODUTO@40"}, inteiro, 11, 10, 0, {}},
        {{false, false, false, false, true}, {"N/COD@5", "PRODUTO@40", "Encomenda@170"}, inteiro, 11, 10, 11,
         {"1.234,50@172"}},
        {{true, false, false, false, false}, {"N/COD@5", "PRODUTO@40", "Stock Min.@70"}, "NOME COM MAIS DE VIN", 8,
         8, 10, {"2,00@71"}},
        {{false, true, true, true, false}, {"N/COD@5", "PRODUTO@40", "Quant.@100", "Enc.Ant.@120", "Exist.@145"},
         "NOME COM MAIS DE VIN", 8, 8, 10, {"3,00@95", "4,00@118", "5,00@139"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cabecalho.join(' ').toStdString());
        std::copy(std::begin(k.colunas), std::end(k.colunas), std::begin(l.colunas));
        imprime();
        EXPECT_EQ(em(1, 35), k.cabecalho);
        // the name: its first letters (twenty beside narrow columns), cut where
        // the first figure printed begins
        ASSERT_TRUE(item(1, 43, 40));
        const QString nome = item(1, 43, 40)->op.texto;
        // The exact cut depends on the measured width of the letters, so any beginning of the
        // expected name with 15 letters or more will do.
        EXPECT_TRUE(k.nome.startsWith(nome) && nome.size() >= 15) << nome.toStdString();
        // The x of the first figure is taken from the expected text: "3,00@95" gives 95. With no
        // figures the name may run to the right edge at 190.
        const int fim = k.linha.isEmpty() ? 190 : k.linha.first().section('@', 1).toInt();
        EXPECT_LT(40 + larguraTextoMm(item(1, 43, 40)->op.letra, nome), fim);
        // (a name cut just past a blank keeps it; the texts are read without their blanks at the end)
        EXPECT_EQ(em(1, 43), QStringList({cod(1) + "@5", nome.trimmed() + "@40"}) + k.linha);
        EXPECT_EQ(item(1, 43, 40)->op.letra, (Letra{"Arial", k.letraNome, true}));
        EXPECT_EQ(item(1, 43, 5)->op.letra, (Letra{"Arial", k.letraCodigo, true}));
        if (!k.linha.isEmpty()) {
            const int x = k.linha.first().section('@', 1).toInt();
            EXPECT_EQ(item(1, 43, x)->op.letra, (Letra{"Courier New", k.letraFigura, true}));
            // the fixed separators, whatever the program's
            EXPECT_EQ(item(1, 43, x)->op.texto.size(), 8);
        }
    }
}

TEST_F(ImprimePropostaTest, ZeroFiguresBlankAndThePositiveOnlyFilter)
{
    // The 0, the null and the second 0 print nothing, which leaves only the stock of 3 and the
    // order of 5 on the line.
    proposto(1, "001", {0, {}, 0, 3, 5});
    proposto(2, "001", {1, 1, 1, 1, 0});
    proposto(3, "001", {1, 1, 1, 1, -2});
    proposto(4, "001", {1, 1, 1, 1, {}});
    proposto(5, "001", {1, 1, 1, 1, 0.5});
    proposto(6, "001", {1, 1, 1, 1, 9}, "FORA", 0);  // not in the last run
    // soPositivos is still as l starts, so only orders above 0 print: products 1 and 5. A null
    // order does not pass the filter either.
    imprime();
    EXPECT_EQ(em(1, 43), (QStringList{cod(1) + "@5", "MOLDURA@40", "3,00@139", "5,00@172"}));
    EXPECT_EQ(em(1, 49).value(0), cod(5) + "@5");
    // Place 6 is the order: the code, the name and four figures come before it.
    EXPECT_EQ(em(1, 49).value(6), "0,50@172");
    EXPECT_TRUE(em(1, 55).isEmpty());

    // Without the filter the orders of 0, below 0 and null print too, but product 6 stays out
    // because it is not active.
    l.soPositivos = false;
    imprime();
    QStringList codigos;
    // Seven rows are read, 43 to 79, two more than the five products expected, to show that
    // nothing follows them.
    for (int y = 43; y < 85; y += 6)
        codigos << em(1, y).value(0);
    EXPECT_EQ(codigos,
              (QStringList{cod(1) + "@5", cod(2) + "@5", cod(3) + "@5", cod(4) + "@5", cod(5) + "@5", "", ""}));
    EXPECT_EQ(em(1, 55).value(6), "-2,00@172");
    EXPECT_EQ(em(1, 61).size(), 6);  // NULL order: its column blank
}

// The header joins the descriptions in the order of their places, passing over empty and blank
// ones. With no product the page still prints its header and the document is ended.
TEST_F(ImprimePropostaTest, HeaderFamilyListNoProductAndCancel)
{
    l.familias = {"002", "001"};
    l.descricoes = {"", "VIDROS", "  ", "", "BAGUETES", ""};
    imprime();
    EXPECT_EQ(g.paginas, 1);
    EXPECT_EQ(em(1, 20), QStringList{"VIDROS, BAGUETES@5"});
    EXPECT_TRUE(em(1, 43).isEmpty());
    EXPECT_EQ(g.terminados, 1);

    proposto(1, "001", {1, 1, 1, 1, 1});
    const int documentos = g.documentos;
    // Cancelling starts no document and is not reported as an error.
    Alert::respostasDeTeste({0});
    imprimeProposta(l);
    EXPECT_EQ(g.documentos, documentos);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// The read can fail at two points: in the query, before anything is asked or begun, and in the
// stored rows, when the document is already open. Both give exactly one message.
TEST_F(ImprimePropostaTest, AFailingReadEndsTheDocumentUnshownWithOneReport)
{
    {
        Transaction t;
        for (int n = 1; n <= 40; ++n)
            proposto(n, "001", {1, 1, 1, 1, 1});
        t.commit();
    }
    // the query itself
    db().setFailureHook([](const QString& sql) { return sql.contains("EncEncomenda > 0"); });
    // The hook looks for the condition of the positive-only filter, so this step relies on
    // soPositivos keeping its starting value.
    imprime();
    db().setFailureHook({});
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(g.documentos, 0);
    // The query runs before the question, so a failure there means the clerk is asked nothing.
    EXPECT_TRUE(Alert::pedidos().isEmpty());

    // the rows read back once the document has begun
    rec.clear();
    qint64 leituras = 0;
    LinhasGuardadas::defineFalha([&leituras](qint64 linha) {
        leituras = linha;
        return linha == 1;
    });
    imprime();
    // TearDown does not remove this failure, so it has to go here, before the checks.
    LinhasGuardadas::defineFalha({});
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(g.documentos, 1);
    // The document was begun but never ended, which is how a half-read listing is kept from being
    // shown.
    EXPECT_EQ(g.terminados, 0);
}

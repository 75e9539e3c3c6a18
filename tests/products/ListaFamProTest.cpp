// The product family listing, read back from the preview file, from the
// menu routine and from the window's "&Imprimir".
#include "common/Alert.h"
#include "platform/Sessao.h"
#include "products/FamiliasProdutos.h"
#include "products/ListaFamPro.h"
#include "products/WFam_Produto.h"
#include "report/WEcran.h"
#include "support/Fixtures.h"
#include "tables/Preview.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

using preview::Item;
using preview::pagina;
using preview::textosEm;

// Prints the family listing to the preview and reads the page back as text with positions. The
// listing asks two questions, so the answers are queued in Alert before it starts, and the preview
// it opens is reached through WEcran::aberta(). textosEm() gives the texts at one height of the
// page, each as "text@x". The same listing is started by the ListaFamPro() routine and by the
// window's button, and an empty table must give a message instead of a preview.
class ListaFamProTest : public DbTest {
protected:
    void SetUp() override { sessao().TipoPapel = 3; }
    void TearDown() override
    {
        if (WEcran* e = WEcran::aberta())
            e->close();
        // The event loop is not running here, so a deletion put off by close() would otherwise
        // wait. Running it now keeps an old preview from being found by the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Alert::limpaTeste();
    }
    // The parameters are QVariant so that a column can be left null, which the listing prints as
    // "0".
    void insere(const QString& codigo, const QString& descricao, const QVariant& perc, const QVariant& metros,
                const QVariant& encMin, const QVariant& maxStkMin, const QVariant& tipo)
    {
        db().exec(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, perc, NumMetros, EncMin, MaxStkMin, "
                                 "TipoEncomenda) values (?, ?, ?, ?, ?, ?, ?)"),
                  {codigo, descricao, perc, metros, encMin, maxStkMin, tipo});
    }
};

TEST(NumeroListagem, PlainNumbersWithoutFixedDecimals)
{
    // Decimals appear only when there are some, with a comma: 3.0 gives "3" and 0.125 gives
    // "0,125". A null counts as zero.
    const struct {
        QVariant v;
        const char* texto;
    } casos[] = {
        {15.5, "15,5"}, {3.0, "3"}, {40, "40"}, {0.125, "0,125"}, {QVariant(), "0"}, {-2.5, "-2,5"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Produtos::numeroListagem(c.v), QLatin1String(c.texto)) << c.texto;
    EXPECT_EQ(Produtos::textoListagem(QVariant()), "0");
    EXPECT_EQ(Produtos::textoListagem(QStringLiteral("F")), "F");
}

TEST_F(ListaFamProTest, EveryFamilyWithItsParametersInEitherOrder)
{
    // Stored with 002 first, so the numeric order cannot come out right just by reading the rows
    // as inserted.
    insere("002", "ALBUNS", 15.5, 3, 10, 40, "F");
    insere("001", "MOLDURAS DE MADEIRA MACIÇ", 5, 0.25, QVariant(), 12, "P");
    insere("003", "PAPEL", QVariant(), QVariant(), QVariant(), QVariant(), QVariant());

    // The first answer picks the order, 1 numeric or 2 alphabetic; the second goes to the question
    // about the type of listing.
    Alert::respostasDeTeste({1, 1});
    ListaFamPro();
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Impressão");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "&Numérica");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "&Alfabética");
    EXPECT_EQ(Alert::pedidos()[1].Messa, "Tipo de Listagem pretendida");
    // Without an open preview there is no page to read, so the test ends here.
    ASSERT_NE(WEcran::aberta(), nullptr);
    QList<Item> p = pagina(1);
    // The title stands at height 15, the headings at 28, and the families follow from 35 in steps
    // of 4.
    EXPECT_EQ(textosEm(p, 15), QStringList{"Listagem de Famílias de Produtos@7"});
    EXPECT_EQ(textosEm(p, 28), (QStringList{"Código@7", "Descrição@35", "% C.@100", "Nº Met.@120", "EncMin@140",
                                            "MaxSM@160", "Cont.@180"}));
    EXPECT_EQ(textosEm(p, 35), (QStringList{"001@7", "MOLDURAS DE MADEIRA MACIÇ@35", "5@100", "0,25@120", "0@140",
                                            "12@160", "P@180"}));
    EXPECT_EQ(textosEm(p, 39), (QStringList{"002@7", "ALBUNS@35", "15,5@100", "3@120", "10@140", "40@160", "F@180"}));
    // Every null prints as "0", even in the last column, where the other families show a letter.
    EXPECT_EQ(textosEm(p, 43), (QStringList{"003@7", "PAPEL@35", "0@100", "0@120", "0@140", "0@160", "0@180"}));
    // The first preview must be gone before the second listing, or page 1 could be read from the
    // old one.
    WEcran::aberta()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Alert::respostasDeTeste({2, 1});
    ListaFamPro();
    p = pagina(1);
    // Position 0 holds the code. ALBUNS now leads, so 002 comes before 001. value() gives an empty
    // text when the line is missing, which fails the comparison without breaking off the test.
    EXPECT_EQ(textosEm(p, 35).value(0), "002@7");
    EXPECT_EQ(textosEm(p, 39).value(0), "001@7");
    EXPECT_EQ(textosEm(p, 43).value(0), "003@7");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(ListaFamProTest, AnEmptyTableGivesTheMessage)
{
    // Both answers are queued here as well, in case the questions come before the table is found
    // empty.
    Alert::respostasDeTeste({1, 1});
    ListaFamPro();
    EXPECT_EQ(rec.textos(), QStringList{"Não exitem movimentos!"});
    EXPECT_EQ(WEcran::aberta(), nullptr);
}

TEST_F(ListaFamProTest, TheWindowsImprimirPrintsTheListing)
{
    insere("001", "ALBUNS", 1, 1, 1, 1, "P");
    // Built after the family is stored, so that the window opens on a record.
    WFam_Produto w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    // Queued before the click, since the questions are asked while the click is handled.
    Alert::respostasDeTeste({1, 1});
    QTest::mouseClick(w.Imprimir, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(Alert::pedidos().size(), 2);
    ASSERT_NE(WEcran::aberta(), nullptr);
    EXPECT_EQ(textosEm(pagina(1), 35).value(1), "ALBUNS@35");
}

}

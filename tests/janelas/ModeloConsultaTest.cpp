// The rows of a lookup drop-down, read a page at a time by key: the list is in the
// order of its column (a description in the order of names, a missing value first, equal values in the order they
// were written), a stored code finds its row, and typed letters find the rows
// that begin with them, across pages, without the list being read whole.
#include "janelas/ModeloConsulta.h"
#include "support/Fixtures.h"

using Fichas::ModeloConsulta;

namespace {

class ModeloConsultaTest : public DbTest {
protected:
    void SetUp() override
    {
        // written out of order, with two rows without a description and repeated descriptions
        const QList<QPair<const char*, const char*>> linhas = {
            {"4000", "PORTO"},  {"1000", "LISBOA"}, {"9000", nullptr},   {"4100", "PORTO"},
            {"2000", "SANTAREM"}, {"1100", "LISBOA"}, {"8000", "FARO"}, {"9100", nullptr},
            {"3000", "coimbra"},  {"4200", "PORTO"}};
        for (const auto& [codigo, descricao] : linhas)
            db().exec(QStringLiteral("insert into postais (CODIGO, DESCRICAO) values (?, ?)"),
                      {QString::fromLatin1(codigo), descricao ? QVariant(QString::fromLatin1(descricao)) : QVariant()});
        m.setBloco(3);
        m.rele();
    }
    // The list dropped and scrolled to its end.
    void todas()
    {
        m.abre(-1);
        while (m.canFetchMore())
            m.fetchMore();
    }
    QString mostra(int r) const { return m.data(m.index(r, 0)).toString(); }
    QString guarda(int r) const { return m.data(m.index(r, 0), Qt::UserRole).toString(); }

    ModeloConsulta m{{QStringLiteral("postais"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"),
                      QStringLiteral("DESCRICAO")}};
};

}

TEST_F(ModeloConsultaTest, RowsComeInDescriptionOrderAndEachCodeFindsItsRow)
{
    // "coimbra" with the C's, whatever its letter case
    const QStringList codigos{"9000", "9100", "3000", "8000", "1000", "1100", "4000", "4100", "4200", "2000"};
    const QStringList textos{"", "", "coimbra", "FARO", "LISBOA", "LISBOA", "PORTO", "PORTO", "PORTO", "SANTAREM"};
    EXPECT_EQ(m.rowCount(), 0);
    todas();
    ASSERT_EQ(m.rowCount(), 10);
    for (int r = 9; r >= 0; --r) {
        EXPECT_EQ(guarda(r), codigos[r]) << r;
        EXPECT_EQ(mostra(r), textos[r]) << r;
    }
    // a code found is read around: its row among the rows then held
    for (int r = 0; r < 10; ++r) {
        const int l = m.linhaDe(codigos[r]);
        EXPECT_EQ(l, std::min(r, 3)) << codigos[r].toStdString();
        EXPECT_EQ(guarda(l), codigos[r]);
    }
    EXPECT_EQ(m.linhaDe("5000"), -1);
    EXPECT_FALSE(m.index(10, 0).data().isValid());
}

TEST_F(ModeloConsultaTest, OnlyThePagesShownAreReadAndAReadFindsNewRows)
{
    EXPECT_EQ(m.lidas(), 0);
    EXPECT_EQ(m.linhaDe("4200"), 0);
    EXPECT_EQ(m.lidas(), 1);  // the row shown, found by asking the table
    EXPECT_EQ(mostra(0), "PORTO");
    EXPECT_EQ(m.abre(0), 3);
    EXPECT_EQ(m.lidas(), 5);  // a page before it, what follows it
    EXPECT_EQ(mostra(0), "LISBOA");

    db().exec("insert into postais (CODIGO, DESCRICAO) values ('1500', 'AMADORA')");
    EXPECT_EQ(mostra(0), "LISBOA");  // kept until the list is read again
    m.rele();
    EXPECT_EQ(m.rowCount(), 0);
    todas();
    EXPECT_EQ(m.rowCount(), 11);
    EXPECT_EQ(mostra(2), "AMADORA");
    EXPECT_EQ(mostra(3), "coimbra");
}

TEST_F(ModeloConsultaTest, TypedLettersFindTheNextRowThatBeginsWithThemAndWrapAround)
{
    todas();
    const auto primeira = [this](int desde, const char* texto, Qt::MatchFlags f = Qt::MatchStartsWith | Qt::MatchWrap) {
        const QModelIndexList r = m.match(m.index(desde, 0), Qt::DisplayRole, QString::fromUtf8(texto), 1, f);
        return r.isEmpty() ? -1 : r.first().row();
    };
    const struct {
        int desde;
        const char* texto;
        int linha;
    } casos[] = {
        {0, "P", 6},     {6, "P", 6},  {7, "p", 7},    {9, "P", 6},   // from the row given, then from the top
        {0, "lis", 4},   {5, "LISBOA", 5}, {0, "CO", 2}, {9, "f", 3},  // without regard to letter case
        {0, "X", -1},    {0, "%", -1}, {0, "_", -1},                     // wildcards stand for themselves
    };
    for (const auto& c : casos)
        EXPECT_EQ(primeira(c.desde, c.texto), c.linha) << c.desde << " " << c.texto;
    EXPECT_EQ(primeira(9, "P", Qt::MatchStartsWith), -1);  // no wrap asked
    const QModelIndexList todas = m.match(m.index(7, 0), Qt::DisplayRole, QStringLiteral("P"), -1);
    QList<int> linhas;
    for (const QModelIndex& i : todas)
        linhas << i.row();
    EXPECT_EQ(linhas, (QList<int>{7, 8, 6}));
}

// Each block, each search of a code and of typed letters is a statement read
// and ended: while the list is shown, no read stays open and another
// station's posting commits at once.
TEST_F(ModeloConsultaTest, TheListHoldsNoReadWhileItIsShown)
{
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(50);
    int postadas = 0;
    const auto posta = [&] {
        EXPECT_FALSE(db().leituraAberta());
        Transaction tx(*outra);
        outra->exec("insert into armazem (CODIGO, DESCRICAO) values (?, 'X')", {QString::number(++postadas)});
        tx.commit();
    };
    todas();
    EXPECT_EQ(mostra(4), "LISBOA");
    EXPECT_NO_THROW(posta());
    EXPECT_EQ(guarda(m.linhaDe("4100")), "4100");
    EXPECT_NO_THROW(posta());
    m.rele();
    EXPECT_EQ(guarda(m.match(m.index(0, 0), Qt::DisplayRole, "POR").value(0).row()), "4000");
    EXPECT_NO_THROW(posta());
    m.rele();
    EXPECT_NO_THROW(posta());
    EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 4);
}

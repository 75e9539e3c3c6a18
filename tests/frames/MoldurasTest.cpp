// The records of the frame workshop: order numbers, situations, a
// configuration's value to the ten-thousandth, the stock outputs an order's
// lines stand for, and their posting and reversal.
#include "frames/Configuracoes.h"
#include "frames/Encomenda.h"
#include "frames/Molduras.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "stock/Stock.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Molduras;

namespace {

void ordem(qint64 numero)
{
    db().exec(QStringLiteral("insert into molduras (numero, data, cliente, situacao) values (?, '2026-01-05', '00000001', 'N')"),
              {numero});
}

void componente(const QString& conf, const QString& produto, double quant, double pvenda, double pcusto)
{
    db().exec(QStringLiteral("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pvenda, pcusto) "
                             "values (?, ?, 'X', ?, ?, ?)"),
              {conf, produto, quant, pvenda, pcusto});
}


class MoldurasTest : public DbTest {};

TEST_F(MoldurasTest, TheNextNumberFollowsTheHighestAndATakenNumberIsPassedOver)
{
    EXPECT_EQ(ProxNumMold(), 1);
    // Gaps stay unused: with 3 to 9 and 40 stored, the next number is 40 + 1, not 1 or 10.
    for (int n = 3; n <= 9; ++n)
        ordem(n);
    ordem(40);
    EXPECT_EQ(ProxNumMold(), 41);

    // the number shown was stored meanwhile by another station
    auto outra = tmp.outraEstacao();
    outra->exec(QStringLiteral("insert into molduras (numero, data, cliente, situacao) values (41, '2026-01-05', '1', 'N')"));
    {
        Transaction tx;
        // A free number is kept even when it lies below the highest, as 12 does. A taken one goes
        // past the highest stored: 41 and 5 both give 42, since the other station's row is already
        // counted.
        EXPECT_EQ(NumeroLivreMold(41), 42);
        EXPECT_EQ(NumeroLivreMold(12), 12);
        EXPECT_EQ(NumeroLivreMold(5), 42);
    }
    // a number is only taken inside the posting that stores it
    EXPECT_EQ(numeroDoErro([] { NumeroLivreMold(50); }), 3034);
}

TEST_F(MoldurasTest, SituationsAndPricingKindsHaveTheirNames)
{
    EXPECT_EQ(NomeSituacao("N", false), "Não Efectuado");
    EXPECT_EQ(NomeSituacao("A", false), "Aguarda Material");
    EXPECT_EQ(NomeSituacao("P", false), "Pronto");
    EXPECT_EQ(NomeSituacao("F", false), "Fabrico");
    // Being invoiced goes before the situation: the same "P" reads "Pronto" without it.
    EXPECT_EQ(NomeSituacao("P", true), "Facturada");
    QStringList filtros;
    for (const Situacao& s : situacoes())
        filtros << s.filtro;
    EXPECT_EQ(filtros, (QStringList{"Não Efectuadas", "Aguarda Material", "Serviços Prontos", "Molduras Fabricadas"}));

    // With more than one flag set the earlier one wins; X is what remains when none is set.
    EXPECT_EQ(TipoCalcProduto(true, true, true), "A");
    EXPECT_EQ(TipoCalcProduto(false, true, true), "C");
    EXPECT_EQ(TipoCalcProduto(false, false, true), "U");
    EXPECT_EQ(TipoCalcProduto(false, false, false), "X");
}

TEST_F(MoldurasTest, AConfigurationsValueIsHeldToFourPlacesAfterEachAddition)
{
    componente("001", "P1", 4, 0.25, 0);
    componente("001", "P2", 2, 1.125, 0);
    componente("002", "P1", 3, 0.3333, 0.1111);
    componente("002", "P2", 0.5, 1.2345, 0.0001);
    componente("006", "P1", 1, 10, 1);
    componente("007", "P1", 1, 20, 2);
    // fromRaw counts ten-thousandths: 4 x 0.25 + 2 x 1.125 = 3.25 is 32500. The cost of 002 is 3 x
    // 0.1111 + 0.5 x 0.0001 = 0.33335, a tie that goes to the even 0.3334. Code 008 has no
    // components and gives zero for both values.
    const struct {
        const char* codigo;
        Currency venda, custo;
    } casos[] = {
        {"001", Currency::fromRaw(32500), Currency()},
        // 0.9999 + 0.61725 = 1.61715 goes to the even 1.6172 (not 1.6171 from the product rounded alone)
        {"002", Currency::fromRaw(16172), Currency::fromRaw(3334)},
        {"006", Currency::fromInt(10), Currency::fromInt(1)},
        {"008", Currency(), Currency()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const auto [venda, custo] = ValorConfiguracao(QString::fromLatin1(c.codigo));
        EXPECT_EQ(venda, c.venda) << venda.toString().toStdString();
        EXPECT_EQ(custo, c.custo) << custo.toString().toStdString();
    }
    // exactly that code
    EXPECT_EQ(ComponentesConfiguracao("006").size(), 1);
    // "06" is the tail of "006" and equal to it as a number, so a looser comparison would find a
    // row here.
    EXPECT_TRUE(ComponentesConfiguracao("06").isEmpty());
}

TEST_F(MoldurasTest, TheOutputsOfStoredLines)
{
    const QMap<QString, QList<Componente>> conf = {
        {"010", {{"K1", "", 3, {}, {}}, {"K2", "", 0.5, {}, {}}}},
    };
    // C is raised by the percentage: 2 x 1.15 = 2.3. At 12.345 the expected 2.2468 is 2 x 1.1234,
    // with the fraction 0.12345 held to four places on the even side; unrounded it would be
    // 2.2469. A and U are not raised, X and a quantity of 0 give no output, and a configuration
    // gives its components in place of its own code.
    const struct {
        const char* nome;
        LinhaMold linha;
        double agrava;
        QList<Saida> saidas;
    } casos[] = {
        {"C at 15", {"M", 2.0, "C", false}, 15, {{"M", 2.3}}},
        {"C at 12.345", {"M", 2.0, "C", false}, 12.345, {{"M", 2.2468}}},
        {"A", {"V", 0.24, "A", false}, 15, {{"V", 0.24}}},
        {"U", {"U", 1, "U", false}, 15, {{"U", 1}}},
        {"U 0", {"U", 0, "U", false}, 15, {}},
        {"X", {"X", 3, "X", false}, 15, {}},
        {"configuration", {"010", 1, "U", true}, 15, {{"K1", 3}, {"K2", 0.5}}},
        {"configuration of 0", {"010", 0, "U", true}, 15, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<Saida> s = SaidasLinhas({c.linha}, c.agrava, conf);
        ASSERT_EQ(s.size(), c.saidas.size());
        for (int i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i].produto, c.saidas[i].produto);
            EXPECT_NEAR(s[i].quant, c.saidas[i].quant, 1e-12);
        }
    }
}

TEST_F(MoldurasTest, PostingAndReversingAnOrderRestoresTheAccumulators)
{
    db().exec(QStringLiteral("update configura set MoldArma = '002', AgravaPMold = 15"));
    for (const char* p : {"V", "M", "U", "K1", "K2"})
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador) values (?, 'P', 0)"), {QString::fromLatin1(p)});
    componente("010", "K1", 3, 1, 1);
    componente("010", "K2", 0.5, 1, 1);
    ordem(12);
    const auto linha = [](const char* produto, double quant, const char* tipo, int tipodiv) {
        db().exec(QStringLiteral("insert into moldlin (numero, produto, quant, tipocalc, tipodiv) values (12, ?, ?, ?, ?)"),
                  {QString::fromLatin1(produto), quant, QString::fromLatin1(tipo), tipodiv});
    };
    linha("V", 0.24, "A", 0);
    linha("M", 2, "C", 0);
    linha("U", 1, "U", 0);
    // The tipodiv of -1 makes "010" a configuration: the stock moves for K1 by 3 and for K2 by
    // 0.5, and there is no row for "010" itself.
    linha("010", 1, "U", -1);
    const auto contas = [] {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select produto, armazem, qsa from proacu order by produto"));
        while (q.next())
            out << q.value(0).toString() + "@" + q.value(1).toString() + "=" + QString::number(q.value(2).toDouble());
        return out;
    };
    const auto contador = [](const char* p) {
        return db().scalar(QStringLiteral("select Contador from produto where Codigo = ?"), {QString::fromLatin1(p)}).toDouble();
    };
    {
        Transaction tx;
        // False posts the outputs and true takes them back. The call needs the caller's open
        // transaction and fails with error 3034 without one, as the last check shows.
        LancaSaidasMoldura(12, false);
        tx.commit();
    }
    EXPECT_EQ(contas(), (QStringList{"K1@002=3", "K2@002=0.5", "M@002=2.3", "U@002=1", "V@002=0.24"}));
    EXPECT_DOUBLE_EQ(contador("M"), 2.3);
    {
        Transaction tx;
        LancaSaidasMoldura(12, true);
        tx.commit();
    }
    // The reversal brings qsa back to 0 but leaves the rows in proacu, so rows at zero are normal
    // there.
    EXPECT_EQ(contas(), (QStringList{"K1@002=0", "K2@002=0", "M@002=0", "U@002=0", "V@002=0"}));
    // the reversal leaves the counter as the posting left it
    EXPECT_DOUBLE_EQ(contador("M"), 2.3);
    EXPECT_DOUBLE_EQ(contador("K1"), 3);
    // only inside the caller's transaction
    EXPECT_EQ(numeroDoErro([] { LancaSaidasMoldura(12, false); }), 3034);
}

TEST_F(MoldurasTest, AProductIsOnceInAHeaderAndAQuantityIsANumber)
{
    Componente c{"P1", "PAPEL", 1.23456789, Currency::fromInt(2), Currency::fromInt(1)};
    EXPECT_EQ(insereComponente(TipoCabecalho::Configuracao, "001", c), InsercaoComponente::Inserida);
    EXPECT_EQ(insereComponente(TipoCabecalho::Configuracao, "001", c), InsercaoComponente::Repetida);
    EXPECT_EQ(insereComponente(TipoCabecalho::Configuracao, "", c), InsercaoComponente::SemChave);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select quant from tabdivlinmold")).toDouble(), 1.234568);
    // The same code and product may stand in a group and in a configuration. Removing it from the
    // group leaves the configuration's component in place.
    EXPECT_EQ(insereComponente(TipoCabecalho::Grupo, "001", c), InsercaoComponente::Inserida);
    EXPECT_EQ(componentesCabecalho(TipoCabecalho::Grupo, "001").size(), 1);
    EXPECT_TRUE(retiraComponente(TipoCabecalho::Grupo, "001", "P1"));
    EXPECT_FALSE(retiraComponente(TipoCabecalho::Grupo, "001", "P1"));
    EXPECT_EQ(componentesCabecalho(TipoCabecalho::Configuracao, "001").size(), 1);

    // Text that is a number only in part, such as "1e" or "1.2.3", is refused whole rather than
    // read up to the first bad character.
    for (const char* mau : {"abc", "", "1.2.3", "1e", "-1", "-0,5"})
        EXPECT_FALSE(leQuantidade(QString::fromLatin1(mau)).lido()) << mau;
    EXPECT_EQ(leQuantidade("-1").leitura, Leitura::Negativa);
    // A point and a comma together are reported as Milhares. Alone, either one is the decimal
    // separator: " 0,5 " is 0.5, and "1.23456789" is 1.234568 after rounding to six places.
    EXPECT_EQ(leQuantidade("1.234,5").leitura, Leitura::Milhares);
    ASSERT_TRUE(leQuantidade(" 0,5 ").lido());
    EXPECT_EQ(leQuantidade(" 0,5 ").numero, 0.5);
    EXPECT_EQ(leQuantidade("1.23456789").numero, 1.234568);
    // Minus zero equals zero, so the sign alone does not make it Negativa.
    EXPECT_TRUE(leQuantidade("-0").lido());
}

}

namespace {

TEST_F(MoldurasTest, AnOrderTakesTheNextNumberWhenItsOwnWasStoredMeanwhileAndALineGoesWithItsHistory)
{
    DadosMoldura d;
    d.numero = 1;
    d.data = QDate(2026, 3, 2);
    d.cliente = "00000005";
    d.prazo = true;
    d.dataentrega = QDate(2026, 3, 9);
    // The second connection stores number 1 after it was given to d, so the order is stored as 2
    // and the caller must go on with the returned number. The history names 2 as well.
    auto outra = tmp.outraEstacao();
    outra->exec(QStringLiteral("insert into molduras (numero, data, cliente, situacao) values (1, '2026-03-01', '1', 'N')"));
    EXPECT_EQ(RegistaMoldura(d), 2);
    std::optional<Moldura> m = leMoldura(2);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->dados.prazo);
    EXPECT_EQ(m->dados.dataentrega, QDate(2026, 3, 9));
    EXPECT_EQ(m->situacao, "N");
    EXPECT_EQ(historicoEscrito(), QStringList{"Mold.2/Registo"});

    // the header saved without the deadline loads without it
    d.prazo = false;
    // d still carries a delivery date, so it is the prazo flag and not the date that decides what
    // is loaded back.
    AlteraCabecalho(2, d);
    EXPECT_FALSE(leMoldura(2)->dados.prazo);

    const qint64 r = db().execInsert(QStringLiteral("insert into moldlin (numero, produto) values (2, 'P')"));
    EXPECT_EQ(linhasEcra(2).size(), 1);
    // Column 3 of a screen row carries the line's record, the key that EliminaLinhaMold takes.
    // Column 4 shows a zero with a comma and four places although the insert gave no value for it.
    EXPECT_EQ(linhasEcra(2).at(0).at(3), QString::number(r));
    EXPECT_EQ(linhasEcra(2).at(0).at(4), "0,0000");
    EXPECT_TRUE(EliminaLinhaMold(r, 2));
    // The line is already gone, so the second call gives false and adds no second entry to the
    // history. Saving the header added none either.
    EXPECT_FALSE(EliminaLinhaMold(r, 2));
    EXPECT_EQ(historicoEscrito(), (QStringList{"Mold.2/Registo", "Mold.2/Eli.Linha"}));
}

}

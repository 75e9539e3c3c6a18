// The posting of a counter sale: the rows of each line, composite products
// and their transfer proposals, the header, the numbering inside the
// transaction, and the posting failing at each of its statements.
#include "BalcaoFixture.h"
#include "counter/Componentes.h"
#include "counter/GravaDocumento.h"
#include "platform/Relogio.h"
#include "support/Estacoes.h"
#include "support/FalhaPasso.h"

#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>

namespace {

class GravaTest : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        Relogio::define(QDateTime(QDate(2024, 12, 20), QTime(11, 30)));
        db().exec("insert into produto (Codigo, NOME, FORNEC_EXT, IVA_VEND_TAB, prec_medio, Alerta, Contador) values "
                  "('P1', 'Rolo', 'F1', 'NO', 1.10, 1, 0), ('P2', 'Album', 'F2', 'RE', 0.80, 0, 0), "
                  "('K', 'Kit', 'F3', 'NO', 0, 1, 0), ('C1', 'Moldura', 'F4', 'NO', 2, 0, 0), "
                  "('C2', 'Vidro', 'F5', 'NO', 1, 1, 0)");
        db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'C1', 2), ('K', 'C2', 0.5)");
        v.DataBalcao = QDate(2024, 12, 20);
        v.Cliente = "00000001";
        v.TipoMov = "VD";
        v.AfectaStk = "S+";
        v.AfectaCli = "S+";
    }
    void TearDown() override
    {
        Relogio::define({});
        BalcaoTest::TearDown();
    }
    void linha(const char* produto, double q, const char* preco, const char* desc, const char* custo,
               const char* tipo = "P", const char* u1 = "AB", const char* u2 = "")
    {
        v.Produto = QString::fromLatin1(produto);
        v.ProdutoD = QStringLiteral("Desc ") + v.Produto;
        v.Quantidade = q;
        v.PVenda = cur(preco);
        v.Desconto = cur(desc);
        v.PCusto = cur(custo);
        v.Util1 = QString::fromLatin1(u1);
        v.Util2 = QString::fromLatin1(u2);
        adicionaLinha(v, QString::fromLatin1(tipo));
        if (QLatin1String(tipo) == QLatin1String("G"))
            v.ListView1.last().OR = "G";
        CalculaTotais(v);
    }
    QSqlRecord movpro(const char* produto)
    {
        QSqlQuery q = db().exec("select * from movpro where produto = ?", {QString::fromLatin1(produto)});
        EXPECT_TRUE(q.next()) << produto;
        return q.record();
    }
    double num(const QString& sql, const QVariantList& b = {}) { return db().scalar(sql, b).toDouble(); }
    EstadoVenda v;
};

TEST_F(GravaTest, TheRowsOfEachLine)
{
    linha("P1", 4, "3.75", "20", "1.10");
    linha("P2", 1.5, "2.99", "10", "0.80");
    const auto doc = GravaDocumento(v, "ZZ");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->numero, "0000000001");
    EXPECT_TRUE(doc->propostas.isEmpty());

    const QSqlRecord a = movpro("P1");
    EXPECT_EQ(a.value("descv").toDouble(), 3.00);
    EXPECT_EQ(a.value("totalnormal").toDouble(), 12.00);
    EXPECT_EQ(a.value("pcusto").toDouble(), 1.50);
    EXPECT_EQ(a.value("totalcusto").toDouble(), 6.00);
    EXPECT_EQ(a.value("ivac").toString(), "NO");
    EXPECT_EQ(a.value("ivat").toDouble(), 23);
    EXPECT_EQ(a.value("fornecedor").toString(), "F1");
    EXPECT_EQ(a.value("armazem").toString(), "B01");
    EXPECT_EQ(a.value("afecta").toString(), "S+");
    EXPECT_EQ(a.value("data").toString(), "2024-12-20");
    EXPECT_EQ(a.value("numero").toString(), "0000000001");
    EXPECT_EQ(a.value("cliente").toString(), "00000001");
    EXPECT_TRUE(a.value("destnumero").isNull());
    EXPECT_EQ(a.value("utilizador").toString(), "AB");
    EXPECT_EQ(a.value("datahora").toString(), "2024-12-20 11:30:00");
    EXPECT_EQ(num("select vsa from proacu where produto = 'P1' and armazem = 'B01'"), 12.00);
    EXPECT_EQ(num("select qsa from proacu where produto = 'P1'"), 4);
    EXPECT_EQ(num("select Contador from produto where Codigo = 'P1'"), 4);

    const QSqlRecord b = movpro("P2");
    EXPECT_EQ(b.value("punit").toDouble(), 2.99);
    EXPECT_EQ(b.value("descv").toDouble(), 0.45);
    EXPECT_EQ(b.value("totalnormal").toDouble(), 4.04);
    EXPECT_EQ(b.value("pcusto").toDouble(), 1.00);
    EXPECT_EQ(b.value("ivat").toDouble(), 6);
    EXPECT_EQ(num("select vsa from proacu where produto = 'P2'"), 4.035);
    EXPECT_EQ(num("select pmc from whistpmc.histpmc where produto = 'P2'"), 0.80);
    EXPECT_EQ(num("select destnum from whistpmc.histpmc where produto = 'P2'"), 0);

    EXPECT_EQ(num("select TotalDocPmc from movcli"), 6.684);
    EXPECT_EQ(num("select Valor from movcli"), 19.49);
}

// The moment of writing each row of a sale keeps, for moments of one digit
// and of two in each part, at either end of a day and of a year: written
// as the clock's own text of the moment.
TEST_F(GravaTest, EachRowKeepsTheMomentOfWritingAsTheClockWritesIt)
{
    linha("P1", 1, "1", "0", "1.10");
    linha("K", 1, "10", "0", "0");
    const QDateTime momentos[] = {
        {QDate(2024, 12, 20), QTime(11, 30)},     {QDate(2025, 1, 1), QTime(0, 0, 0)},
        {QDate(2024, 2, 29), QTime(9, 5, 7)},     {QDate(2024, 12, 31), QTime(23, 59, 59)},
        {QDate(1999, 10, 10), QTime(10, 10, 10)}, {QDate(2100, 3, 1), QTime(1, 2, 3)},
    };
    for (const QDateTime& m : momentos) {
        Relogio::define(m);
        const auto doc = GravaDocumento(v, "ZZ");
        ASSERT_TRUE(doc);
        const QString esperado = m.toString("yyyy-MM-dd hh:mm:ss");
        QSqlQuery q = db().exec("select datahora from movpro where numero = ? union all "
                                "select datahora from movcli where Numero = ?",
                                {doc->numero, doc->numero});
        int linhas = 0;
        while (db().next(q)) {
            EXPECT_EQ(q.value(0).toString(), esperado) << esperado.toStdString();
            ++linhas;
        }
        EXPECT_EQ(linhas, 3) << esperado.toStdString();
    }
}

TEST_F(GravaTest, ACompositeProductPostsItsComponentsAndProposesTheAlertedOnes)
{
    linha("K", 3, "10", "0", "0");
    linha("P1", 1, "1", "0", "1.10");
    const auto doc = GravaDocumento(v, "ZZ");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->propostas, QList<ProdutoATransferir>({{"C2", 1.5}}));
    EXPECT_EQ(num("select qsa from proacu where produto = 'K'"), 3);
    EXPECT_EQ(num("select qsa from proacu where produto = 'C1'"), 6);
    EXPECT_EQ(num("select vsa from proacu where produto = 'C1'"), 0);
    EXPECT_EQ(num("select qsa from proacu where produto = 'C2'"), 1.5);
    EXPECT_EQ(num("select quant from whistpmc.histpmc where produto = 'C1'"), 6);
    EXPECT_EQ(num("select pmc from whistpmc.histpmc where produto = 'C1'"), 2);
    EXPECT_EQ(num("select quant from whistpmc.histpmc where produto = 'C2'"), 1.5);
    EXPECT_EQ(num("select count(*) from whistpmc.histpmc where produto = 'K'"), 0);
    EXPECT_EQ(num("select Contador from produto where Codigo = 'C1'"), 6);

    // a row naming the product itself posts nothing of its own but is proposed
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'K', 1)");
    v.ListView1.removeLast();
    const auto outro = GravaDocumento(v, "ZZ");
    ASSERT_TRUE(outro);
    EXPECT_EQ(outro->numero, "0000000002");
    EXPECT_EQ(outro->propostas, QList<ProdutoATransferir>({{"C2", 1.5}, {"K", 3}}));
    EXPECT_EQ(num("select qsa from proacu where produto = 'K'"), 6);
    EXPECT_EQ(num("select count(*) from whistpmc.histpmc where produto = 'K'"), 0);
}

// The components of a sale's products, read at once: each code's own rows in
// the order stored, found whatever the blanks around the code (stored or
// typed) and only under the code's own letter case, on either engine; as
// many codes as a sale may hold.
TEST_F(GravaTest, TheComponentsOfASalesProductsAreEachCodesOwnRows)
{
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K2', 'C2', 1), ('K', 'P2', 4), "
              "('K3  ', 'C1', 3), ('K2', 'P1', 2), ('  K4 ', 'C2', 1), ('k5', 'C1', 1), ('K5', 'C2', 2), "
              "('K6-1', 'C1', 1), ('K6 1', 'C2', 1), ('K6', 'P1', 6), ('+K7', 'C1', 7), (' +K7', 'C2', 7)");
    const auto texto = [](const QList<Componente>& cs) {
        QStringList out;
        for (const Componente& c : cs)
            out << c.codigo + "x" + QString::number(c.quantref);
        return out.join(' ');
    };
    QStringList muitos;
    for (int i = 0; i < 40; ++i)
        muitos << QStringLiteral("P%1").arg(i);
    muitos << "K5" << "K";
    const struct {
        const char* caso;
        QStringList codigos;
        QList<std::pair<const char*, const char*>> componentes;  // code trimmed, its rows
    } casos[] = {
        {"two composite, one plain, one twice", {"K", "K2", "P1", "K"}, {{"K", "C1x2 C2x0.5 P2x4"}, {"K2", "C2x1 P1x2"}, {"P1", ""}}},
        {"blanks around the code, stored or typed", {" K ", "K3", "K4  "}, {{"K", "C1x2 C2x0.5 P2x4"}, {"K3", "C1x3"}, {"K4", "C2x1"}}},
        {"the letter case counts", {"K5", "k5", "k", "k2"}, {{"K5", "C2x2"}, {"k5", "C1x1"}, {"k", ""}, {"k2", ""}}},
        {"longer codes starting with the code", {"K6", "K6-", "K6 "}, {{"K6", "P1x6"}, {"K6-", ""}}},
        {"a code of a symbol, stored with a blank before it", {"+K7"}, {{"+K7", "C1x7 C2x7"}}},
        {"no composite at all", {"P1", "P2"}, {{"P1", ""}, {"P2", ""}}},
        {"products sold and components both", {"K", "P1", "C1", "X"}, {{"K", "C1x2 C2x0.5 P2x4"}, {"C1", ""}, {"X", ""}}},
        {"more codes than one statement reads", muitos, {{"P39", ""}, {"K5", "C2x2"}, {"K", "C1x2 C2x0.5 P2x4"}}},
    };
    for (const auto& c : casos) {
        const QHash<QString, QList<Componente>> lidos = ComponentesVendas(c.codigos);
        QStringList codigos;
        for (const QString& codigo : c.codigos)
            if (!codigos.contains(codigo.trimmed()))
                codigos << codigo.trimmed();
        EXPECT_EQ(lidos.size(), codigos.size()) << c.caso;
        for (const auto& [codigo, componentes] : c.componentes) {
            EXPECT_TRUE(lidos.contains(codigo)) << c.caso << " " << codigo;
            EXPECT_EQ(texto(lidos.value(codigo)), componentes) << c.caso << " " << codigo;
            EXPECT_EQ(texto(ComponentesVenda(QStringLiteral(" %1 ").arg(codigo))), componentes) << c.caso << " " << codigo;
        }
        // the same read with the products of the codes as given and of
        // the components found, in one statement: the products each code
        // finds alone
        QSet<QString> produtos;
        QList<QVariantList> linhas;
        const QHash<QString, QList<Componente>> comProdutos = ComponentesEProdutos(
            c.codigos, {"p.Codigo", "p.NOME", "t.taxa"}, "left join tabela_iva t on t.CODIGO = p.IVA_VEND_TAB",
            [&](const Leitor& l, int i) {
                linhas.append({l.valor(i), l.valor(i + 1), l.valor(i + 2)});
                produtos << l.texto(i);
            });
        for (const QVariantList& l : linhas) {
            EXPECT_EQ(l.at(1).toString(), db().scalar("select NOME from produto where Codigo = ?", {l.at(0)}).toString())
                << c.caso;
            EXPECT_EQ(l.at(2).toDouble(), num("select t.taxa from produto p join tabela_iva t on t.CODIGO = "
                                              "p.IVA_VEND_TAB where p.Codigo = ?",
                                              {l.at(0)}))
                << c.caso << " " << l.at(0).toString().toStdString();
        }
        EXPECT_EQ(comProdutos.keys().size(), lidos.size()) << c.caso;
        for (auto i = lidos.cbegin(); i != lidos.cend(); ++i)
            EXPECT_EQ(texto(comProdutos.value(i.key())), texto(*i)) << c.caso << " " << i.key().toStdString();
        QSet<QString> esperados;
        QStringList procurados = c.codigos;
        for (const QList<Componente>& cs : lidos)
            for (const Componente& componente : cs)
                procurados << componente.codigo;
        for (const QString& codigo : procurados) {
            const QVariant achado = db().scalar("select Codigo from produto where Codigo = ?", {codigo});
            if (achado.isValid())
                esperados << achado.toString();
        }
        EXPECT_EQ(produtos, esperados) << c.caso;
    }
}

// On the server the read of a sale's components keeps the plan made for no
// code in particular, read through the composition's index: it is planned
// once, not at every sale, once the table is of a shop's size.
TEST_F(GravaTest, TheComponentsReadKeepsItsPlanOnTheServer)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "the server's plans";
    db().exec("insert into composicao (produtobase, produtoref, quantref) select lpad(cast(g as text), 15, '0'), "
              "'C1', 1 from generate_series(1, 400) g");
    db().exec("analyze composicao");
    for (int venda = 0; venda < 12; ++venda) {
        QStringList codigos;
        for (int i = 0; i < 10; ++i)
            codigos << QString::number((venda * 37 + i * 13) % 400 + 1).rightJustified(15, '0');
        const QHash<QString, QList<Componente>> lidos = ComponentesVendas(codigos);
        for (const QString& codigo : codigos)
            EXPECT_EQ(lidos.value(codigo).size(), 1) << codigo.toStdString();
        // and with the products, as a sale reads them
        int produtos = 0;
        const QHash<QString, QList<Componente>> comProdutos =
            ComponentesEProdutos(codigos, {"p.Codigo"}, QString(), [&](const Leitor&, int) { ++produtos; });
        EXPECT_EQ(comProdutos, lidos);
        EXPECT_EQ(produtos, 10) << venda;
    }
    // each of the two statements
    EXPECT_GE(db().scalar("select min(generic_plans) from pg_prepared_statements where statement like "
                          "'%composicao%'")
                  .toInt(),
              3);
}

// On the server a sale's writes go on without waiting for their answers
// and end with its COMMIT: once it is posted no transaction is left open,
// sale after sale (the prepared statements sent ahead as well as the first
// sale's, sent a statement at a time).
TEST_F(GravaTest, EverySaleIsCommittedWhenItIsPosted)
{
    linha("P2", 2, "1.5", "0", "0.5", "G");
    for (int venda = 0; venda < 8; ++venda) {
        ASSERT_TRUE(GravaDocumento(v, "ZZ")) << venda;
        // a transaction still open would give its own id
        if (BaseTeste::servidor()) {
            EXPECT_TRUE(db().scalar("select txid_current_if_assigned()").isNull()) << venda;
        }
        EXPECT_EQ(num("select count(*) from movcli"), venda + 1);
    }
}

TEST_F(GravaTest, AGLinePostsNoStock)
{
    linha("P2", 2, "1.5", "0", "0.5", "G");
    ASSERT_TRUE(GravaDocumento(v, "ZZ"));
    const QSqlRecord g = movpro("P2");
    EXPECT_EQ(g.value("tipoproduto").toString(), "G");
    EXPECT_EQ(g.value("destnumero").toInt(), 0);
    EXPECT_FALSE(g.value("destnumero").isNull());
    EXPECT_EQ(num("select count(*) from proacu"), 0);
    EXPECT_EQ(num("select count(*) from whistpmc.histpmc where produto = 'P2' and tipoproduto = 'G'"), 1);
}

TEST_F(GravaTest, NoCarryOverFromTheLineBefore)
{
    linha("P2", 1, "1", "0", "1");
    linha("XX", 1, "1", "0", "1");
    db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, Contador) values ('P3', 'Sem IVA', 'ZZ', 0)");
    linha("P3", 1, "1", "0", "1");
    ASSERT_TRUE(GravaDocumento(v, "ZZ"));
    for (const char* p : {"XX", "P3"}) {
        SCOPED_TRACE(p);
        const QSqlRecord r = movpro(p);
        EXPECT_EQ(r.value("ivac").toString(), "NO");
        EXPECT_EQ(r.value("ivat").toDouble(), 23);
    }
    EXPECT_EQ(movpro("XX").value("fornecedor").toString(), "");
}

// A product's VAT code spelled otherwise than the table has it (letter
// case) takes the rate the table gives that spelling, as a read of
// the code alone finds it, or the counter's where it finds none; a rate
// changed since the last sale is the one the next sale takes.
TEST_F(GravaTest, EachLineTakesTheRateItsVATCodeFindsHoweverItIsSpelled)
{
    const QStringList grafias{"RE", "re", "Re", "rE", "NO", "no"};
    for (int i = 0; i < grafias.size(); ++i) {
        const QString codigo = QStringLiteral("Q%1").arg(i);
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, Contador) values (?, 'Q', ?, 0)", {codigo, grafias[i]});
        linha(qPrintable(codigo), 1, "1", "0", "1");
    }
    ASSERT_TRUE(GravaDocumento(v, "ZZ"));
    for (int i = 0; i < grafias.size(); ++i) {
        SCOPED_TRACE(grafias[i].toStdString());
        const QVariant taxa = db().scalar("select taxa from tabela_iva where CODIGO = ?", {grafias[i]});
        const QSqlRecord r = movpro(qPrintable(QStringLiteral("Q%1").arg(i)));
        EXPECT_EQ(r.value("ivac").toString(), taxa.isValid() ? grafias[i] : QStringLiteral("NO"));
        EXPECT_EQ(r.value("ivat").toDouble(), taxa.isValid() ? taxa.toDouble() : 23);
    }
    db().exec("update tabela_iva set taxa = 13 where CODIGO = 'RE'");
    v.ListView1.clear();
    linha("Q0", 1, "1", "0", "1");
    const auto doc = GravaDocumento(v, "ZZ");
    ASSERT_TRUE(doc);
    QSqlQuery q = db().exec("select ivat from movpro where produto = 'Q0' and numero = ?", {doc->numero});
    ASSERT_TRUE(db().next(q));
    EXPECT_EQ(q.value(0).toDouble(), 13);
}

TEST_F(GravaTest, TheHeader)
{
    linha("P1", 1, "10", "0", "1", "P", "  ", "");
    v.AfectaCli = "D+";
    v.CondPagamCli = cur("45");
    v.NomeCli0 = "Ana";
    v.ContribCli0 = "123";
    ASSERT_TRUE(GravaDocumento(v, "ZZ"));
    QSqlQuery q = db().exec("select * from movcli");
    ASSERT_TRUE(q.next());
    const QSqlRecord h = q.record();
    EXPECT_EQ(h.value("DataVenc").toString(), "2025-02-03");
    EXPECT_EQ(h.value("Saldo").toDouble(), 10);
    EXPECT_EQ(h.value("TotalDoc").toDouble(), 10);
    EXPECT_EQ(h.value("Obs").toString(), " ");
    EXPECT_EQ(h.value("nomecli").toString(), "Ana");
    EXPECT_EQ(h.value("contribcli").toString(), "123");
    EXPECT_EQ(h.value("utilizador").toString(), "ZZ");
    EXPECT_EQ(h.value("Afecta").toString(), "D+");
    EXPECT_EQ(movpro("P1").value("utilizador").toString(), "ZZ");
    EXPECT_EQ(movpro("P1").value("utilizador2").toString(), "");

    v.AfectaCli = "S+";
    v.ListView1.clear();
    CalculaTotais(v);
    ASSERT_TRUE(GravaDocumento(v, "ZZ"));
    EXPECT_TRUE(db().scalar("select Saldo from movcli where Numero = '0000000002'").isNull());
    EXPECT_EQ(num("select count(*) from movpro where numero = '0000000002'"), 0);
}

// The stock a sale takes out, its lines written together once the rows of
// its lines are: the same accumulators and counters as the sale's lines
// each posted as a sale of its own, whatever moves a row more than once,
// with rows there before or not, and an envelope's line between.
TEST_F(GravaTest, TheStockOfASaleIsTheSameAsItsLinesPostedEachAlone)
{
    db().exec("insert into envelopes (numero, record, produto, quant, punit, facturado) values "
              "('12', 1, 'P2', 1, 2, 0)");
    // every field of the accumulators (the server's row number aside) and the counters
    const auto estado = [] {
        QStringList linhas;
        for (const char* sql : {"select produto, armazem, qea, qsa, vea, vsa, vetab from proacu order by produto, armazem",
                                "select Codigo, Contador from produto order by Codigo"}) {
            QSqlQuery q = db().exec(sql);
            while (db().next(q)) {
                QStringList l;
                for (int i = 0; i < q.record().count(); ++i)
                    l << QString::number(q.value(i).toDouble(), 'g', 17) + "/" + q.value(i).toString();
                linhas << l.join(' ');
            }
        }
        return linhas;
    };
    struct Linha {
        const char* produto;
        double q;
        const char* preco;
        const char* tipo = "P";
    };
    const struct {
        const char* caso;
        QList<Linha> linhas;
        const char* antes;  // proacu rows there before, if any
    } casos[] = {
        {"a product on three lines", {{"P1", 1, "3.75"}, {"P1", 0.1, "3.3333"}, {"P1", 0.2, "1.115"}}, nullptr},
        {"a composite and its components sold on lines of their own",
         {{"K", 3, "10"}, {"C1", 1, "2.5"}, {"C2", 0.3, "1.1"}, {"K", 0.7, "9.99"}}, nullptr},
        {"a composite on a general line and on a plain one", {{"K", 2, "10", "G"}, {"K", 1, "10"}}, nullptr},
        {"rows there before", {{"P1", 0.3, "1.0001"}, {"C1", 0.1, "0.3333"}, {"K", 0.5, "7"}, {"P1", 0.7, "1.0001"}},
         "('P1', 'B01', 0.7, 1.2345), ('C1', 'B01', 1000000.1, 0.0001)"},
        {"an envelope's line between", {{"C2", 1, "1"}, {"P2", 1, "2", "E"}, {"C2", 2, "1"}, {"K", 1, "3"}}, nullptr},
    };
    for (const auto& c : casos) {
        db().exec("delete from proacu");
        db().exec("update produto set Contador = 0");
        db().exec("update envelopes set facturado = 0, facttipo = null, factnum = null");
        if (c.antes)
            db().exec(QStringLiteral("insert into proacu (produto, armazem, qsa, vsa) values ") +
                      QString::fromLatin1(c.antes));
        const auto venda = [&](qsizetype de, qsizetype ate) {
            v.ListView1.clear();
            for (qsizetype i = de; i < ate; ++i) {
                const Linha& l = c.linhas.at(i);
                linha(l.produto, l.q, l.preco, "0", "1", l.tipo);
                if (QLatin1String(l.tipo) == QLatin1String("E")) {
                    v.ListView1.last().OR = "E";
                    v.ListView1.last().Num = "12";
                }
            }
            ASSERT_TRUE(GravaDocumento(v, "ZZ")) << c.caso;
        };
        QStringList cadaUma;
        {
            // each line a sale of its own, undone once looked at
            Transaction t;
            for (qsizetype i = 0; i < c.linhas.size(); ++i)
                venda(i, i + 1);
            cadaUma = estado();
        }
        venda(0, c.linhas.size());
        EXPECT_EQ(estado(), cadaUma) << c.caso;
        EXPECT_FALSE(cadaUma.isEmpty()) << c.caso;
        const bool envelope = std::any_of(c.linhas.cbegin(), c.linhas.cend(),
                                          [](const Linha& l) { return QLatin1String(l.tipo) == QLatin1String("E"); });
        EXPECT_EQ(num("select count(*) from envelopes where facturado <> 0"), envelope ? 1 : 0) << c.caso;
    }
}

TEST_F(GravaTest, NumbersAreTakenInsideThePostingAndNeverTwice)
{
    db().exec("insert into movcli (Tipo, Numero) values ('VD', '0000000099'), ('FA', '0000000500')");
    const auto doc = GravaDocumento(v, "ZZ");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->numero, "0000000100");
    v.TipoMov = "FS";
    EXPECT_EQ(GravaDocumento(v, "ZZ")->numero, "0000000001");
    EXPECT_ANY_THROW(db().exec("insert into movcli (Tipo, Numero) values ('VD', '0000000100')"));
}

// The sale of the failure sweep: a plain line, a composite with an alerted
// component and a "G" line.
struct CenaVenda {
    EstadoVenda v;
    std::optional<DocumentoGravado> doc;
    CenaVenda()
    {
        db().exec("update configura set balcarma = 'B01', balciva = 'NO'");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa) values ('NO', 'Normal', 23)");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, prec_medio, Alerta, Contador) values "
                  "('P1', 'Rolo', 'NO', 1, 0, 0), ('K', 'Kit', 'NO', 0, 0, 0), ('C1', 'A', 'NO', 2, 1, 0), "
                  "('C2', 'B', 'NO', 1, 0, 0)");
        db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'C1', 2), ('K', 'C2', 1)");
        v.DataBalcao = QDate(2024, 12, 20);
        v.Cliente = "00000001";
        v.TipoMov = "VD";
        v.AfectaStk = "S+";
        v.AfectaCli = "D+";
        for (const char* p : {"P1", "K", "P1"}) {
            v.Produto = QString::fromLatin1(p);
            v.Quantidade = 2;
            v.PVenda = cur("5");
            v.PCusto = cur("1");
            adicionaLinha(v, "P");
        }
        v.ListView1.last().OR = "G";
        CalculaTotais(v);
    }
    QStringList dados() const
    {
        return fotografia({"movpro", "movcli", "proacu", "produto", "whistpmc.histpmc"});
    }
};

TEST(GravaFalha, AFailureAtAnyStatementStoresNothingAndProposesNothing)
{
    EmCadaPasso<CenaVenda>(
        [] { return std::make_unique<CenaVenda>(); },
        [](CenaVenda& c) { c.doc = GravaDocumento(c.v, "ZZ"); },
        [](CenaVenda& c, MsgRecorder& rec) {
            ASSERT_TRUE(c.doc);
            EXPECT_EQ(c.doc->propostas, QList<ProdutoATransferir>({{"C1", 4}}));
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaVenda& c, const Passo& p) {
            if (p.depois == p.antes) {
                EXPECT_FALSE(c.doc);
                EXPECT_EQ(p.rec.msgs.size(), 1);
            } else {
                EXPECT_TRUE(c.doc);
            }
        },
        80);
}

}

namespace {

// Counter stations, each a process of its own, started together once every
// one has its files open: `vendas` sales each.
std::vector<std::unique_ptr<QProcess>> balcoes(const QString& pasta, int n, int vendas)
{
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int e = 1; e <= n; ++e) {
        auto p = std::make_unique<QProcess>();
        const QStringList args{pasta, QString::number(vendas), QString::number(e)};
        p->start(QStringLiteral(LUMORA_ESTACAO_BALCAO), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        EXPECT_EQ(Estacoes::linha(*p), "pronta") << p->readAllStandardError().toStdString();
        estacoes.push_back(std::move(p));
    }
    for (auto& p : estacoes) {
        p->write("vai\n");
        p->waitForBytesWritten(5000);
    }
    return estacoes;
}

TEST_F(GravaTest, TwoStationsPostingAtOnceNeverShareANumber)
{
    std::vector<std::unique_ptr<QProcess>> estacoes = balcoes(tmp.dir(), 2, 100);
    for (auto& p : estacoes) {
        const Estacoes::Feito f = Estacoes::termina(*p);
        EXPECT_EQ(f.guardados, 100);
        EXPECT_EQ(f.recusados, 0);
    }
    EXPECT_EQ(db().scalar("select count(*) from movcli where Tipo = 'VD'").toInt(), 200);
    EXPECT_EQ(db().scalar("select count(distinct Numero) from movcli where Tipo = 'VD'").toInt(), 200);
    EXPECT_EQ(db().scalar("select min(Numero) from movcli where Tipo = 'VD'").toString(), "0000000001");
    EXPECT_EQ(db().scalar("select max(Numero) from movcli where Tipo = 'VD'").toString(), "0000000200");
    // each line under its own header: two lines a document, of the header's station
    EXPECT_EQ(db().scalar("select count(*) from (select numero from movpro where tipo = 'VD' group by numero "
                          "having count(*) <> 2 or count(distinct utilizador) <> 1) s")
                  .toInt(),
              0);
    EXPECT_EQ(db().scalar("select count(*) from movpro p join movcli c on c.Tipo = p.tipo and c.Numero = p.numero "
                          "where c.utilizador <> p.utilizador")
                  .toInt(),
              0);
}

TEST_F(GravaTest, FourStationsPostingWithoutPauseTakeTheirTurnsInOrder)
{
    // Each station posts its sales as fast as it can: the turn goes round, so
    // by the time the first of them has stored all of its sales every other
    // has stored most of its own. A station that kept taking the turn back
    // before the others woke would be through its sales while the others had
    // stored half as many or fewer. Counted in sales, not in seconds: the
    // numbers the sales took tell which were stored before the first
    // station's last one, however fast the machine.
    const int vendas = BaseTeste::servidor() ? 30 : 300;
    std::vector<std::unique_ptr<QProcess>> estacoes = balcoes(tmp.dir(), 4, vendas);
    for (auto& p : estacoes) {
        const Estacoes::Feito f = Estacoes::termina(*p);
        EXPECT_EQ(f.guardados, vendas);
        EXPECT_EQ(f.recusados, 0);
    }
    EXPECT_EQ(db().scalar("select count(*) from movcli where Tipo = 'VD'").toInt(), 4 * vendas);
    const QString primeiraAcabar =
        db().scalar("select min(u) from (select max(Numero) as u from movcli where Tipo = 'VD' "
                    "group by utilizador) s")
            .toString();
    QList<int> antes;
    for (int e = 1; e <= 4; ++e)
        antes << db().scalar("select count(*) from movcli where Tipo = 'VD' and utilizador = ? and Numero <= ?",
                             {QStringLiteral("E%1").arg(e), primeiraAcabar})
                     .toInt();
    SCOPED_TRACE(::testing::PrintToString(antes));
    EXPECT_EQ(*std::max_element(antes.cbegin(), antes.cend()), vendas);
    EXPECT_GE(*std::min_element(antes.cbegin(), antes.cend()) * 3, vendas * 2);
}

}

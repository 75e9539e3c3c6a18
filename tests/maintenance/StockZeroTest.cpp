// The zeroing of negative stock: the list and its figures, the typed
// quantities, and the adjustment stored whole or not at all.
#include "maintenance/StockZero.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"
#include "stock/Stock.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "common/TrataErro.h"

using namespace StockZero;

namespace {
void produto(const QString& codigo, const QString& nome, int contador = 7)
{
    db().exec("insert into produto (codigo, nome, contador) values (?, ?, ?)", {codigo, nome, contador});
}
void acumulado(const QString& produto, const QString& armazem, double qea, double qsa)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, 0, 0, 0)",
              {produto, armazem, qea, qsa});
}
QStringList lista(bool soNegativos)
{
    QStringList out;
    for (const LinhaStock& l : CarregaStocks(soNegativos))
        out << l.codigo + " " + l.nome + " " + TextoStock(l.exi1) + " " + TextoStock(l.exi2);
    return out;
}
class StockZeroTest : public DbTest {
protected:
    void SetUp() override { Relogio::define(QDateTime(QDate(2024, 3, 5), QTime(10, 0))); }
    void TearDown() override { Relogio::define({}); }
};
}

TEST_F(StockZeroTest, TheListGivesBothStocksByNameAndTheFilter)
{
    produto("A", "Bico");
    acumulado("A", "001", 2, 3.5);
    produto("B", "Agulha");
    acumulado("B", "001", 2, 0);
    acumulado("B", "002", 0, -0.75);
    acumulado("B", "003", 0, 9);
    produto("C", "Caixa");
    acumulado("C", "001", 0.3, 0.3);
    acumulado("C", "002", 1, 0);
    produto("D", "Disco");
    EXPECT_EQ(lista(true), (QStringList{"A Bico -1,5 0"}));
    EXPECT_EQ(lista(false), (QStringList{"B Agulha 2 0,75", "A Bico -1,5 0", "C Caixa 0 1", "D Disco 0 0"}));
    for (const LinhaStock& l : CarregaStocks(false)) {
        EXPECT_EQ(l.exi1, StockProduto(l.codigo, "001")) << l.codigo.toStdString();
        EXPECT_EQ(l.exi2, StockProduto(l.codigo, "002")) << l.codigo.toStdString();
    }
    db().exec("delete from produto");
    EXPECT_TRUE(CarregaStocks(false).isEmpty());
}

// Names that sort by accents, case and ties; differences that round to 0 (one of them from below); a remainder of many
// places; a warehouse neither list shows; products without rows. The figures
// are those the list gave when it was read product by product.
TEST_F(StockZeroTest, TheListsFiguresAndOrderOnTheHardCases)
{
    const struct {
        const char* codigo;
        const char* nome;
        QList<std::tuple<const char*, double, double>> acumulados;
    } produtos[] = {
        {"P01", "\u00C1gueda", {{"001", 0.3, 0.1 + 0.2}}},
        {"P02", "Agua", {{"001", 1, 3.25}, {"002", 10, 4}}},
        {"P03", "Aveiro", {{"002", 0, 1.0 / 3}, {"003", 0, 50}}},
        {"P04", "\u00C1lvaro", {{"002", 0, 1e-9}}},
        {"P05", "Alvaro", {{"001", 123456.789, 0.0001}, {"002", 0, 7}}},
        {"P06", "ana", {{"001", 0, 2}}},
        {"P07", "Ana", {{"001", 0, 2.5}}},
        {"P09", "Bico", {{"001", 0, 1}}},
        {"P08", "Bico", {{"002", 5, 0}}},
        {"P11", "Zeta", {}},
        {"P12", "Xadrez", {{"001", 0, 1e12 + 0.5}}},
        {"P13", "Yoga", {{"001", 0.1, 0.7}, {"002", 2e-9, 0}}},
        {"P14", "Quadro", {{"003", 0, 4}}},
    };
    for (const auto& p : produtos) {
        produto(p.codigo, QString::fromUtf8(p.nome));
        for (const auto& [armazem, qea, qsa] : p.acumulados)
            acumulado(p.codigo, armazem, qea, qsa);
    }
    const QStringList todos = {
        "P02 Agua -2,25 6",         "P01 \u00C1gueda 0 0",  "P05 Alvaro 123456,7889 -7", "P04 \u00C1lvaro 0 0",
        "P07 Ana -2,5 0",           "P06 ana -2 0",         "P03 Aveiro 0 -0,33333333",  "P08 Bico 0 5",
        "P09 Bico -1 0",            "P14 Quadro 0 0",       "P12 Xadrez -1000000000000,5 0", "P13 Yoga -0,6 0",
        "P11 Zeta 0 0"};
    EXPECT_EQ(lista(false), todos);
    EXPECT_EQ(lista(true), (QStringList{"P02 Agua -2,25 6", "P05 Alvaro 123456,7889 -7", "P07 Ana -2,5 0",
                                        "P06 ana -2 0", "P03 Aveiro 0 -0,33333333", "P09 Bico -1 0",
                                        "P12 Xadrez -1000000000000,5 0", "P13 Yoga -0,6 0"}));
}

// A shared name ordered by code as codes compare everywhere, without regard
// to case, the same on either engine.
TEST_F(StockZeroTest, ASharedNameIsOrderedByCodeWithoutRegardToCase)
{
    for (const char* codigo : {"B1", "a1", "C1"})
        produto(codigo, "Mesa");
    acumulado("B1", "001", 0, 1);
    acumulado("C1", "002", 0, 2);
    EXPECT_EQ(lista(false), (QStringList{"a1 Mesa 0 0", "B1 Mesa -1 0", "C1 Mesa 0 -2"}));
    EXPECT_EQ(lista(true), (QStringList{"B1 Mesa -1 0", "C1 Mesa 0 -2"}));
}

// More products than one read takes, their codes in another order than their
// names, names shared across the parts: the rows in name order (a shared name
// by code), the figures of each, and the bar told every share once.
TEST_F(StockZeroTest, ALoadOfManyPartsKeepsTheOrderTheFiguresAndEveryShare)
{
    constexpr int N = 2 * ListaStocks::PorLeitura + 345;
    {
        Transaction tx;
        const QString serie = "with recursive n(i) as (select cast(? as integer) union all select i + 1 from n where i < ?) ";
        // code i, name (i * 7 mod 1000): each name two or three times, far apart in code order
        db().exec(serie + QString("insert into produto (codigo, nome, contador) select %1, 'N' || %2, 0 from n")
                              .arg(Sql::preencheZeros("i", 6), Sql::preencheZeros("(i * 7) % 1000", 4)),
                  {1, N});
        db().exec(serie + QString("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) "
                                  "select %1, '001', i % 7, (i % 5) * 1.25, 0, 0, 0 from n")
                              .arg(Sql::preencheZeros("i", 6)),
                  {1, N});
        db().exec(serie + QString("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) "
                                  "select %1, '002', 1, 2, 0, 0, 0 from n where i % 3 = 0")
                              .arg(Sql::preencheZeros("i", 6)),
                  {1, N});
        tx.commit();
    }
    struct Esperada {
        QString nome, codigo;
        double e1, e2;
    };
    QList<Esperada> esperadas;
    for (int i = 1; i <= N; ++i)
        esperadas.append({QString("N%1").arg(i * 7 % 1000, 4, 10, QChar('0')), QString("%1").arg(i, 6, 10, QChar('0')),
                          (i % 7) - (i % 5) * 1.25, i % 3 == 0 ? -1.0 : 0.0});
    std::sort(esperadas.begin(), esperadas.end(), [](const Esperada& a, const Esperada& b) {
        return std::tie(a.nome, a.codigo) < std::tie(b.nome, b.codigo);
    });
    for (bool soNegativos : {false, true}) {
        QStringList esperado;
        for (const Esperada& e : esperadas)
            if (!soNegativos || e.e1 < 0 || e.e2 < 0)
                esperado << e.codigo + " " + e.nome + " " + TextoStock(e.e1) + " " + TextoStock(e.e2);
        ListaStocks lista;
        QList<int> partes;
        lista.carrega(soNegativos, [&](int p) { partes << p; });
        QStringList obtido;
        for (int r = 0; r < lista.rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < 4; ++k)
                c << lista.index(r, k).data().toString();
            obtido << c.join(' ');
        }
        EXPECT_EQ(obtido, esperado) << soNegativos;
        QList<int> todas;
        for (int p = 1; p <= 100; ++p)
            todas << p;
        EXPECT_EQ(partes, todas) << soNegativos;
    }
}

// Rows taken out of a loaded list: the rows after them move up, a page not
// held is read again, and a new load brings them back.
TEST_F(StockZeroTest, RowsTakenOutOfTheList)
{
    const int N = ListaStocks::Pagina * ListaStocks::PaginasGuardadas + 250;
    {
        Transaction tx;
        db().exec(QString("with recursive n(i) as (select cast(? as integer) union all select i + 1 from n where i < ?) "
                          "insert into produto (codigo, nome, contador) select %1, 'P' || %1, 0 from n")
                      .arg(Sql::preencheZeros("i", 5)),
                  {1, N});
        tx.commit();
    }
    ListaStocks lista;
    lista.carrega(false);
    ASSERT_EQ(lista.rowCount(), N);
    const auto codigo = [&](int r) { return lista.linhaStock(r).codigo.toInt(); };
    // the first, one in the middle, then the row that came up in its place, and the last
    for (int r : {0, 500, 500, N - 4})
        lista.retira(r);
    EXPECT_EQ(lista.rowCount(), N - 4);
    EXPECT_EQ(codigo(0), 2);
    EXPECT_EQ(codigo(498), 500);
    EXPECT_EQ(codigo(499), 501);
    EXPECT_EQ(codigo(500), 504);
    EXPECT_EQ(codigo(N - 5), N - 1);
    // every row, a page at a time, beyond the pages held
    for (int r = 0; r < lista.rowCount(); ++r)
        EXPECT_EQ(lista.index(r, 0).data().toString(), lista.linhaStock(r).codigo) << r;
    EXPECT_EQ(codigo(500), 504);
    lista.carrega(false);
    EXPECT_EQ(lista.rowCount(), N);
    EXPECT_EQ(codigo(0), 1);
}

TEST(LeQuantidade, ReadsTheWholeTextOrNothing)
{
    const QList<std::pair<const char*, std::optional<double>>> casos = {
        {"1.5", 1.5}, {"0,25", 0.25}, {"  3 ", 3.0}, {"", 0.0},  {"  ", 0.0},         {"-2", -2.0},
        {".5", 0.5},  {"2,5x", std::nullopt},      {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"1 2", std::nullopt}};
    for (const auto& [t, esperado] : casos) {
        const NumeroLido l = LeQuantidade(t);
        const std::optional<double> lido =
            l.lido() ? std::optional(l.numero) : l.leitura == Leitura::Vazia ? std::optional(0.0) : std::nullopt;
        EXPECT_EQ(lido, esperado) << t;
    }
}

// What the window writes in a box (a stock, a proposal) the box reads back as
// the same figure: never an exponent such as "5e-05".
TEST(TextoStock, IsReadBackAsTheSameFigure)
{
    const QList<std::pair<double, const char*>> casos = {
        {-0.00005, "-0,00005"}, {0.00005, "0,00005"}, {1e-12, "0,000000000001"}, {-3, "-3"}, {2.5, "2,5"},
        {0, "0"},               {123456789012.5, "123456789012,5"},             {1e14, "100000000000000"},
        {0.1 + 0.2, "0,3"},     {-1234.5678, "-1234,5678"},
    };
    for (const auto& [v, texto] : casos) {
        EXPECT_EQ(TextoStock(v), texto) << v;
        const NumeroLido l = LeQuantidade(TextoStock(v));
        ASSERT_TRUE(l.lido()) << texto;
        EXPECT_DOUBLE_EQ(l.numero, v) << texto;
    }
}

TEST_F(StockZeroTest, TheAdjustmentPostsZPlusLinesAndMovesTheAccumulators)
{
    produto("A", "Bico");
    acumulado("A", "001", 2, 3.5);
    db().exec("insert into movpro (produto, tipo, numero) values ('X', 'Z+', '0000000419'), ('X', 'FR', '0000009000')");
    AcertaStock("A", "Bico", 1.5, 3);
    QSqlQuery q = db().exec("select produto, nomep, armazem, data, tipo, numero, afecta, quant, cliente, obs, pcusto "
                            "from movpro where produto = 'A' order by numero");
    QStringList linhas;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < 11; ++i)
            c << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
        linhas << c.join('|');
    }
    EXPECT_EQ(linhas, (QStringList{"A|Bico|001|2024-03-05|Z+|0000000420|E+|1.5|<null>|<null>|<null>",
                                   "A|Bico|002|2024-03-05|Z+|0000000421|E+|3|<null>|<null>|<null>"}));
    EXPECT_EQ(StockProduto("A", "001"), 0.0);
    EXPECT_EQ(StockProduto("A", "002"), 3.0);
    EXPECT_EQ(db().scalar("select qea from proacu where produto = 'A' and armazem = '001'").toDouble(), 3.5);
    EXPECT_EQ(db().scalar("select contador from produto where codigo = 'A'").toInt(), 7);
    // nothing to post: nothing written
    const int antes = db().scalar("select count(*) from movpro").toInt();
    AcertaStock("A", "Bico", 0, 0);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), antes);
    // "002" alone takes the next number; two warehouses take two numbers one
    // after the other, "001" first
    AcertaStock("A", "Bico", 0, -3);
    AcertaStock("A", "Bico", 2, 0.5);
    QSqlQuery n = db().exec("select armazem, numero, quant from movpro where produto = 'A' and numero > '0000000421' "
                            "order by numero");
    QStringList numeros;
    while (n.next())
        numeros << n.value(0).toString() + "|" + n.value(1).toString() + "|" + n.value(2).toString();
    EXPECT_EQ(numeros, (QStringList{"002|0000000422|-3", "001|0000000423|2", "002|0000000424|0.5"}));
    EXPECT_EQ(StockProduto("A", "001"), 2.0);
    EXPECT_EQ(StockProduto("A", "002"), 0.5);
}

namespace {
struct CenaAcerto {
    bool ok = false;
    CenaAcerto()
    {
        Relogio::define(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        produto("A", "Bico");
        acumulado("A", "001", 2, 3.5);
        acumulado("A", "002", 0, 1);
    }
    ~CenaAcerto() { Relogio::define({}); }
    void faz() { ok = tenta([] { AcertaStock("A", "Bico", 1.5, 1); }); }
    QStringList dados() const { return fotografia({"movpro", "proacu", "produto"}); }
};
}

TEST(StockZeroFalhas, AFailureAtAnyStatementLeavesStockAsItWas)
{
    EmCadaPasso<CenaAcerto>(
        [] { return std::make_unique<CenaAcerto>(); }, [](CenaAcerto& c) { c.faz(); },
        [](CenaAcerto& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.ok);
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaAcerto& c, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_FALSE(c.ok);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        40);
}

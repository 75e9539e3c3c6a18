// What each database engine does its own way, checked to come out the same
// on both: the suite runs once on the folder's files and once on the server.
#include "common/PadraoLike.h"
#include "counter/MolduraBalcao.h"
#include "frames/MoldSit.h"
#include "janelas/FichaMestre.h"
#include "partners/MembrosFichas.h"
#include "products/Composicao.h"
#include "products/PesquisaProdutos.h"
#include "shell/ConsultaHistorico.h"
#include "platform/FilaEscrita.h"
#include "platform/loja/Manutencao.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <functional>

// MotoresKits.cpp
std::pair<QString, QVariantList> pesquisaProdutosKit(const QString& texto);

using namespace Fichas;
using namespace Molduras;
using namespace Produtos;

namespace {
// Gathers the first column in the order the rows arrive, so comparing the list checks the sorting
// as well as the contents. No rows give an empty list.
QStringList nomes(const QString& sql, const QVariantList& valores = {})
{
    QStringList out;
    QSqlQuery q = db().exec(sql, valores);
    while (db().next(q))
        out << q.value(0).toString();
    return out;
}

// Codes start at 1 on each call, so a second call in the same database would repeat keys.
void clientes(const QStringList& ns)
{
    int n = 0;
    for (const QString& nome : ns)
        db().exec("insert into clientes (CODIGO, NOME) values (?, ?)", {QString::number(++n), nome});
}

// A search the program offers a clerk: the rows it reads, their table, the
// field that holds the text searched, and how a row with that text is stored.
struct Pesquisa {
    const char* nome;
    const char* tabela;
    // Read from the result by name, so the search must return the field under this name, in
    // whatever column.
    const char* campo;
    // The number keeps the key or time of each row distinct, so several texts fit in one table.
    std::function<void(int, const QString&)> guarda;
    // Gives the statement together with the values to bind to it.
    std::function<std::pair<QString, QVariantList>(const QString&)> consulta;
};

// Takes query types that hold sql and binds as data members. ConsultaHistorico offers them as
// methods and is unpacked by hand below.
template <class C>
std::pair<QString, QVariantList> instrucao(const C& c)
{
    return {c.sql, c.binds};
}

QList<Pesquisa> pesquisas()
{
    const auto cliente = [](int n, const QString& nome) {
        db().exec("insert into clientes (CODIGO, NOME) values (?, ?)", {QString::number(n), nome});
    };
    const auto produto = [](int n, const QString& nome) {
        // The code is filled with zeros to 15 characters: 7 becomes fourteen zeros and a 7.
        db().exec("insert into produto (Codigo, NOME) values (?, ?)", {QString::number(n).rightJustified(15, '0'), nome});
    };
    const auto moldura = [](int n, const QString& nome) {
        // With situacao 'P' and facturado 0 a row is found by both frame searches in the list
        // below.
        db().exec("insert into molduras (numero, nomecli, situacao, facturado) values (?, ?, 'P', 0)", {n, nome});
    };
    const auto historico = [](int n, const QString& texto) {
        db().exec("insert into History (utilizador, observa, datahora) values ('01', ?, ?)",
                  {texto, QStringLiteral("2026-03-01 10:00:%1").arg(n, 2, 10, QLatin1Char('0'))});
    };
    return {
        {"a plain field", "clientes", "NOME", cliente,
         [](const QString& t) {
             // The statement holds only the comparison. The typed text goes in as a bound value,
             // after PadraoPesquisa has turned it into a pattern, so a quote in it cannot end the
             // SQL string.
             return std::pair{QStringLiteral("select NOME from clientes where %1").arg(Sql::semelhante(QStringLiteral("NOME"))),
                              QVariantList{PadraoPesquisa(t)}};
         }},
        {"customers, the whole key", "clientes", "NOME", cliente,
         [](const QString& t) { return instrucao(consultaVerTodos(descricaoClientes(), t, true)); }},
        {"customers, the filter", "clientes", "NOME", cliente,
         [](const QString& t) { return instrucao(consultaPesquisa(descricaoClientes(), {t})); }},
        {"products, the filter", "produto", "NOME", produto,
         [](const QString& t) { return instrucao(PesquisaFiltrada({t, {}, {}, {}, {}})); }},
        {"products for a kit", "produto", "NOME", produto,
         [](const QString& t) { return pesquisaProdutosKit(t); }},
        {"components of a composite", "produto", "NOME", produto,
         [](const QString& t) { return instrucao(CandidatosContendo(t)); }},
        {"frames by customer", "molduras", "nomecli", moldura,
         [](const QString& t) { return instrucao(SitPorNome(t, true, false)); }},
        {"ready frames at the counter", "molduras", "nomecli", moldura,
         [](const QString& t) { return instrucao(MoldurasPorNome(t, true)); }},
        {"the history's text", "History", "observa", historico,
         [](const QString& t) {
             const ConsultaHistorico c = ConsultaHistorico::filtrada({{}, t, {}});
             return std::pair{c.sql(), c.binds()};
         }},
    };
}

}

TEST(Motores, EachEngineGivesTheSameAnswers)
{
    const struct {
        const char* caso;
        std::function<void(TempDb&)> corre;
    } casos[] = {
        {"names in the order of names",
         [](TempDb&) {
             // Stored out of order on purpose. Sorted by bare character codes, "alberto" would
             // come after "Zulmira" and "Álvaro" after both.
             clientes({"Zulmira", "Álvaro", "alberto", "Óscar", "Olga", "Çara", "Carla", "Ângela"});
             EXPECT_EQ(nomes(QStringLiteral("select NOME from clientes order by %1")
                                 .arg(Sql::ordemAlfabetica(QStringLiteral("NOME")))),
                       (QStringList{"alberto", "Álvaro", "Ângela", "Çara", "Carla", "Olga", "Óscar", "Zulmira"}));
         }},
        {"quote, %, _ and backslash stand for themselves in every search, letters of either case alike",
         [](TempDb&) {
             // Most names have a neighbour that a careless pattern would also find: "a_b" with _
             // as a wildcard matches "axb", "50% off" with % as one matches "50 off", and a
             // backslash taken as an escape turns "c\d" into "cd".
             const QStringList guardados = {"O'Neil", "O Neil", "50% off", "50 off", "a_b", "axb", "c\\d", "cd", "JOÃO"};
             // what a clerk types, and the one name each finds
             const QList<std::pair<QString, QString>> procuras = {
                 {"O'Neil", "O'Neil"}, {"50% off", "50% off"}, {"a_b", "a_b"}, {"c\\d", "c\\d"},
                 {"o'neil", "O'Neil"}, {"A_B", "a_b"},         {"joão", "JOÃO"}};
             for (const Pesquisa& p : pesquisas()) {
                 SCOPED_TRACE(p.nome);
                 // Several searches share a table, and n starts again at 1 for each, so rows left
                 // by the one before would clash with the new keys.
                 db().exec(QStringLiteral("delete from %1").arg(p.tabela));
                 int n = 0;
                 for (const QString& g : guardados)
                     p.guarda(++n, g);
                 for (const auto& [escrito, achado] : procuras) {
                     const auto [sql, valores] = p.consulta(escrito);
                     QStringList out;
                     QSqlQuery q = db().exec(sql, valores);
                     while (db().next(q))
                         out << q.value(p.campo).toString();
                     // The whole list is compared, so a row too many fails just like a missing
                     // one.
                     EXPECT_EQ(out, QStringList{achado}) << escrito.toStdString();
                 }
             }
         }},
        {"codes in a case-blind field: in the order of their characters, a capital as its small letter",
         [](TempDb&) {
             for (const char* codigo : {"TF-", "b", "TF+", "A1", "a.1", "A-1", "A+1", "A 1", "B2"})
                 db().exec("insert into tipo_mov (codigo, descricao) values (?, 'X')", {QString::fromLatin1(codigo)});
             // Blank, +, - and the full stop come before the digits, which puts "a.1" ahead of
             // "A1". An ordering by language rules could skip the signs and mix these codes
             // differently.
             EXPECT_EQ(nomes("select codigo from tipo_mov order by codigo"),
                       (QStringList{"A 1", "A+1", "A-1", "a.1", "A1", "b", "B2", "TF+", "TF-"}));
             // Case is ignored but the sign counts: "tf+" finds "TF+" and leaves "TF-" out.
             EXPECT_EQ(nomes("select codigo from tipo_mov where codigo = 'tf+'"), QStringList{"TF+"});
         }},
        {"a case-blind code compared with its letter case counting where asked",
         [](TempDb&) {
             for (const char* codigo : {"TF+", " fa"})
                 db().exec("insert into tipo_mov (codigo, descricao) values (?, 'X')", {QString::fromLatin1(codigo)});
             const QString exacto = QStringLiteral("select codigo from tipo_mov where %1 = ?");
             EXPECT_EQ(nomes(exacto.arg(Sql::comCaixa("codigo")), {"tf+"}), QStringList{});
             EXPECT_EQ(nomes(exacto.arg(Sql::comCaixa("codigo")), {"TF+"}), QStringList{"TF+"});
             // comCaixa must also work around an expression: trim drops the blank of " fa", and
             // the case still decides between "FA" and "fa".
             EXPECT_EQ(nomes(exacto.arg(Sql::comCaixa("trim(codigo)")), {"FA"}), QStringList{});
             EXPECT_EQ(nomes(exacto.arg(Sql::comCaixa("trim(codigo)")), {"fa"}), QStringList{" fa"});
             // the field's own comparison still ignores it
             EXPECT_EQ(nomes("select codigo from tipo_mov where codigo = ?", {"tf+"}), QStringList{"TF+"});
         }},
        {"a duplicate key refused with 3022",
         [](TempDb&) {
             clientes({"Ana"});
             // '1' is the code clientes has just given to Ana.
             EXPECT_EQ(numeroDoErro([] { db().exec("insert into clientes (CODIGO, NOME) values ('1', 'Outra')"); }),
                       ErrNo::ChaveDuplicada);
             // The refused insert must leave the earlier row as it was.
             EXPECT_EQ(nomes("select NOME from clientes"), QStringList{"Ana"});
         }},
        {"a posting that waits past its time for another station's refused with 3260",
         [](TempDb& t) {
             const int antes = FilaEscrita::espera();
             // A short wait makes the refusal come quickly. The setting is not tied to this
             // database, so the value saved in antes is put back at the end.
             FilaEscrita::defineEspera(200);
             auto outra = t.outraEstacao();
             // Stays open through the whole try block with an insert pending, so the posting below
             // has something to wait for.
             Transaction ocupada(*outra);
             outra->exec("insert into clientes (CODIGO, NOME) values ('9', 'Outra')");
             try {
                 Transaction tx;
                 db().exec("insert into clientes (CODIGO, NOME) values ('1', 'Ana')");
                 tx.commit();
                 ADD_FAILURE() << "stored while another station held its posting";
             } catch (const Erro& e) {
                 EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado) << e.descricao().toStdString();
             }
             // Neither posting may leave a row: the other station's is undone here, and this one's
             // was refused before it could be stored. The final check therefore expects an empty
             // table.
             ocupada.rollback();
             FilaEscrita::defineEspera(antes);
             EXPECT_TRUE(nomes("select NOME from clientes").isEmpty());
         }},
        {"a statement past the engine's time limit given up with its own number",
         [](TempDb&) {
             // The files know no time limit of a statement, only the wait for
             // another station's lock (the case above).
             if (!BaseTeste::servidor())
                 return;
             // PostgreSQL takes a bare number here as milliseconds, so the two-second sleep is cut
             // off long before it ends.
             db().exec("set statement_timeout = 50");
             EXPECT_EQ(numeroDoErro([] { db().exec("select pg_sleep(2)"); }), ErrNo::SemResposta);
             novaAccao();
             // Zero switches the limit off, so later statements on this connection run without it.
             db().exec("set statement_timeout = 0");
         }},
        {"a dated field read back as it was stored",
         [](TempDb&) {
             db().exec("insert into movpro (produto, data, quant, tipo, numero) values ('P1', ?, ?, 'VD', '1')",
                       {QStringLiteral("2026-02-28"), 2.5});
             QSqlQuery q = db().exec("select data, quant from movpro");
             ASSERT_TRUE(db().next(q));
             // The date must come back as the same ISO text from both engines, whatever type each
             // uses to store it.
             EXPECT_EQ(q.value(0).toString(), "2026-02-28");
             EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.5);
             EXPECT_TRUE(db().scalar(QStringLiteral("select %1").arg(Sql::dataValida("'2026-02-28'"))).toBool());
             // 30 February has the shape of a date but is not in the calendar, so a check of the
             // digits and dashes alone would let it pass.
             EXPECT_FALSE(db().scalar(QStringLiteral("select %1").arg(Sql::dataValida("'2026-02-30'"))).toBool());
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new database for each case: they reuse codes such as '1' and compare whole tables, so
        // rows left by another case would break them.
        TempDb t;
        c.corre(t);
    }
}

TEST(Motores, TheUpkeepOnTheServerReadsEveryTableAndCompacts)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "the files' upkeep is their salvage";
    TempDb t;
    clientes({"Ana", "Rui"});
    // Leaves a deleted row behind for the compaction to deal with, while Ana's must come through
    // untouched.
    db().exec("delete from clientes where NOME = 'Rui'");
    EXPECT_EQ(Manutencao::mantemServidor(), "Base de dados do servidor verificada e compactada.");
    EXPECT_EQ(nomes("select NOME from clientes"), QStringList{"Ana"});
}

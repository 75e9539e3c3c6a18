// What each database engine does its own way, checked to come out the same
// on both: the suite runs once on the folder's files and once on the server.
#include "common/PadraoLike.h"
#include "platform/FilaEscrita.h"
#include "platform/Manutencao.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <functional>

namespace {
QStringList nomes(const QString& sql, const QVariantList& valores = {})
{
    QStringList out;
    QSqlQuery q = db().exec(sql, valores);
    while (db().next(q))
        out << q.value(0).toString();
    return out;
}

void clientes(const QStringList& ns)
{
    int n = 0;
    for (const QString& nome : ns)
        db().exec("insert into clientes (CODIGO, NOME) values (?, ?)", {QString::number(++n), nome});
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
             clientes({"Zulmira", "Álvaro", "alberto", "Óscar", "Olga", "Çara", "Carla", "Ângela"});
             EXPECT_EQ(nomes(QStringLiteral("select NOME from clientes order by %1")
                                 .arg(Sql::ordemAlfabetica(QStringLiteral("NOME")))),
                       (QStringList{"alberto", "Álvaro", "Ângela", "Çara", "Carla", "Olga", "Óscar", "Zulmira"}));
         }},
        {"quote, %, _ and backslash stand for themselves in a search",
         [](TempDb&) {
             clientes({"O'Neil", "O Neil", "50% off", "50 off", "a_b", "axb", "c\\d", "cd", "JOÃO"});
             const QString sql = QStringLiteral("select NOME from clientes where %1 order by CODIGO")
                                     .arg(Sql::semelhante(QStringLiteral("NOME")));
             for (const char* procurado : {"O'Neil", "50% off", "a_b", "c\\d"})
                 EXPECT_EQ(nomes(sql, {PadraoPesquisa(QString::fromUtf8(procurado))}), QStringList{QString::fromUtf8(procurado)})
                     << procurado;
             // without regard to case, accented letters too
             EXPECT_EQ(nomes(sql, {PadraoPesquisa(QStringLiteral("joão"))}), QStringList{QStringLiteral("JOÃO")});
         }},
        {"codes in a case-blind field: in the order of their characters, a capital as its small letter",
         [](TempDb&) {
             for (const char* codigo : {"TF-", "b", "TF+", "A1", "a.1", "A-1", "A+1", "A 1", "B2"})
                 db().exec("insert into tipo_mov (codigo, descricao) values (?, 'X')", {QString::fromLatin1(codigo)});
             EXPECT_EQ(nomes("select codigo from tipo_mov order by codigo"),
                       (QStringList{"A 1", "A+1", "A-1", "a.1", "A1", "b", "B2", "TF+", "TF-"}));
             EXPECT_EQ(nomes("select codigo from tipo_mov where codigo = 'tf+'"), QStringList{"TF+"});
         }},
        {"a duplicate key refused with 3022",
         [](TempDb&) {
             clientes({"Ana"});
             EXPECT_EQ(numeroDoErro([] { db().exec("insert into clientes (CODIGO, NOME) values ('1', 'Outra')"); }),
                       ErrNo::ChaveDuplicada);
             EXPECT_EQ(nomes("select NOME from clientes"), QStringList{"Ana"});
         }},
        {"a posting that waits past its time for another station's refused with 3260",
         [](TempDb& t) {
             const int antes = FilaEscrita::espera();
             FilaEscrita::defineEspera(200);
             auto outra = t.outraEstacao();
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
             ocupada.rollback();
             FilaEscrita::defineEspera(antes);
             EXPECT_TRUE(nomes("select NOME from clientes").isEmpty());
         }},
        {"a dated field read back as it was stored",
         [](TempDb&) {
             db().exec("insert into movpro (produto, data, quant, tipo, numero) values ('P1', ?, ?, 'VD', '1')",
                       {QStringLiteral("2026-02-28"), 2.5});
             QSqlQuery q = db().exec("select data, quant from movpro");
             ASSERT_TRUE(db().next(q));
             EXPECT_EQ(q.value(0).toString(), "2026-02-28");
             EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.5);
             EXPECT_TRUE(db().scalar(QStringLiteral("select %1").arg(Sql::dataValida("'2026-02-28'"))).toBool());
             EXPECT_FALSE(db().scalar(QStringLiteral("select %1").arg(Sql::dataValida("'2026-02-30'"))).toBool());
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TempDb t;
        c.corre(t);
    }
}

TEST(Motores, AStatementPastItsTimeOnTheServerIsALockedRecord)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "the server's own statement time limit";
    TempDb t;
    db().exec("set statement_timeout = 50");
    EXPECT_EQ(numeroDoErro([] { db().exec("select pg_sleep(2)"); }), ErrNo::RegistoBloqueado);
}

TEST(Motores, TheUpkeepOnTheServerReadsEveryTableAndCompacts)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "the files' upkeep is their salvage";
    TempDb t;
    clientes({"Ana", "Rui"});
    db().exec("delete from clientes where NOME = 'Rui'");
    EXPECT_EQ(Manutencao::mantemServidor(), "Base de dados do servidor verificada e compactada.");
    EXPECT_EQ(nomes("select NOME from clientes"), QStringList{"Ana"});
}

// Windows over a connection that failed: a table window opened after the
// server ended the session shows its rows, one whose rows cannot be read
// does not open over an empty list, and the movement password whose check
// cannot read the users is an error, never a wrong password.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "common/TrataErro.h"
#include "common/WPassMov.h"
#include "counter/BalcaoFixture.h"
#include "support/Modais.h"
#include "tables/MembrosTabelas.h"
#include "tables/Tabelas.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The situations window open at the top level, if any.
WSituacao* situacoesAbertas()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<WSituacao*>(w); s && s->isVisible())
            return s;
    return nullptr;
}

class JanelaAposFalha : public DbTest {
protected:
    void SetUp() override
    {
        registaJanelasTabelas();
        db().exec("insert into situacao (CODIGO, DESCRICAO, BLOQ_CLI, BLOQ_FOR, BLOQ_PRO) values "
                  "('1', 'ACTIVO', 0, 0, 0), ('2', 'BLOQUEADO', -1, 0, -1)");
    }
    void TearDown() override
    {
        db().setFailureHook({});
        fecha();
    }
    // Tabelas → Situações; the rows its grid shows (-1: no window opened).
    int abreSituacoes()
    {
        fecha();
        if (numeroDoErro([] { Janelas::abre(QStringLiteral("t05")); }) != 0)
            return -1;
        QCoreApplication::processEvents();
        WSituacao* w = situacoesAbertas();
        return w ? w->grelha->model()->rowCount() : -1;
    }
    void fecha()
    {
        while (WSituacao* w = situacoesAbertas()) {
            w->close();
            delete w;
        }
    }
};

}

TEST_F(JanelaAposFalha, TheFirstWindowOpenedAfterTheServerEndedTheSessionShowsItsRows)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "a connection to lose only on the server";
    ASSERT_EQ(abreSituacoes(), 2);
    // every session of the shop's database ended, as a restart of the server
    // does, while the station sits idle
    {
        auto outra = tmp.outraEstacao();
        outra->exec("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                    "where datname = current_database() and pid <> pg_backend_pid()");
    }
    EXPECT_EQ(abreSituacoes(), 2);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(abreSituacoes(), 2);
}

TEST_F(JanelaAposFalha, AWindowWhoseRowsCannotBeReadDoesNotOpenOverAnEmptyList)
{
    db().setFailureHook([](const QString& sql) {
        return sql.startsWith(QLatin1String("select")) && sql.contains(QLatin1String("situacao"), Qt::CaseInsensitive);
    });
    QString erro;
    try {
        Janelas::abre(QStringLiteral("t05"));
    } catch (const Erro& e) {
        erro = textoErro(e.numero(), e.descricao());
    }
    EXPECT_EQ(erro, "Ficheiro bloqueado por outro utilizador");
    EXPECT_EQ(situacoesAbertas(), nullptr);
    db().setFailureHook({});
    EXPECT_EQ(abreSituacoes(), 2);
}

namespace {

// The counter asking the real movement password.
struct SatelitesComPassword : SatelitesFalsos {
    bool pedePassMov() override
    {
        pedidos << QStringLiteral("password");
        return PedePassMov();
    }
};

class PassMovSemBase : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('01', 'ANA', 'ab')");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk, Imprime) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+', 0)");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, prec_medio, Alerta, Contador) values "
                  "('P1', 'Rolo', 'NO', 1, 0, 0)");
        ASSERT_TRUE(c.IniciaBalcao());
        c.v.DataBalcao = QDate(2024, 12, 20);
        c.v.Cliente = "00000001";
        c.entradaCliente();
        c.v.Produto = "P1";
        c.v.Quantidade = 2;
        c.v.PVenda = cur("3.5");
        adicionaLinha(c.v, "P");
        CalculaTotais(c.v);
        s.noTipo = [](EstadoVenda& v, const QString&) { v.TipoMov = "VD"; };
    }
    void TearDown() override
    {
        db().setFailureHook({});
        BalcaoTest::TearDown();
    }
    // "Processar": OK to the question; `password` typed at the prompt if it shows.
    void processa(const QString& password)
    {
        novaAccao();
        rec.clear();
        c.v.Entregou = cur("20");
        Alert::respostasDeTeste({1});
        seVier<WPassMov>([this] { c.fecho(); }, [password](WPassMov* w) {
            w->PassMov->setFocus();
            QTest::keyClicks(w->PassMov, password);
            QTest::keyClick(w->PassMov, Qt::Key_Return);
        });
    }
    // The sale stored and cleared, or still on the screen with nothing stored
    // (as `d` reads the shop's data).
    void vendaGuardada(bool guardada, Db& d = db())
    {
        EXPECT_EQ(c.v.ListView1.isEmpty(), guardada);
        EXPECT_EQ(d.scalar("select count(*) from movcli").toInt(), guardada ? 1 : 0);
    }
    SatelitesComPassword s;
    Balcao c{s};
};

}

TEST_F(PassMovSemBase, AFailedReadOfTheUsersIsReportedOnceNeverAsAWrongPassword)
{
    // the read before the prompt, then the check of the typed password
    for (const char* falha : {"from utilizadores limit 1", "PassMov"}) {
        SCOPED_TRACE(falha);
        db().setFailureHook([falha](const QString& sql) { return sql.contains(QLatin1String(falha)); });
        processa("ab");
        db().setFailureHook({});
        EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
        vendaGuardada(false);
    }
    // the right password with the users readable: the sale posts
    processa("ab");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    vendaGuardada(true);
}

TEST_F(PassMovSemBase, WithTheServerDownTheClerkIsToldSoNotThatThePasswordIsWrong)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "a server to lose only on the server";
    auto outra = tmp.outraEstacao();
    // the server stops taking connections and this station's session ends
    aceitaLigacoes(tmp.dir(), false);
    outra->exec("select pg_terminate_backend(?, 10000)", {db().scalar("select pg_backend_pid()")});
    processa("ab");
    // once, as the start says it: the server, its reason
    ASSERT_EQ(rec.textos().size(), 1) << rec.textos().join('|').toStdString();
    const QString dito = rec.textos().constFirst();
    EXPECT_TRUE(dito.startsWith("Erro de Rede ou de Disco\nNão foi possível ligar ao servidor ")) << dito.toStdString();
    EXPECT_TRUE(dito.contains("\nO servidor respondeu: ")) << dito.toStdString();
    EXPECT_TRUE(dito.contains("not currently accepting connections")) << dito.toStdString();
    vendaGuardada(false, *outra);
    // the server back: the same closing posts the sale
    aceitaLigacoes(tmp.dir(), true);
    processa("ab");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    vendaGuardada(true, *outra);
}

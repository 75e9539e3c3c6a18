// A counter station whose connection to the server breaks in the middle of a
// sale (the server restarted, the network cut, the session ended there): the
// server undoes the sale, the clerk is told once that it was not stored and
// keeps the sale on the screen, and the next closing posts it as soon as the
// server answers again.
#include "BalcaoFixture.h"
#include "common/TrataErro.h"
#include "platform/Relogio.h"

#include <QSqlQuery>

namespace {

class LigacaoPerdida : public BalcaoTest {
protected:
    void SetUp() override
    {
        if (!BaseTeste::servidor())
            GTEST_SKIP() << "a connection to lose only on the server";
        BalcaoTest::SetUp();
        Relogio::define(QDateTime(QDate(2024, 12, 20), QTime(11, 30)));
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk, Imprime) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+', 0)");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, prec_medio, Alerta, Contador) values "
                  "('P1', 'Rolo', 'NO', 1, 0, 0), ('P2', 'Album', 'NO', 1, 0, 0)");
        ASSERT_TRUE(b.IniciaBalcao());
        b.v.DataBalcao = QDate(2024, 12, 20);
        b.v.Cliente = "00000001";
        b.entradaCliente();
        poeVenda();
        sat.noTipo = [](EstadoVenda& v, const QString&) { v.TipoMov = "VD"; };
        outra = tmp.outraEstacao();
    }
    void TearDown() override
    {
        if (outra)
            aceitaLigacoes(true);
        Relogio::define({});
        sessao().UtilizadorMov.clear();
        BalcaoTest::TearDown();
    }
    // The clerk's sale: two of P1 and two of P2 at 3.50.
    void poeVenda()
    {
        for (const char* p : {"P1", "P2"}) {
            b.v.Produto = QString::fromLatin1(p);
            b.v.Quantidade = 2;
            b.v.PVenda = cur("3.5");
            adicionaLinha(b.v, "P");
        }
        CalculaTotais(b.v);
    }
    // The clerk closes the sale: "OK" to the question, the password.
    void fecha()
    {
        // each closing is an action of its own, come from the event loop
        novaAccao();
        rec.clear();
        sat.pedidos.clear();
        sat.passwords = {"AB"};
        b.v.Entregou = cur("20");
        Alert::respostasDeTeste({1});
        b.fecho();
    }
    // Ends this station's session on the server, as a restart of the server
    // or a cut cable does, and waits until it is gone.
    void cortaLigacao()
    {
        outra->exec("select pg_terminate_backend(?, 10000)", {pid});
    }
    // The server taking new connections to the shop's database or not (as
    // its administrator would say it, from the cluster's own database).
    void aceitaLigacoes(bool sim) { ::aceitaLigacoes(tmp.dir(), sim); }
    // What the shop's tables hold, read from the other station.
    int conta(const char* sql) { return outra->scalar(QString::fromLatin1(sql)).toInt(); }
    // The sale as the clerk has it on the screen.
    void vendaNoEcra(const std::string& caso)
    {
        EXPECT_EQ(b.v.ListView1.size(), 2) << caso;
        EXPECT_EQ(b.v.TotalDoc, cur("14")) << caso;
        EXPECT_EQ(b.v.Cliente, "00000001") << caso;
        EXPECT_TRUE(sat.impressos.isEmpty()) << caso;
        EXPECT_EQ(sat.pedidos.last(), "menu") << caso;
    }
    std::unique_ptr<Db> outra;
    QVariant pid;
};

TEST_F(LigacaoPerdida, ASaleCutOffAtAnyStatementLeavesNothingAndPostsOnceTheServerAnswers)
{
    // The connection cut before each statement of the sale's posting in turn
    // (its transaction's first to its commit), until the posting gets to its
    // end before the cut. The statements of its start go in one message
    // (the BEGIN, the turn, its first reads): a cut before any of them is a
    // cut before the posting began.
    int vendas = 0;
    int cortes = 0;
    for (int corte = 1;; ++corte) {
        const std::string caso = "cut before statement " + std::to_string(corte);
        pid = db().scalar("select pg_backend_pid()");
        int passo = 0;
        bool cortada = false;
        bool antesDoInicio = false;
        bool fim = false;
        db().setFailureHook([&](const QString& sql) {
            // the reads before the posting and after its commit do not count
            if (fim || (passo == 0 && sql != QLatin1String("BEGIN")))
                return false;
            fim = sql == QLatin1String("COMMIT");
            if (++passo == corte) {
                cortaLigacao();
                cortada = true;
                antesDoInicio = db().transactionDepth() == 0;
            }
            return false;
        });
        fecha();
        db().setFailureHook({});
        if (!cortada) {
            // the posting had fewer statements: it went through whole
            EXPECT_EQ(conta("select count(*) from movcli"), vendas + 1);
            EXPECT_GT(corte, 5);
            break;
        }
        if (antesDoInicio) {
            // cut before the posting began: its first statement finds the
            // connection gone, connects again and the sale posts at once
            EXPECT_TRUE(rec.msgs.isEmpty()) << caso << rec.textos().join('|').toStdString();
            ++vendas;
            EXPECT_EQ(conta("select count(*) from movcli"), vendas) << caso;
            EXPECT_EQ(conta("select count(*) from movpro"), 2 * vendas) << caso;
            EXPECT_TRUE(b.v.ListView1.isEmpty()) << caso;
            poeVenda();
            continue;
        }
        // nothing half-stored; the clerk told once that it was not stored;
        // the sale kept
        EXPECT_EQ(conta("select count(*) from movcli"), vendas) << caso;
        EXPECT_EQ(conta("select count(*) from movpro"), 2 * vendas) << caso;
        EXPECT_EQ(conta("select count(*) from proacu where qsa <> 0"), vendas > 0 ? 2 : 0) << caso;
        EXPECT_DOUBLE_EQ(outra->scalar("select coalesce(sum(qsa), 0) from proacu").toDouble(), 4.0 * vendas) << caso;
        EXPECT_EQ(rec.textos(), QStringList{textoErro(ErrNo::LancamentoNaoGuardado, {})}) << caso;
        ++cortes;
        vendaNoEcra(caso);
        // the next closing connects again and posts the sale whole
        fecha();
        EXPECT_TRUE(rec.msgs.isEmpty()) << caso << rec.textos().join('|').toStdString();
        ++vendas;
        EXPECT_EQ(conta("select count(*) from movcli"), vendas) << caso;
        EXPECT_EQ(conta("select count(*) from movpro"), 2 * vendas) << caso;
        EXPECT_EQ(outra->scalar("select max(Numero) from movcli").toString(),
                  QStringLiteral("%1").arg(vendas, 10, 10, QLatin1Char('0')))
            << caso;
        EXPECT_TRUE(b.v.ListView1.isEmpty()) << caso;
        // the sale on the screen again for the next cut
        poeVenda();
        if (HasFailure())
            break;
    }
    // each cut of a posting is in the station's error log once, the server's
    // reason with it
    EXPECT_GT(cortes, 3);
    EXPECT_EQ(conta("select count(*) from dberros.errorlog where ErrNum = 3901"), cortes);
    EXPECT_TRUE(outra->scalar("select min(ErrDesc) from dberros.errorlog")
                    .toString()
                    .startsWith("Lançamento não guardado: Ligação ao servidor perdida: "));
}

TEST_F(LigacaoPerdida, WhileTheServerDoesNotAnswerEachClosingSaysSoAndKeepsTheSale)
{
    pid = db().scalar("select pg_backend_pid()");
    // the server stops taking connections to the shop's database, and this
    // station's connection breaks as it posts
    aceitaLigacoes(false);
    db().setFailureHook([this](const QString& sql) {
        if (sql.startsWith("insert into movcli"))
            cortaLigacao();
        return false;
    });
    fecha();
    db().setFailureHook({});
    EXPECT_EQ(rec.textos(), QStringList{textoErro(ErrNo::LancamentoNaoGuardado, {})});
    vendaNoEcra("cut");
    // the clerk tries again: the server still does not answer
    for (int vez = 0; vez < 2; ++vez) {
        fecha();
        // once (the closing reads the counter's settings first), as the
        // start says it: the server and its reason
        ASSERT_EQ(rec.textos().size(), 1) << rec.textos().join('|').toStdString();
        EXPECT_TRUE(rec.textos().constFirst().startsWith("Erro de Rede ou de Disco\nNão foi possível ligar ao servidor "))
            << rec.textos().constFirst().toStdString();
        EXPECT_TRUE(rec.textos().constFirst().contains("\nO servidor respondeu: "));
        vendaNoEcra("no server, try " + std::to_string(vez));
    }
    EXPECT_EQ(conta("select count(*) from movcli"), 0);
    EXPECT_EQ(conta("select count(*) from movpro"), 0);
    // the server back: the same sale posts whole, under the first number
    aceitaLigacoes(true);
    fecha();
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(conta("select count(*) from movcli where Numero = '0000000001'"), 1);
    EXPECT_EQ(conta("select count(*) from movpro where numero = '0000000001'"), 2);
    EXPECT_DOUBLE_EQ(outra->scalar("select sum(qsa) from proacu").toDouble(), 4.0);
    EXPECT_TRUE(b.v.ListView1.isEmpty());
}

}

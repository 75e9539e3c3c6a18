// Nothing waits for a clerk while a posting holds the writers' turn: a
// question asked then fails the test (the harness's check), a notice waits
// for the posting to end, committed or undone.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "support/Fixtures.h"
#include "support/VigiaCaixas.h"

#include <gtest/gtest-spi.h>

namespace {
struct Pergunta_ {
    const char* nome;
    std::function<void()> pergunta;
    std::string nomeada;  // how the check's failure names it
};

// Every way the program's helpers ask a question without a window: the
// answers a test gives, and a program without windows (standard error).
QList<Pergunta_> perguntas()
{
    return {
        {"a yes/no question answered by the test",
         [] {
             respostasSimNao({true});
             PerguntaSimNao(QStringLiteral("Imprime o documento ?"), QStringLiteral("Balcão"));
             limpaSimNao();
         },
         "Balcão|Imprime o documento ?"},
        {"a yes/no question with no window",
         [] {
             testing::internal::CaptureStderr();
             PerguntaSimNao(QStringLiteral("Imprime o documento ?"), QStringLiteral("Balcão"));
             testing::internal::GetCapturedStderr();
         },
         "Balcão|Imprime o documento ?"},
        {"the question box answered by the test",
         [] {
             Alert::respostasDeTeste({1});
             Pergunta(QStringLiteral("Transferência"), QStringLiteral("Deseja transferir ?"), QStringLiteral("&Sim"));
             Alert::limpaTeste();
         },
         "Transferência|Deseja transferir ?"},
        {"the question box with no window",
         [] {
             testing::internal::CaptureStderr();
             Pergunta(QStringLiteral("Transferência"), QStringLiteral("Deseja transferir ?"), QStringLiteral("&Sim"));
             testing::internal::GetCapturedStderr();
         },
         "Transferência|Deseja transferir ?"},
    };
}

void insereUtilizador(const QString& codigo)
{
    db().exec(QStringLiteral("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, 'X', '', ?)"),
              {codigo, codigo});
}
}

class VigiaCaixasTest : public DbTest {};

TEST_F(VigiaCaixasTest, AQuestionAskedWhileAPostingHoldsTheTurnFailsTheTest)
{
    int n = 0;
    for (const Pergunta_& p : perguntas()) {
        SCOPED_TRACE(p.nome);
        const QString codigo = QStringLiteral("1") + QString::number(++n);
        {
            Transaction tx;
            insereUtilizador(QStringLiteral("01"));
            EXPECT_NONFATAL_FAILURE(p.pergunta(), TextoVigiaCaixas);
            EXPECT_NONFATAL_FAILURE(p.pergunta(), p.nomeada);
            // a savepoint inside holds the same turn, and so does a part
            Transaction dentro;
            EXPECT_NONFATAL_FAILURE(p.pergunta(), TextoVigiaCaixas);
            Transaction parte(Transaction::Dentro::Parte);
            EXPECT_NONFATAL_FAILURE(p.pergunta(), TextoVigiaCaixas);
            parte.commit();
            dentro.commit();
        }
        // before the posting, after its commit, after its rollback: no turn held
        p.pergunta();
        {
            Transaction tx;
            insereUtilizador(codigo);
            tx.commit();
        }
        p.pergunta();
        {
            Transaction tx;
            tx.rollback();
            p.pergunta();
        }
        // the connection's own work tables hold no turn
        {
            Transaction trabalho(db(), Transaction::Alcance::Temporarias);
            p.pergunta();
            trabalho.commit();
        }
    }
}

TEST_F(VigiaCaixasTest, ANoticeGivenInsideAPostingShowsOnceThePostingHasEnded)
{
    {
        Transaction tx;
        insereUtilizador(QStringLiteral("01"));
        MsgBox(QStringLiteral("primeiro"));
        {
            Transaction dentro;
            MsgBox(QStringLiteral("segundo"), QStringLiteral("Aviso"), Icone::Aviso);
            dentro.commit();
        }
        EXPECT_TRUE(rec.msgs.isEmpty());
        tx.commit();
    }
    ASSERT_EQ(rec.textos(), (QStringList{"primeiro", "segundo"}));
    EXPECT_EQ(rec.msgs[1].titulo, "Aviso");
    EXPECT_EQ(rec.msgs[1].icone, Icone::Aviso);
    rec.clear();

    // outside a posting, and inside the connection's own work tables, at once
    MsgBox(QStringLiteral("fora"));
    {
        Transaction trabalho(db(), Transaction::Alcance::Temporarias);
        MsgBox(QStringLiteral("trabalho"));
        EXPECT_EQ(rec.textos(), (QStringList{"fora", "trabalho"}));
    }
}

// A failure reported while the posting's guard is still open (its step run
// through `tenta` inside the posting) shows after the rollback, when the
// turn is free.
TEST_F(VigiaCaixasTest, AFailureReportedInsideThePostingShowsAfterItsRollback)
{
    int numero = 0;
    bool mostradaDentro = true;
    {
        Transaction tx;
        insereUtilizador(QStringLiteral("01"));
        EXPECT_FALSE(tenta([] { insereUtilizador(QStringLiteral("01")); }, &numero));
        mostradaDentro = !rec.msgs.isEmpty();
    }
    // the error log has its row all the same
    EXPECT_EQ(BaseTeste::servidor() ? db().scalar(QStringLiteral("select count(*) from dberros.errorlog")).toInt()
                                    : linhasRegistoErros(tmp.dir()).size(),
              1);
    EXPECT_EQ(numero, ErrNo::ChaveDuplicada);
    EXPECT_FALSE(mostradaDentro);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from utilizadores where Codigo = '01'")).toInt(), 0);
}

// A posting whose commit fails: its notices show all the same, once the
// guard has undone it.
TEST_F(VigiaCaixasTest, NoticesOfAPostingWhoseCommitFailsShowAfterTheRollback)
{
    {
        Transaction tx;
        insereUtilizador(QStringLiteral("01"));
        MsgBox(QStringLiteral("durante"));
        db().setFailureHook([](const QString& sql) { return sql.startsWith(QLatin1String("COMMIT")); });
        EXPECT_EQ(numeroDoErro([&] { tx.commit(); }), ErrNo::RegistoBloqueado);
        db().setFailureHook({});
        EXPECT_TRUE(rec.msgs.isEmpty());
    }
    EXPECT_EQ(rec.textos(), QStringList{"durante"});
    EXPECT_EQ(db().transactionDepth(), 0);
}

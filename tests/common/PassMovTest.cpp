#include "common/TrataErro.h"
#include "common/WPassMov.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"
#include "support/Modais.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
class PassMov : public DbTest {
protected:
    void SetUp() override
    {
        const QVariantList users[] = {{"01", "ANA", "ab"}, {"02", "RUI", "x1"}, {"03", "ZE", "AB"}, {"04", "SEM", ""}};
        for (const QVariantList& u : users)
            db().exec("insert into utilizadores (Codigo, Login, PassMov) values (?, ?, ?)", u);
        sessao().UtilizadorMov = "ANTES";
    }
    // Runs PedePassMov with `passo` acting on the prompt once it is shown.
    bool pede(std::function<void(WPassMov*)> passo)
    {
        bool r = false;
        EXPECT_TRUE(atende<WPassMov>([&] { r = PedePassMov(); }, passo));
        return r;
    }
    static void tenta(WPassMov* w, const QString& p)
    {
        w->PassMov->setFocus();
        QTest::keyClicks(w->PassMov, p);
        QTest::keyClick(w->PassMov, Qt::Key_Return);
    }
};
}

TEST_F(PassMov, Lookup)
{
    QString login;
    EXPECT_TRUE(ProcuraPassMov("x1", &login));
    EXPECT_EQ(login, "RUI");
    EXPECT_TRUE(ProcuraPassMov("X1", &login)); // letter case ignored
    EXPECT_EQ(login, "RUI");
    EXPECT_TRUE(ProcuraPassMov("AB", &login)); // two users share it: the first one
    EXPECT_EQ(login, "ANA");
    EXPECT_FALSE(ProcuraPassMov("x1 ", &login)); // taken as typed
    EXPECT_FALSE(ProcuraPassMov("zz", &login));
    EXPECT_EQ(login, "");
    // "SEM" has an empty movement password: a blank answer still names nobody.
    EXPECT_FALSE(ProcuraPassMov("", &login));
    EXPECT_FALSE(ProcuraPassMov("  ", &login));
    EXPECT_EQ(login, "");
}

TEST_F(PassMov, RightAtTheFirstTry)
{
    EXPECT_TRUE(pede([](WPassMov* w) {
        EXPECT_EQ(w->windowTitle(), "PassWord ?");
        EXPECT_EQ(w->PassMov->maxLength(), 3);
        EXPECT_EQ(w->PassMov->echoMode(), QLineEdit::Password);
        tenta(w, "x1");
    }));
    EXPECT_EQ(sessao().UtilizadorMov, "RUI");
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(PassMov, TwoMissesThenRight)
{
    EXPECT_TRUE(pede([](WPassMov* w) {
        tenta(w, "no");
        EXPECT_EQ(w->PassMov->text(), "");
        EXPECT_TRUE(w->isVisible());
        tenta(w, "nao");
        tenta(w, "X1");
    }));
    EXPECT_EQ(rec.textos(), (QStringList{"PASSWORD INVÁLIDA !", "PASSWORD INVÁLIDA !"}));
    EXPECT_EQ(sessao().UtilizadorMov, "RUI");
}

TEST_F(PassMov, ThreeMissesCloseWithFalseAndNoClerk)
{
    EXPECT_FALSE(pede([](WPassMov* w) {
        tenta(w, "a");
        tenta(w, "b");
        tenta(w, "c");
    }));
    EXPECT_EQ(rec.msgs.size(), 2);
    EXPECT_EQ(sessao().UtilizadorMov, "");
    // the next showing allows three tries again
    rec.clear();
    EXPECT_TRUE(pede([](WPassMov* w) {
        tenta(w, "a");
        tenta(w, "b");
        tenta(w, "ab");
    }));
    EXPECT_EQ(sessao().UtilizadorMov, "ANA");
    EXPECT_EQ(rec.msgs.size(), 2);
}

TEST_F(PassMov, EscDoesNothingAndClosingAnswersFalseAndKeepsTheClerk)
{
    EXPECT_TRUE(pede([](WPassMov* w) { tenta(w, "ab"); }));
    EXPECT_EQ(sessao().UtilizadorMov, "ANA");
    // Esc neither closes the prompt nor empties the field, and counts no miss
    EXPECT_TRUE(pede([](WPassMov* w) {
        w->PassMov->setFocus();
        QTest::keyClicks(w->PassMov, "x");
        QTest::keyClick(w->PassMov, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->PassMov->text(), "x");
        EXPECT_EQ(w->falhas(), 0);
        QTest::keyClicks(w->PassMov, "1");
        QTest::keyClick(w->PassMov, Qt::Key_Return);
    }));
    EXPECT_EQ(sessao().UtilizadorMov, "RUI");
    EXPECT_TRUE(rec.msgs.isEmpty());
    // right after a success, a prompt closed without OK answers false
    EXPECT_FALSE(pede([](WPassMov* w) { w->close(); }));
    EXPECT_EQ(sessao().UtilizadorMov, "RUI");
    EXPECT_FALSE(pede([](WPassMov* w) {
        tenta(w, "zz");
        w->close();
    }));
    EXPECT_EQ(sessao().UtilizadorMov, "RUI");
}

TEST_F(PassMov, TwoCallsLeaveTheSecondClerk)
{
    EXPECT_TRUE(pede([](WPassMov* w) { tenta(w, "ab"); }));
    const QString primeiro = sessao().UtilizadorMov;
    EXPECT_TRUE(pede([](WPassMov* w) { tenta(w, "x1"); }));
    EXPECT_EQ(primeiro, "ANA");
    EXPECT_EQ(sessao().UtilizadorMov, "RUI");
}

TEST_F(PassMov, ADatabaseFailureIsAnErrorForTheCallerNotARefusedPassword)
{
    // the check that could not read the users ends the prompt with the
    // failure, which the caller reports once (never "PASSWORD INVÁLIDA !")
    db().setFailureHook([](const QString& sql) { return sql.contains("PassMov"); });
    EXPECT_EQ(numeroDoErro([this] { pede([](WPassMov* w) { tenta(w, "ab"); }); }), ErrNo::RegistoBloqueado);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(sessao().UtilizadorMov, "ANTES");
    db().setFailureHook({});

    db().exec("drop table utilizadores");
    // before anything is asked
    EXPECT_EQ(numeroDoErro([] { PedePassMov(); }), ErrNo::TabelaNaoExiste);
    EXPECT_FALSE(::tenta([] { PedePassMov(); }));
    EXPECT_EQ(rec.textos(), QStringList{"A Tabela não existe !"});
}

TEST(PassMovSemBase, NoDatabaseIsReported)
{
    MsgRecorder rec;
    QTemporaryDir pasta;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(pasta.path()); // where the error log of a failure without a database goes
    Db::closeMain();
    EXPECT_FALSE(tenta([] { PedePassMov(); }));
    EXPECT_EQ(rec.msgs.size(), 1);
    QDir::setCurrent(antes);
}

TEST_F(PassMov, PasswordIsEchoedAsAtSigns)
{
    WPassMov w;
    w.show();
    w.PassMov->setFocus();
    QTest::keyClicks(w.PassMov, "x1");
    EXPECT_EQ(w.PassMov->displayText(), "@@");
}

// The README and the guides beside it, held to the program: the two commands
// and what they install, the first login, and the server guide's list of the
// reasons a start on the server advises on.
#include "platform/Servidor.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString leFonte(const QString& caminho)
{
    QFile f(QStringLiteral(LUMORA_FONTE "/") + caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The section of a Markdown text under the heading `titulo`, up to the next
// heading of its level or above.
QString seccao(const QString& texto, const QString& titulo)
{
    const qsizetype inicio = texto.indexOf(QLatin1Char('\n') + titulo + QLatin1Char('\n'));
    if (inicio < 0)
        return {};
    const qsizetype fim = texto.indexOf(QStringLiteral("\n## "), inicio + titulo.size() + 1);
    return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

// Every text in backquotes.
QStringList entreAspas(const QString& texto)
{
    QStringList r;
    for (auto m = QRegularExpression(QStringLiteral("`([^`]+)`")).globalMatch(texto); m.hasNext();)
        r << m.next().captured(1);
    return r;
}

}

// The README names the two commands as they are used, and every package the
// commands install (and no other).
TEST(Guias, TheReadmeGivesTheCommandsAndWhatTheyInstall)
{
    const QString readme = leFonte(QStringLiteral("README.md"));
    ASSERT_FALSE(readme.isEmpty());
    EXPECT_TRUE(readme.contains(QStringLiteral("\n    ./run.sh [folder] [station]\n")));
    EXPECT_TRUE(readme.contains(QStringLiteral("\n    ./test.sh\n")));
    EXPECT_TRUE(leFonte(QStringLiteral("run.sh")).contains(QStringLiteral("Usage: ./run.sh [folder] [station kind]")));
    for (const char* comando : {"run.sh", "test.sh", ".ci/run", "scripts/deps.sh"})
        EXPECT_TRUE(QFileInfo(QStringLiteral(LUMORA_FONTE "/") + QString::fromUtf8(comando)).isExecutable()) << comando;
    for (const char* comando : {"run.sh", "test.sh"})
        EXPECT_TRUE(leFonte(QString::fromUtf8(comando)).contains(QStringLiteral("scripts/deps.sh"))) << comando;

    const QString deps = leFonte(QStringLiteral("scripts/deps.sh"));
    const auto m = QRegularExpression(QStringLiteral("\\npkgs=\\(([^)]*)\\)")).match(deps);
    ASSERT_TRUE(m.hasMatch());
    const QStringList pacotes = m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_GE(pacotes.size(), 10);
    const QString corre = seccao(readme, QStringLiteral("## What the two commands install"));
    const auto inicio = corre.indexOf(QStringLiteral("What is missing is installed"));
    ASSERT_GE(inicio, 0);
    const QString instala = corre.mid(inicio, corre.indexOf(QStringLiteral("\n\n"), inicio) - inicio);
    const QStringList nomeados = entreAspas(instala);
    for (const QString& p : pacotes)
        EXPECT_TRUE(nomeados.contains(p)) << p.toStdString() << " is installed but not named";
    for (const QString& n : nomeados)
        if (n != QStringLiteral("apt-get") && n != QStringLiteral("sudo") && n != QStringLiteral("scripts/deps.sh"))
            EXPECT_TRUE(pacotes.contains(n)) << n.toStdString() << " is named but not installed";
}

// The first login the README gives opens the main window of a new shop.
TEST(Guias, TheReadmesFirstLoginOpensANewShop)
{
    const QString login = seccao(leFonte(QStringLiteral("README.md")), QStringLiteral("## The first login"));
    const auto m = QRegularExpression(QStringLiteral("leave \\*\\*Código\\*\\* empty \\(or type\\s+`([^`]+)`\\).*?"
                                                     "the password `([^`]+)`"),
                                      QRegularExpression::DotMatchesEverythingOption)
                       .match(login);
    ASSERT_TRUE(m.hasMatch()) << login.toStdString();
    for (const QString& codigo : {QString(), m.captured(1)}) {
        Programa p;
        ASSERT_TRUE(p.app->mostraLogin());
        EXPECT_TRUE(p.login(codigo, m.captured(2))) << codigo.toStdString();
    }
}

// The program's advice and the server guide's list of reasons agree: every
// reason the program advises on is in the list, and every reason the list
// names gets the program's advice.
TEST(Guias, TheAdviceAndTheServerGuidesListNameTheSameReasons)
{
    const QString lista = seccao(leFonte(QStringLiteral("docs/servidor.md")),
                                 QStringLiteral("## When the server cannot be reached"));
    ASSERT_FALSE(lista.isEmpty());
    // the reasons at the head of each item of the list, each in backquotes
    QStringList razoes;
    const QRegularExpression item(QStringLiteral("^- ((?:`[^`]+`(?:, | or )?)+):"), QRegularExpression::MultilineOption);
    for (auto m = item.globalMatch(lista); m.hasNext();)
        for (QString r : entreAspas(m.next().captured(1)))
            razoes << r.replace(QStringLiteral("\"loja\""), QStringLiteral("\"x\""));
    ASSERT_GE(razoes.size(), 10) << razoes.join(" | ").toStdString();
    for (const QString& r : razoes)
        EXPECT_FALSE(Servidor::conselho(r).isEmpty()) << r.toStdString();
    for (const char* r : {"connection refused", "could not translate host name", "timeout expired",
                          "no pg_hba.conf entry for host", "password authentication failed", "no password supplied",
                          "database \"x\" does not exist", "role \"x\" does not exist"})
        EXPECT_TRUE(razoes.contains(QString::fromUtf8(r), Qt::CaseInsensitive)) << r;
}

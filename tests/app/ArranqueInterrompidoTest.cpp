// The first start of a new shop's folder, the real program in a process of
// its own, killed at moments spread over its whole course (as a power cut or
// a station closed by force would end it): whatever it left, the next start
// opens a new shop there, refusing nothing, with every file sound.
#include "platform/DbFiles.h"
#include "platform/Ligacao.h"
#include "platform/Schema.h"
#include "support/Estacoes.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <utility>

namespace {

// The program started on the folder `pasta` of drive j:, offscreen, ending
// as soon as its login window is up (it then says "login"). It is loaded
// first, and begins its start on the folder when vai() tells it to: its
// clock starts then.
class Estacao {
public:
    Estacao(const QString& drive, const QString& pasta)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LUMORA_PROGRAMA"));
        env.insert(QStringLiteral("LUMORA_DRIVE_J"), drive);
        env.insert(QStringLiteral("HOME"), drive + QStringLiteral("/casa"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), drive + QStringLiteral("/casa/dados"));
        env.insert(QStringLiteral("LUMORA_SETTINGS_DIR"), drive + QStringLiteral("/definicoes"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LUMORA_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("LUMORA_ESTACAO_ABRE_A_PEDIDO"), QStringLiteral("1"));
        m_p.setProcessEnvironment(env);
        m_p.start(QStringLiteral(LUMORA_EXECUTAVEL), {QStringLiteral("j"), pasta, QStringLiteral("SE")});
        m_p.waitForStarted(10000);
    }
    ~Estacao()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    void vai()
    {
        Estacoes::abre(m_p);
        m_relogio.start();
    }
    // Waits up to `ms` for the login window; the time since vai(), or -1.
    qint64 login(int ms)
    {
        QElapsedTimer espera;
        espera.start();
        while (!m_saida.contains("login\n") && espera.elapsed() < ms) {
            if (m_p.state() == QProcess::NotRunning)
                break;
            m_p.waitForReadyRead(20);
            m_saida += m_p.readAllStandardOutput();
        }
        m_saida += m_p.readAllStandardOutput();
        return m_saida.contains("login\n") ? m_relogio.elapsed() : -1;
    }
    // Ends on its own (after the login window, its end's check); its exit status, or -1.
    int fim()
    {
        if (!m_p.waitForFinished(60000))
            return -1;
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    }
    void mata()
    {
        m_p.kill();
        m_p.waitForFinished(10000);
    }
    QString erros() { return QString::fromLocal8Bit(m_p.readAllStandardError()); }

private:
    QProcess m_p;
    QElapsedTimer m_relogio;
    QByteArray m_saida;
};

// What is wrong with the shop's files in `pasta`: a file that is not sound,
// a table of the program's missing, a journal left behind. Empty when none.
QStringList problemas(const QString& pasta)
{
    QStringList out;
    const QDir dir(pasta);
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros}) {
        const QString ficheiro = dir.filePath(DbFiles::fileName(f));
        if (!QFileInfo(ficheiro).isFile()) {
            out << DbFiles::fileName(f) + QStringLiteral(": falta");
            continue;
        }
        const Ligacao l(ficheiro, QString());
        QSqlQuery q = l.executa(QStringLiteral("PRAGMA integrity_check"));
        if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
            out << DbFiles::fileName(f) + QStringLiteral(": ") + q.value(0).toString();
        q.finish();
        QSet<QString> tabelas;
        QSqlQuery t = l.executa(QStringLiteral("select lower(name) from sqlite_master where type = 'table'"));
        while (t.next())
            tabelas.insert(t.value(0).toString());
        for (const Schema::Tabela& s : Schema::tabelas())
            if (s.ficheiro == f && !s.temporaria && !tabelas.contains(s.nome.toLower()))
                out << DbFiles::fileName(f) + QStringLiteral(": sem a tabela ") + s.nome;
    }
    for (const QString& n : dir.entryList({QStringLiteral("*-journal"), QStringLiteral("*-mj*"), QStringLiteral("loja-antiga*")},
                                          QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        out << n + QStringLiteral(": deixado");
    return out;
}

}

TEST(ArranqueInterrompido, AFirstStartKilledAnywhereLeavesAFolderTheNextStartOpensAsANewShop)
{
    LUMORA_SO_SQLITE();
    QTemporaryDir drive;
    ASSERT_TRUE(drive.isValid());
    const QDir d(drive.path());
    constexpr int Vezes = 24;
    const auto nome = [](int i) { return QStringLiteral("loja%1").arg(i); };
    for (int i = 0; i < Vezes; ++i)
        d.mkdir(nome(i));
    // Loading the program is most of a start, and none of its work on the
    // folder: each round's two stations, the one killed and the next start,
    // load while the round before works.
    using Ronda = std::pair<std::unique_ptr<Estacao>, std::unique_ptr<Estacao>>;
    const auto carrega = [&](int i) {
        return Ronda(std::make_unique<Estacao>(drive.path(), nome(i)), std::make_unique<Estacao>(drive.path(), nome(i)));
    };
    // the whole first start, timed from when it is told to go, while the
    // first round loads as the later rounds' stations will
    d.mkdir(QStringLiteral("medida"));
    qint64 inteira = -1;
    Ronda ronda;
    {
        Estacao e(drive.path(), QStringLiteral("medida"));
        ronda = carrega(0);
        e.vai();
        inteira = e.login(60000);
        ASSERT_GT(inteira, 0) << e.erros().toStdString();
        EXPECT_EQ(e.fim(), 0);
    }
    EXPECT_EQ(problemas(d.filePath(QStringLiteral("medida"))), QStringList{});
    // Killed at moments spread evenly over the start, from its first steps
    // to the login window: every step of making the files is cut somewhere.
    int cortadas = 0;
    for (int i = 0; i < Vezes; ++i) {
        SCOPED_TRACE(nome(i).toStdString());
        Ronda proxima = i + 1 < Vezes ? carrega(i + 1) : Ronda();
        {
            Estacao& e = *ronda.first;
            e.vai();
            const qint64 momento = inteira * (2 * i + 1) / (2 * Vezes);
            if (e.login(int(momento)) < 0)
                ++cortadas;
            e.mata();
        }
        Estacao& seguinte = *ronda.second;
        seguinte.vai();
        ASSERT_GT(seguinte.login(60000), 0) << seguinte.erros().toStdString();
        EXPECT_EQ(seguinte.fim(), 0) << seguinte.erros().toStdString();
        EXPECT_EQ(problemas(d.filePath(nome(i))), QStringList{});
        ronda = std::move(proxima);
    }
    // the moments spread over the start itself: many were cut before the
    // login window (the measured start may have been slower than the rest)
    EXPECT_GE(cortadas, Vezes / 4);
}

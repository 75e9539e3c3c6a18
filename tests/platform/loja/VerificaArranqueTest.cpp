// The start's check of the database files: what is cheap at every start (the
// headers, the journals), the full check where it keeps no station waiting
// (the last station's clean end, the next start after one that did not end
// cleanly), and the journals that killed stations leave behind removed.
#include "platform/FilaEscrita.h"
#include "platform/Ligacao.h"
#include "platform/loja/Manutencao.h"
#include "support/Estacoes.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

QString caminho(const QString& pasta, DbFile f) { return QDir(pasta).filePath(DbFiles::fileName(f)); }
QString diario(const QString& ficheiro) { return ficheiro + "-journal"; }

void escreve(const QString& path, qint64 onde, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(onde);
    f.write(b);
}

qint64 valorDe(const QString& ficheiro, const QString& sql)
{
    const Ligacao l(ficheiro, QString());
    QSqlQuery q = l.executa(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// A journal the engine takes for hot: its magic number written.
bool quente(const QString& diario)
{
    static const QByteArray magia("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return bytes(diario).startsWith(magia);
}

// The folder's journals and super-journals.
QStringList diarios(const QString& pasta)
{
    return QDir(pasta).entryList({"*-journal", "*-mj*"}, QDir::Files, QDir::Name);
}

// The start and the clean end of a station alone on the folder, which leave
// the sessions' mark cleared when the files are sound.
void sessaoLimpa(const QString& pasta)
{
    EXPECT_TRUE(Manutencao::verificaArranque(pasta).isEmpty());
    const auto fins = Manutencao::terminaSessoes();
    ASSERT_EQ(fins.size(), 1);
    EXPECT_EQ(fins[0].second, Manutencao::FimSessao::Intacta);
}

class VerificaArranqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LUMORA_SO_SQLITE();
        t.emplace();
        encheLoja(100, 3000, 300);
        Db::closeMain();
    }
    void TearDown() override { Manutencao::terminaSessoes(); }
    QString pasta() const { return t->dir(); }
    QString ficheiro(DbFile f) const { return caminho(pasta(), f); }
    // The files the start finds damaged, with what it found.
    QList<DbFile> arranque(QStringList* achados = nullptr) const
    {
        return Manutencao::verificaArranque(pasta(), achados);
    }
    std::optional<TempDb> t;
};

}

TEST_F(VerificaArranqueTest, EachDamageToAHeaderIsFoundByTheStartsCheckAlone)
{
    const qint64 pagina = valorDe(ficheiro(DbFile::Principal), "PRAGMA page_size");
    const struct {
        const char* dano;
        std::function<void(const QString&)> faz;
    } casos[] = {
        {"cut short by a page", [&](const QString& f) { QFile::resize(f, QFileInfo(f).size() - pagina); }},
        {"cut short in the middle of a page", [](const QString& f) { QFile::resize(f, QFileInfo(f).size() - 100); }},
        {"header overwritten", [](const QString& f) { escreve(f, 0, QByteArray(100, 'x')); }},
        {"page count in the header changed", [](const QString& f) { escreve(f, 28, QByteArray("\0\0\0\3", 4)); }},
        {"page size in the header changed", [](const QString& f) { escreve(f, 16, QByteArray("\x02\x00", 2)); }},
    };
    const QByteArray limpos[] = {bytes(ficheiro(DbFile::Principal)), bytes(ficheiro(DbFile::HistPmc))};
    sessaoLimpa(pasta());
    for (const auto& caso : casos) {
        for (DbFile f : {DbFile::Principal, DbFile::HistPmc}) {
            SCOPED_TRACE(caso.dano + (" in " + DbFiles::fileName(f)).toStdString());
            caso.faz(ficheiro(f));
            QStringList achados;
            EXPECT_EQ(arranque(&achados), QList<DbFile>{f});
            ASSERT_EQ(achados.size(), 1);
            EXPECT_TRUE(achados[0].startsWith(DbFiles::fileName(f) + ": ")) << achados[0].toStdString();
            // The file as it was, and a start that is not the first of this session.
            QFile::remove(ficheiro(f));
            QFile out(ficheiro(f));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(limpos[f == DbFile::Principal ? 0 : 1]);
            out.close();
            EXPECT_TRUE(arranque().isEmpty());
        }
    }
}

TEST_F(VerificaArranqueTest, AJournalLeftHotIsRolledBackAndTheStartGoesOn)
{
    const qint64 antes = valorDe(ficheiro(DbFile::Principal), "select sum(quant) from movpro");
    sessaoLimpa(pasta());
    // A posting whose changes no longer fit in memory: the engine makes its
    // journal safe and writes the file before the commit. The folder copied
    // then is what a station killed at that moment leaves.
    QTemporaryDir morta;
    {
        const Ligacao l(ficheiro(DbFile::Principal), QString());
        l.executa("PRAGMA cache_size = 10");
        l.executa("BEGIN IMMEDIATE");
        l.executa("update movpro set quant = quant + 1000");
        for (const QString& n : QDir(pasta()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(pasta()).filePath(n), QDir(morta.path()).filePath(n)));
        l.executa("ROLLBACK");
    }
    const QString principal = caminho(morta.path(), DbFile::Principal);
    ASSERT_TRUE(quente(diario(principal)));
    EXPECT_TRUE(Manutencao::verificaArranque(morta.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(diario(principal)));
    EXPECT_EQ(valorDe(principal, "select sum(quant) from movpro"), antes);
    // and the program opens the folder
    Db::openMain(morta.path());
    EXPECT_EQ(db().scalar("select sum(quant) from movpro").toLongLong(), antes);
    Db::closeMain();
}

TEST_F(VerificaArranqueTest, TheFullCheckRunsWhereNoStationWaitsForIt)
{
    // The first start on a folder knows nothing of the sessions before it:
    // it checks every page. A clean end, this station the last, checks again
    // and marks the files sound.
    zeraPaginasDoMeio(ficheiro(DbFile::HistPmc), "histpmc", 1);
    EXPECT_EQ(arranque(), QList<DbFile>{DbFile::HistPmc});
    Manutencao::terminaSessoes();
    ASSERT_TRUE(Manutencao::repara(pasta(), DbFile::HistPmc).linhasVazias().isEmpty());
    sessaoLimpa(pasta());

    // After a clean end a start reads the headers only: a page damaged since
    // is met when the program reads it (and the check at the end finds it).
    zeraPaginasDoMeio(ficheiro(DbFile::Principal), "movpro", 2);
    EXPECT_TRUE(arranque().isEmpty());
    auto fins = Manutencao::terminaSessoes();
    ASSERT_EQ(fins.size(), 1);
    EXPECT_EQ(fins[0].second, Manutencao::FimSessao::Danificada);
    // that end left the mark: the next start checks every page and finds it
    EXPECT_EQ(arranque(), QList<DbFile>{DbFile::Principal});
    Manutencao::terminaSessoes();
    ASSERT_TRUE(Manutencao::repara(pasta(), DbFile::Principal).linhasVazias().isEmpty());
    sessaoLimpa(pasta());

    // A station killed (its start read the headers only): the next start,
    // alone on the folder, checks every page.
    zeraPaginasDoMeio(ficheiro(DbFile::Principal), "movpro", 1);
    {
        auto morta = Estacoes::inicia(pasta(), {"sessao"});
        ASSERT_EQ(Estacoes::linha(*morta), "sessao") << morta->readAllStandardError().toStdString();
        Estacoes::mata(*morta);
        morta->waitForFinished(10000);
    }
    EXPECT_EQ(arranque(), QList<DbFile>{DbFile::Principal});

    // With another station at work, neither a start nor an end checks every
    // page, whatever the mark: its commits would wait for the check. The
    // last one to end does.
    auto outra = Estacoes::inicia(pasta(), {"sessao"});
    ASSERT_EQ(Estacoes::linha(*outra), "sessao") << outra->readAllStandardError().toStdString();
    fins = Manutencao::terminaSessoes();
    ASSERT_EQ(fins.size(), 1);
    EXPECT_EQ(fins[0].second, Manutencao::FimSessao::OutrasEstacoes);
    outra->write("fim\n");
    EXPECT_EQ(Estacoes::linha(*outra), "fim " + QByteArray::number(int(Manutencao::FimSessao::Danificada)));
    outra->waitForFinished(10000);
    QStringList achados;
    EXPECT_EQ(arranque(&achados), QList<DbFile>{DbFile::Principal});
    EXPECT_EQ(achados.size(), 1);
}

TEST_F(VerificaArranqueTest, TheLastStationsCheckStopsWhenAnotherStationStarts)
{
    sessaoLimpa(pasta());
    // A main file large enough that its full check lasts a while.
    {
        const Ligacao l(ficheiro(DbFile::Principal), QString());
        l.executa("PRAGMA journal_mode = OFF");
        l.executa("PRAGMA synchronous = OFF");
        l.executa("create table enchimento (n INTEGER PRIMARY KEY, dados BLOB)");
        l.executa("with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
                  "insert into enchimento select i, zeroblob(3900) from n");
    }
    EXPECT_TRUE(arranque().isEmpty());
    // How far a check got, by the bytes this process has read: a busy
    // machine makes it slower, not longer.
    const auto lidos = [] {
        QFile io(QStringLiteral("/proc/self/io"));
        const QByteArray texto = io.open(QIODevice::ReadOnly) ? io.readAll() : QByteArray();
        const qsizetype em = texto.indexOf("rchar: ");
        return em < 0 ? qint64(-1) : texto.mid(em + 7, texto.indexOf('\n', em) - em - 7).toLongLong();
    };
    qint64 antes = lidos();
    EXPECT_TRUE(Manutencao::danificados(pasta()).isEmpty());
    const qint64 completa = lidos() - antes;
    ASSERT_GT(completa, 100'000'000) << "the bytes a process reads, counted by the system (/proc/self/io)";

    // The end of this station, the last one, while another one starts: the
    // other loaded beforehand, and on the folder once the check is under way.
    auto outra = Estacoes::iniciaPrograma(QStringLiteral(LUMORA_ESTACAO), pasta(), {"sessao"}, "LUMORA_ESTACAO_FILHAS");
    ASSERT_EQ(Estacoes::linha(*outra), "carregada") << outra->readAllStandardError().toStdString();
    QList<std::pair<QString, Manutencao::FimSessao>> fins;
    std::atomic<bool> acabou{false};
    antes = lidos();
    std::thread fim([&] {
        fins = Manutencao::terminaSessoes();
        acabou = true;
    });
    while (lidos() - antes < completa / 50 && !acabou)
        QThread::msleep(1);
    outra->write("abre\n");
    outra->waitForBytesWritten(5000);
    fim.join();
    const qint64 ate = lidos() - antes;
    EXPECT_TRUE(Estacoes::linha(*outra).startsWith("filha ")) << outra->readAllStandardError().toStdString();
    EXPECT_EQ(Estacoes::linha(*outra), "sessao") << outra->readAllStandardError().toStdString();
    ASSERT_EQ(fins.size(), 1);
    EXPECT_EQ(fins[0].second, Manutencao::FimSessao::Interrompida);
    // stopped there, far from the end of a whole check
    EXPECT_LT(ate, completa / 2) << "read " << ate << " bytes of a whole check's " << completa;
    outra->write("fim\n");
    outra->closeWriteChannel();
    outra->waitForFinished(30000);
}

TEST_F(VerificaArranqueTest, TheJournalsKilledStationsLeaveBehindAreRemovedAndNoOtherFile)
{
    sessaoLimpa(pasta());
    const QString principal = ficheiro(DbFile::Principal);
    const QString lateral = ficheiro(DbFile::HistPmc);
    const QByteArray antes = bytes(principal);
    // The end of a journal that names a super-journal: the name, its length,
    // a checksum and the journal's magic number.
    const auto nomeia = [](const QString& super) {
        QByteArray nome = QFile::encodeName(super);
        QByteArray fim(4, '\0');
        fim[0] = char(nome.size() >> 24), fim[1] = char(nome.size() >> 16), fim[2] = char(nome.size() >> 8),
        fim[3] = char(nome.size());
        return QByteArray(4, '\0') + nome + fim + QByteArray(4, '\0') +
               QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    };
    const QString superOrfao = principal + "-mj1A2B3C9F4";
    const QString superNomeado = principal + "-mj0C0FFEE12";
    // a super-journal whose journals are gone
    escreve(superOrfao, 0, QFile::encodeName(diario(principal)) + '\0' + QFile::encodeName(diario(lateral)) + '\0');
    // journals whose header was never written, one naming a super-journal
    escreve(diario(principal), 0, QByteArray(512, '\0') + QByteArray(4096, 'p'));
    escreve(diario(lateral), 0, QByteArray(512, '\0') + QByteArray(4096, 'h') + nomeia(superNomeado));
    escreve(superNomeado, 0, QFile::encodeName(diario(lateral)) + '\0');
    // files that are no journals of the folder's
    escreve(principal + "-mjnotas", 0, "x");
    escreve(QDir(pasta()).filePath("notas.txt-journal"), 0, QByteArray(512, '\0'));

    EXPECT_TRUE(arranque().isEmpty());
    EXPECT_EQ(diarios(pasta()), QStringList({"notas.txt-journal", "wkora7.db-mjnotas"}));
    EXPECT_EQ(bytes(principal), antes);
}

TEST_F(VerificaArranqueTest, TheJournalOfAPostingUnderWayIsLeftAlone)
{
    sessaoLimpa(pasta());
    // A station in the middle of a posting: its journal has no header yet.
    auto outra = Estacoes::inicia(pasta(), {"escreve", "1500", "insert into clientes (CODIGO, NOME) values "
                                                                "('99999999', 'A meio')"});
    ASSERT_EQ(Estacoes::linha(*outra), "segura") << outra->readAllStandardError().toStdString();
    const QString j = diario(ficheiro(DbFile::Principal));
    ASSERT_TRUE(QFile::exists(j));
    ASSERT_FALSE(quente(j));
    EXPECT_TRUE(arranque().isEmpty());
    EXPECT_TRUE(QFile::exists(j));
    ASSERT_TRUE(outra->waitForFinished(10000));
    EXPECT_EQ(outra->exitCode(), 0) << outra->readAllStandardError().toStdString();
    EXPECT_EQ(valorDe(ficheiro(DbFile::Principal), "select count(*) from clientes where CODIGO = '99999999'"), 1);
}

TEST_F(VerificaArranqueTest, AfterAHundredKillsInTheMiddleOfPostingsTheNextStartLeavesNoJournalBehind)
{
    constexpr int Produtos = 7, Linhas = 5;
    {
        Db::openMain(pasta());
        Transaction tx;
        for (int i = 0; i < Produtos; ++i)
            db().exec("insert into produto (Codigo, NOME) values (?, ?)",
                      {QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Produto")});
        tx.commit();
        Db::closeMain();
    }
    sessaoLimpa(pasta());
    // Each posting all or nothing, in both files.
    const auto confere = [&] {
        Db::openMain(pasta());
        const int documentos = db().scalar("select count(distinct numero) from movpro where tipo = 'ES'").toInt();
        EXPECT_EQ(db().scalar("select count(*) from movpro where tipo = 'ES'").toInt(), documentos * Linhas);
        EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc where tipofact = 'ES'").toInt(), documentos);
        EXPECT_EQ(db().scalar("select coalesce(sum(qea), 0) from proacu").toDouble(),
                  db().scalar("select coalesce(sum(quant), 0) from movpro where tipo = 'ES'").toDouble());
        Db::closeMain();
        return documentos;
    };
    // A hundred stations killed at random moments while they post; the
    // kills go on (three hundred more at most) until one leaves a hot
    // journal, counted in kills, not in time: a busy machine takes longer
    // over each kill, not fewer of them.
    // Each station is a process of its own forked from one loaded program
    // (a hundred loads of the program were most of the test's processor
    // time): it opens the files itself when its turn comes, after the one
    // before was killed and its journal looked at, and is killed holding them.
    int quentes = 0;
    bool quenteNoFim = false;
    {
        Estacoes::Filhas estacoes(pasta(), {QStringLiteral("lanca"), QStringLiteral("1000000"), QString::number(Linhas),
                                            QString::number(Produtos), QStringLiteral("0")});
        for (int vez = 0; vez < 100 || (!quenteNoFim && vez < 400); ++vez) {
            const qint64 pid = estacoes.lanca();
            ASSERT_GT(pid, 0);
            QThread::msleep(5 + QRandomGenerator::global()->bounded(40));
            // killed while it posted, not ended on its own
            ASSERT_EQ(estacoes.mata(pid), "morta " + QByteArray::number(SIGKILL));
            const QStringList deixados = diarios(pasta());
            quenteNoFim = std::any_of(deixados.begin(), deixados.end(), [&](const QString& n) {
                return n.endsWith("-journal") && quente(QDir(pasta()).filePath(n));
            });
            quentes += quenteNoFim;
        }
    }
    const QStringList deixados = diarios(pasta());
    std::printf("%d hot journals; left before the start: %s\n", quentes, qPrintable(deixados.join(' ')));
    EXPECT_TRUE(quenteNoFim) << "no kill left a hot journal";
    EXPECT_TRUE(arranque().isEmpty());
    EXPECT_EQ(diarios(pasta()), QStringList()) << "left: " << deixados.join(' ').toStdString();
    EXPECT_GT(confere(), 0) << "no station got to post before it was cut off";
}

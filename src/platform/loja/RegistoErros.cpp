#include "platform/Motor.h"
#include "platform/loja/RegistoErros.h"

#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/FilaEscrita.h"
#include "platform/DiarioMestre.h"
#include "platform/Erro.h"
#include "platform/Relogio.h"
#include "platform/loja/Schema.h"
#include "platform/Servidor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex g_falhaMutex;
std::function<bool(const QString&)> g_falha;

bool falhaProvocada(const QString& descricao)
{
    std::lock_guard<std::mutex> l(g_falhaMutex);
    return g_falha && g_falha(descricao);
}

// One entry of the log, every field it keeps.
struct Entrada {
    int numero = 0;
    QString descricao;
    QString datahora;
    QString utilizador;
};

// One row of the log through the log's own connection.
bool insere(QSqlQuery& q, const QString& tabela, const Entrada& e, QString* falha)
{
    if (falhaProvocada(e.descricao)) {
        *falha = QStringLiteral("falha provocada");
        return false;
    }
    q.prepare(QStringLiteral("insert into %1 (ErrNum, ErrDesc, datahora, utilizador) values (?, ?, ?, ?)").arg(tabela));
    q.addBindValue(e.numero);
    q.addBindValue(e.descricao);
    q.addBindValue(e.datahora);
    q.addBindValue(e.utilizador);
    const bool ok = q.exec();
    if (!ok)
        *falha = q.lastError().text();
    return ok;
}

// Whether `dir` is a working folder: the log belongs beside the shop's data,
// and a folder holding none (the one the program was started from, before
// the working folder was reached) is given neither a log nor a pending file.
bool pastaDeTrabalho(const QDir& pasta)
{
    for (const QString& f : {Servidor::ficheiro(), DbFiles::fileName(DbFile::Erros), DbFiles::fileName(DbFile::Principal)})
        if (QFileInfo::exists(pasta.filePath(f)))
            return true;
    return false;
}

using Escrita = std::function<bool(QSqlDatabase& c, const QString& tabela, QString* falha)>;

// Runs `escreve` on a connection of its own to the log of the working
// folder `dir` (the server's table, or the file's, made when missing), or,
// with Destino::Ficheiros, to the file's.
bool noRegisto(const QString& dir, const Escrita& escreve, QString* falha,
               RegistoErros::Destino destino = RegistoErros::Destino::Pasta)
{
    // a name of its own for each use: a report may come from another thread
    static std::atomic<int> serie{0};
    const QString nome = QStringLiteral("lumora_errorlog_%1").arg(++serie);
    bool ok = false;
    try {
        if (const std::optional<Servidor> servidor =
                destino == RegistoErros::Destino::Pasta ? Servidor::daPasta(dir) : std::nullopt) {
            QString usada;
            // ended (closed, or kept by the tests) once the report is done with it
            const auto fecha = qScopeGuard([&usada] {
                if (!usada.isEmpty())
                    Servidor::fechaSessao(usada, true);
            });
            QSqlDatabase c = servidor->abreSessao(nome);
            usada = c.connectionName();
            {
                // The shop's connection's limits (its connection's is liga's
                // own): a server that stops answering holds the report no
                // longer than it holds a statement of the shop's.
                QSqlQuery limites(c);
                limites.exec(QStringLiteral("set statement_timeout = %1").arg(Db::limiteInstrucao()));
                limites.exec(QStringLiteral("set lock_timeout = %1").arg(FilaEscrita::espera()));
            }
            ok = escreve(c, QStringLiteral("dberros.errorlog"), falha);
            c = QSqlDatabase();
            return ok;
        } else {
            DiarioMestre::instala();
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            c.setDatabaseName(QDir(dir).filePath(DbFiles::fileName(DbFile::Erros)));
            c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
            if (c.open()) {
                QSqlQuery q(c);
                const Schema::Tabela* t = Schema::tabela(QStringLiteral("ErrorLog"));
                if (!q.exec(QStringLiteral("select 1 from sqlite_master where type='table' and name='ErrorLog'")))
                    *falha = q.lastError().text();
                else if (!q.next() && t && !q.exec(Schema::createSql(Motor::deFicheiros(), *t, QStringLiteral("main"))))
                    *falha = q.lastError().text();
                else {
                    q.finish();
                    ok = escreve(c, QStringLiteral("ErrorLog"), falha);
                }
            } else {
                *falha = c.lastError().text();
            }
            c.close();
        }
    } catch (const Erro& e) {
        *falha = e.descricao();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

// ---------------------------------------------------------------- the pending file

// A field of a line: the text with its backslashes, tabs and line breaks
// written as "\\", "\t", "\n", "\r", so that an entry is one line of
// fields separated by tabs.
QByteArray escreveCampo(const QString& t)
{
    QString s;
    s.reserve(t.size());
    for (const QChar c : t) {
        switch (c.unicode()) {
        case '\\':
            s += QLatin1String("\\\\");
            break;
        case '\t':
            s += QLatin1String("\\t");
            break;
        case '\n':
            s += QLatin1String("\\n");
            break;
        case '\r':
            s += QLatin1String("\\r");
            break;
        default:
            s += c;
        }
    }
    return s.toUtf8();
}

QString leCampo(const QByteArray& b)
{
    const QString t = QString::fromUtf8(b);
    QString s;
    s.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c != QLatin1Char('\\') || i + 1 == t.size()) {
            s += c;
            continue;
        }
        const QChar n = t.at(++i);
        s += n == QLatin1Char('t') ? QChar('\t') : n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('r') ? QChar('\r') : n;
    }
    return s;
}

QByteArray linha(const Entrada& e)
{
    return QByteArray::number(e.numero) + '\t' + escreveCampo(e.datahora) + '\t' + escreveCampo(e.utilizador) + '\t'
           + escreveCampo(e.descricao) + '\n';
}

// The entries of the file's text; a line that is not one is passed over.
QList<Entrada> entradas(const QByteArray& texto)
{
    QList<Entrada> out;
    for (const QByteArray& l : texto.split('\n')) {
        const QList<QByteArray> campos = l.split('\t');
        bool numero = false;
        Entrada e;
        e.numero = campos.value(0).toInt(&numero);
        if (campos.size() != 4 || !numero)
            continue;
        e.datahora = leCampo(campos.at(1));
        e.utilizador = leCampo(campos.at(2));
        e.descricao = leCampo(campos.at(3));
        out << e;
    }
    return out;
}

QString razao(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

// The pending file opened with `modo` and locked for this process alone: a
// station appending and one copying it into the log take their turns. One
// removed by a copy while this waited for the lock is opened again (and, for
// appending, made again). -1 with the reason in `falha`; -1 with `falha`
// empty when the file is not there (and not to be made).
int abreTrancado(const QByteArray& caminho, int modo, QString* falha)
{
    for (;;) {
        const int fd = ::open(caminho.constData(), modo | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != ENOENT || (modo & O_CREAT))
                *falha = razao(errno);
            return -1;
        }
        int r;
        do
            r = ::flock(fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            *falha = razao(errno);
            ::close(fd);
            return -1;
        }
        struct stat aberto {}, agora {};
        if (::fstat(fd, &aberto) == 0 && ::stat(caminho.constData(), &agora) == 0 && aberto.st_dev == agora.st_dev
            && aberto.st_ino == agora.st_ino)
            return fd;
        ::close(fd);
    }
}

// Appends the entry to the folder's pending file, whole or not at all (what a
// full disk let through of it is cut off again).
bool guardaPendente(const QString& dir, const Entrada& e, QString* falha)
{
    const int fd = abreTrancado(QFile::encodeName(RegistoErros::ficheiroPendente(dir)), O_WRONLY | O_CREAT | O_APPEND, falha);
    if (fd < 0)
        return false;
    const QByteArray texto = linha(e);
    const off_t antes = ::lseek(fd, 0, SEEK_END);
    qsizetype escritos = 0;
    while (escritos < texto.size()) {
        const ssize_t n = ::write(fd, texto.constData() + escritos, size_t(texto.size() - escritos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        escritos += n;
    }
    bool ok = escritos == texto.size() && ::fdatasync(fd) == 0;
    if (!ok) {
        *falha = razao(errno);
        if (antes >= 0 && ::ftruncate(fd, antes) != 0)
            ok = false;
    }
    ::close(fd);
    return ok;
}
}

QString RegistoErros::ficheiroPendente(const QString& dir) { return QDir(dir).filePath(QStringLiteral("ErrorLog-pendente.txt")); }

void RegistoErros::defineFalha(std::function<bool(const QString&)> falha)
{
    std::lock_guard<std::mutex> l(g_falhaMutex);
    g_falha = std::move(falha);
}

bool RegistoErros::grava(const QString& dir, int numero, const QString& descricao, const QString& utilizador,
                         QString* falha, Destino destino)
{
    const QDir pasta(dir);
    if (!pastaDeTrabalho(pasta)) {
        *falha = QStringLiteral("%1 não é a pasta de trabalho").arg(QDir::toNativeSeparators(pasta.absolutePath()));
        return false;
    }
    Entrada e;
    e.numero = numero;
    e.descricao = descricao.trimmed();
    e.datahora = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    e.utilizador = utilizador.isNull() ? QString(QLatin1String("")) : utilizador;
    // On the server the log is its table there, written through a
    // connection of its own so that it stays when the posting is undone.
    QString recusa;
    if (noRegisto(dir, [&e](QSqlDatabase& c, const QString& tabela, QString* f) {
            QSqlQuery q(c);
            const bool ok = insere(q, tabela, e, f);
            q.finish();
            return ok;
        }, &recusa, destino))
        return true;
    // What the log refuses waits in the folder for the next start.
    QString semFicheiro;
    if (guardaPendente(dir, e, &semFicheiro))
        return true;
    *falha = QStringLiteral("%1; %2: %3")
                 .arg(recusa, QDir::toNativeSeparators(ficheiroPendente(dir)), semFicheiro);
    return false;
}

bool RegistoErros::copiaPendentes(const QString& dir, QString* falha)
{
    QString semFalha;
    if (!falha)
        falha = &semFalha;
    const QByteArray caminho = QFile::encodeName(ficheiroPendente(dir));
    if (::access(caminho.constData(), F_OK) != 0)
        return true;
    const int fd = abreTrancado(caminho, O_RDWR, falha);
    if (fd < 0)
        return falha->isEmpty();
    QByteArray texto;
    char bloco[65536];
    for (;;) {
        const ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *falha = razao(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        texto.append(bloco, n);
    }
    const QList<Entrada> lista = entradas(texto);
    // One transaction: a copy refused half way stores none of them, and the
    // file, kept whole, is copied again at the next start.
    const bool copiadas = lista.isEmpty() || noRegisto(dir, [&lista](QSqlDatabase& c, const QString& tabela, QString* f) {
        if (!c.transaction()) {
            *f = c.lastError().text();
            return false;
        }
        bool ok = true;
        {
            QSqlQuery q(c);
            for (const Entrada& e : lista)
                if (!(ok = insere(q, tabela, e, f)))
                    break;
        }
        if (ok && !c.commit()) {
            *f = c.lastError().text();
            ok = false;
        }
        if (!ok)
            c.rollback();
        return ok;
    }, falha);
    bool ok = copiadas;
    // Removed under the lock: an entry appended meanwhile waited for it and
    // goes into a new file. A file that cannot be removed is emptied, so
    // that no entry is copied twice.
    if (copiadas && ::unlink(caminho.constData()) != 0 && ::ftruncate(fd, 0) != 0) {
        *falha = razao(errno);
        ok = false;
    }
    ::close(fd);
    return ok;
}

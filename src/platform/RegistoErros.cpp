#include "platform/RegistoErros.h"

#include "platform/DbFiles.h"
#include "platform/DiarioMestre.h"
#include "platform/Erro.h"
#include "platform/Schema.h"
#include "platform/Servidor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// One row of the log through the log's own connection.
bool insere(QSqlQuery& q, const QString& tabela, int numero, const QString& descricao, const QString& utilizador,
            QString* falha)
{
    q.prepare(QStringLiteral("insert into %1 (ErrNum, ErrDesc, datahora, utilizador) values (?, ?, ?, ?)").arg(tabela));
    q.addBindValue(numero);
    q.addBindValue(descricao.trimmed());
    q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    q.addBindValue(utilizador.isNull() ? QString(QLatin1String("")) : utilizador);
    const bool ok = q.exec();
    if (!ok)
        *falha = q.lastError().text();
    return ok;
}
}

bool RegistoErros::grava(const QString& dir, int numero, const QString& descricao, const QString& utilizador,
                         QString* falha)
{
    // On the server the log is its table there, written through a
    // connection of its own so that it stays when the posting is undone.
    std::optional<Servidor> servidor;
    try {
        servidor = Servidor::daPasta(dir);
    } catch (const Erro& e) {
        *falha = e.descricao();
        return false;
    }
    if (servidor) {
        const QString nome = QStringLiteral("lumora_errorlog_servidor");
        bool ok = false;
        try {
            QSqlDatabase c = servidor->liga(nome);
            QSqlQuery q(c);
            ok = insere(q, QStringLiteral("dberros.errorlog"), numero, descricao, utilizador, falha);
            q.finish();
            c.close();
        } catch (const Erro& e) {
            *falha = e.descricao();
        }
        QSqlDatabase::removeDatabase(nome);
        return ok;
    }
    // The log belongs beside the main database: a folder holding neither
    // (the one the program was started from, before the working folder was
    // reached) is not given a log file of its own.
    const QDir pasta(dir);
    if (!QFileInfo::exists(pasta.filePath(DbFiles::fileName(DbFile::Erros)))
        && !QFileInfo::exists(pasta.filePath(DbFiles::fileName(DbFile::Principal)))) {
        *falha = QStringLiteral("%1 não é a pasta de trabalho").arg(QDir::toNativeSeparators(pasta.absolutePath()));
        return false;
    }
    const QString nome = QStringLiteral("lumora_errorlog");
    bool ok = false;
    DiarioMestre::instala();
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(pasta.filePath(DbFiles::fileName(DbFile::Erros)));
        c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (c.open()) {
            QSqlQuery q(c);
            const Schema::Tabela* t = Schema::tabela(QStringLiteral("ErrorLog"));
            if (!q.exec(QStringLiteral("select 1 from sqlite_master where type='table' and name='ErrorLog'")))
                *falha = q.lastError().text();
            else if (!q.next() && t && !q.exec(Schema::createSql(*t, QStringLiteral("main"))))
                *falha = q.lastError().text();
            else {
                q.finish();
                ok = insere(q, QStringLiteral("ErrorLog"), numero, descricao, utilizador, falha);
            }
        } else {
            *falha = c.lastError().text();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

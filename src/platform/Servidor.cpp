#include "platform/Servidor.h"

#include "platform/Erro.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>

std::optional<Servidor> Servidor::daPasta(const QString& dir)
{
    const QString f = QDir(dir).filePath(ficheiro());
    if (!QFileInfo(f).isFile())
        return std::nullopt;
    return doFicheiro(f);
}

Servidor Servidor::doFicheiro(const QString& f)
{
    if (!QFileInfo(f).isFile())
        throw Erro(ErrNo::FicheiroNaoEncontrado,
                   QDir::toNativeSeparators(f) + QStringLiteral(": ") + descricaoErro(ErrNo::FicheiroNaoEncontrado));
    QSettings ini(f, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Servidor"));
    Servidor s;
    s.host = ini.value(QStringLiteral("host")).toString().trimmed();
    const QString porta = ini.value(QStringLiteral("porta")).toString().trimmed();
    if (!porta.isEmpty())
        s.porta = porta.toInt();
    s.base = ini.value(QStringLiteral("base")).toString().trimmed();
    s.utilizador = ini.value(QStringLiteral("utilizador")).toString().trimmed();
    if (s.base.isEmpty() || s.porta <= 0)
        throw Erro(ErrNo::BaseDadosInvalida,
                   QDir::toNativeSeparators(f) + QStringLiteral(": falta a base de dados ou a porta do servidor"));
    return s;
}

void Servidor::escreve(const QString& dir, const Servidor& s)
{
    QSettings ini(QDir(dir).filePath(ficheiro()), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Servidor"));
    ini.setValue(QStringLiteral("host"), s.host);
    ini.setValue(QStringLiteral("porta"), s.porta);
    ini.setValue(QStringLiteral("base"), s.base);
    ini.setValue(QStringLiteral("utilizador"), s.utilizador);
    ini.endGroup();
    ini.sync();
}

QString Servidor::descricao() const
{
    return QStringLiteral("servidor %1, porta %2, base de dados %3")
        .arg(host.isEmpty() ? QStringLiteral("localhost") : host)
        .arg(porta)
        .arg(base);
}

QSqlDatabase Servidor::liga(const QString& nome) const
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    if (!host.isEmpty())
        c.setHostName(host);
    c.setPort(porta);
    c.setDatabaseName(base);
    if (!utilizador.isEmpty())
        c.setUserName(utilizador);
    // A server that stops answering (the network cut) is noticed in about
    // half a minute by a station waiting for it, not after hours.
    c.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=lumora;keepalives_idle=10;"
                                       "keepalives_interval=5;keepalives_count=3"));
    if (!c.open()) {
        QString razao = c.lastError().databaseText().trimmed();
        if (razao.isEmpty())
            razao = c.lastError().text().trimmed();
        if (!c.isValid())
            razao = QStringLiteral("o programa não tem o controlador do servidor (QPSQL)");
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
        throw Erro(ErrNo::ErroRedeDisco,
                   QStringLiteral("Não foi possível ligar ao %1: %2").arg(descricao(), razao));
    }
    return c;
}

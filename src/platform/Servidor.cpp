#include "platform/Servidor.h"

#include "platform/Erro.h"
#include "platform/LibPq.h"
#include "platform/Motor.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <pwd.h>
#include <unistd.h>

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
    // The client library first, opened at the first connection: without it
    // the driver would not load either, and the notice says what to install.
    try {
        LibPq::carrega();
    } catch (const Erro& e) {
        throw ErroLigacao(*this, e.descricao());
    }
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
        throw ErroLigacao(*this, razao);
    }
    return c;
}

namespace {
Servidor::Reserva* g_reserva = nullptr;
}

void Servidor::defineReserva(Reserva* r) { g_reserva = r; }

QSqlDatabase Servidor::abreSessao(const QString& nome, bool* conferida) const
{
    if (conferida)
        *conferida = false;
    if (g_reserva) {
        const QString guardada = g_reserva->toma(*this, nome);
        if (!guardada.isEmpty()) {
            if (conferida)
                *conferida = g_reserva->conferida(guardada);
            return QSqlDatabase::database(guardada, false);
        }
    }
    return liga(nome);
}

void Servidor::fechaSessao(const QString& nome, bool inteira)
{
    {
        QSqlDatabase c = QSqlDatabase::database(nome, false);
        // kept only idle: no statement, transaction or pipeline of its own under way
        const pg_conn* conn = ligacaoPg(c.driver());
        if (g_reserva && inteira && c.isOpen() && conn && libpq().PQstatus(conn) == CONNECTION_OK
            && libpq().PQtransactionStatus(conn) == PQTRANS_IDLE && libpq().PQpipelineStatus(conn) == PQ_PIPELINE_OFF
            && g_reserva->guarda(nome))
            return;
        if (c.isOpen())
            c.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

namespace {
// The server's reasons (the client library's and the server's own words, in
// English as a server set up as the server guide says writes them), each with
// what to look at: the same list, in the same order, as the server guide's
// "When the server cannot be reached" (docs/servidor.md). Each advice names
// what the start used: {host}, {porta}, {base}, {utilizador} and {senhas}
// (the password file) stand for them.
struct Conselho {
    const char* razao;  // a pattern, matched without regard to case
    const char* texto;
};
const Conselho Conselhos[] = {
    {"connection refused|no such file or directory",
     "O servidor {host} não está a funcionar na porta {porta} (no servidor: sudo systemctl start postgresql; "
     "pg_lsclusters mostra-o \"online\") ou não aceita ligações pela rede (listen_addresses)."},
    {"could not translate host name",
     "O nome do servidor {host} (host no servidor.ini) não é conhecido nesta rede: corrija-o ou escreva o "
     "endereço do servidor (por exemplo 192.168.1.10)."},
    {"no route to host|timeout expired|timed out|network is unreachable",
     "A máquina do servidor {host} está desligada, a rede ou uma firewall impede a ligação à porta {porta}, ou o "
     "host do servidor.ini está errado."},
    {"no pg_hba\\.conf entry",
     "O servidor {host} não deixa entrar este posto: o seu endereço está fora da rede indicada em pg_hba.conf, ou "
     "a base ({base}) ou o utilizador ({utilizador}) do servidor.ini diferem dos dessa linha."},
    {"password authentication failed|no password supplied",
     "A password do utilizador {utilizador} falta no ficheiro {senhas} (a linha {host}:{porta}:{base}:{utilizador}: "
     "seguida da password), está errada, ou o ficheiro pode ser lido por outros (chmod 600 {senhas})."},
    {"database \".*\" does not exist",
     "A base de dados {base} do servidor.ini (base) não existe no servidor {host}: corrija o nome ou crie-a "
     "(sudo -u postgres createdb --owner={utilizador} {base})."},
    {"role \".*\" does not exist",
     "O utilizador {utilizador} do servidor.ini (utilizador) não existe no servidor {host}: corrija o nome ou "
     "crie-o (sudo -u postgres createuser --pwprompt {utilizador})."},
    {"controlador do servidor \\(QPSQL\\)",
     "Instale o controlador do servidor: sudo apt-get install libqt6sql6-psql."},
    {"biblioteca do servidor \\(",
     "Instale a biblioteca do servidor: sudo apt-get install libpq5."},
};

// The client library's setting `variavel` from the environment, when set.
QString doAmbiente(const char* variavel) { return qEnvironmentVariable(variavel).trimmed(); }
}

QString Servidor::hostUsado() const
{
    if (!host.isEmpty())
        return host;
    const QString ambiente = doAmbiente("PGHOST");
    return ambiente.isEmpty() ? QStringLiteral("localhost") : ambiente;
}

QString Servidor::utilizadorUsado() const
{
    if (!utilizador.isEmpty())
        return utilizador;
    if (const QString ambiente = doAmbiente("PGUSER"); !ambiente.isEmpty())
        return ambiente;
    // the client library's own default: the user of the system
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return doAmbiente("USER");
}

QString Servidor::ficheiroSenhas()
{
    const QString ambiente = doAmbiente("PGPASSFILE");
    return ambiente.isEmpty() ? QDir(QDir::homePath()).filePath(QStringLiteral(".pgpass")) : ambiente;
}

QString Servidor::conselho(const QString& razao) const
{
    // The client library may try again in another way (without SSL after
    // the server refused it over SSL) and report every refusal in turn: the
    // advice is the first one's, the server's answer to the way asked first.
    const Conselho* primeiro = nullptr;
    qsizetype onde = -1;
    for (const Conselho& c : Conselhos) {
        const QRegularExpression padrao(QString::fromUtf8(c.razao), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = padrao.match(razao);
        if (m.hasMatch() && (!primeiro || m.capturedStart() < onde)) {
            primeiro = &c;
            onde = m.capturedStart();
        }
    }
    if (!primeiro)
        return {};
    return QString::fromUtf8(primeiro->texto)
        .replace(QLatin1String("{host}"), hostUsado())
        .replace(QLatin1String("{porta}"), QString::number(porta))
        .replace(QLatin1String("{base}"), base)
        .replace(QLatin1String("{utilizador}"), utilizadorUsado())
        .replace(QLatin1String("{senhas}"), QDir::toNativeSeparators(ficheiroSenhas()));
}

ErroLigacao::ErroLigacao(const Servidor& s, const QString& razao)
    : Erro(ErrNo::ErroRedeDisco, QStringLiteral("Não foi possível ligar ao %1: %2").arg(s.descricao(), razao)),
      m_onde(s.descricao()),
      m_razao(razao)
{
    // the client library breaks its reason over indented lines
    QString uma = m_razao;
    uma.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
    QString t = QStringLiteral("Não foi possível ligar ao %1.\nO servidor respondeu: %2").arg(m_onde, uma);
    const QString c = s.conselho(m_razao);
    if (!c.isEmpty())
        t += QLatin1Char('\n') + c;
    comPormenor(t);
}

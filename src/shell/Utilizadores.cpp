#include "shell/Utilizadores.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "shell/Login.h"

#include <algorithm>


namespace Utilizadores {

namespace {
constexpr int CodigoMaximo = 99;
// The characters of a password the table holds.
constexpr int LarguraPassword = 20;

// The number at the start of a code, as the code proposal reads it ("07" → 7).
int valorCodigo(const QString& codigo)
{
    const QString t = codigo.trimmed();
    int i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    return i == 0 ? 0 : t.left(i).toInt();
}

QString codigoDe(int n) { return PreencheZeros(QString::number(n), 2); }

// Stored passwords go through a scramble of single bytes: a character beyond
// them would come back as another one and the user could never log in.
bool cabeNaCifra(const QString& texto) { return SoLatin1(texto); }

QString colunas() { return Sql::idLinha() + QStringLiteral(", Codigo, Login, Password, PassMov"); }

Utilizador leLinha(const QSqlQuery& q)
{
    Utilizador u;
    u.rowid = q.value(0).toLongLong();
    u.codigo = q.value(1).toString();
    u.login = q.value(2).toString();
    u.password = DecifraPassword(q.value(3).toString());
    u.passMov = q.value(4).toString();
    return u;
}

// A save refused by the checks: nothing to report as a failure (number 0).
Erro recusa(const QString& aviso) { return Erro(0, aviso); }
}

QList<Utilizador> lista(bool ordemCodigo)
{
    QList<Utilizador> out;
    // Without an order the rows come as the table keeps them.
    QSqlQuery q = db().exec(QStringLiteral("select %1 from utilizadores").arg(colunas())
                            + (ordemCodigo ? QStringLiteral(" order by Codigo") : QString()));
    while (db().next(q))
        out << leLinha(q);
    return out;
}

std::optional<Utilizador> le(const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select %1 from utilizadores where Codigo = ?").arg(colunas()), {codigo});
    if (!q.next())
        return std::nullopt;
    return leLinha(q);
}

QString proximoCodigo()
{
    const QVariant ultimo = db().scalar(QStringLiteral("select max(Codigo) from utilizadores"));
    if (ultimo.isNull() || !ultimo.isValid())
        return codigoDe(1);
    // Codes have two characters: after 99 there is no code for a new user. A
    // code left free by a deleted user is not given again, so the history of
    // that user is never taken for the new one's.
    const int proposto = valorCodigo(ultimo.toString()) + 1;
    if (proposto > CodigoMaximo)
        return {};
    return codigoDe(proposto);
}

QString avisoSemCodigos() { return QStringLiteral("Não é possível criar mais Utilizadores (máximo 99) !"); }

bool podeAlterar(const QString& loginLinha)
{
    return sessao().eSupervisor() || loginLinha.trimmed() == sessao().NomeUtilizador.trimmed();
}

bool podeGerir() { return sessao().eSupervisor(); }

bool mesmoLogin(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool nomeComDireitos(const QString& login)
{
    const QString n = login.trimmed();
    return n == QLatin1String("SUPERVISOR") || n == QLatin1String(Login::NomeManutencao);
}

Resultado actualiza(Modo modo, const Utilizador& u, const QString& confPassword, const QString& confPassMov)
{
    Resultado r;
    // Rights first, whatever the window offered: nothing is said, as the
    // window says nothing when it refuses them.
    if (modo == Modo::Adicionar && !podeGerir())
        return r;
    if (modo == Modo::Adicionar && u.login.trimmed().isEmpty()) {
        r.aviso = QStringLiteral("O Login não pode ser em Branco");
        return r;
    }
    // The maintenance account is no row of the table: a row under its name
    // would log in with its rights.
    if (modo == Modo::Adicionar && mesmoLogin(u.login, QLatin1String(Login::NomeManutencao))) {
        r.aviso = QStringLiteral("Esse Login está reservado !");
        return r;
    }
    // the texts stored as typed: no engine keeps half a surrogate pair as it is
    try {
        Escrita::confereTexto(Campo::Login, u.login);
        Escrita::confereTexto(Campo::PassMov, u.passMov);
    } catch (const Erro& e) {
        r.aviso = e.descricao();
        return r;
    }
    if (u.password.trimmed().isEmpty()) {
        r.aviso = QStringLiteral("A Password não pode ser em Branco");
        return r;
    }
    if (confPassword != u.password) {
        r.aviso = QStringLiteral("As Passwords não condizem !");
        return r;
    }
    if (confPassMov != u.passMov) {
        r.aviso = QStringLiteral("As Passwords de Lançamento não condizem !");
        return r;
    }
    if (!cabeNaCifra(u.password)) {
        r.aviso = QStringLiteral("A Password tem caracteres não permitidos !");
        return r;
    }
    // Cut to the width, the password stored would not be the one the clerk
    // types at the login window.
    if (u.password.size() > LarguraPassword) {
        r.aviso = QStringLiteral("A Password não pode ter mais de %1 caracteres !").arg(LarguraPassword);
        return r;
    }
    // An empty movement password would make an empty answer to the prompt
    // name this clerk.
    if (u.passMov.trimmed().isEmpty()) {
        r.aviso = QStringLiteral("A Password de Lançamentos não pode ser em Branco");
        return r;
    }

    // The checks against the other rows and the write under one lock, so two
    // stations cannot both take the same login or movement password.
    Transaction tx;
    if (modo == Modo::Adicionar) {
        QSqlQuery q = db().exec(QStringLiteral("select Login from utilizadores"));
        while (db().next(q))
            if (mesmoLogin(q.value(0).toString(), u.login)) {
                r.aviso = QStringLiteral("Já existe um Utilizador com esse Login !");
                return r;
            }
    }
    // A new login is shown in every list and typed at the login window: a tab or a
    // line break in it would make it look like another one.
    if (modo == Modo::Adicionar && std::any_of(u.login.cbegin(), u.login.cend(), Escrita::controlo)) {
        r.aviso = QStringLiteral("O Login não pode conter caracteres de controlo !");
        return r;
    }
    // The prompt finds the clerk by the movement password without regard to
    // letter case: one shared by two users would name the wrong clerk.
    if (db().scalar(QStringLiteral("select count(*) from utilizadores where upper(PassMov) = upper(?) "
                                   "and Codigo <> ?"),
                    {u.passMov, u.codigo})
            .toInt()
        > 0) {
        r.aviso = QStringLiteral("Essa Password de Lançamentos já pertence a outro Utilizador !");
        return r;
    }

    if (modo == Modo::Adicionar) {
        r.rowid = db().execInsert(
            QStringLiteral("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)"),
            {u.codigo, u.login, CifraPassword(u.password), u.passMov});
    } else {
        // A row under the code with another login is not the user being
        // changed: another station deleted that user and gave the code to a
        // new one, whose passwords are not to be overwritten. Nor is a change
        // ever a rename: the login given must be the one stored.
        const QVariant login =
            db().scalar(QStringLiteral("select Login from utilizadores where Codigo = ?"), {u.codigo});
        if (!login.isValid() || login.toString() != u.login || !podeAlterar(login.toString()))
            return r;
        db().exec(QStringLiteral("update utilizadores set Password = ?, PassMov = ? where Codigo = ?"),
                  {CifraPassword(u.password), u.passMov, u.codigo});
        r.rowid = db().scalar(QStringLiteral("select %1 from utilizadores where Codigo = ?").arg(Sql::idLinha()),
                              {u.codigo})
                      .toLongLong();
    }
    tx.commit();
    r.gravado = true;
    return r;
}

bool elimina(const QString& codigo, const std::optional<QString>& login)
{
    if (!podeGerir())
        return false;
    if (login)
        db().exec(QStringLiteral("delete from utilizadores where Codigo = ? and Login = ?"), {codigo, *login});
    else
        db().exec(QStringLiteral("delete from utilizadores where Codigo = ?"), {codigo});
    return true;
}

// ---------------------------------------------------------------- the list's record source

void FonteUtilizadores::carrega(bool ordemCodigo)
{
    m_linhas.clear();
    posiciona(-1);
    m_linhas = lista(ordemCodigo);
}

void FonteUtilizadores::posiciona(int i)
{
    m_actual = i >= 0 && i < m_linhas.size() ? i : -1;
    m_registo = {};
    if (m_actual < 0)
        return;
    const Utilizador& u = m_linhas.at(m_actual);
    m_registo.rowid = u.rowid;
    m_registo.valores = {{QStringLiteral("codigo"), u.codigo},
                         {QStringLiteral("login"), u.login},
                         {QStringLiteral("password"), u.password},
                         {QStringLiteral("passmov"), u.passMov}};
}

bool FonteUtilizadores::primeiro()
{
    posiciona(m_linhas.isEmpty() ? -1 : 0);
    return m_actual >= 0;
}

bool FonteUtilizadores::ultimo()
{
    posiciona(int(m_linhas.size()) - 1);
    return m_actual >= 0;
}

bool FonteUtilizadores::seguinte()
{
    if (m_actual + 1 < m_linhas.size())
        posiciona(m_actual + 1);
    return m_actual >= 0;
}

bool FonteUtilizadores::anterior()
{
    if (m_actual > 0)
        posiciona(m_actual - 1);
    return m_actual >= 0;
}

bool FonteUtilizadores::procuraCodigo(const QString& codigo)
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas.at(i).codigo == codigo) {
            posiciona(i);
            return true;
        }
    return false;
}

QString FonteUtilizadores::propostaGuardada()
{
    const QString codigo = proximoCodigo();
    if (codigo.isEmpty()) {
        m_aviso = avisoSemCodigos();
        throw recusa(m_aviso);
    }
    return codigo;
}

QString FonteUtilizadores::normaliza(const QString& codigo) const { return PreencheZeros(codigo, 2); }

qint64 FonteUtilizadores::editaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    m_editado = m_linhas.at(m_actual);
    // a password changed at another station since the list was read is not
    // written back with its old value; a code given meanwhile to somebody
    // else shows nothing of theirs
    if (const std::optional<Utilizador> agora = le(m_editado.codigo); agora && agora->login == m_editado.login)
        m_editado = *agora;
    return m_editado.rowid;
}

qint64 FonteUtilizadores::grava(Modo modo, const Utilizador& u, const QVariantMap& campos)
{
    m_aviso.clear();
    const Resultado r = actualiza(modo, u, campos.value(Campo::ConfPassword).toString(),
                                  campos.value(Campo::ConfPassMov).toString());
    if (!r.gravado) {
        m_aviso = r.aviso;
        throw recusa(r.aviso);
    }
    return r.rowid;
}

qint64 FonteUtilizadores::insere(const QString& codigo, const QVariantMap& campos)
{
    Utilizador u;
    u.codigo = codigo;
    u.login = campos.value(Campo::Login).toString();
    u.password = campos.value(Campo::Password).toString();
    u.passMov = campos.value(Campo::PassMov).toString();
    return grava(Modo::Adicionar, u, campos);
}

void FonteUtilizadores::altera(qint64 rowid, const QVariantMap& campos)
{
    if (rowid < 0 || rowid != m_editado.rowid)
        throw semEdicaoPendente();
    Utilizador u = m_editado;
    u.login = campos.value(Campo::Login, m_editado.login).toString();
    u.password = campos.value(Campo::Password).toString();
    u.passMov = campos.value(Campo::PassMov).toString();
    grava(Modo::Alterar, u, campos);
}

void FonteUtilizadores::eliminaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    const Utilizador& u = m_linhas.at(m_actual);
    elimina(u.codigo, u.login);
}

}

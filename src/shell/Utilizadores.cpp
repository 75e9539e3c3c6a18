#include "shell/Utilizadores.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sessao.h"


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
bool cabeNaCifra(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}
}

QList<Utilizador> lista(bool ordemCodigo)
{
    QList<Utilizador> out;
    // Without an order the rows come as the table keeps them.
    QSqlQuery q = db().exec(QStringLiteral("select Codigo, Login, Password, PassMov from utilizadores")
                            + (ordemCodigo ? QStringLiteral(" order by Codigo") : QString()));
    while (db().next(q)) {
        Utilizador u;
        u.codigo = q.value(0).toString();
        u.login = q.value(1).toString();
        u.password = DecifraPassword(q.value(2).toString());
        u.passMov = q.value(3).toString();
        out << u;
    }
    return out;
}

std::optional<Utilizador> le(const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select Codigo, Login, Password, PassMov from utilizadores where Codigo = ?"),
                            {codigo});
    if (!q.next())
        return std::nullopt;
    Utilizador u;
    u.codigo = q.value(0).toString();
    u.login = q.value(1).toString();
    u.password = DecifraPassword(q.value(2).toString());
    u.passMov = q.value(3).toString();
    return u;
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

Resultado actualiza(Modo modo, const Utilizador& u, const QString& confPassword, const QString& confPassMov)
{
    Resultado r;
    if (modo == Modo::Adicionar && u.login.trimmed().isEmpty()) {
        r.aviso = QStringLiteral("O Login não pode ser em Branco");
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
    if (modo == Modo::Adicionar
        && db().scalar(QStringLiteral("select count(*) from utilizadores where upper(trim(Login)) = upper(?)"),
                       {u.login.trimmed()})
                   .toInt()
               > 0) {
        r.aviso = QStringLiteral("Já existe um Utilizador com esse Login !");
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
        db().exec(QStringLiteral("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)"),
                  {u.codigo, u.login, CifraPassword(u.password), u.passMov});
    } else {
        // A row under the code with another login is not the user being
        // changed: another station deleted that user and gave the code to a
        // new one, whose passwords are not to be overwritten.
        const QVariant login =
            db().scalar(QStringLiteral("select Login from utilizadores where Codigo = ?"), {u.codigo});
        if (!login.isValid() || login.toString() != u.login || !podeAlterar(login.toString()))
            return r;
        db().exec(QStringLiteral("update utilizadores set Password = ?, PassMov = ? where Codigo = ?"),
                  {CifraPassword(u.password), u.passMov, u.codigo});
    }
    tx.commit();
    r.gravado = true;
    return r;
}

bool elimina(const QString& codigo, const std::optional<QString>& login)
{
    if (!sessao().eSupervisor())
        return false;
    if (login)
        db().exec(QStringLiteral("delete from utilizadores where Codigo = ? and Login = ?"), {codigo, *login});
    else
        db().exec(QStringLiteral("delete from utilizadores where Codigo = ?"), {codigo});
    return true;
}

}

/*
 * Finds a user by code and compares a typed password with the one kept from that lookup. procura
 * must come before confere, and it clears the old user first, so a code not found or a failing
 * query leaves nobody logged in.
 */
#include "shell/Login.h"

#include "common/Codigos.h"
#include "platform/Db.h"

namespace {
// The built-in maintenance account's password.
const char* const PasswordManutencao = "qualquercoisa";
}

void Login::limpa()
{
    m_encontrado = false;
    m_codigo.clear();
    m_nome.clear();
    m_password.clear();
}

bool Login::procura(const QString& codigoCampo)
{
    limpa();
    const QString codigo = PreencheZeros(codigoCampo, 2, QStringLiteral("0"));
    if (codigo == QLatin1String(CodigoManutencao)) {
        m_codigo = codigo;
        m_nome = QString::fromLatin1(NomeManutencao);
        m_password = QString::fromLatin1(PasswordManutencao);
        m_encontrado = true;
        return true;
    }
    QSqlQuery q = db().exec(QStringLiteral("select Login, Password from utilizadores where Codigo = ?"), {codigo});
    if (!q.next())
        return false;
    m_codigo = codigo;
    m_nome = q.value(0).toString();
    m_password = DecifraPassword(q.value(1).toString());
    m_encontrado = true;
    return true;
}

bool Login::confere(const QString& password) const
{
    // After limpa the kept password is empty and would equal an empty entry, hence the test of
    // m_encontrado.
    return m_encontrado && password == m_password;
}

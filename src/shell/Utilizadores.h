#pragma once
// The users table: reading it for the users list, the code proposed for a new
// user, the checked save and deletion behind the user editor with the rights
// of the user logged in, and the record source the list's edit cycle works on.
#include "common/FonteRegistos.h"
#include "platform/Erro.h"

#include <QList>
#include <QString>
#include <optional>

struct Utilizador {
    QString codigo;
    QString login;
    QString password;  // in clear
    QString passMov;   // the movement password, as typed
    qint64 rowid = -1; // the row it was read from (-1: not read)
};

namespace Utilizadores {

enum class Modo { Adicionar = 1, Alterar = 2 };

// Every user: in the stored order, or in code order. Passwords come in clear.
// Throws Erro.
QList<Utilizador> lista(bool ordemCodigo);

// The user `codigo` as stored now (another station may have changed it since
// the list was read); nothing when it is no longer there. Throws Erro.
std::optional<Utilizador> le(const QString& codigo);

// The code of a new user: the highest code + 1, filled to two digits ("01" on
// an empty table); empty after code 99, which leaves no code for a new user.
// Throws Erro.
QString proximoCodigo();

// The notice shown when no code is left for a new user.
QString avisoSemCodigos();

// Rights of the logged-in user: a supervisor changes any user, anybody else
// only the row with their own login.
bool podeAlterar(const QString& loginLinha);
// Only the supervisor and the maintenance account add and delete users.
bool podeGerir();
// The login names that carry rights ("SUPERVISOR", the maintenance account's
// "NORTIK"), compared as the rights test compares them: trimmed, exact.
bool nomeComDireitos(const QString& login);
// Whether two logins name the same user in every list and at the login: equal
// once white space of every kind (blanks, tabs, line breaks, non-breaking
// spaces) is trimmed from both ends, without regard to letter case. Compared
// here rather than by either engine, whose trim takes blanks only.
bool mesmoLogin(const QString& a, const QString& b);

struct Resultado {
    bool gravado = false;  // saved: the editor closes
    QString aviso;         // a notice for the clerk; the editor stays open
    qint64 rowid = -1;     // the row saved
};

// "Actualizar" of the editor: checks the rights and the fields, then adds the
// user or changes the password and movement password of the row `u.codigo`.
// Whatever the window offers, only the supervisor and the maintenance account
// add; a change never renames; the maintenance account's name is never a
// row's; a new login holds no control character and is no stored one's
// (mesmoLogin). A refusal of rights and a change of a row that another
// station deleted save nothing and give no notice. Throws Erro on a database
// failure.
Resultado actualiza(Modo modo, const Utilizador& u, const QString& confPassword, const QString& confPassMov);

// Deletes the user (supervisors only; false otherwise). With `login`, only a
// row that still has that login: a code that another station has since given
// to somebody else is left alone. Throws Erro.
bool elimina(const QString& codigo, const std::optional<QString>& login = std::nullopt);

// The fields of the editor's entry, by name, as the edit cycle carries them.
namespace Campo {
inline const QString Login = QStringLiteral("Login");
inline const QString Password = QStringLiteral("Password");
inline const QString ConfPassword = QStringLiteral("ConfPassword");
inline const QString PassMov = QStringLiteral("PassMov");
inline const QString ConfPassMov = QStringLiteral("PassMov1");
}

// The users list's record source: the rows read whole in the list's order (a
// hundred at the most) and the current one, the list's selection. Its writes
// go through actualiza() and elimina(), checks and rights included; a save
// that they refuse throws an Erro of number 0, which the error report passes
// over, and leaves its notice (empty: none) in aviso().
class FonteUtilizadores : public FonteRegistos {
public:
    // The rows read again: in the stored order, or in code order. Throws Erro
    // (the rows then are none).
    void carrega(bool ordemCodigo);
    const QList<Utilizador>& linhas() const { return m_linhas; }
    // The row `i` becomes current (-1: none).
    void posiciona(int i);
    int actual() const { return m_actual; }
    // The row put into edit by editaActual(), as stored when it was put.
    const Utilizador& editado() const { return m_editado; }
    // The notice of the last save refused by the checks (empty: none).
    const QString& aviso() const { return m_aviso; }

    bool primeiro() override;
    bool ultimo() override;
    bool seguinte() override;
    bool anterior() override;
    bool procuraCodigo(const QString& codigo) override;
    const Registo* registoActual() const override { return m_actual >= 0 ? &m_registo : nullptr; }

    // proximoCodigo(): empty when no code is left. Inside the save, no code
    // left refuses the save with avisoSemCodigos().
    QString propoeCodigo() override { return proximoCodigo(); }
    QString propostaGuardada() override;
    QString normaliza(const QString& codigo) const override;

    // The current row as stored now; a row another station deleted, or whose
    // code it gave to somebody else, is edited as the list showed it (its
    // save then stores nothing, without a notice).
    qint64 editaActual() override;
    qint64 insere(const QString& codigo, const QVariantMap& campos) override;
    void altera(qint64 rowid, const QVariantMap& campos) override;
    // Deletes the current row when it still has its login (supervisors only).
    void eliminaActual() override;

private:
    // The save through actualiza(); answers the row saved.
    qint64 grava(Modo modo, const Utilizador& u, const QVariantMap& campos);

    QList<Utilizador> m_linhas;
    int m_actual = -1;
    Registo m_registo;
    Utilizador m_editado;
    QString m_aviso;
};

}

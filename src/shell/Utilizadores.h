#pragma once
// The users table: reading it for the users list, the code proposed for a new
// user, and the checked save and deletion behind the user editor.
#include <QList>
#include <QString>
#include <optional>

struct Utilizador {
    QString codigo;
    QString login;
    QString password;  // in clear
    QString passMov;   // the movement password, as typed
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

struct Resultado {
    bool gravado = false;  // saved: the editor closes
    QString aviso;         // a notice for the clerk; the editor stays open
};

// "Actualizar" of the editor: checks the fields, then adds the user or changes
// the password and movement password of the row `u.codigo`. A change of a
// row that another station deleted saves nothing and gives no notice.
// Throws Erro on a database failure.
Resultado actualiza(Modo modo, const Utilizador& u, const QString& confPassword, const QString& confPassMov);

// Deletes the user (supervisors only; false otherwise). With `login`, only a
// row that still has that login: a code that another station has since given
// to somebody else is left alone. Throws Erro.
bool elimina(const QString& codigo, const std::optional<QString>& login = std::nullopt);

}

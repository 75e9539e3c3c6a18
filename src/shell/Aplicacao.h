#pragma once
// The program's course: start-up and login, the main window, and the login
// again after every log-out. Closing the main window by its own close button
// shows no login: the program then ends when no other window remains.
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "shell/AWMain.h"
#include "shell/WLogin.h"

// Qt's own texts (the print and file dialogs, the edit boxes' menu) in
// Portuguese: installs Qt's Portuguese translations, owned by `dono` (they go
// when it does). European Portuguese first, Brazilian Portuguese for what it
// lacks. The number of catalogues loaded (0 when none is installed).
int carregaTraducoes(QObject* dono);

class Aplicacao : public QObject {
    Q_OBJECT
public:
    explicit Aplicacao(const QStringList& argumentos, QObject* parent = nullptr);
    // Runs the start-up and shows the login. False when the start-up failed
    // (already reported); the program then ends with a non-zero status.
    bool mostraLogin();

    WLogin* login() const { return m_login; }
    AWMain* principal() const { return m_main; }

Q_SIGNALS:
    void loginMostrado();
    // The program is ending (the main window closed with no window left).
    void programaTerminado();

private:
    void abrePrincipal();
    void principalFechada(bool logout);

    QStringList m_args;
    // What a start's deliberate word did, told once the start has gone through.
    QString m_aviso;
    QPointer<WLogin> m_login;
    QPointer<AWMain> m_main;
};

#pragma once
// The movement password: before a movement is stored the clerk types a short
// password (up to three characters) that names the user who does it. The user
// found becomes sessao().UtilizadorMov, which every row written afterwards
// carries.
#include "platform/Erro.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The user whose movement password is `passMov` (letter case ignored, the
// text taken as typed); empty text in *login and false when there is none.
// Throws Erro.
bool ProcuraPassMov(const QString& passMov, QString* login);

class WPassMov : public QDialog {
    Q_OBJECT
public:
    explicit WPassMov(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLineEdit* PassMov;
    QPushButton* Command1;

    // True once a movement password was accepted in this showing.
    bool resposta() const { return m_resposta; }
    int falhas() const { return m_falhas; }

    // The check behind OK: a user found closes with true; the third miss
    // closes with false and an empty UtilizadorMov; the first two misses say
    // "PASSWORD INVÁLIDA !" and empty the field. A database failure closes
    // with false, kept in falha(): no password was refused.
    void confere();
    const std::optional<Erro>& falha() const { return m_falha; }

protected:
    // Esc does nothing: the prompt has no cancel, only OK.
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_resposta = false;
    int m_falhas = 0;
    std::optional<Erro> m_falha;
};

// Asks the movement password. True: sessao().UtilizadorMov holds the clerk's
// login. False after three misses (UtilizadorMov then empty) or when the
// prompt was closed without OK (UtilizadorMov unchanged). Throws Erro, not
// reported, when the users table could not be read: the password was not
// refused, the check failed, and the caller reports that once (tenta) rather
// than a wrong password.
bool PedePassMov();

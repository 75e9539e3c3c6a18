/*
 * A modal-style dialog that holds its own Login object and overrides eventFilter, so it can act on
 * events of the widgets it watches before those widgets handle them.
 */
#pragma once
// The login window: a two-character user code and its password.
#include "shell/Login.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class WLogin : public QDialog {
    Q_OBJECT
public:
    explicit WLogin(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtUserName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool procuraCodigo();
    void ok();
    void pesquisa();

    Login m_login;
    bool m_aProcurar = false;
};

#pragma once
// The lock screen: a password of the moment, typed twice, then the program
// stays covered by this modal window until the same password is typed again.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    QLabel* lblLabels = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* Label1 = nullptr;  // hidden: "0" set, "1" confirm, "2" locked

    QString estado() const;

    // What Cancel does while the program is locked: end the program at once.
    // Tests put a recorder in its place.
    static void setTerminaPrograma(std::function<void()> f);

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ok();
    void fecha(int r);
    void corDoRotulo(const QString& cor);

    QString TempPass1;
    QString TempPass2;
    bool m_aFechar = false;
};

#pragma once
// The stock-adjustment wait window: covers the screen while the flag file
// f:\acerto.NOR exists, acknowledges with the station's own file f:\<station>.nor
// and closes itself once the flag file is gone. The user cannot close it.
#include <QDialog>

class QLabel;
class QTimer;

class WCheck : public QDialog {
    Q_OBJECT
public:
    explicit WCheck(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;

    // 1 after loading, 2 once the acknowledgement file has been made.
    int estadoCriacao() const { return m_estado; }

    // Local path of this station's acknowledgement file.
    static QString caminhoConfirmacao();

    // The interval of the flag check of new windows (2000 ms); tests shorten it.
    static void setIntervalo(int ms);

public Q_SLOTS:
    void reject() override;
    void done(int r) override;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void confirma();
    void verifica();

    int m_estado = 1;
    bool m_aFechar = false;
};

#pragma once
// The counter's option menu: six buttons, each recording its option and
// closing. Esc records the cancel ("0"); Backspace opens the planner and
// records nothing.
#include <QDialog>

class QPushButton;

class WBalcMenu : public QDialog {
    Q_OBJECT
public:
    explicit WBalcMenu(QWidget* parent = nullptr);

    QPushButton* Produtos;
    QPushButton* Envelopes;
    QPushButton* Molduras;
    QPushButton* Processar;
    QPushButton* Command1;
    QPushButton* Fechar;

    // The option chosen (`OpMenu`).
    int OpMenu() const { return m_opMenu; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    int m_opMenu = 0;
};

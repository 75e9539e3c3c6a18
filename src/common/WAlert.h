#pragma once
// The window of the question box that Alert::DoAlert shows.
#include <QDialog>

#include "common/Alert.h"

class QLabel;
class QPushButton;
class QScrollArea;

class WAlert : public QDialog {
    Q_OBJECT
public:
    explicit WAlert(QWidget* parent = nullptr);
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command4;
    QLabel* Label1;
    // The frame the text shows in, scrolling only when the screen is too
    // small for the whole of it.
    QScrollArea* Rolagem;
    int retorno = 0;
    // Widens the buttons to their texts and the window to its buttons and
    // caption, once they are set; then grows the window to hold its whole
    // text, as far as its screen allows (areaDoEcra).
    void ajusta();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
};

// The room a box shown by `w` has on its screen, the frame the window system
// adds around it left out: what a notice grows to before its text scrolls.
QRect areaDoEcra(const QWidget* w);

// Shows the box for `a` and gives the answer: 1, 2, or 0 for cancel.
int mostraWAlert(const Alert& a);

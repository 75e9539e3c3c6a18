#pragma once
// The window of the question box that Alert::DoAlert shows.
#include <QDialog>

#include "common/Alert.h"

class QLabel;
class QPushButton;

class WAlert : public QDialog {
    Q_OBJECT
public:
    explicit WAlert(QWidget* parent = nullptr);
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command4;
    QLabel* Label1;
    int retorno = 0;
    // Widens the buttons to their texts and the window to its buttons and
    // caption, once they are set.
    void ajusta();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
};

// Shows the box for `a` and gives the answer: 1, 2, or 0 for cancel.
int mostraWAlert(const Alert& a);

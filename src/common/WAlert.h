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

// The text of a box as it is laid out: a line breaks at blanks and where a
// word may be broken (after "/" or "-"; in a path after its separators alone,
// never at a hyphen inside a folder's name); a longer run of a word with no such
// place (a folder's or a database's name, a path of long names) is given
// places after its other separators ("_", ".", "\\", ",", ";", ":", "="), and
// failing them every few letters, as zero-width spaces, so that no word is
// wider than the box and cut at its edge.
QString textoQuebravel(const QString& texto);
// The text as it was given, those places taken out again (what is copied).
QString semQuebras(QString texto);

// Shows the box for `a` and gives the answer: 1, 2, or 0 for cancel.
int mostraWAlert(const Alert& a);

#pragma once
// The print options dialog: the paper kind and two options, kept in the
// user's settings (section "CONFIG"). Its only way out is "&Continuar".
// Every showing after the first in a program run presents the choices as
// they were last confirmed.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;

class WImpDlg : public QDialog {
    Q_OBJECT
public:
    explicit WImpDlg(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QListWidget* List1;
    QPushButton* Command1;
    QCheckBox* NaoMostra;
    QCheckBox* NT;

    // "&Continuar": program-wide values and settings, then the dialog hides.
    void continuar();
    // Forgets the choices of earlier showings (tests).
    static void esquece();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
};

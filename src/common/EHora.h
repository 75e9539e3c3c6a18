#pragma once
// The entry box of a time of day: leaving it completes what was typed (9 →
// 09:00, 1230 → 12:30) through CompletaHora, or shows "Hora Inválida!",
// empties the box and keeps the focus in it. A control character becomes a
// blank, as in any one-line box.
#include <QLineEdit>

class EHora : public QLineEdit {
    Q_OBJECT
public:
    explicit EHora(QWidget* parent = nullptr);
    // Completes the text now; false when it was refused.
    bool completa();

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

// On the box: rewrites its text, or shows "Hora Inválida!", empties it and puts
// the focus back. Returns false when the time was refused.
bool CompletaHora(QLineEdit* caixa);

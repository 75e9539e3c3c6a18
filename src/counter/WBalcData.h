#pragma once
// The counter's opening: the clerk confirms the posting date of the counter
// documents, which may not be earlier than the last invoicing date; the sale
// window then opens on that date.
#include <QDialog>

class EDatas;
class QLabel;
class QPushButton;

class WBalcData : public QDialog {
    Q_OBJECT
public:
    explicit WBalcData(QWidget* parent = nullptr);

    QLabel* Label2;
    QLabel* Label1;
    EDatas* DataDia;
    QPushButton* Command1;
    QPushButton* Cancelar;

    // "&Continua": the date check; a good date closes this window and opens
    // the sale window on it.
    void continua();
};

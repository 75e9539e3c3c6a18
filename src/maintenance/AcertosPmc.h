#pragma once
// "Form1": the cost repair jobs of the maintenance account, reached from the
// general configuration's hidden button. "ENVELOPES" re-costs every envelope
// line, "Molduras" the frame orders that were ready and not invoiced when the
// window opened, "MovPro tipo(P)" the sale lines with a customer, and
// "Actualiza Hist" rebuilds the cost history of those sales.
#include <QList>
#include <QWidget>

class QPushButton;

class AcertosPmc : public QWidget {
    Q_OBJECT
public:
    explicit AcertosPmc(QWidget* parent = nullptr);

    // The one window, shown (brought to the front when it is open).
    static void abre();

    QPushButton* Command1;  // "ENVELOPES"
    QPushButton* Command2;  // "Molduras"
    QPushButton* Command3;  // "MovPro tipo(P)"
    QPushButton* Command4;  // "Actualiza Hist"

    // The orders "Molduras" walks, taken as the window opened.
    const QList<qint64>& molduras() const { return m_molduras; }

    void envelopes();
    void recalculaMolduras();
    void movProP();
    void actualizaHist();

private:
    QList<qint64> m_molduras;
};

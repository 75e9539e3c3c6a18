#pragma once
// "Verificações Diversas": every composite product with its average cost
// beside the sum of its components' costs, the differing ones marked, and
// the composites without a composition. It only reads.
#include "common/SubJanela.h"

class QPushButton;
class QTabWidget;
class QTreeWidget;

class WVePmcComp : public SubJanela {
    Q_OBJECT
public:
    explicit WVePmcComp(QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QTreeWidget* ListView1;
    QTreeWidget* ListView2;
    QPushButton* Command2;  // "Verifica"
    QPushButton* Command1;  // "Fechar"

    void verifica();
};

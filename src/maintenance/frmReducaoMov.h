#pragma once
// "Redução de Movimentos": gathers the run's parameters (the two dates, the
// mode and six movement types) and paints its progress; the run itself is
// Reducao::ReductionRun.
#include "common/SubJanela.h"
#include "maintenance/Reducao.h"

#include <QStringList>
#include <array>

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmReducaoMov : public SubJanela {
    Q_OBJECT
public:
    explicit frmReducaoMov(QWidget* parent = nullptr);

    // One type row: box, picker and its three labels.
    struct LinhaTipo {
        QLineEdit* caixa = nullptr;
        QPushButton* escolhe = nullptr;
        QLabel* descricao = nullptr;
        QLabel* numero = nullptr;
        QLabel* afecta = nullptr;
        QString aceite;  // the type the labels were filled from
    };

    EDatas* edatDataFim;
    EDatas* edatDataLanca;
    QRadioButton* optSaldo;
    QRadioButton* optDebCred;
    std::array<LinhaTipo, Reducao::NumLinhas> linhas;
    QLabel* lblInfo;
    QPushButton* cmdReduzir;
    QPushButton* cmdFechar;

    // The checks and the run of "&Reduzir". True when a run was committed.
    bool reduzir();
    // A row's box checked as it is left. True when the focus may move on.
    // A type missing from the table is added to `emFalta` when given, else
    // told at once.
    bool valida(int i, QStringList* emFalta = nullptr);
    void pesquisa(int i);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

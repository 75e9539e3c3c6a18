#pragma once
// The stock movements journal (WDiaStk, "Diário de Movimentos em Stocks"):
// the date range, one customer or supplier, up to six movement types and a
// product group built in the window. Each field handles its own Enter; the
// run is imprimeDiarioStock().
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/DiarioStock.h"

#include <array>

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace RelStock {

class WDiaStk : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WDiaStk(QWidget* parent = nullptr);

    EDatas* DataIni;
    EDatas* DataFim;
    QRadioButton* FTodos;
    QRadioButton* FCliente;
    QRadioButton* FFornecedor;
    QLineEdit* ClienteIni;
    QLineEdit* DClienteIni;
    QPushButton* PC;
    QLineEdit* FornecedorIni;
    QLineEdit* DFornecedorIni;
    QPushButton* PF;
    QCheckBox* Todos_Tipo;
    std::array<QLineEdit*, 6> Tipo{};
    std::array<QLineEdit*, 6> DTipo{};
    std::array<QPushButton*, 6> PA{};
    QRadioButton* ToPr;
    QRadioButton* ToGr;
    QRadioButton* SoGr;
    QLineEdit* PProduto;
    QLabel* DProduto;
    QPushButton* PP;
    QPushButton* Adicionar;
    QTreeWidget* ListView1;
    QPushButton* Retirar;
    QRadioButton* VERVal;
    QRadioButton* VERQuant;
    QRadioButton* PCusto;
    QRadioButton* PVenda;
    QPushButton* Imprimir;
    QPushButton* Fechar;

    // The group's rows: the codes as they were added.
    QStringList grupo() const;
    SelecaoDiarioStock selecao() const;

protected:
    void mostrada() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void filtraParceiro();
    void adiciona();
    void retira();
    // Enter in `campo` does `accao` (the key goes no further).
    void aoEnter(QWidget* campo, std::function<void()> accao);
    QList<std::pair<QObject*, std::function<void()>>> m_enter;
};

}

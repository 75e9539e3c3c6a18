#pragma once
// The customer movement journal (WDiaCli, "Diario de Movimentos de Clientes")
// and the supplier movement journal (WDiaFor, "Diário de Movimentos de
// Fornecedores"): twins built from one description. The window collects the
// partner, up to seven movement types and the dates; the run is
// imprimeDiario().
#include "reports/partners/DiariosParceiros.h"
#include "reports/partners/JanelaRelatorio.h"

#include <array>

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace RelParceiros {

class WDiarios : public JanelaRelatorio {
    Q_OBJECT
public:
    QCheckBox* Todos;     // Todos_Cli / Todos_For
    QLineEdit* PCodigo;   // PCliente / PFornecedor
    QPushButton* P_C;     // P_C / P_F
    QLabel* DCodigo;      // DCliente / DFornecedor
    QCheckBox* TTipo;
    std::array<QLineEdit*, CaixasTipo> Tipo;
    std::array<QPushButton*, CaixasTipo> P1;
    std::array<QLabel*, CaixasTipo> TipoD;
    EDatas* DataIni;
    EDatas* DataFim;
    QPushButton* Imprimir;
    QPushButton* Fechar;

    SelecaoDiario selecao() const;

protected:
    explicit WDiarios(Parceiro p, QWidget* parent = nullptr);
    void mostrada() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void saiTipo(int i);
    void pesquisaTipo(int i);
    void imprime();

    Parceiro m_parceiro;
};

class WDiaCli : public WDiarios {
    Q_OBJECT
public:
    explicit WDiaCli(QWidget* parent = nullptr) : WDiarios(Parceiro::Cliente, parent) {}
};

class WDiaFor : public WDiarios {
    Q_OBJECT
public:
    explicit WDiaFor(QWidget* parent = nullptr) : WDiarios(Parceiro::Fornecedor, parent) {}
};

}

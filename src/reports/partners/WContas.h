#pragma once
// The account statements (WExtCli "Extractos de Clientes", WExtFor "Extrato
// de Fornecedores": a list of partners built in the window, printed from one
// date to another) and the trial balances (WBalCli "Balancete de Clientes",
// WBalFor "Balancete de Fornecedores"), each pair built from one description.
#include "reports/partners/ContasParceiros.h"
#include "reports/partners/JanelaRelatorio.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace RelParceiros {

class WExtractos : public JanelaRelatorio {
    Q_OBJECT
public:
    QLabel* Label1;
    QLineEdit* PCodigo;   // PCliente / PFornecedor
    QPushButton* P_C;     // P_C / P_F
    QLabel* DCodigo;      // DCliente / DFornecedor
    QPushButton* Adicionar;
    QTreeWidget* ListView1;
    QPushButton* Retirar;
    EDatas* DataIni;
    EDatas* DataFim;
    QPushButton* Imprimir;
    QPushButton* Fechar;

    // The codes of the list in the order it shows them.
    QStringList codigos() const;

protected:
    explicit WExtractos(Parceiro p, QWidget* parent = nullptr);
    void mostrada() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void adiciona();
    void ordena(int coluna);
    void imprime();

    Parceiro m_parceiro;
    // the one order flag of the window, flipped by every heading click
    bool m_descendente = false;
    int m_coluna = 0;
};

class WExtCli : public WExtractos {
    Q_OBJECT
public:
    explicit WExtCli(QWidget* parent = nullptr) : WExtractos(Parceiro::Cliente, parent) {}
};

class WExtFor : public WExtractos {
    Q_OBJECT
public:
    explicit WExtFor(QWidget* parent = nullptr) : WExtractos(Parceiro::Fornecedor, parent) {}
};

class WBalancetes : public JanelaRelatorio {
    Q_OBJECT
public:
    QCheckBox* Todos;       // Todos_Cli / Todos_For
    QLineEdit* CodigoIni;   // ClienteIni / FornecedorIni
    QPushButton* P1;
    QLineEdit* DCodigoIni;
    QCheckBox* Todos_Sit;
    QLineEdit* Situacao;
    QPushButton* P3;
    QLineEdit* DSituacao;
    QCheckBox* Ord_Cod;
    QCheckBox* Ord_Nom;
    EDatas* DataIni;
    EDatas* DataFim;
    QPushButton* Imprimir;
    QPushButton* Fechar;

    SelecaoBalancete selecao() const;

protected:
    explicit WBalancetes(Parceiro p, QWidget* parent = nullptr);

private:
    Parceiro m_parceiro;
};

class WBalCli : public WBalancetes {
    Q_OBJECT
public:
    explicit WBalCli(QWidget* parent = nullptr) : WBalancetes(Parceiro::Cliente, parent) {}
};

class WBalFor : public WBalancetes {
    Q_OBJECT
public:
    explicit WBalFor(QWidget* parent = nullptr) : WBalancetes(Parceiro::Fornecedor, parent) {}
};

// A blank date box of the two: "Data Inválida !" and the focus in it. True
// when both hold a date.
bool datasPreenchidas(EDatas* inicio, EDatas* fim);

}

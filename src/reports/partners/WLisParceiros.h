#pragma once
// The customer list (WLisCli, "Listagem de Clientes") and the supplier list
// (WLisFor, "Listagem de Fornecedores"): twins that differ in their partner
// table, names and texts. The window collects the selection; the run is
// imprimeLista().
#include "reports/partners/JanelaRelatorio.h"
#include "reports/partners/ListasParceiros.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace RelParceiros {

class WLisParceiros : public JanelaRelatorio {
    Q_OBJECT
public:
    QCheckBox* Ord_Cod;
    QCheckBox* Ord_Nom;
    QCheckBox* TodosCodigos;  // Todos_Cli / Todos_For
    QLineEdit* CodigoIni;     // ClienteIni / ForIni
    QLineEdit* CodigoFim;     // ClienteFim / ForFim
    QLineEdit* DCodigoIni;    // DClienteIni / DForIni
    QLineEdit* DCodigoFim;    // DClienteFim / DForFim
    QPushButton* P1;
    QPushButton* P2;
    QCheckBox* Todos_Fam;
    QLineEdit* Fam;
    QLineEdit* DFam;
    QPushButton* P3;
    QCheckBox* Todos_CodPost;
    QLineEdit* CodPostal;
    QLineEdit* DCodPost;
    QPushButton* P4;
    QCheckBox* Todos_Sit;
    QLineEdit* Situacao;
    QLineEdit* DSituacao;
    QPushButton* P5;
    QPushButton* Command2;
    QPushButton* Fechar;

    // The selection as the fields now hold it.
    SelecaoLista selecao() const;

protected:
    explicit WLisParceiros(Parceiro p, QWidget* parent = nullptr);
    void mostrada() override;

private:
    Parceiro m_parceiro;
};

class WLisCli : public WLisParceiros {
    Q_OBJECT
public:
    explicit WLisCli(QWidget* parent = nullptr) : WLisParceiros(Parceiro::Cliente, parent) {}
};

class WLisFor : public WLisParceiros {
    Q_OBJECT
public:
    explicit WLisFor(QWidget* parent = nullptr) : WLisParceiros(Parceiro::Fornecedor, parent) {}
};

}

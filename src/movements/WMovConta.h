#pragma once
// The direct entry on a customer's account (WMovcli, "Movimentos em
// Clientes") and on a supplier's (WMovFor), one window built from the
// description of each: the search tab of the base, and the entry of one
// document whose fields are checked as they are left and whose button stores
// it with its History row.
#include "movements/JanelaMovimentos.h"
#include "movements/MovConta.h"

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class Valor;

namespace Movimentos {

class WMovConta : public JanelaMovimentos {
    Q_OBJECT
public:
    explicit WMovConta(const DescricaoConta& d, QWidget* parent = nullptr);

    const DescricaoConta& descricao() const { return m_d; }

    QLineEdit* Parceiro;   // Cliente / Fornecedor
    QLabel* ParceiroD;     // ClienteD / FornecedorD
    QLineEdit* Tipo;
    QLabel* TipoD;
    QLineEdit* Numero;
    EDatas* Data;
    ::Valor* Valor;
    ::Valor* DescT;
    ::Valor* DescV;
    QLineEdit* Ivac;
    ::Valor* Ivat;
    ::Valor* Ivav;
    QLabel* IvaD;
    ::Valor* Total;
    QLineEdit* Obs;
    EDatas* DataVenc;
    QPushButton* Lancar;
    // search tab of the supplier window: "Imprimir" prints the current document twice
    QPushButton* Command2 = nullptr;

    // The discount, VAT and total from the value, the percentage and the rate.
    void CalculaTotalDoc();
    // Clears the entry for the next document (the dates, the kept effect
    // codes and payment term stay).
    void Limpa_Campos();
    // "Lancar o &Documento".
    void lanca();
    // "Imprimir": the grid's current document.
    void imprimeDocumento();

protected:
    QWidget* primeiroCampo() const override;
    QString eliminaLinha(qint64 record) override;

private:
    void constroiEntrada();
    void saiParceiro();
    void saiTipo();
    void saiNumero();
    void saiData();
    void saiIvac();

    const DescricaoConta& m_d;
    QString m_afectaCli, m_afectaFor, m_afectaStk;
    int m_condPag = 0;
    QString m_proposta;  // the number proposed for the type accepted, filled to 10
};

}

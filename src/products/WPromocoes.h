#pragma once
// "Promoções para Clientes Cartão": the promotions of the loyalty card, a
// price or a discount for a product over a period. A window of its own beside
// the main window (one at a time), a grid by start and end date, the fields
// of the current promotion and the edit cycle browse / new / alter.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "products/Promocoes.h"

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Valor;

namespace Tabelas {
class ModeloLinhas;
}

class WPromocoes : public SubJanela {
    Q_OBJECT
public:
    explicit WPromocoes(QWidget* parent = nullptr);

    // Opens the window, or brings the one already open to the front.
    static WPromocoes* abre();

    using Estado = CicloEdicao::Estado;
    Estado estado() const { return m_ciclo.estado(); }

    EDatas* DataIni;
    EDatas* DataFim;
    Valor* Preco;
    Valor* Desconto;
    QLineEdit* ProIni;
    QPushButton* P1;
    QLineEdit* DProIni;
    QPushButton* Aceitar;
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Eliminar;
    QPushButton* Cancelar;
    QPushButton* Fechar;
    QTableView* DBGrid1;

public Q_SLOTS:
    void novo();
    void alterar();
    void aceitar();
    void cancelar();
    void eliminar();
    void pesquisaProduto();
    // The code padded to 15 and its product's name shown; a code of no
    // product is refused and emptied. A blank code does nothing.
    void verificaProduto();

protected:
    void activada() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void constroi();
    void espelha(Estado e);
    // Reads the promotions again; the first becomes current.
    void releTabela();
    void mostraGrelha();
    // The reposition rule: the fields show the current promotion.
    void mostraActual();
    void limpaCampos();

    Produtos::FontePromocoes m_dados;
    CicloEdicao m_ciclo;
    Tabelas::ModeloLinhas* m_modelo = nullptr;
    int m_anterior = -1;
    bool m_aMostrar = false;
};

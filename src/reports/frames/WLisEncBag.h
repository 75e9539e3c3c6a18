#pragma once
// The order proposal window (WLisEncBag, "Listagem de Encomendas"): the six
// families, the last date of the frame orders counted, the purchases' type
// and period; "&Processar" computes and stores the proposal and opens the
// grid on it, "&Imprimir" prints the stored proposal. The purchase inputs
// are kept between sessions.
#include "reports/frames/ImprimeProposta.h"
#include "reports/frames/JanelaFamilias.h"

class EDatas;
class QCheckBox;
class QLineEdit;
class QPushButton;
class Valor;

namespace RelMolduras {

class WLisEncBag : public JanelaFamilias {
    Q_OBJECT
public:
    explicit WLisEncBag(QWidget* parent = nullptr);

    EDatas* Data;
    QCheckBox* StockZero;
    QLineEdit* Tipo;
    QLineEdit* DTipo;
    QPushButton* PA;
    EDatas* edatDataCompraIni;
    EDatas* edatDataCompraFim;
    Valor* evalPercCompras;
    Valor* evalMetros;
    QCheckBox* chkStockMin;
    QCheckBox* chkQuant;
    QCheckBox* chkEncAnt;
    QCheckBox* chkExiste;
    QCheckBox* chkEncomenda;
    QCheckBox* chkSoPositivos;
    QPushButton* cmdProcessar;
    QPushButton* Command1;
    QPushButton* Fechar;

    // Keeps the five purchase inputs in the settings store.
    void GravaDefinicoes();

private:
    void processa();
    // the choice of the last "&Imprimir", which the page header reads
    ListagemProposta m_listagem;
    void imprime();
};

}

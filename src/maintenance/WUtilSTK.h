#pragma once
// "Verificação de Stocks abaixo de Zero": the products with their stock in
// "001" and "002", and the "Z+" entry that brings a chosen product's stock to
// 0. While it is open the main file is this station's alone; the list and the
// posting are StockZero's.
#include "common/SubJanela.h"
#include "platform/Db.h"

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;
namespace StockZero {
class ListaStocks;
}

class WUtilSTK : public SubJanela {
    Q_OBJECT
public:
    // The window with the main file held for it; when another station holds
    // the file now, the failure is reported and there is no window (null).
    static WUtilSTK* abre();
    ~WUtilSTK() override;

    // the grid over the list, read a page at a time
    QTreeView* ListView1;
    StockZero::ListaStocks* lista;
    QProgressBar* Bar1;
    QRadioButton* Todos;
    QRadioButton* M0;
    QPushButton* Command1;
    QLabel* MExiste1;
    QLineEdit* Acerto1;
    QLabel* MExiste2;
    QLineEdit* Acerto2;
    QPushButton* Command2;
    QPushButton* Fechar;

    // "Carregar": the list loaded afresh.
    void carregar();
    // A row clicked: its stocks shown and the quantities proposed; -1: none.
    void clicaLinha(int linha);
    // "Acertar": the selected row's quantities posted.
    void acertar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit WUtilSTK(std::unique_ptr<PosseExclusiva> posse);
    void limpaCaixas();
    // The hold lost with the connection to the server: the list loaded
    // again when it was taken again, the window closed when another station
    // took the shop's data meanwhile.
    void possePerdida(bool retomada);

    std::unique_ptr<PosseExclusiva> m_posse;
};

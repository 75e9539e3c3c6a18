#pragma once
// "Grelha de Envelopes a Utilizar": the way into every photo envelope. The
// numbers of the daily series (grid D) and of the previous series (grid A),
// each cell coloured by its number's state; a pick asks films or repetitions
// and opens the envelope window on the number. A window of its own beside
// the main window, one at a time, hidden while an envelope picked here is
// open and shown again, as it is, when it closes.
#include "envelopes/Grelha.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace Envelopes {
class ModeloGrelha;
}

class WGrelhaEnv : public QWidget {
    Q_OBJECT
public:
    // Shows the window: loaded and filled when it is not, otherwise shown
    // again as it is, without a reload.
    static WGrelhaEnv* abre();
    // The window when it is loaded (shown or hidden), or null.
    static WGrelhaEnv* carregada();

    QTableView* GridD;
    QTableView* GridA;
    QLineEdit* NumEnvAnt;
    QPushButton* Procurar;
    QPushButton* Fechar;
    // The last pick: the grid ("D", "A", or empty), its row and column as
    // text; and whether the last type question was answered ("1", "0").
    QLabel* NGrid;
    QLabel* Lin;
    QLabel* Col;
    QLabel* Cancela;

    // For the envelope window: paints the cell of grid `grelha` ("D" or "A")
    // at `linha`, `coluna` with `cor`; another letter paints nothing.
    void pintaCelula(const QString& grelha, int linha, int coluna, int cor);
    // The cell's number (empty for none) and colour.
    QString textoCelula(const QString& grelha, int linha, int coluna) const;
    int corCelula(const QString& grelha, int linha, int coluna) const;
    // Shows the window again as it is.
    void mostraDeNovo();

public Q_SLOTS:
    // Picks the current cell of grid D or A.
    void escolheD();
    void escolheA();
    // Opens the envelope window on the typed number.
    void procurar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit WGrelhaEnv(QWidget* parent);
    void carrega();
    void escolhe(QTableView* grelha, Envelopes::ModeloGrelha* modelo, const QString& letra);
    void registaEscolha(const QString& letra, int linha, int coluna);
    Envelopes::ModeloGrelha* modelo(const QString& grelha) const;

    Envelopes::ModeloGrelha* m_d;
    Envelopes::ModeloGrelha* m_a;
};

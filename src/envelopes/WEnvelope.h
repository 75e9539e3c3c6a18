#pragma once
// "Lançamento de Envelopes": the envelope entry window, opened by the number
// grid on a number with its type (films or repetitions). The members the
// grid and the pickers read and write: the number, the type options, the
// line's code and name, the closing's customer and the general-product mark.
#include "common/SubJanela.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class WEnvelope : public SubJanela {
    Q_OBJECT
public:
    explicit WEnvelope(QWidget* parent = nullptr);
    ~WEnvelope() override;

    enum class Tipo { Mantem, Filmes, Repeticoes };
    // Shows the window (one at a time, a child of the main window), selects
    // the type, then hands it the number.
    static WEnvelope* abreNumero(const QString& numero, Tipo tipo);
    // The window when it is open, or null.
    static WEnvelope* aberta();

    QLineEdit* NumEnvelope;
    QRadioButton* Filmes;
    QRadioButton* Repeticoes;
    QLineEdit* PProduto;
    QLabel* DProduto;
    QLabel* MCliente;
    QLabel* Geral;
    QPushButton* Fechar;

public Q_SLOTS:
    // Closes and shows the number grid again.
    void fechar();
};

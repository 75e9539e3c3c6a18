#pragma once
// "Lançamento de Envelopes": the envelope entry window, opened by the number
// grid on a number with its type (films or repetitions). It lists the
// envelope's lines with their total, takes a product, kit or general product
// through the pickers, adds a line with its quantity, price and remark,
// deletes a line, closes the envelope and prints its ticket, and when it is
// left recolours the picked number (green with lines, white without) in its
// series and its grid cell.
#include "common/SubJanela.h"

#include "platform/Currency.h"

#include <QDeadlineTimer>

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class Valor;

class WEnvelope : public SubJanela {
    Q_OBJECT
public:
    explicit WEnvelope(QWidget* parent = nullptr);

    enum class Tipo { Mantem, Filmes, Repeticoes };
    // Shows the window (one at a time, a child of the main window), selects
    // the type, then hands it the number.
    static WEnvelope* abreNumero(const QString& numero, Tipo tipo);
    // The window when it is open, or null.
    static WEnvelope* aberta();

    QPushButton* RProd;
    EDatas* Data;
    QLineEdit* PProduto;
    QLabel* DProduto;
    QRadioButton* PNormal;
    QRadioButton* KitPre;
    Valor* Quantidade;
    Valor* PUnit;
    QLineEdit* Obs;
    QPushButton* Lancar;
    QTreeWidget* ListView1;
    QPushButton* Fechar;
    QPushButton* Eliminar;
    Valor* Total;
    QPushButton* RKit;
    QPushButton* Encerrar;
    QLineEdit* NumEnvelope;
    QLabel* MCliente;
    QRadioButton* Filmes;
    QRadioButton* Repeticoes;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Geral;

    // The envelope's lines and total read again; `Data` open only with none.
    void MostraLinhasEnv();
    // Pads and checks the code of `PProduto` as a product or a kit.
    void verificaProduto();

public Q_SLOTS:
    void lancar();
    void reiniciaProdutos();
    void reiniciaKit();
    void produtoGeral();
    void eliminar();
    // Leaves: recolours an open envelope's number, closes and shows the grid again.
    void fechar();
    // "&Encerrar": the closing; once stored, the ticket, and back to the grid.
    void encerrar();
    // "&Imprimir": the ticket, whatever the envelope's state.
    void imprimir();

protected:
    void activada() override;

private:
    void constroi();
    // The number as stored.
    QString numero() const;
    void escolheProduto();
    void escolheKit();
    void pergunta();
    // The unit price of the line being entered, with every place the lines and
    // the total count (0.123 is not shown as 0.12).
    void mostraPreco(Currency preco);
    // The focus in `campo` once a picker has closed.
    void depoisDaEscolha(QWidget* campo);

    Currency m_custo;
    bool m_emEscolha = false;
    QDeadlineTimer m_fimEscolha{0};
};

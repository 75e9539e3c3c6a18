#pragma once
// "Transferência de Produtos": the transfer prompt, a fixed modal dialog with
// no way out but a transfer. It shows the product proposed, the date, the
// quantity and the two warehouses (from "002" to "001" unless changed);
// "&Transferir" asks, takes the movement password and posts the transfer.
#include "stock/Transferencia.h"

#include <QDialog>

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class Valor;

namespace Movimentos {

class WTransfere : public QDialog {
    Q_OBJECT
public:
    explicit WTransfere(QWidget* parent = nullptr);

    // Fills the proposal in, as the opener does.
    void preenche(const PropostaTransferencia& p);

    QLabel* ProdutoC;
    QLabel* ProdutoD;
    QLabel* MPMC;     // hidden
    QLabel* MSaidas;  // hidden
    EDatas* Data;
    ::Valor* Quantidade;
    QLineEdit* ArmazemO;
    QLabel* ArmazemDO;
    QLineEdit* ArmazemD;
    QLabel* ArmazemDD;
    QPushButton* Transferir;
    QPushButton* Cancelar;

    // "&Transferir".
    void transfere();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Checks a warehouse field; false when it was refused.
    bool verificaArmazem(QLineEdit* campo, QLabel* nome);
    void termina();

    bool m_terminado = false;
};

// The prompt the stock proposal shows: this dialog, modally.
class PromptTransferencia : public TransferPrompt {
public:
    void mostra(const PropostaTransferencia& p) override;
};

}

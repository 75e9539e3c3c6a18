#pragma once
// The loyalty card question at the start of a sale ("Cartão"): without a
// card the clerk goes on with the customer code; a valid card makes its
// holder the customer of the sale, with the card prices and discounts.
// Backspace anywhere in it opens the planner.
#include <QDialog>

class Balcao;
class QGroupBox;
class QLineEdit;
class QPushButton;

class WCheckCartao : public QDialog {
    Q_OBJECT
public:
    enum class Resposta { Nenhuma, SemCartao, ComCartao };
    explicit WCheckCartao(Balcao& balcao, QWidget* parent = nullptr);

    QPushButton* cmdNao;
    QPushButton* cmdSim;
    QGroupBox* Frame1;
    QLineEdit* txtNumCartao;
    QPushButton* cmdContinuar;

    // How the window was left: the close box (Nenhuma), "&Não tem Cartão" or a valid card.
    Resposta resposta() const { return m_resposta; }

    // "&Continuar": the card check.
    void continuar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Balcao& m_balcao;
    Resposta m_resposta = Resposta::Nenhuma;
};

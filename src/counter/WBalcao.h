#pragma once
// The counter sale window ("Lançamentos de Balção (Facturação)"): the
// customer, the sale lines and their totals. Lines come through the option
// menu and its line windows; the window mirrors the sale state that the
// logic (Balcao) keeps and implements the satellites it asks.
#include "common/SubJanela.h"
#include "counter/Balcao.h"

#include <functional>

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Valor;

class WBalcao : public SubJanela, public SatelitesBalcao {
    Q_OBJECT
public:
    // `data` is the confirmed posting date ("dd-mm-yyyy"), in place before
    // the first activation reads it.
    explicit WBalcao(const QString& data, QWidget* parent = nullptr);

    // Opens the sale window as a child of the main window on `data`.
    static void abre(const QString& data);

    QLineEdit* Cliente;
    QPushButton* P_C;
    QLabel* ClienteD;
    QPushButton* NovoCli;
    EDatas* Data;
    QPushButton* cmdCartao;
    QPushButton* cmdMenu;
    QPushButton* Eliminar;
    QPushButton* Command1;
    QPushButton* MoldurasC;
    QPushButton* Fechar;
    QPushButton* Cancela;
    QTreeWidget* ListView1;
    Valor* TotIliq;
    Valor* Descontos;
    Valor* TotalDoc;
    Valor* TotalDocE;
    Valor* Entregou;
    Valor* Troco;
    QLabel* lblPercCartao;

    Balcao& balcao() { return m_balcao; }
    EstadoVenda& estado() { return m_balcao.v; }
    // Shows the sale state in the controls.
    void mostra();

    // The satellite windows shown by the sale window. A test may put its own
    // in place of one; an empty one keeps the window's own.
    struct Satelites {
        std::function<void(WBalcao&)> cartao;            // the loyalty card window
        std::function<void(EstadoVenda&)> produto;        // the product line window
        std::function<void(EstadoVenda&)> envelope;       // the envelope line window
        std::function<void(EstadoVenda&)> moldura;        // the frame order line window
        std::function<void(EstadoVenda&)> recibos;        // the customer receipts
        std::function<void(EstadoVenda&)> novoCliente;    // the quick creation of a customer
        std::function<void(const ProdutoATransferir&)> transferencia;  // the warehouse transfer proposal
        std::function<void(const QString& tipo, const QString& numero)> imprime;  // the sale document, 3 copies
    };
    static Satelites& satelites();

    // Whether the sale window was activated once since the program started.
    static bool& jaActivada();

    // SatelitesBalcao
    int menu() override;
    void produto(EstadoVenda& v) override;
    void envelope(EstadoVenda& v) override;
    void moldura(EstadoVenda& v) override;
    void recibos(EstadoVenda& v) override;
    void processar() override;
    void focoCliente() override;
    bool pedePassMov() override;
    void tipo(EstadoVenda& v, const QString& preset) override;
    void dadosCliente(EstadoVenda& v) override;
    void propoeTransferencia(const ProdutoATransferir& p) override;
    void imprime(const QString& tipo, const QString& numero) override;
    void cartao() override;
    void falhaConfiguracao() override;

    // The loyalty card window.
    void mostraCartao();

protected:
    void activada() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void saiCliente();
    void pesquisaCliente();
    void cicloMenu();
    void eliminaLinha();
    void novoCliente();
    void sai();
    void fechoVenda();

    Balcao m_balcao;
    bool m_aSair = false;
};

#pragma once
// "Encomenda de Molduras": the frame order window. The menu opens it for a
// new order (mode "1": the number proposed, the registration adds the order)
// or an existing one (mode "3": the number typed loads the order); it takes
// the customer, the work type, the dates and an optional deadline, registers
// the order or saves its header, adds lines through the line prompt and
// deletes them. The closing, the budget, the printing and the options menu
// are reached from here through the hooks their windows set.
#include "common/SubJanela.h"
#include "platform/Currency.h"

#include <QPointer>
#include <functional>

class EDatas;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Valor;

namespace Molduras {

struct DadosMoldura;

class WMolduras : public SubJanela {
    Q_OBJECT
public:
    explicit WMolduras(QWidget* parent = nullptr);
    ~WMolduras() override;

    // The one order window, when it is open.
    static WMolduras* instancia();
    // Shows the order window (opening it when it is not) in mode `modo`
    // ("1" new order, "3" existing order) and runs the opening steps.
    static void mostra(const QString& modo);

    Valor* Numero;
    EDatas* Data;
    QLineEdit* PCliente;
    QPushButton* P_C;
    QLineEdit* DCliente;
    QLineEdit* Morada;
    QLineEdit* Telefone;
    QGroupBox* Frame4;
    QCheckBox* Prazo;
    EDatas* DataEntrega;
    QLineEdit* TipoTrabalho;
    QPushButton* RegistarMoldura;
    QPushButton* Fechar;
    QTreeWidget* ListView1;
    QPushButton* Eliminar;
    QPushButton* MenuExiste;
    QGroupBox* Frame8;
    QPushButton* Command1;  // "Orçamento ( &6 )"
    Valor* ValOrca;
    QPushButton* Imprimir;
    QPushButton* Command2;  // "&Imprimir Com Duplic. ( &7 )"
    QPushButton* Lancar;
    QPushButton* RProd;
    QPushButton* RDiv;
    // Hidden labels: the mode, and what the closing, fabrication and duplicate windows answer.
    QLabel* Opcao;
    QLabel* TotalCusto;
    QLabel* ProdFabric;
    QLabel* QuantFabric;

    // The number on screen.
    qint64 numero() const;
    QString modo() const;
    // The lines of order `numero` into the list, the first selected.
    void CarregaLinhas(qint64 numero);

    // The movement password (PedePassMov); tests give their own.
    std::function<bool()> pedePassMov;
    // The line pickers by group and by configuration (WGrupoMold, WMoldDiv),
    // the options menu, the budget (WMoldEdit) and the printing; tests may
    // put their own.
    std::function<void()> escolheGrupo;
    std::function<void()> escolheConfiguracao;
    std::function<void()> menuOpcoes;
    std::function<void()> orcamento;
    std::function<void()> imprime;
    std::function<void()> imprimeDuplicados;

public Q_SLOTS:
    void registar();
    void lancar();
    void eliminarLinha();
    void fechar();
    void pesquisaCliente();
    // "Opções Disponiveis ?": close the order (as a customer's order or as
    // frames made for stock) or add more lines.
    void opcoes();
    // The ticket of the order on screen, three times.
    // false when nothing was printed (a read failed, told)
    bool ImpTalMold();
    // "&Imprimir Com Duplic. ( &7 )".
    void imprimeComDuplicados();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mostrada() override;

private:
    void constroi();
    void abre(const QString& modo);
    bool supervisor() const;
    // Whether the order of the number shown is stored: a budget or a closing
    // needs it, and before "Registar Moldura" the clerk is told so.
    bool registada();
    // The controls of the header, as the mode and the user allow.
    void direitosCabecalho();
    // The line actions, as the order on screen and the user allow.
    void direitosLinhas(const QString& situacao);
    void saiNumero();
    void fabrico(bool fechou, Currency custo);
    void saiCliente();
    void saiTelefone();
    DadosMoldura dados() const;

    bool m_semMolduras = false;
};

}

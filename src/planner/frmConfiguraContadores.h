#pragma once
// The planner's configuration: the two shifts of each weekday for films and
// reprints and for slides, units per slot, slot lengths and tolerances, and
// the holidays. "&Actualizar" stores the row whole and closes; "&Sair" closes.
#include "common/SubJanela.h"

#include "planner/ConfiguracaoHorarios.h"

#include <array>

class EHora;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class Valor;

class frmConfiguraContadores : public SubJanela {
    Q_OBJECT
public:
    using Horas = std::array<EHora*, 7>;

    explicit frmConfiguraContadores(QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QPushButton* cmdActualizar;
    QPushButton* cmdSair;
    // index i edits weekday i + 1 (0 Monday .. 6 Sunday)
    Horas txtFilmesInicio1, txtFilmesFim1, txtFilmesInicio2, txtFilmesFim2;
    Horas txtSlidesInicio1, txtSlidesFim1, txtSlidesInicio2, txtSlidesFim2;
    Valor* evalFilmesNumUnidades;
    Valor* evalRepeticoesNumUnidades;
    Valor* evalFilmesTempo;
    Valor* evalFilmesTolerancia;
    Valor* evalSlidesNumUnidades;
    Valor* evalSlidesTempo;
    Valor* evalSlidesTolerancia;
    QTableView* dbgFeriados;
    QPushButton* cmdAdicionar;
    QPushButton* cmdAlterar;
    QPushButton* cmdEliminar;
    QPushButton* cmdRefresh;

    // The boxes from the stored row, then the holiday list.
    void CarregaConfiguracao();

protected:
    void mostrada() override;

private:
    // A number box of a tab, with its label, at their drawn places.
    struct CaixaNumero {
        const char* rotulo;
        int xRotulo, yRotulo;
        Valor** caixa;
        const char* nome;
        int x, y;
    };
    // A kind's tab: its hour grid and its frame of numbers.
    void pagina(const QString& aba, const QString& tituloHoras, const char* prefixo, std::array<Horas*, 4> colunas,
                const QString& tituloNumeros, int alturaNumeros, std::initializer_list<CaixaNumero> numeros);
    void actualiza();
    void leFeriados();
    // The current holiday, or null when the list is empty.
    const ConfiguracaoHorarios::Feriado* feriadoActual() const;
    void editaFeriado(bool novo);
    void eliminaFeriado();

    QStandardItemModel* m_modelo;
    QList<ConfiguracaoHorarios::Feriado> m_feriados;
};

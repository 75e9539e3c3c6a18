#pragma once
// The planner window: the clerk enters how many films, reprints or slides a
// customer hands in and learns when they will be ready; it lists the slots of
// the chosen kind with what is planned into each, and clears the counters.
#include "planner/DialogosContador.h"
#include "planner/Planeador.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QWidget;

class frmContador : public QDialog {
    Q_OBJECT
public:
    explicit frmContador(QWidget* parent = nullptr);
    ~frmContador() override;

    // index 0 Filmes, 1 Repeticoes, 2 Slides
    std::array<QPushButton*, 3> opt{};
    QPushButton*& optFilmes = opt[0];
    QPushButton*& optRepeticoes = opt[1];
    QPushButton*& optSlides = opt[2];
    std::array<QWidget*, 3> fraOpcao{};
    std::array<QLabel*, 3> lblData{};
    std::array<QLabel*, 3> lblHora{};
    std::array<QLineEdit*, 3> txtQuantidade{};
    std::array<QPushButton*, 3> cmdConfirma{};
    QLabel* lblInfo;
    QTreeWidget* ListView1;
    QPushButton* cmdLimpar;
    QPushButton* cmdFechar;
    QTimer* Timer1;

    // The slots of the kind's list in the list view.
    void LoadListview(TipoContador t);
    // The kind's list read again from today on, then shown.
    void RecarregaHorarios(TipoContador t);
    // The engine, for the clearing and for tests.
    Planeador& planeador() { return *m_planeador; }

public Q_SLOTS:
    // No control box: "&Fechar (&5)" closes it.
    void reject() override {}

private:
    void relogio();
    void escolhe(int i);
    void confirma(int i);
    void limpa();
    // The chosen kind, -1 when none.
    int escolhido() const;

    ConfirmaJanela m_confirma{this};
    std::unique_ptr<Planeador> m_planeador;
    // the clearing's dialog, kept with its choices after a failed clearing
    std::unique_ptr<frmContadorLimpar> m_limpar;
};

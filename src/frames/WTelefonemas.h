#pragma once
// The telephone follow-up windows: "Histórico de Talões de Molduras" (the
// orders to call, requeried on a timer), "Histórico de Molduras" (one order's
// notes, registering a call, deleting a note, printing the history), and the
// call reasons: "Configuração do Histórico de Molduras" with its dialog
// "Configuração dos Descritivos".
#include "common/SubJanela.h"
#include "frames/Telefonemas.h"

#include <QCalendarWidget>
#include <QDialog>

class Inteiro;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace Molduras {

// A month calendar holding none or one chosen day; it opens on today's month
// with no day chosen.
class Mes : public QCalendarWidget {
    Q_OBJECT
public:
    explicit Mes(QWidget* parent = nullptr);
    bool temDia() const { return m_dia.isValid(); }
    QDate dia() const { return m_dia; }
    void escolhe(const QDate& d);
    void limpa();

private:
    void pinta();
    QDate m_dia;
};

class frmTelefMoldIns : public QDialog {
    Q_OBJECT
public:
    explicit frmTelefMoldIns(QWidget* parent = nullptr);
    QLabel* lblNumero;
    QLabel* lblData;
    QLabel* lblNome;
    QLabel* lblTelefone;
    QLabel* lblTipoTrabalho;
    QLabel* lblTotal;
    QLabel* lblNow;
    QTableView* DBGrid1;
    QLineEdit* txtTexto;
    Mes* Mes1;
    QPushButton* cmdRegistar;
    QTableView* dbgFeriados;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;
    QPushButton* cmdFechar;

    // Fills the labels and the notes, then shows the dialog modally.
    void ShowForm(qint64 numero, const QString& data, const QString& tipoTrabalho, const QString& nome,
                  const QString& telefone, Currency total);
    // The next call date of the registration made here (invalid: none).
    QDate registada() const { return m_registada; }
    // The history of the order, straight to the printer.
    void ImpHistTelef();

public Q_SLOTS:
    void registar();
    void eliminar();
    void imprimir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void carregaNotas();
    int CabHistTelef(int pagina);

    qint64 m_numero = 0;
    QList<Motivo> m_motivos;
    QList<Nota> m_notas;
    QStandardItemModel* m_modeloMotivos;
    QStandardItemModel* m_modeloNotas;
    QTimer* Timer1;
    QDate m_registada;
};

class frmTelefMold : public SubJanela {
    Q_OBJECT
public:
    explicit frmTelefMold(QWidget* parent = nullptr);
    QTableView* DBGrid1;
    QRadioButton* optDia;
    QRadioButton* optCompleto;
    QPushButton* cmdEditar;
    QPushButton* cmdRefresh;
    QPushButton* cmdFechar;
    QTimer* Timer1;

    const QList<PorTelefonar>& linhas() const { return m_linhas; }

public Q_SLOTS:
    void refresca();
    void editar();

private:
    QList<PorTelefonar> m_linhas;
    QStandardItemModel* m_modelo;
};

class frmConfiguraTelefMoldIns : public QDialog {
    Q_OBJECT
public:
    explicit frmConfiguraTelefMoldIns(QWidget* parent = nullptr);
    QLineEdit* txtDescricao;
    Inteiro* eintDias;
    QPushButton* cmdOK;
    QPushButton* cmdCancelar;
    // Shows both values, then writes them back; true only for "&OK".
    bool ShowForm(int& dias, QString& descricao);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class frmConfiguraTelefMold : public SubJanela {
    Q_OBJECT
public:
    explicit frmConfiguraTelefMold(QWidget* parent = nullptr);
    QTableView* dbgFeriados;
    QPushButton* cmdAdicionar;
    QPushButton* cmdAlterar;
    QPushButton* cmdEliminar;
    QPushButton* cmdRefresh;
    QPushButton* cmdFechar;
    // The dialog of "&Adicionar" and "A&lterar"; tests give their own answer.
    std::function<bool(int& dias, QString& descricao)> pedeMotivo;

public Q_SLOTS:
    void refresca();
    void adicionar();
    void alterar();
    void eliminar();

private:
    void mostra();
    QList<Motivo> m_motivos;
    QStandardItemModel* m_modelo;
};

}

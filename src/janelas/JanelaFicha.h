#pragma once
// The one window of the master files (customers, suppliers): a record tab
// that shows one record field by field and edits it, a search tab with a
// filter line and a result list, and the buttons of the edit cycle. The state
// (browse, new, alter) is the edit cycle's; a hidden field shows it as the
// mode (browse "0", new "1", alter "2") and the controls mirror it.
// Everything that differs between members comes from their DescricaoFicha.
#include "common/CicloEdicao.h"
#include "common/PaginaModel.h"
#include "common/SubJanela.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/DescricaoFicha.h"
#include "janelas/FichaMestre.h"
#include "janelas/Navegador.h"

#include <QHash>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace Fichas {

// The result list's rows: only the code column marks a chosen item, and the
// member may centre columns.
class ModeloLista : public PaginaModel {
    Q_OBJECT
public:
    ModeloLista(QList<ColunaLista> colunas, QObject* parent);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<ColunaLista> m_colunas;
};

class JanelaFicha : public SubJanela {
    Q_OBJECT
public:
    explicit JanelaFicha(DescricaoFicha d, QWidget* parent = nullptr);

    const DescricaoFicha& descricao() const { return m_d; }
    FonteFicha& fonte() { return m_fonte; }
    CicloEdicao& ciclo() { return m_ciclo; }
    // The mode, as the hidden field shows it: 0 browse, 1 new, 2 alter.
    int modo() const { return CicloEdicao::numeroModo(m_ciclo.estado()); }

    // A control of the record tab or a filter box, by name.
    QWidget* controlo(const QString& nome) const { return m_controlos.value(nome); }
    template <class T> T* controlo(const QString& nome) const { return qobject_cast<T*>(controlo(nome)); }

    QTabWidget* SSTab1;
    QLineEdit* Modo;  // named as the member's mode field
    QLineEdit* Codigo;
    Navegador* navegador;  // named as the member's record source
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Gravar;  // Aceitar or Actualizar, as the member says
    QPushButton* Eliminar;
    QPushButton* Cancelar;
    QPushButton* Fechar;
    QPushButton* Cancela;  // hidden: the window's cancel button

    QTableView* ListView1;
    ModeloLista* lista;
    QPushButton* Command1;
    QRadioButton* Pesq1;
    QRadioButton* Pesq2;
    QGroupBox* Frame1;
    QList<QLineEdit*> filtros;  // in the order of the member's filters; the first is the name key
    QPushButton* PNome;
    QPushButton* VerTodos;

public Q_SLOTS:
    void novo();
    void alterar();
    void gravar();
    void cancelar();
    void eliminar();
    void fechar();
    void cancela();
    void enterCodigo();
    void pesquisar();
    void verTodos();
    void abreSeleccionado();
    void ordenaColuna(int coluna);
    // Activation (the window maximised by its base): the drop-downs read again.
    void activada() override;

protected:
    // Once shown: the record tab, the focus on the code (or the name).
    void mostrada() override;

private:
    void constroi();
    QWidget* criaControlo(const CampoFicha& c, QWidget* pai);
    QWidget* constroiFicha();
    QWidget* constroiPesquisa();
    void carregaConsultas();

    // The controls as the state wants them, and the mode field showing it.
    void espelha(CicloEdicao::Estado e);
    // Back in browse after a save or a refusal that drops the entry: the
    // record `gravado` (-1: none) is shown, else the one current before, else the first.
    void voltaAConsulta(qint64 gravado);
    void tabMudou(int indice);

    // The record source's current record in the controls.
    void mostraActual();
    // The controls of a table left without records.
    void mostraSemRegistos();
    // A new record: the values set before every load, bound controls emptied,
    // the member's new values written.
    void comecaNovo();
    // A record is current, moving to the first when none was; false (and the
    // failure reported) when the table holds none.
    bool garanteActual();
    void poe(const CampoFicha& c, const QVariant& v);
    void limpa(const CampoFicha& c);
    QVariant le(const CampoFicha& c) const;
    QVariantMap valoresEditados();

    bool teclaAntes(QWidget* focado, int tecla);
    // An Enter that has moved the focus, given to the field it left.
    void entregaEnter(QWidget* deixado);
    QWidget* controloDe(QWidget* w) const;
    void foca(QWidget* w);
    void focaCodigoOuNome();
    void desloca(bool (CicloEdicao::*passo)());

    DescricaoFicha m_d;
    FonteFicha m_fonte;
    CicloEdicao m_ciclo;
    QHash<QString, QWidget*> m_controlos;
    bool m_ordemDescendente = false;  // the list's one sort switch, flipped by every header click in the window's life
};

}

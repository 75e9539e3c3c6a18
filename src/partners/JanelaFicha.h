#pragma once
// The one window of the master files (customers, suppliers): a record tab
// that shows one record field by field and edits it, a search tab with a
// filter line and a result list, and the buttons of the edit cycle. The mode
// (browse "0", new "1", alter "2") is the text of a hidden field. Everything
// that differs between members comes from their DescricaoFicha.
#include "common/PaginaModel.h"
#include "partners/DescricaoFicha.h"
#include "partners/FichaMestre.h"
#include "partners/ModeloConsulta.h"

#include <QComboBox>
#include <QHash>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace Fichas {

// The record navigation bar of the record source: first, previous, next and
// last record around its caption.
class Navegador : public QWidget {
    Q_OBJECT
public:
    Navegador(const QString& legenda, QWidget* parent);
    QToolButton* Primeiro;
    QToolButton* Anterior;
    QToolButton* Seguinte;
    QToolButton* Ultimo;
    QLabel* Legenda;
Q_SIGNALS:
    void primeiro();
    void anterior();
    void seguinte();
    void ultimo();
};

// A drop-down over a reference table: shows one column and stores another.
// A stored value that is not among the rows is kept as it was.
class CaixaConsulta : public QComboBox {
    Q_OBJECT
public:
    CaixaConsulta(const Consulta& consulta, QWidget* parent);
    // Reads the rows again; the value shown stays. Throws Erro (the list
    // then keeps what it held).
    void rele();
    // Shows the row that keeps `codigo` (none for a value that no row
    // keeps); the value is kept either way. Throws Erro (nothing shown).
    void setCodigo(const QVariant& codigo);
    QVariant codigo() const;
    ModeloConsulta* modelo() const { return m_modelo; }
Q_SIGNALS:
    // The clerk chose a row.
    void escolhido(const QString& codigo);

private:
    ModeloConsulta* m_modelo;
    QVariant m_guardado;
};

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

class JanelaFicha : public QWidget {
    Q_OBJECT
public:
    explicit JanelaFicha(DescricaoFicha d, QWidget* parent = nullptr);

    const DescricaoFicha& descricao() const { return m_d; }
    FonteFicha& fonte() { return m_fonte; }
    // The mode, as the hidden field reads: 0 browse, 1 new, 2 alter.
    int modo() const;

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
    // Activation: maximised, the drop-downs read again.
    void activada();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void constroi();
    QWidget* criaControlo(const CampoFicha& c, QWidget* pai);
    QWidget* constroiFicha();
    QWidget* constroiPesquisa();
    void carregaConsultas();

    void setModo(int m);
    void estadoConsulta();
    void estadoEdicao();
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
    void desloca(bool (FonteFicha::*passo)());

    DescricaoFicha m_d;
    FonteFicha m_fonte;
    QHash<QString, QWidget*> m_controlos;
    qint64 m_pendente = -1;  // the row being changed in alter
    bool m_ordemDescendente = false;  // the list's one sort switch, flipped by every header click in the window's life
    bool m_colocada = false;
    bool m_aActivar = false;
};

}

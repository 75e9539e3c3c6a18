#pragma once
// The base of the partner report windows: a child of the main window at the
// top left corner of its work area, at its own fixed size, the Enter/Esc walk
// among the enabled controls tagged "1", and the selection mechanisms the
// windows share: code fields (text selected on entry, filled and sought on
// leaving, the description beside them), their lookups, the select-all boxes
// and the order pair. The walk itself selects a field's text on entry.
#include "common/SubJanela.h"
#include "janelas/WPesqTabelas.h"
#include "reports/partners/CodigosRelatorio.h"

#include <QList>
#include <functional>

class EDatas;
class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace RelParceiros {

class JanelaRelatorio : public SubJanela {
    Q_OBJECT
public:
    explicit JanelaRelatorio(QWidget* parent = nullptr);

protected:
    // What the windows differ in when a code is not in its table: the lists
    // keep the description as it was, the statements and journals empty it
    // (both empty the field and keep the focus in it); some fields only show
    // the notice, the text and the description kept and the focus moving on;
    // one empties the field before the notice and lets the focus move on.
    enum class Falta { MantemDescricao, LimpaDescricao, SoMensagem, EsvaziaEMensagem };

    // A code field's own ways beside its kind's.
    struct OpcoesCampo {
        Falta falta = Falta::MantemDescricao;
        QString mensagem;             // in place of the kind's notice of a miss
        bool brancoLimpaDescricao = false;  // a blank field empties its description
        int comprimento = -1;         // the field's maximum length; -1: the kind's width, 0: none
        QString tituloNome;           // in place of the lookup's heading of the description
        QString tituloPesquisa;       // in place of the lookup's title
        CondicaoPesquisa condicao;    // the lookup's fixed condition
        QCheckBox* desmarca = nullptr;  // a Todos box that a found code unticks
        int larguraPesquisa = 0;      // > 0: the lookup's code column this wide
    };

    // A code field of `tipo` with its description box (or label) and lookup
    // button (either may be null).
    void ligaCodigo(QLineEdit* codigo, QWidget* descricao, QPushButton* pesquisa, TipoCodigo tipo,
                    Falta falta = Falta::MantemDescricao);
    void ligaCodigo(QLineEdit* codigo, QWidget* descricao, QPushButton* pesquisa, TipoCodigo tipo,
                    const OpcoesCampo& opcoes);
    // The leaving check of `codigo` run now, as when the field is left: true
    // when its text stands (blank, or a code of its table, or a miss that
    // only shows its notice).
    bool verificaCodigo(QLineEdit* codigo);
    // A button of the window: pressed while a code field has the focus (by
    // its access key, which leaves the focus where it is), the field is left
    // first, and a code refused there leaves the button without effect.
    void ligaBotao(QPushButton* botao, std::function<void()> accao);
    // `accao` at every activation of the window's frame (not when a notice,
    // question or lookup closes over it), from the first showing on.
    void aCadaActivacao(std::function<void()> accao);
    // A select-all box over `controlos`; cleared, the focus goes to `primeiro`.
    // Checked at opening with the controls disabled.
    void ligaTodos(QCheckBox* todos, const QList<QWidget*>& controlos, QWidget* primeiro);
    // `Ord_Cod` and `Ord_Nom`, always opposite; by code at opening.
    void ligaOrdem(QCheckBox* porCodigo, QCheckBox* porNome);
    // Installs the Enter/Esc walk once the controls exist.
    void navega();

    // The controls the criteria windows are built from: a code field (a stop
    // of the walk, `caracteres` wide), a read-only description box outside
    // the walk, a check box.
    static QLineEdit* campoCodigo(QWidget* pai, const QString& nome, int caracteres);
    static QLineEdit* caixaDescricao(QWidget* pai, const QString& nome, int caracteres);
    static QCheckBox* caixaMarca(QWidget* pai, const QString& nome, const QString& texto);
    // The foot of the window: the print button "&Imprimir" (a stop of the
    // walk) on the left, the close button on the right, which closes it.
    QPushButton* rodape(QBoxLayout* v, const QString& nomeImprimir, const QString& nomeFechar,
                        const QString& textoFechar, QPushButton** fechar);

    // A grid of criteria: a labelled code field with its description and
    // lookup button a row, or a control over the whole row.
    struct Grelha {
        explicit Grelha(QWidget* pai);
        QWidget* pai;
        QGridLayout* g;
        int linha = 0;
        void fila(const QString& rotulo, QWidget* codigo, QWidget* descricao, QWidget* botao);
        void sozinho(QWidget* w);
        // A row built here: the code field `nome` (`caracteres` wide), its
        // description box "D" + `nome` and its lookup button.
        void codigo(const QString& rotulo, const QString& nome, int caracteres, const QString& nomeBotao,
                    const QString& textoBotao, QLineEdit*& campo, QLineEdit*& descricao, QPushButton*& botao);
    };
    // Two options in a frame (titled when `titulo` is not empty), one above
    // the other; `primeiro` or the second chosen at opening.
    static QGroupBox* parOpcoes(QWidget* pai, const QString& titulo, QRadioButton*& a, const QString& nomeA,
                                const QString& textoA, QRadioButton*& b, const QString& nomeB, const QString& textoB,
                                bool primeiro);
    // A selection frame captioned `titulo`: the select-all box (ticked) over
    // the code field, its lookup button and the description.
    static QGroupBox* quadroSelecao(QWidget* pai, const QString& titulo, QCheckBox* todos, QLineEdit* campo,
                                    QPushButton* botao, QLabel* descricao);
    // A description label with a border, `caracteres` wide.
    QLabel* rotuloDescricao(QWidget* pai, const QString& nome, int caracteres);
    // The period: `DataIni` in "Data Inicial" beside `DataFim` in "Data
    // Final", both today at each showing and stops of the walk.
    QHBoxLayout* periodo(EDatas*& inicio, EDatas*& fim);

    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Campo {
        QLineEdit* codigo;
        QWidget* descricao;
        TipoCodigo tipo;
        OpcoesCampo opcoes;
    };
    const Campo* campo(QObject* o) const;
    bool saiCodigo(const Campo& c);
    void pesquisa(const Campo& c);

    QList<Campo> m_campos;
    QList<std::function<void()>> m_activacoes;
    bool m_activacoesLigadas = false;
    QObject* m_saltaSaida = nullptr;  // a field already left by a button's press
    bool m_premidoRato = false;       // the button pressed now was pressed with the mouse
    bool m_recusado = false;          // a code was refused since that press
};

// The text of a description box or label.
void mostraDescricao(QWidget* descricao, const QString& texto);

}

#pragma once
// The base of the three direct-movement windows: a maximised child without a
// control box, its tabs "Pesquisar Movimentos" (the grid of the window's
// table) and "Entrada de Lançamentos" (the entry of one document, built by
// the window), and "Cancela&r", which closes it without a question. What a
// field does when it is left runs once the focus has settled where the clerk
// sent it, and a refused field gets its notice and the focus back.
#include "common/SubJanela.h"
#include "movements/Consultas.h"
#include "movements/GrelhaMovimentos.h"

#include <QHash>
#include <functional>
#include <optional>

class PaginaModel;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class Valor;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace Movimentos {

class JanelaMovimentos : public SubJanela {
    Q_OBJECT
public:
    enum Pagina { Pesquisa = 0, Entrada = 1 };

    QTabWidget* SSTab1;
    QWidget* PaginaPesquisa;
    QWidget* PaginaEntrada;
    QTableView* DBGrid1;
    QPushButton* Fechar;

    // search tab: the frame "Pesquisas Diversas", the deletion
    QGroupBox* Frame1;
    QCheckBox* TTipo;
    QLineEdit* PTipo;
    QPushButton* P1;
    QLabel* DTipo;
    QCheckBox* TParte;   // TCliente / TFornecedor / TProduto
    QLineEdit* PParte;   // PCliente / PFornecedor / PProduto
    QPushButton* P2;
    QLabel* DParte;      // DCliente / DFornecedor / DProduto
    QCheckBox* TNumero;
    QLineEdit* PNumero;
    QPushButton* Pesquisar;
    QPushButton* VerTodos;
    QPushButton* Command1;

    // "Efectuar a &Pesquisa no Ficheiro", "Ver Todos os Registos",
    // "Eliminar o Documento Selecionado".
    void pesquisar();
    void verTodos();
    void eliminar();

    PaginaModel* grelha() const { return m_grelha; }
    // Reads the grid again with the statement it shows.
    void refrescaGrelha();

protected:
    JanelaMovimentos(const QString& nome, const QString& titulo, const GrelhaMov& grelha, QWidget* parent);
    // Called once the derived window has built its entry tab.
    void concluiConstrucao(Pagina inicial);

    // The entry's first field, focused when the entry tab is chosen.
    virtual QWidget* primeiroCampo() const = 0;
    // Deletes the grid's row `record`: a refusal's text, or empty. Throws Erro.
    virtual QString eliminaLinha(qint64 record) = 0;

    // Adds `b` to the search tab's buttons, after the deletion's.
    void juntaBotaoPesquisa(QPushButton* b);
    // The lookup button `nome` of this window (its table in pesquisasMovimentos()).
    QPushButton* botaoPesquisa(const QString& nome, QWidget* pai);

    // Runs `saida` when `campo` (or the box inside it) is left for another
    // control of the window, after the focus has settled.
    void aoSair(QWidget* campo, std::function<void()> saida);
    // The notice of a refused field, which gets the focus back (emptied unless `mantem`).
    void recusa(QWidget* campo, const QString& texto, bool esvazia = true);
    // A code field left: blank does nothing; otherwise padded to `largura`
    // and sought; found, its name goes into `nome`; missing, the notice
    // `inexistente`, the field emptied and focused. True when found.
    bool saiCodigo(QLineEdit* campo, int largura, QLabel* nome, const QString& inexistente,
                   const std::function<std::optional<QString>(const QString&)>& procura);
    // The VAT code left: upper-cased, padded to 2 and sought; `recusaDe` says
    // whether it is refused (the field emptied, the rate kept). Accepted: its
    // rate into `ivat` and description into `ivaD`; true.
    bool saiIva(QLineEdit* ivac, ::Valor* ivat, QLabel* ivaD,
                const std::function<QString(const std::optional<CodigoIva>&)>& recusaDe);
    // Puts the focus in `campo` (a number or date box: its inner box).
    static void foca(QWidget* campo);

    // The grid's rows: the whole table, or those of `condicoes` with their values.
    void listaGrelha(const QStringList& condicoes = {}, const QVariantList& valores = {});

    bool eventFilter(QObject* o, QEvent* e) override;
    // Opened on the entry tab: the focus in its first field.
    void mostrada() override;

    const GrelhaMov& m_def;

private:
    void constroiPesquisa();

    PaginaModel* m_grelha;
    QHBoxLayout* m_botoesPesquisa = nullptr;
    QHash<QObject*, std::function<void()>> m_saidas;
};

// A push button that Enter presses only when it has the focus.
QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai);
// A text box taking at most `largura` typed characters.
QLineEdit* caixa(const QString& nome, int largura, QWidget* pai);
// A number box of `comprimento` characters showing `decimais` places.
::Valor* numero(const QString& nome, int comprimento, int decimais, bool activo, QWidget* pai);
// The sunken label beside a code that shows its name.
QLabel* rotulo(const QString& nome, QWidget* pai);

}

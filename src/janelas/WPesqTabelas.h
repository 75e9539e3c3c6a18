#pragma once
// The lookup window over any table: the caller names the fields to show, their
// headings and widths, an optional fixed condition and the column to sort by;
// the clerk narrows the rows by a text searched in one column, re-sorts by a
// heading, and picks a row or cancels. The picked row comes back in
// sessao().RetPesquisa, positions 1..n (position 0 unused); all empty texts
// on a cancel.
#include "common/PadraoLike.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class PaginaModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// A fixed condition of a lookup: the rows whose field `campo` holds one of
// `valores`. The values are bound, never written into the statement, so no
// caller can pass typed text into one; several filters all hold.
struct FiltroPesquisa {
    QString campo;
    QVariantList valores;
};
using CondicaoPesquisa = QList<::FiltroPesquisa>;

struct ConsultaPesquisa {
    QString sql;
    QVariantList binds;
};
// select "f1","f2" from "tabela" [where "campo" = ? ... [and "fk" like ? escape '\']];
// `coluna` (1-based) is the column searched, `chave` the key (trimmed; an empty
// key searches nothing; letters match whatever their case, accented ones too).
// Throws Erro for a name that is not one.
ConsultaPesquisa MontaPesquisa(const QStringList& campos, const QString& tabela, const CondicaoPesquisa& condicao,
                               int coluna, const QString& chave);
// "order by" on `coluna` (1-based) comparing the cells as text without regard
// to case, ascending or descending, the other columns breaking ties.
QString OrdemPesquisa(const QStringList& campos, const QString& tabela, int coluna, bool descendente);

class WPesqTabelas : public QDialog {
    Q_OBJECT
public:
    // The lists hold one entry per column, column 1 first.
    WPesqTabelas(int ordem, const QString& titulo, const CondicaoPesquisa& condicao, const QStringList& campos,
                 const QStringList& titulos, const QList<int>& larguras, const QString& tabela,
                 QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLabel* C_TipoOrd;
    QGroupBox* Frame2;
    QLineEdit* Chave;
    QComboBox* C_Coluna;
    QPushButton* Pesquisar;
    QLabel* Label1;
    QLabel* TotReg;
    QTableView* ListView1;
    QPushButton* Sair;
    QPushButton* Cancelar;

    // Fills the list with every row. A failure is reported and answers false.
    bool abre();
    // Searches the key of Chave in the column of C_Coluna.
    void pesquisa();
    // A click on the heading of `coluna` (1-based).
    void ordenaColuna(int coluna);
    // Takes the selected row (nothing with none) / takes nothing.
    void escolhe();
    void cancela();

    PaginaModel* modelo() const { return m_modelo; }
    // The direction of the heading clicks, kept for the whole run: 0 ascending, 1 descending.
    static int direccao();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void mostraOrdem(int coluna, bool descendente);
    void seleccionaPrimeira();

    int m_ordem;
    CondicaoPesquisa m_condicao;
    QStringList m_campos;
    QStringList m_titulos;
    QString m_tabela;
    PaginaModel* m_modelo;
};

// Shows the lookup modally and returns when it is closed, the answer in
// sessao().RetPesquisa. Lists of different sizes: "Arrays mal definidos !",
// no window and RetPesquisa left as it was. True only when a row was chosen:
// after a cancel (or a lookup that could not be shown) the caller leaves its
// boxes as they were.
[[nodiscard]] bool PesquisaTabela(int ordem, const QString& titulo, const CondicaoPesquisa& condicao, const QStringList& campos,
                    const QStringList& titulos, const QList<int>& larguras, const QString& tabela);

// The lookup of a code box and the description beside it: the chosen row's
// first column goes into `codigo`, its second into `descricao` (a box or a
// label; none: nothing), and true is answered. After a cancel, or a lookup
// that failed (told), both stay as they were.
bool PesquisaCodigo(QLineEdit* codigo, QWidget* descricao, int ordem, const QString& titulo,
                    const CondicaoPesquisa& condicao, const QStringList& campos, const QStringList& titulos,
                    const QList<int>& larguras, const QString& tabela);

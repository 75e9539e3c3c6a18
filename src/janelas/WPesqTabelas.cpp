/*
 * Builds and runs a modal search window over one table and hands the chosen row back through
 * sessao().RetPesquisa. PesquisaTabela() empties that result, creates the window, has abre() do
 * the first read and then runs it; PesquisaCodigo() wraps this and copies the first two columns
 * into the caller's widgets. Each read joins the query of MontaPesquisa() to the order of
 * OrdemPesquisa() and gives both to the paged model. Column numbers count from 1 throughout, and
 * place 0 of the result is left empty so that the same numbers serve there.
 */
#include "janelas/WPesqTabelas.h"

#include "common/Ampulheta.h"
#include "common/ControloEntrada.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "platform/Erro.h"
#include "platform/loja/Schema.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "common/GrelhaPaginada.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace {
// Shared by all windows of the process and kept after they close: 0 is ascending, 1 descending.
// ordenaColuna() flips it before sorting, so the first heading clicked in a run sorts descending.
int g_direccao = 0;

// A rectangle drawn in twips for the 8-point dialog font, in pixels of the font `fm`.
QRect tw(const QFontMetrics& fm, int l, int t, int w, int h)
{
    return QRect(twips(l, fm), twips(t, fm), twips(w, fm), twips(h, fm));
}

// Dates count as text here and so are sorted without a cast; a field the schema does not declare
// counts as not text.
bool campoTexto(const QString& tabela, const QString& campo)
{
    const Schema::Campo* c = Schema::campo(tabela, campo);
    return c && (c->tipo == Schema::Tipo::Texto || c->tipo == Schema::Tipo::Memo ||
                 c->tipo == Schema::Tipo::Data || c->tipo == Schema::Tipo::DataHora);
}

// Gives n + 1 empty texts, the shape of a chosen row: for 3 columns, places 0 to 3 with place 0
// unused.
QStringList vazia(int n)
{
    QStringList r;
    for (int i = 0; i <= n; ++i)
        r << QString();
    return r;
}
}

// Names cannot be bound in SQL, so they go through nomeVerificado(), while the values travel as
// binds. The binds must follow the order of the question marks: a filter of two values and a key
// give "X in (?,?) and" the key's test, with three binds, the key's last.
ConsultaPesquisa MontaPesquisa(const QStringList& campos, const QString& tabela, const CondicaoPesquisa& condicao,
                               int coluna, const QString& chave)
{
    QStringList lista;
    for (const QString& c : campos)
        lista << Sql::nomeVerificado(c);
    ConsultaPesquisa q;
    q.sql = QStringLiteral("select %1 from %2").arg(lista.join(QLatin1Char(',')), Sql::nomeVerificado(tabela));
    QStringList onde;
    for (const FiltroPesquisa& f : condicao) {
        const QString campo = Sql::nomeVerificado(f.campo);
        if (f.valores.size() == 1)
            onde << campo + QStringLiteral(" = ?");
        else
            onde << QStringLiteral("%1 in (%2)").arg(campo, QStringList(f.valores.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        q.binds << f.valores;
    }
    const QString k = chave.trimmed();
    // A blank key, or a column outside the list, adds no condition, and the search then gives all
    // the rows that the filters allow. abre() relies on this with column 0.
    if (!k.isEmpty() && coluna >= 1 && coluna <= campos.size()) {
        onde << Sql::semelhante(lista[coluna - 1]);
        q.binds << PadraoPesquisa(k);
    }
    if (!onde.isEmpty())
        q.sql += QStringLiteral(" where ") + onde.join(QStringLiteral(" and "));
    return q;
}

// Sorts by the chosen column and then by the others, ascending, to settle ties: for A, B, C with
// column 2 descending, by B descending, then A, then C. A column outside the list gives an empty
// text, so no order at all.
QString OrdemPesquisa(const QStringList& campos, const QString& tabela, int coluna, bool descendente)
{
    if (coluna < 1 || coluna > campos.size())
        return {};
    const QString campo = Sql::nomeVerificado(campos[coluna - 1]);
    // A text column sorts as it is (an index on it can serve); any other is
    // turned into text first, so that 10 comes before 9 as in the list.
    const QString chave =
        campoTexto(tabela, campos[coluna - 1]) ? campo : QStringLiteral("cast(%1 as text)").arg(campo);
    // A name in the order of names (its index serves it), any other text
    // without regard to case.
    const Schema::Campo* declarado = Schema::campo(tabela, campos[coluna - 1]);
    const QString ordem = declarado && declarado->alfabetico ? Sql::ordemAlfabetica(chave) : Sql::semCaixa(chave);
    QString o = QStringLiteral("order by %1 %2").arg(ordem, descendente ? QStringLiteral("desc") : QStringLiteral("asc"));
    for (int i = 0; i < campos.size(); ++i)
        if (i != coluna - 1)
            o += QStringLiteral(", ") + Sql::nomeVerificado(campos[i]);
    return o;
}

int WPesqTabelas::direccao() { return g_direccao; }

// Only builds the window; no row is read until abre() is called. The fields and the titles are
// taken to be equal in number, which PesquisaTabela() checks beforehand.
WPesqTabelas::WPesqTabelas(int ordem, const QString& titulo, const CondicaoPesquisa& condicao, const QStringList& campos,
                           const QStringList& titulos, const QList<int>& larguras, const QString& tabela,
                           QWidget* parent)
    : QDialog(parent), m_ordem(ordem), m_condicao(condicao), m_campos(campos), m_titulos(titulos), m_tabela(tabela)
{
    setObjectName(QStringLiteral("WPesqTabelas"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Pesquisa de Tabelas") : titulo);
    // The flags ask for a title but for neither a system menu nor a close button, which leaves the
    // window's own buttons as the ways out offered.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    // drawn for a narrower font: every size grows with the font the window is shown in
    const QFontMetrics fm = fontMetrics();
    setFixedSize(twips(7995, fm), twips(5535, fm));
    // An order outside the fields falls back to the first column, so the later reads always have a
    // valid one, provided there are fields.
    if (m_ordem < 1 || m_ordem > m_campos.size())
        m_ordem = 1;

    QFont negrito = font();
    negrito.setBold(true);
    QFont grande = negrito;
    grande.setPointSizeF(9.75);

    Frame1 = new QGroupBox(QStringLiteral("Ordenação"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(grande);
    Frame1->setGeometry(tw(fm, 120, 120, 2295, 615));
    C_TipoOrd = new QLabel(Frame1);
    C_TipoOrd->setObjectName(QStringLiteral("C_TipoOrd"));
    C_TipoOrd->setGeometry(tw(fm, 120, 240, 2055, 255));
    C_TipoOrd->setAlignment(Qt::AlignCenter);
    C_TipoOrd->setFrameShape(QFrame::Box);
    C_TipoOrd->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));

    Frame2 = new QGroupBox(QStringLiteral("P&esquisas"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(grande);
    Frame2->setGeometry(tw(fm, 2520, 120, 5415, 615));
    Chave = new QLineEdit(Frame2);
    Chave->setObjectName(QStringLiteral("Chave"));
    soUmaLinha(Chave);
    Chave->setGeometry(tw(fm, 120, 240, 3975, 315));
    // Children take over the group box's large bold font, so the fields inside are given the
    // dialog's own font again.
    Chave->setFont(font());
    Chave->setStyleSheet(QStringLiteral("QLineEdit:focus { color: #0000C0; }"));
    C_Coluna = new QComboBox(Frame2);
    C_Coluna->setObjectName(QStringLiteral("C_Coluna"));
    C_Coluna->setGeometry(tw(fm, 4200, 240, 495, 315));
    C_Coluna->setEditable(false);
    C_Coluna->setFont(font());
    C_Coluna->setStyleSheet(QStringLiteral("QComboBox:focus { color: #0000C0; }"));
    Pesquisar = new QPushButton(QStringLiteral("&P"), Frame2);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    Pesquisar->setGeometry(tw(fm, 4800, 240, 495, 315));
    Pesquisar->setFont(font());
    Pesquisar->setStyleSheet(QStringLiteral("QPushButton:focus { font-weight: bold; }"));

    Label1 = new QLabel(QStringLiteral("Número de Registos Encontrados:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(fm, 2640, 840, 3975, 255));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(grande);
    Label1->setStyleSheet(QStringLiteral("color: #C04000;"));
    TotReg = new QLabel(this);
    TotReg->setObjectName(QStringLiteral("TotReg"));
    TotReg->setGeometry(tw(fm, 6720, 840, 1215, 255));
    TotReg->setAlignment(Qt::AlignCenter);
    TotReg->setFrameShape(QFrame::Box);
    TotReg->setFont(grande);
    TotReg->setStyleSheet(QStringLiteral("color: #0000FF;"));

    m_modelo = new PaginaModel(this);
    m_modelo->setCabecalhos(m_titulos);
    ListView1 = new QTableView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(tw(fm, 120, 1200, 7815, 3615));
    ListView1->setModel(m_modelo);
    ligaListaPaginada(ListView1, m_modelo);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setTabKeyNavigation(false);
    ListView1->setWordWrap(false);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->setStyleSheet(QStringLiteral("QTableView:focus { color: #0000C0; }"));
    linhasSoNaPrimeiraColuna(ListView1);
    // a column of n characters, 125 twips each, and at least its heading
    for (int i = 0; i < larguras.size() && i < m_titulos.size(); ++i)
        ListView1->setColumnWidth(i, std::max(twips(larguras[i] * 125, fm), larguraColuna(ListView1, i)));

    Sair = new QPushButton(QStringLiteral("&Sair Selecionando"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    Sair->setGeometry(tw(fm, 120, 4920, 2415, 495));
    Sair->setFont(grande);
    Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Cancelar->setGeometry(tw(fm, 5520, 4920, 2415, 495));
    Cancelar->setFont(grande);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press one of
    // them; here Enter is handled by eventFilter() and keyPressEvent().
    for (QPushButton* b : {Pesquisar, Sair, Cancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setTabOrder(Chave, C_Coluna);
    setTabOrder(C_Coluna, Pesquisar);
    setTabOrder(Pesquisar, ListView1);
    setTabOrder(ListView1, Sair);
    setTabOrder(Sair, Cancelar);

    // The entries are the column numbers themselves, so the current index plus 1 is the column to
    // search. The window starts on column 2 where there is one.
    for (int i = 1; i <= m_titulos.size(); ++i)
        C_Coluna->addItem(QString::number(i));
    C_Coluna->setCurrentIndex(m_titulos.size() >= 2 ? 1 : 0);

    // The filter sees Enter before the field or the list does, which lets it mean "search" in one
    // and "choose" in the other.
    Chave->installEventFilter(this);
    ListView1->installEventFilter(this);
    connect(Pesquisar, &QPushButton::clicked, this, &WPesqTabelas::pesquisa);
    connect(Sair, &QPushButton::clicked, this, &WPesqTabelas::escolhe);
    connect(Cancelar, &QPushButton::clicked, this, &WPesqTabelas::cancela);
    connect(ListView1, &QTableView::doubleClicked, this, &WPesqTabelas::escolhe);
    // Header sections count from 0, ordenaColuna() from 1.
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { ordenaColuna(s + 1); });
    Chave->setFocus();
}

// Must be called before exec(). It answers false when the first read or the count fails, and the
// window should then not be shown.
bool WPesqTabelas::abre()
{
    Ampulheta a;
    // the count is shown: asked of the table, the rows read a page at a time
    int total = 0;
    if (!tenta([&] {
            const ConsultaPesquisa q = MontaPesquisa(m_campos, m_tabela, m_condicao, 0, QString());
            m_modelo->define(q.sql, q.binds, OrdemPesquisa(m_campos, m_tabela, m_ordem, false));
            total = m_modelo->conta();
        }))
        return false;
    mostraOrdem(m_ordem, false);
    TotReg->setText(QString::number(total));
    // With no row at the start there is nothing to choose. A later search only narrows this same
    // condition, so the button is not enabled again.
    if (m_modelo->total() == 0)
        Sair->setEnabled(false);
    seleccionaPrimeira();
    return true;
}

// Searches in the column picked in the list box but sorts by m_ordem, ascending: an order set by
// clicking a heading is dropped, though g_direccao keeps its value for the next click.
void WPesqTabelas::pesquisa()
{
    Ampulheta a;
    int total = 0;
    // A search that fails is told and leaves the list empty, its count with
    // it: nothing can be chosen from it, and the clerk searches again.
    tenta([&] {
        const ConsultaPesquisa q =
            MontaPesquisa(m_campos, m_tabela, m_condicao, C_Coluna->currentIndex() + 1, Chave->text());
        m_modelo->define(q.sql, q.binds, OrdemPesquisa(m_campos, m_tabela, m_ordem, false));
        total = m_modelo->conta();
    });
    mostraOrdem(m_ordem, false);
    TotReg->setText(QString::number(total));
    seleccionaPrimeira();
}

void WPesqTabelas::ordenaColuna(int coluna)
{
    if (coluna < 1 || coluna > m_campos.size())
        return;
    // One direction serves all the columns: if a click on column 1 sorted descending, a following
    // click on column 3 sorts ascending.
    g_direccao = 1 - g_direccao;
    Ampulheta a;
    // Only the order changes and the condition stays, so the count on show still holds and is not
    // asked for again.
    tenta([&] { m_modelo->ordena(OrdemPesquisa(m_campos, m_tabela, coluna, g_direccao == 1)); });
    mostraOrdem(coluna, g_direccao == 1);
    seleccionaPrimeira();
}

void WPesqTabelas::mostraOrdem(int coluna, bool descendente)
{
    // value() gives an empty text for a column without a title, where a plain index would be out
    // of range.
    C_TipoOrd->setText(m_titulos.value(coluna - 1) +
                       (descendente ? QStringLiteral("  (Des)") : QStringLiteral("  (Asc)")));
}

void WPesqTabelas::seleccionaPrimeira()
{
    // Makes the first row current so that Enter or Sair can take it at once; escolhe() works from
    // the current index.
    if (m_modelo->rowCount() > 0)
        ListView1->setCurrentIndex(m_modelo->index(0, 0));
}

void WPesqTabelas::escolhe()
{
    const QModelIndex i = ListView1->currentIndex();
    // Enter and a double click arrive here even while Sair is disabled, so an empty list is turned
    // away here too.
    if (!i.isValid() || m_modelo->rowCount() == 0)
        return;
    QStringList r = m_modelo->linha(i.row());
    // The result is brought to exactly one text per title and then moved up one place: with 3
    // titles, a row A, B, C becomes "", A, B, C. It is stored before done(), as the caller reads
    // it once exec() returns.
    while (r.size() < m_titulos.size())
        r << QString();
    r = r.mid(0, m_titulos.size());
    r.prepend(QString());
    sessao().RetPesquisa = r;
    done(QDialog::Accepted);
}

void WPesqTabelas::cancela()
{
    sessao().RetPesquisa = vazia(int(m_titulos.size()));
    // Calls done() and not reject(), which is overridden below to call cancela() and would come
    // back here without end.
    QDialog::done(QDialog::Rejected);
}

void WPesqTabelas::reject()
{
    // Closed by the window system: a cancel.
    cancela();
}

bool WPesqTabelas::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == Chave) {
            pesquisa();
            // With the focus in the list and its first row current, a second Enter chooses that
            // row.
            ListView1->setFocus();
            return true;
        }
        if (enter && o == ListView1) {
            escolhe();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Keeps Escape and Enter from QDialog, which would close the window on the first and press a
// default button on the second. Enter clicks the button in focus, if there is one and it is
// enabled, and otherwise does nothing.
void WPesqTabelas::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return; // Esc does nothing here
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled()) {
            b->click();
            return;
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

bool PesquisaTabela(int ordem, const QString& titulo, const CondicaoPesquisa& condicao, const QStringList& campos,
                    const QStringList& titulos, const QList<int>& larguras, const QString& tabela)
{
    // Titles and fields are matched by position, so lists of unequal length are refused before any
    // window opens; the session's result is then left as it was. The widths may be fewer, as the
    // constructor stops at the shorter list.
    if (campos.size() != titulos.size()) {
        MsgBox(QStringLiteral("Arrays mal definidos !"));
        return false;
    }
    // Nothing chosen until the clerk chooses: a search that fails at any
    // point (told) hands back what a cancel does, never the last search's
    // choice.
    sessao().RetPesquisa = vazia(int(titulos.size()));
    WPesqTabelas w(ordem, titulo, condicao, campos, titulos, larguras, tabela, QApplication::activeWindow());
    if (!w.abre()) {
        sessao().RetPesquisa = vazia(int(titulos.size()));
        return false;
    }
    const bool escolhida = w.exec() == QDialog::Accepted;
    // Lets the events still waiting after the window closed be handled before the caller goes on.
    QCoreApplication::processEvents();
    return escolhida;
}

// Expects the code as the first field and the description as the second. Either widget may be
// null, and both keep their text unless a row was chosen.
bool PesquisaCodigo(QLineEdit* codigo, QWidget* descricao, int ordem, const QString& titulo,
                    const CondicaoPesquisa& condicao, const QStringList& campos, const QStringList& titulos,
                    const QList<int>& larguras, const QString& tabela)
{
    bool escolhida = false;
    // If an Erro gets this far, escolhida keeps its false and the outcome is the same as a cancel.
    tenta([&] { escolhida = PesquisaTabela(ordem, titulo, condicao, campos, titulos, larguras, tabela); });
    if (!escolhida)
        return false;
    const QStringList& r = sessao().RetPesquisa;
    // With a single column there is no place 2, and value() then gives an empty text for the
    // description.
    if (codigo)
        codigo->setText(r.value(1));
    if (auto* e = qobject_cast<QLineEdit*>(descricao))
        e->setText(r.value(2));
    else if (auto* l = qobject_cast<QLabel*>(descricao))
        l->setText(r.value(2));
    return true;
}

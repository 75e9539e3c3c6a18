/*
 * Lays the numbers of two envelope series out in two tables and opens the envelope window on the
 * number picked or typed. A model per series holds numbers and colours; loading fills both once,
 * when the window is created, and later colour changes are painted into the model cell by cell.
 * Double click and Enter both end in the same pick, which notes grid, row and column in hidden
 * labels before it opens the envelope. A typed number is first looked for in the two models, so
 * that the labels name its cell or no grid at all. Hiding keeps the window and its models, while
 * closing destroys them.
 */
#include "envelopes/WGrelhaEnv.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "envelopes/WEnvelope.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace Envelopes {

// The numbers of one series laid out ten to a column.
class ModeloGrelha : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Swaps the whole list inside a model reset, because the column count follows its length.
    // Views lose their current cell in a reset, so `carrega` sets it again afterwards. The list
    // has to come in ascending order of number, since `procura` does a binary search on it.
    void preenche(const QList<NumeroSerie>& numeros)
    {
        beginResetModel();
        m_numeros = numeros;
        endResetModel();
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : LinhasGrelha; }
    int columnCount(const QModelIndex& p = {}) const override
    {
        // Cells have no children, so a valid parent has neither rows nor columns.
        return p.isValid() ? 0 : colunasGrelha(m_numeros.size());
    }
    // The position in the series of the cell, or -1 for an empty cell.
    qsizetype posicao(int linha, int coluna) const
    {
        // The row needs its own upper check: row 10 of column 0 would otherwise give the position
        // of row 0 in column 1. A column too far right is caught below, where the position passes
        // the end of the list.
        if (linha < 0 || linha >= LinhasGrelha || coluna < 0)
            return -1;
        // Row 3 of column 2 is position 2 * 10 + 3 = 23. A series of 23 numbers ends at position
        // 22, so that cell is empty and gives -1.
        const qsizetype k = qsizetype(coluna) * LinhasGrelha + linha;
        return k < m_numeros.size() ? k : -1;
    }
    QString texto(int linha, int coluna) const
    {
        const qsizetype k = posicao(linha, coluna);
        return k < 0 ? QString() : QString::number(m_numeros[k].numero);
    }
    int cor(int linha, int coluna) const
    {
        const qsizetype k = posicao(linha, coluna);
        // An empty cell answers with the same colour as a free number; `texto` is what tells the
        // two apart.
        return k < 0 ? CorLivre : m_numeros[k].cor;
    }
    // Changes the colour in memory and repaints this cell alone; nothing is stored here. A
    // position outside the series is ignored.
    void pinta(int linha, int coluna, int cor)
    {
        const qsizetype k = posicao(linha, coluna);
        if (k < 0)
            return;
        m_numeros[k].cor = cor;
        const QModelIndex i = index(linha, coluna);
        Q_EMIT dataChanged(i, i, {Qt::BackgroundRole});
    }
    // The position of `numero`, or -1.
    qsizetype procura(qint64 numero) const
    {
        // The search stops at the first number not below the one sought, which may be a larger
        // one, hence the equality test. With 100 and 102 in the list, 101 stops at 102 and gives
        // -1.
        auto it = std::lower_bound(m_numeros.cbegin(), m_numeros.cend(), numero,
                                   [](const NumeroSerie& a, qint64 n) { return a.numero < n; });
        return it != m_numeros.cend() && it->numero == numero ? it - m_numeros.cbegin() : -1;
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        const qsizetype k = posicao(i.row(), i.column());
        // Answered before the empty-cell test because the alignment does not depend on a number;
        // the roles after that test read the list and need a valid position.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignBottom);
        if (k < 0)
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(m_numeros[k].numero);
        if (role == Qt::BackgroundRole) {
            const Rgb c = corRgb(m_numeros[k].cor);
            return QColor(c.r, c.g, c.b);
        }
        // Fixed instead of left to the palette, as the background is set by the number's colour
        // and not by the desktop theme.
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return {};
    }

private:
    QList<NumeroSerie> m_numeros;
};

}

using Envelopes::ModeloGrelha;

namespace {
// The guarded pointer turns null by itself when the window is destroyed, so `abre` can then build
// a new one and `carregada` never returns a dangling address.
QPointer<WGrelhaEnv>& instancia()
{
    static QPointer<WGrelhaEnv> janela;
    return janela;
}

QTableView* grelha(QWidget* pai, const QString& nome, ModeloGrelha* modelo)
{
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of walking from cell to cell.
    g->setTabKeyNavigation(false);
    const QFontMetrics fm = g->fontMetrics();
    g->horizontalHeader()->setDefaultSectionSize(twips(1050, fm));
    // This row height is used again in the minimum height below; the two must change together or
    // the ten rows no longer fit.
    g->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // the ten rows whole, with the horizontal scroll bar below them
    g->setMinimumHeight((fm.height() + 6) * Envelopes::LinhasGrelha + 2 * g->frameWidth()
                        + g->horizontalScrollBar()->sizeHint().height());
    return g;
}
}

WGrelhaEnv* WGrelhaEnv::carregada() { return instancia(); }

WGrelhaEnv* WGrelhaEnv::abre()
{
    QPointer<WGrelhaEnv>& j = instancia();
    if (!j) {
        // a window of its own, owned by the main window so that it goes with it
        j = new WGrelhaEnv(QApplication::activeWindow());
        // Read only on creation. A window that was merely hidden comes back with the colours its
        // models hold, so a change made meanwhile has to arrive through `pintaCelula`.
        j->carrega();
    }
    j->mostraDeNovo();
    return j;
}

WGrelhaEnv::WGrelhaEnv(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WGrelhaEnv"));
    setWindowTitle(QStringLiteral("Grelha de Envelopes a Utilizar"));
    // maximised, no control box: it closes through its own button
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Closing therefore deletes the window and its models, and a plain `hide()` is the way to
    // leave it and come back to it.
    setAttribute(Qt::WA_DeleteOnClose);

    // The models come before the views, which receive them in `grelha`.
    m_d = new ModeloGrelha(this);
    m_a = new ModeloGrelha(this);

    auto* v = new QVBoxLayout(this);
    auto* frameD = new QGroupBox(QStringLiteral("Envelopes Diários   ( D )"), this);
    auto* ld = new QVBoxLayout(frameD);
    GridD = grelha(frameD, QStringLiteral("GridD"), m_d);
    ld->addWidget(GridD);
    v->addWidget(frameD, 1);
    auto* frameA = new QGroupBox(QStringLiteral("Envelopes Anteriores  ( A )"), this);
    auto* la = new QVBoxLayout(frameA);
    GridA = grelha(frameA, QStringLiteral("GridA"), m_a);
    la->addWidget(GridA);
    v->addWidget(frameA, 1);

    auto* baixo = new QHBoxLayout;
    auto* frameN = new QGroupBox(QStringLiteral("&Selecionar um envelope Não Listado"), this);
    auto* ln = new QHBoxLayout(frameN);
    NumEnvAnt = new QLineEdit(frameN);
    NumEnvAnt->setObjectName(QStringLiteral("NumEnvAnt"));
    NumEnvAnt->setMinimumWidth(NumEnvAnt->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    Procurar = new QPushButton(QStringLiteral("&Procurar"), frameN);
    Procurar->setObjectName(QStringLiteral("Procurar"));
    ln->addWidget(NumEnvAnt);
    ln->addWidget(Procurar);
    baixo->addWidget(frameN);
    baixo->addStretch();
    Fechar = new QPushButton(QStringLiteral("Cancelar ( &5 )"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    baixo->addWidget(Fechar, 0, Qt::AlignBottom);
    v->addLayout(baixo);

    NGrid = new QLabel(this);
    NGrid->setObjectName(QStringLiteral("NGrid"));
    Lin = new QLabel(this);
    Lin->setObjectName(QStringLiteral("Lin"));
    Col = new QLabel(this);
    Col->setObjectName(QStringLiteral("Col"));
    Cancela = new QLabel(this);
    Cancela->setObjectName(QStringLiteral("Cancela"));
    // These labels are never shown: they carry the last pick as text for other code to read.
    for (QLabel* l : {NGrid, Lin, Col, Cancela})
        l->hide();
    for (QPushButton* b : {Procurar, Fechar})
        b->setAutoDefault(false);

    connect(Procurar, &QPushButton::clicked, this, &WGrelhaEnv::procurar);
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(GridD, &QTableView::doubleClicked, this, &WGrelhaEnv::escolheD);
    connect(GridA, &QTableView::doubleClicked, this, &WGrelhaEnv::escolheA);

    // the keys typed anywhere in the window are seen here first
    installEventFilter(this);
    // Reaches the widgets that exist at this point, the viewports of the grids included. A control
    // created after this loop would not have its keys filtered, so the loop stays at the end.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void WGrelhaEnv::carrega()
{
    // A failure is told and ends the reading: the grids keep what they held
    // and the window opens (never a series shown as free for a read that
    // failed without a word).
    for (auto [serie, m, g] : {std::tuple{Envelopes::Serie::Diaria, m_d, GridD},
                               std::tuple{Envelopes::Serie::Anterior, m_a, GridA}}) {
        // The series is read before the model is touched, so a failed read does not empty the
        // grid. A failure in series D also returns before series A is tried.
        if (!tenta([&] { m->preenche(Envelopes::LeSerie(serie)); }))
            return;
        // Gives Enter a cell to act on from the start, as the reset has just dropped the current
        // one.
        g->setCurrentIndex(m->index(0, 0));
    }
}

void WGrelhaEnv::mostraDeNovo()
{
    showMaximized();
    raise();
    activateWindow();
}

// Matches the exact capital letter. The empty letter left by `procurar` for a number in neither
// grid gives null, and callers then paint and read nothing.
ModeloGrelha* WGrelhaEnv::modelo(const QString& grelha) const
{
    if (grelha == QLatin1String("D"))
        return m_d;
    if (grelha == QLatin1String("A"))
        return m_a;
    return nullptr;
}

void WGrelhaEnv::pintaCelula(const QString& grelha, int linha, int coluna, int cor)
{
    if (ModeloGrelha* m = modelo(grelha))
        m->pinta(linha, coluna, cor);
}

QString WGrelhaEnv::textoCelula(const QString& grelha, int linha, int coluna) const
{
    ModeloGrelha* m = modelo(grelha);
    return m ? m->texto(linha, coluna) : QString();
}

int WGrelhaEnv::corCelula(const QString& grelha, int linha, int coluna) const
{
    ModeloGrelha* m = modelo(grelha);
    return m ? m->cor(linha, coluna) : Envelopes::CorLivre;
}

void WGrelhaEnv::escolheD() { escolhe(GridD, m_d, QStringLiteral("D")); }

void WGrelhaEnv::escolheA() { escolhe(GridA, m_a, QStringLiteral("A")); }

// Row and column count from zero: the cell at position 23 is noted as "3" and "2".
void WGrelhaEnv::registaEscolha(const QString& letra, int linha, int coluna)
{
    NGrid->setText(letra);
    Lin->setText(QString::number(linha));
    Col->setText(QString::number(coluna));
}

void WGrelhaEnv::escolhe(QTableView* grelha, ModeloGrelha* m, const QString& letra)
{
    // Uses the current cell rather than the one a signal carries, so that double click and Enter
    // share this path. With no current cell, row and column are -1, the text is empty and the
    // message below appears.
    const QModelIndex i = grelha->currentIndex();
    const QString numero = m->texto(i.row(), i.column()).trimmed();
    if (numero.isEmpty()) {
        MsgBox(QStringLiteral("Esta Celula não contém nenhum número de Envelope "));
        return;
    }
    // a closed envelope of the daily series opens at once, over the grid
    if (letra == QLatin1String("D") && m->cor(i.row(), i.column()) == Envelopes::CorEncerrado) {
        registaEscolha(letra, i.row(), i.column());
        WEnvelope::abreNumero(numero, WEnvelope::Tipo::Mantem);
        return;
    }
    const int r = Pergunta(QStringLiteral("Envelopes"), QStringLiteral("Tipo de Envelope"), QStringLiteral("Filmes"),
                           QStringLiteral("Repetições"));
    // Zero means the question was left unanswered: the labels of the previous pick stay as they
    // were and the grid remains in view.
    if (r == 0) {
        Cancela->setText(QStringLiteral("0"));
        return;
    }
    Cancela->setText(QStringLiteral("1"));
    // Noted before the envelope window opens, so that the labels already describe this pick while
    // it runs.
    registaEscolha(letra, i.row(), i.column());
    // Hidden and not closed, because closing would delete the models along with the colours
    // painted so far.
    hide();
    WEnvelope::abreNumero(numero, r == 1 ? WEnvelope::Tipo::Filmes : WEnvelope::Tipo::Repeticoes);
}

void WGrelhaEnv::procurar()
{
    const QString numero = NumEnvAnt->text().trimmed();
    if (!SoDigitos(numero)) {
        MsgBox(QStringLiteral("O Numero do Envelope tem que ser numérico !"));
        NumEnvAnt->setFocus();
        return;
    }
    // the number's own cell when a grid shows it; otherwise no series row is touched
    bool ok = false;
    // Digits alone can still overflow: twenty nines do not fit in 64 bits, `ok` turns false and no
    // cell is sought, yet the text is handed on as typed.
    const qint64 n = numero.toLongLong(&ok);
    // Clears the letter so that an earlier pick is not taken for this one. `Lin` and `Col` may
    // keep old values, which is harmless because an empty letter selects no grid.
    NGrid->clear();
    // Grid D is tried first and the search stops at a match, so a number present in both series is
    // noted in D.
    for (auto [letra, m] : {std::pair{QStringLiteral("D"), m_d}, std::pair{QStringLiteral("A"), m_a}}) {
        const qsizetype k = ok ? m->procura(n) : -1;
        if (k >= 0) {
            const Envelopes::Posicao p = Envelopes::posicaoNaGrelha(k);
            registaEscolha(letra, p.linha, p.coluna);
            break;
        }
    }
    WEnvelope::abreNumero(numero, WEnvelope::Tipo::Mantem);
}

// Returning true swallows the key, so D, A and Escape work as commands even while the focus is in
// `NumEnvAnt`, which only takes digits anyway.
bool WGrelhaEnv::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift and the keypad flag are ignored, so a capital D and the keypad Enter count too.
        // With Ctrl or Alt held the key passes on, which keeps the buttons' Alt shortcuts working.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::NoModifier) {
            switch (k->key()) {
            case Qt::Key_D:
                GridD->setFocus();
                return true;
            case Qt::Key_A:
                GridA->setFocus();
                return true;
            case Qt::Key_Escape:
                close();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The key may reach the view or its viewport, so both are compared. Enter on
                // another control falls through to the normal handling.
                if (o == GridD || o == GridD->viewport()) {
                    escolheD();
                    return true;
                }
                if (o == GridA || o == GridA->viewport()) {
                    escolheA();
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

#include "reports/frames/WLisEncBagPreview.h"

#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/GrelhaPaginada.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "reports/frames/ModeloProposta.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace RelMolduras {

namespace {
// The figures' cells take what is typed and read it whole. A text that is
// no figure of its column is refused, with one notice, when the clerk leaves
// the cell by a key (Enter, Tab, the arrows up and down, a page) or a click,
// and the cell stays open for him to put it right; Esc, or the window
// closed, leaves the cell with its figure. The notice taking the focus
// neither saves nor closes the cell: the view would read the text a second
// time and delete the editor the refusal gives the focus back to.
class DelegadoFiguras : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setProperty(PropColuna, i.column());
            // a button's access key leaves the cell first, as a click does
            saiAntesDosBotoes(e);
        }
        return w;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // a refused text was told when the cell was left; otherwise the cell
        // goes with its window and keeps its figure
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && !aceita(e))
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        auto* e = qobject_cast<QLineEdit*>(o);
        if (!e)
            return QStyledItemDelegate::eventFilter(o, ev);
        bool sai = false;
        if (ev->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(ev)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: sai = true; break;
            default: break;
            }
        } else if (ev->type() == QEvent::FocusOut) {
            // another window taking the focus for a while (this notice among
            // them) leaves the cell open, as a box keeps its text
            if (!saidaDoCampo(static_cast<QFocusEvent*>(ev)) || m_avisando == e)
                return true;
            sai = true;
        }
        if (!sai || aceita(e))
            return QStyledItemDelegate::eventFilter(o, ev);
        const QPointer<QLineEdit> guarda(e);
        m_avisando = e;
        MsgBox(avisoNumero(QStringLiteral("Quantidade Inválida !"), leitura(e).leitura));
        m_avisando = nullptr;
        // the click that left the cell goes no further once the notice is read
        if (ev->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason)
            retemClique();
        if (guarda) {
            guarda->setFocus(Qt::OtherFocusReason);
            guarda->selectAll();
        }
        return true;
    }

private:
    static constexpr const char* PropColuna = "lumora_coluna";
    static NumeroLido leitura(const QLineEdit* e)
    {
        return ModeloProposta::leFigura(e->text(), e->property(PropColuna).toInt());
    }
    static bool aceita(const QLineEdit* e)
    {
        const NumeroLido l = leitura(e);
        return l.lido() || l.leitura == Leitura::Vazia;
    }
    // the cell whose notice is up
    QPointer<QLineEdit> m_avisando;
};

QToolButton* seta(QWidget* pai, const QString& nome, Qt::ArrowType a, bool extremo)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setArrowType(a);
    b->setText(extremo ? QStringLiteral("|") : QString());
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    return b;
}
}

WLisEncBagPreview::WLisEncBagPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WLisEncBagPreview"));
    setWindowTitle(QStringLiteral("Encomendas de Baguetes"));
    // a fixed border and only the close box; a dialog has no entry of its own in the task bar
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);

    m_modelo = new ModeloProposta(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    // the changed rows are kept by their product: the list may be read again
    // from its end (Ctrl+End) and grow in front as it is scrolled up
    ligaListaPaginada(DBGrid1, m_modelo);
    DBGrid1->setItemDelegate(new DelegadoFiguras(DBGrid1));
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::DoubleClicked);
    // the record selector: the current row's mark at the left
    DBGrid1->verticalHeader()->setHighlightSections(true);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // the description as a name is usually written; it takes the room the
    // figures leave, the window within a screen of 1024 x 768
    ajustaColunas(DBGrid1, {QStringLiteral("000"), QString(15, QLatin1Char('0')), amostraNome(),
                            QStringLiteral("000.000,00"), QStringLiteral("000.000,00"), QStringLiteral("000000,00"),
                            QStringLiteral("000000,00"), QStringLiteral("000000,00")});
    colunaOcupaORestante(DBGrid1, ModeloProposta::Descricao);

    datProdutos = new QWidget(this);
    datProdutos->setObjectName(QStringLiteral("datProdutos"));
    Primeiro = seta(datProdutos, QStringLiteral("Primeiro"), Qt::LeftArrow, true);
    Anterior = seta(datProdutos, QStringLiteral("Anterior"), Qt::LeftArrow, false);
    Seguinte = seta(datProdutos, QStringLiteral("Seguinte"), Qt::RightArrow, false);
    Ultimo = seta(datProdutos, QStringLiteral("Ultimo"), Qt::RightArrow, true);
    auto* barra = new QHBoxLayout(datProdutos);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(0);
    barra->addWidget(Primeiro);
    barra->addWidget(Anterior);
    auto* rotulo = new QLabel(QStringLiteral("Produtos"), datProdutos);
    rotulo->setFrameShape(QFrame::Panel);
    rotulo->setFrameShadow(QFrame::Sunken);
    barra->addWidget(rotulo, 1);
    barra->addWidget(Seguinte);
    barra->addWidget(Ultimo);

    chkFazContas = new QCheckBox(QStringLiteral("Efectuar o cálculo de encomenda"), this);
    chkFazContas->setObjectName(QStringLiteral("chkFazContas"));
    chkFazContas->setChecked(true);
    cmdAct = botao(QStringLiteral("cmdAct"), QStringLiteral("Actualiza"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("&Fechar"), this);
    for (QWidget* w : {static_cast<QWidget*>(chkFazContas), static_cast<QWidget*>(cmdAct),
                       static_cast<QWidget*>(cmdFechar)}) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }

    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(datProdutos, 2);
    baixo->addStretch(1);
    baixo->addWidget(chkFazContas);
    baixo->addWidget(cmdAct);
    baixo->addWidget(cmdFechar);
    v->addLayout(baixo);

    connect(chkFazContas, &QCheckBox::toggled, this, [this](bool b) { m_modelo->fazContas = b; });
    connect(cmdAct, &QPushButton::clicked, this, &WLisEncBagPreview::RecalcEncomenda);
    connect(cmdFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Primeiro, &QToolButton::clicked, this, [this] { vai(0); });
    connect(Anterior, &QToolButton::clicked, this, [this] { vai(DBGrid1->currentIndex().row() - 1); });
    connect(Seguinte, &QToolButton::clicked, this, [this] { vai(DBGrid1->currentIndex().row() + 1); });
    connect(Ultimo, &QToolButton::clicked, this, [this] {
        while (m_modelo->canFetchMore())
            m_modelo->fetchMore();
        vai(m_modelo->rowCount() - 1);
    });
    // a row left is written to its product
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& antes) {
                if (antes.isValid())
                    m_modelo->grava(antes.row());
            });

    const QFontMetrics fm(font());
    resize(cabeNoEcra(this, QSize(twips(11925, fm), twips(6780, fm)).expandedTo(sizeHint())));
    setFixedSize(size());
}

bool WLisEncBagPreview::define(const ConsultaProdutos& consulta, const QMap<QString, Currency>& metros)
{
    const bool lido = tenta([&] { m_modelo->defineProposta(consulta, metros); });
    if (m_modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_modelo->index(0, ModeloProposta::StkMin));
    return lido;
}

void WLisEncBagPreview::vai(int linha)
{
    if (linha < 0 || linha >= m_modelo->rowCount())
        return;
    const int coluna = std::max(DBGrid1->currentIndex().column(), 0);
    DBGrid1->setCurrentIndex(m_modelo->index(linha, coluna));
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void WLisEncBagPreview::RecalcEncomenda()
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid())
        m_modelo->recalcula(i.row());
}

void WLisEncBagPreview::done(int r)
{
    // an open cell is committed, then the changed rows are written
    DBGrid1->setCurrentIndex(QModelIndex());
    m_modelo->gravaTudo();
    QDialog::done(r);
}

void ShowProdutos(const ConsultaProdutos& consulta, const QMap<QString, Currency>& metros, QWidget* pai)
{
    WLisEncBagPreview w(pai);
    if (!w.define(consulta, metros))
        return;
    CentraForm(&w);
    w.exec();
}

}

#include "maintenance/WUtilSTK.h"

#include "common/Alert.h"
#include "common/Ampulheta.h"
#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "maintenance/StockZero.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace StockZero;

namespace {
enum Coluna { ColCodigo, ColNome, ColExi1, ColExi2 };
// ms between two paintings of the bar during a load
constexpr qint64 IntervaloPintura = 30;

// A widget that paints only when asked, while the guard lives.
class SemPintura {
public:
    explicit SemPintura(QWidget* w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~SemPintura() { m_w->setUpdatesEnabled(true); }
    SemPintura(const SemPintura&) = delete;
    SemPintura& operator=(const SemPintura&) = delete;
    void pinta() const
    {
        m_w->setUpdatesEnabled(true);
        m_w->repaint();
        m_w->setUpdatesEnabled(false);
    }

private:
    QWidget* m_w;
};

QFont negrito(const QFont& base)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setStyleHint(base.styleHint());
    return f;
}

QGroupBox* molduraCor(const QString& titulo, QWidget* conteudo, const char* cor, QWidget* pai)
{
    QGroupBox* g = moldura(titulo, conteudo, pai);
    g->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(QLatin1String(cor)));
    return g;
}

QLabel* mostrador(const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("-0000000.0000")));
    return l;
}
}

WUtilSTK* WUtilSTK::abre()
{
    std::unique_ptr<PosseExclusiva> posse;
    try {
        posse = std::make_unique<PosseExclusiva>();
    } catch (const Erro& e) {
        TrataErro(e);
        return nullptr;
    }
    return new WUtilSTK(std::move(posse));
}

WUtilSTK::WUtilSTK(std::unique_ptr<PosseExclusiva> posse) : m_posse(std::move(posse))
{
    setObjectName(QStringLiteral("WUtilSTK"));
    setWindowTitle(QStringLiteral("Verificação de Stocks abaixo de Zero"));
    setLugar(Lugar::Maximizada);

    lista = new ListaStocks(this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setModel(lista);
    LinhaInteira(ListView1);
    ListView1->setColumnWidth(ColCodigo, twips(1800, ListView1->fontMetrics()));
    ListView1->setColumnWidth(ColNome, twips(3600, ListView1->fontMetrics()));
    // a stock with its 15 significant digits and its sign
    const QString stock = amostraFormato(QStringLiteral("0.000000000000000"), true);
    cabecalhosInteiros(ListView1, {amostraProduto(), QString(), stock, stock});
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName(QStringLiteral("Bar1"));
    Bar1->setRange(0, 100);
    Bar1->setValue(0);
    const QFont letra = negrito(font());
    Todos = new QRadioButton(QStringLiteral("Todos"), this);
    Todos->setObjectName(QStringLiteral("Todos"));
    M0 = new QRadioButton(QStringLiteral("Só com exist. <0"), this);
    M0->setObjectName(QStringLiteral("M0"));
    M0->setChecked(true);

    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Carregar"), this);
    MExiste1 = mostrador(QStringLiteral("MExiste1"), this);
    Acerto1 = new QLineEdit(this);
    Acerto1->setObjectName(QStringLiteral("Acerto1"));
    MExiste2 = mostrador(QStringLiteral("MExiste2"), this);
    Acerto2 = new QLineEdit(this);
    Acerto2->setObjectName(QStringLiteral("Acerto2"));
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Acertar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("&Fechar"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{Todos, M0, Command1, Command2, Fechar})
        w->setFont(letra);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(ListView1, 1);
    esquerda->addWidget(Bar1);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(Todos);
    opcoes->addStretch();
    opcoes->addWidget(M0);
    esquerda->addLayout(opcoes);
    auto* direita = new QVBoxLayout;
    direita->addWidget(Command1);
    direita->addWidget(molduraCor(QStringLiteral("Existencia (001)"), MExiste1, "#ff0000", this));
    direita->addWidget(molduraCor(QStringLiteral("A acertar para 0"), Acerto1, "#ff0000", this));
    direita->addWidget(molduraCor(QStringLiteral("Existencia (002)"), MExiste2, "#0000ff", this));
    direita->addWidget(molduraCor(QStringLiteral("A acertar para 0"), Acerto2, "#0000ff", this));
    direita->addWidget(Command2);
    direita->addStretch();
    direita->addWidget(Fechar);
    auto* h = new QHBoxLayout(this);
    h->addLayout(esquerda, 1);
    h->addLayout(direita);

    // Told from inside the statement that found the connection gone: the
    // window answers once that statement is over.
    m_posse->aoPerder([this](bool retomada) {
        QMetaObject::invokeMethod(this, [this, retomada] { possePerdida(retomada); }, Qt::QueuedConnection);
    });

    Acerto1->installEventFilter(this);
    Acerto2->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &WUtilSTK::carregar);
    connect(Command2, &QPushButton::clicked, this, &WUtilSTK::acertar);
    connect(Fechar, &QPushButton::clicked, this, &SubJanela::fecha);
    // The boxes always belong to the current row, however it became current
    // (a click, the arrow keys, the row after a posting): "Acertar" posts
    // what they show for the row they show it for.
    connect(ListView1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { clicaLinha(i.row()); });
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid())
            ListView1->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        clicaLinha(i.isValid() ? i.row() : -1);
    });
}

// Closing gives the main file back to the other stations.
WUtilSTK::~WUtilSTK() = default;

bool WUtilSTK::eventFilter(QObject* o, QEvent* e)
{
    if ((o == Acerto1 || o == Acerto2) && e->type() == QEvent::FocusIn) {
        auto* caixa = static_cast<QLineEdit*>(o);
        QTimer::singleShot(0, caixa, [caixa] { SeleccionaCaixa(caixa); });
    }
    return SubJanela::eventFilter(o, e);
}

void WUtilSTK::possePerdida(bool retomada)
{
    // the list, and the quantities proposed from it, may no longer be the stock
    if (retomada) {
        limpaCaixas();
        carregar();
        return;
    }
    MsgBox(QStringLiteral("Perdeu-se a ligação ao servidor e outro posto tomou entretanto os dados da loja. "
                          "A verificação de stocks vai fechar."));
    fecha();
}

void WUtilSTK::limpaCaixas()
{
    for (QLabel* l : {MExiste1, MExiste2})
        l->clear();
    for (QLineEdit* c : {Acerto1, Acerto2})
        c->clear();
}

void WUtilSTK::carregar()
{
    lista->limpa();
    Bar1->setValue(0);
    Ampulheta ampulheta;
    tenta([&] {
        // Every product read moves the bar, those not listed too (while the
        // list is read on the files; at its end on the server). The bar
        // paints itself at once on each move, which costs as much as reading
        // hundreds of products: it is painted instead at most every few
        // hundredths of a second (a screen shows no more).
        QElapsedTimer pintado;
        pintado.start();
        const SemPintura semPintura(Bar1);
        lista->carrega(M0->isChecked(), [&](int percentagem) {
            Bar1->setValue(percentagem);
            if (pintado.elapsed() >= IntervaloPintura) {
                semPintura.pinta();
                pintado.restart();
            }
        });
    });
    Bar1->setValue(0);
}

void WUtilSTK::clicaLinha(int linha)
{
    limpaCaixas();
    if (linha < 0 || linha >= lista->rowCount())
        return;
    LinhaStock l;
    if (!tenta([&] { l = lista->linhaStock(linha); }))
        return;
    MExiste1->setText(TextoStock(l.exi1));
    MExiste2->setText(TextoStock(l.exi2));
    const double exi1 = l.exi1;
    const double exi2 = l.exi2;
    // Under "Todos" every stock gets its proposal, a positive one a negative
    // quantity; otherwise only a stock below 0.
    const bool todos = Todos->isChecked();
    if (todos || exi1 < 0)
        Acerto1->setText(TextoStock(-exi1));
    if (todos || exi2 < 0)
        Acerto2->setText(TextoStock(-exi2));
}

void WUtilSTK::acertar()
{
    const QModelIndex actual = ListView1->currentIndex();
    if (!actual.isValid())
        return;
    const int indice = actual.row();
    LinhaStock linha;
    if (!tenta([&] { linha = lista->linhaStock(indice); }))
        return;
    // Both quantities are read before anything is asked or posted: a box
    // that does not hold a number stops the whole adjustment.
    double quant[2] = {0, 0};
    QLineEdit* caixas[2] = {Acerto1, Acerto2};
    for (int k = 0; k < 2; ++k) {
        const NumeroLido q = LeQuantidade(caixas[k]->text());
        if (!q.lido() && q.leitura != Leitura::Vazia) {
            MsgBox(avisoNumero(QStringLiteral("Quantidade Inválida !"), q.leitura));
            caixas[k]->setFocus();
            caixas[k]->selectAll();
            return;
        }
        quant[k] = q.numero;
    }
    if (Pergunta(QStringLiteral("Acertar"), QStringLiteral("Confirma a actualização do Stock do Produto ?"),
                 QStringLiteral("Confirma"))
        != 1)
        return;
    bool ok = false;
    {
        Ampulheta ampulheta;
        ok = tenta([&] { AcertaStock(linha.codigo, linha.nome, quant[0], quant[1]); });
    }
    if (!ok)
        return;
    limpaCaixas();
    lista->retira(indice);
    ListView1->setFocus();
    // The row beside the removed one becomes current, as if clicked: the
    // next one, or the one before when the last went.
    const int n = lista->rowCount();
    const int vizinha = n == 0 ? -1 : qMin(indice, n - 1);
    if (vizinha >= 0)
        ListView1->selectionModel()->setCurrentIndex(lista->index(vizinha, 0), QItemSelectionModel::ClearAndSelect
                                                                                    | QItemSelectionModel::Rows);
    else
        ListView1->selectionModel()->clear();
    clicaLinha(vizinha);
}

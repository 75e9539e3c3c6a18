/*
 * Marks products to be ordered, one at a time, and lists those already marked. A code is typed or
 * picked in the lookup, and saiProduto() checks it when the field loses the focus. adiciona() asks
 * for confirmation, sets the mark and then has releGrelha() read the list again. The field's text
 * is what links these steps: the check writes the completed code back into it, and the marking
 * takes the code from there.
 */
#include "reports/stock/WProdEnc.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"
#include "reports/stock/PropostaEncomendas.h"
#include "common/GrelhaPaginada.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace RelStock {

WProdEnc::WProdEnc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WProdEnc"));
    setWindowTitle(QStringLiteral("Produtos em Falta"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    auto* sel = new QWidget(this);
    auto* g = new QGridLayout(sel);
    PProduto = new QLineEdit(sel);
    PProduto->setObjectName(QStringLiteral("PProduto"));
    // The same 15 that saiProduto() passes to PreencheZeros(), so a completed code fits the field.
    PProduto->setMaxLength(15);
    PProduto->setMinimumWidth(PProduto->fontMetrics().averageCharWidth() * 17);
    setTag(PProduto, QStringLiteral("1"));
    P2 = botao(QStringLiteral("P2"), QStringLiteral("&P"), sel);
    DProduto = new QLabel(sel);
    DProduto->setObjectName(QStringLiteral("DProduto"));
    DProduto->setFrameShape(QFrame::Panel);
    DProduto->setFrameShadow(QFrame::Sunken);
    DProduto->setMinimumWidth(DProduto->fontMetrics().averageCharWidth() * 40);
    g->addWidget(PProduto, 0, 0);
    g->addWidget(P2, 0, 1);
    g->addWidget(DProduto, 0, 2);
    g->setColumnStretch(2, 1);

    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    DProdutos = new PaginaModel(this);
    DProdutos->setCabecalhos({QStringLiteral("Codigo"), QStringLiteral("Descrição")});
    DBGrid1->setModel(DProdutos);
    ligaListaPaginada(DBGrid1, DProdutos);
    DBGrid1->setMinimumSize(DBGrid1->fontMetrics().averageCharWidth() * 70, DBGrid1->fontMetrics().height() * 15);

    Adicionar = botao(QStringLiteral("Adicionar"), QStringLiteral("&Adicionar"), this);
    setTag(Adicionar, QStringLiteral("1"));
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(moldura(QStringLiteral("Selecção de Produtos"), sel, this));
    v->addWidget(DBGrid1, 1);
    auto* pe = new QHBoxLayout;
    pe->addWidget(Adicionar);
    pe->addStretch();
    pe->addWidget(Fechar);
    v->addLayout(pe);
    // The layout holds the dialog at its size hint, so the minimum widths and the grid's minimum
    // size set above decide how large it is.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(PProduto, P2);
    setTabOrder(P2, Adicionar);
    setTabOrder(Adicionar, Fechar);
    PProduto->installEventFilter(this);
    NavegaCampos(this);

    connect(P2, &QPushButton::clicked, this, [this] { pesquisa(); });
    connect(Adicionar, &QPushButton::clicked, this, [this] { adiciona(); });
    // Closing undoes nothing: products confirmed earlier in adiciona() stay marked.
    connect(Fechar, &QPushButton::clicked, this, &QDialog::reject);
    releGrelha();
    cabecalhosInteiros(DBGrid1, {amostraProduto(), amostraNome()});
}

// The answer of saiProduto() is not needed here, because on a refusal it moves the focus back
// itself. The event still goes on to the base class, so the field handles its own loss of focus.
bool WProdEnc::eventFilter(QObject* o, QEvent* e)
{
    if (o == PProduto && e->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // a notice or a lookup popping up is not a departure from the field
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            saiProduto();
    }
    return QDialog::eventFilter(o, e);
}

bool WProdEnc::saiProduto()
{
    // m_verificando stops a second check from starting if the focus moves while a notice is open.
    // True in that case means only that there is nothing more to do, not that the code was
    // checked.
    if (m_verificando || PProduto->text().trimmed().isEmpty())
        return true;
    m_verificando = true;
    const QString codigo = PreencheZeros(PProduto->text().trimmed(), 15);
    // Written back before the lookup, so the user sees, and adiciona() later marks, the same code
    // that was checked.
    PProduto->setText(codigo);
    ProdutoMoldura p;
    bool aceite = true;
    // When the lookup fails, tenta() gives false and the completed code stays in the field, with
    // the result still true; only a product that is not a frame is refused.
    if (tenta([&] { p = produtoMoldura(codigo); })) {
        if (!p.existe) {
            MsgBox(QStringLiteral("Produto Inexistente !"));
        } else if (!p.moldura) {
            MsgBox(QStringLiteral("Este Produto não é de Molduras. Impossivel Continuar"));
            // Emptied before the focus returns: a blank field passes the test at the top, so the
            // user can leave it without meeting the same notice again.
            PProduto->clear();
            DProduto->clear();
            PProduto->setFocus(Qt::OtherFocusReason);
            aceite = false;
        } else {
            DProduto->setText(p.nome);
        }
    }
    m_verificando = false;
    return aceite;
}

void WProdEnc::pesquisa()
{
    // a cancel leaves the product as it was
    PesquisaCodigo(PProduto, DProduto, 2, QStringLiteral("Pesquisa de Produtos"), {},
                   {QStringLiteral("codigo"), QStringLiteral("nome")},
                   {QStringLiteral("Codigo"), QStringLiteral("Nome do Produto")}, {15, 50}, QStringLiteral("produto"));
    // With the focus back in the field, a code chosen in the lookup is checked by saiProduto()
    // like a typed one when the field is left.
    PProduto->setFocus(Qt::OtherFocusReason);
}

void WProdEnc::adiciona()
{
    // pressed by its access key while the field has the focus: the field is left first
    if (PProduto->hasFocus() && !saiProduto())
        return;
    if (Pergunta(QStringLiteral("A Encomendar "), QStringLiteral("Confirma o Lançamento do Produto para Encomendar ?"),
                 QStringLiteral("Confirma")) != 1)
        return;
    // Two separate answers: tenta() tells whether the call ran without an error, marcado what
    // marcaEncomendar() reported. The list is read again only when both are true.
    bool marcado = false;
    if (!tenta([&] { marcado = marcaEncomendar(PProduto->text()); }) || !marcado)
        return;
    releGrelha();
}

// Marked products are those with encomendar = -1. The constructor calls this for the first filling
// and adiciona() after each mark, which must already be set for the new product to appear.
void WProdEnc::releGrelha()
{
    tenta([&] {
        DProdutos->define(QStringLiteral("select codigo, nome from produto where encomendar = -1"), {},
                          QStringLiteral("order by codigo"));
    });
}

}

/*
 * Takes the measures of a frame and stores either the closing or the budget of the order held by
 * the order window. Leaving the length or the width recalculates area and perimeter, and Continuar
 * hands the measures to FechaMoldura or OrcamentaMoldura once the password hook of the order
 * window has agreed. The dialog reads the order number and the Prazo tick from that window and
 * writes the result back into it, so the window must outlive the dialog.
 */
#include "frames/WMoldEdit.h"

#include "common/Controlos.h"
#include "frames/Dialogo.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "frames/Preco.h"
#include "frames/WMolduras.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Molduras {

namespace {
Valor* medida(const QString& nome, int comprimento, int decimais, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(nome);
    v->setComprimento(comprimento);
    v->setDecimais(decimais);
    return v;
}
}

// Without a parent the order window takes that place, so the dialog stays over it. The hidden
// Orcamento label carries the mode, "1" for a budget and "0" for a closing, and continuar reads it
// back from there.
WMoldEdit::WMoldEdit(WMolduras* encomenda, bool orcamento, QWidget* parent)
    : QDialog(parent ? parent : encomenda), m_encomenda(encomenda)
{
    dialogoFixo(this, QStringLiteral("WMoldEdit"), QStringLiteral("Lançamento em Molduras"));
    CompArea = medida(QStringLiteral("CompArea"), 5, 2, this);
    LargArea = medida(QStringLiteral("LargArea"), 5, 2, this);
    Area = medida(QStringLiteral("Area"), 6, 5, this);
    // The area is only ever a result of CalcMedidas. CompComp stays open to typing, and continuar
    // passes on whatever it holds.
    Area->setEnabled(false);
    CompComp = medida(QStringLiteral("CompComp"), 5, 2, this);
    Continuar = botao(QStringLiteral("Continuar"), QStringLiteral("&Continuar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    Orcamento = new QLabel(orcamento ? QStringLiteral("1") : QStringLiteral("0"), this);
    Orcamento->setObjectName(QStringLiteral("Orcamento"));
    Orcamento->hide();

    auto* fArea = new QGroupBox(QStringLiteral("Medidas (ÁREA)"), this);
    auto* la = new QFormLayout(fArea);
    la->addRow(QStringLiteral("Comprimento:"), CompArea);
    la->addRow(QStringLiteral("Largura....:"), LargArea);
    auto* rArea = new QLabel(QStringLiteral("Área.......:"), fArea);
    rArea->setStyleSheet(QStringLiteral("color: red"));
    la->addRow(rArea, Area);
    auto* fComp = new QGroupBox(QStringLiteral("Medidas (COMPRIMENTO)"), this);
    auto* lc = new QFormLayout(fComp);
    lc->addRow(QStringLiteral("Perímetro..:"), CompComp);
    auto* v = new QVBoxLayout(this);
    v->addWidget(fArea);
    v->addWidget(fComp);
    auto* h = new QHBoxLayout;
    h->addWidget(Continuar);
    h->addWidget(Cancelar);
    v->addLayout(h);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* w : {static_cast<QWidget*>(CompArea), static_cast<QWidget*>(LargArea),
                       static_cast<QWidget*>(CompComp), static_cast<QWidget*>(Continuar)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    connect(CompArea, &Valor::saiu, this, &WMoldEdit::CalcMedidas);
    connect(LargArea, &Valor::saiu, this, &WMoldEdit::CalcMedidas);
    connect(Continuar, &QPushButton::clicked, this, &WMoldEdit::continuar);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    CentraForm(this);
}

// Runs on leaving either side, so it replaces a perimeter typed by hand before that. A length of
// 1.20 and a width of 0.80 give 2.40 + 1.60 = 4.00 for the perimeter.
void WMoldEdit::CalcMedidas()
{
    const Currency l = CompArea->valor(), w = LargArea->valor();
    Area->setValor(r4Produto(l, w));
    CompComp->setValor(l * int64_t(2) + w * int64_t(2));
}

void WMoldEdit::continuar()
{
    // Starts as refused, so an order window without a password hook stores nothing. A hook that
    // fails returns before the message about the missing password.
    bool aceite = false;
    if (m_encomenda->pedePassMov && !tenta([&] { aceite = m_encomenda->pedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("O Processamento foi cancelado por falta de Password"));
        return;
    }
    const bool orcamento = Orcamento->text() == QLatin1String("1");
    const qint64 numero = m_encomenda->numero();
    const bool prazo = m_encomenda->Prazo->isChecked();
    Preco r;
    // A failure here leaves the dialog open with its measures and gravou() unchanged, so Continuar
    // can be pressed again.
    if (!tenta([&] {
            r = orcamento ? OrcamentaMoldura(numero, CompArea->valor(), LargArea->valor(), CompComp->valor(), prazo)
                          : FechaMoldura(numero, CompArea->valor(), LargArea->valor(), CompComp->valor(), prazo);
        }))
        return;
    m_gravou = true;
    m_custo = r.totalcusto;
    // A budget puts 0 in the cost field of the order window, while custo() still gives the total
    // that was calculated.
    m_encomenda->TotalCusto->setText(orcamento ? QStringLiteral("0") : r.totalcusto.toString(4));
    if (orcamento)
        m_encomenda->ValOrca->setValor(r.valorca);
    accept();
}

}

/*
 * Builds the six family rows and the date row that the listing windows share, and gives back what
 * was entered there. blocoFamilias() has to run before the fields are used, because it is what
 * fills `Fam`, `DFam` and `BotaoFam`. From then on ligaCodigo() ties each code to its description
 * and button, and the event filter clears the description of a row left empty.
 */
#include "reports/frames/JanelaFamilias.h"

#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "reports/frames/Encomendas.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFont>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace RelMolduras {

JanelaFamilias::JanelaFamilias(QWidget* parent) : JanelaRelatorio(parent) {}

QWidget* JanelaFamilias::blocoFamilias()
{
    auto* bloco = new QWidget(this);
    bloco->setObjectName(QStringLiteral("BlocoFamilias"));
    Grelha g(bloco);
    g.g->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        g.codigo(QStringLiteral("Familia ") + n + QStringLiteral(" :"), QStringLiteral("Fam") + n, 3,
                 i == 0 ? QStringLiteral("P3") : QStringLiteral("Command") + n, QStringLiteral("&") + n, Fam[i], DFam[i],
                 BotaoFam[i]);
        QFont codigo(QStringLiteral("Courier New"));
        codigo.setPointSizeF(8.25);
        Fam[i]->setFont(codigo);
        QFont descricao(QStringLiteral("Courier New"));
        descricao.setPointSizeF(9);
        DFam[i]->setFont(descricao);
        OpcoesCampo o;
        o.falta = Falta::MantemDescricao;
        ligaCodigo(Fam[i], DFam[i], BotaoFam[i], RelParceiros::TipoCodigo::FamiliaProduto, o);
        // Chained in pairs as the rows are built, so the Tab key goes from code to code.
        if (i > 0)
            setTabOrder(Fam[i - 1], Fam[i]);
    }
    return bloco;
}

// The two fields come back through the reference parameters. The layout has no parent yet, so the
// caller has to add it to its own.
QHBoxLayout* JanelaFamilias::linhaData(EDatas*& data, QCheckBox*& stockZero)
{
    auto* linha = new QHBoxLayout;
    data = new EDatas(this);
    data->setObjectName(QStringLiteral("Data"));
    data->setDataSys(true);
    setTag(data, QStringLiteral("1"));
    linha->addWidget(moldura(QStringLiteral("Até à Data"), data, this));
    stockZero = caixaMarca(this, QStringLiteral("StockZero"), QStringLiteral("Stock > 0"));
    setTag(stockZero, QStringLiteral("1"));
    linha->addWidget(stockZero);
    linha->addStretch();
    return linha;
}

bool JanelaFamilias::eventFilter(QObject* o, QEvent* e)
{
    // a row left exactly empty shows no description; one left blank keeps it
    if (e->type() == QEvent::FocusOut)
        for (int i = 0; i < 6; ++i)
            if (o == Fam[i] && Fam[i]->text().isEmpty())
                DFam[i]->clear();
    // The event is passed on, not consumed, so the base class still handles the same loss of
    // focus.
    return JanelaRelatorio::eventFilter(o, e);
}

QStringList JanelaFamilias::familias() const
{
    QStringList textos;
    for (QLineEdit* f : Fam)
        textos << f->text();
    return familiasEscolhidas(textos);
}

// Keeps blank entries, unlike familias(), so the two lists do not match by index: with only rows 1
// and 3 filled there are two codes, but the third row's description is at index 2.
QStringList JanelaFamilias::descricoes() const
{
    QStringList out;
    for (QLineEdit* d : DFam)
        out << d->text();
    return out;
}

// A guard to call before an action: on true the caller must stop, as the user has already been
// told.
bool JanelaFamilias::recusaSemFamilias()
{
    if (!familias().isEmpty())
        return false;
    MsgBox(textoSemFamilia(), {}, Icone::Erro);
    Fam[0]->setFocus(Qt::OtherFocusReason);
    return true;
}

}

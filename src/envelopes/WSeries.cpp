/*
 * Shows the last envelope series and opens a new one from a typed number. The typed text is
 * checked first and opened only if valid; the window closes when the opening has gone through, and
 * otherwise stays for a correction.
 */
#include "envelopes/WSeries.h"

#include "common/Larguras.h"
#include "common/Ampulheta.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "envelopes/Series.h"
#include "stock/Configura.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Adds a titled frame with one edit box to `v`. The frame owns the box, so the returned pointer is
// only for access.
QLineEdit* caixa(QWidget* pai, const QString& nome, const QString& moldura, QVBoxLayout* v)
{
    auto* g = new QGroupBox(moldura, pai);
    auto* l = new QVBoxLayout(g);
    auto* e = new QLineEdit(g);
    e->setObjectName(nome);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    l->addWidget(e);
    v->addWidget(g);
    return e;
}
}

WSeries::WSeries(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WSeries"));
    setWindowTitle(QStringLiteral("Introdução de Séries de Envelopes"));
    setLugar(Lugar::Canto);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    Ultima = caixa(this, QStringLiteral("Ultima"), QStringLiteral("Última Série"), v);
    Nova = caixa(this, QStringLiteral("Nova"), QStringLiteral("Nova Série"), v);
    Gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    Fechar = new QPushButton(QStringLiteral("Cancela&r"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Gravar);
    botoes->addWidget(Fechar);
    v->addLayout(botoes);
    v->addStrut(larguraTitulo(this));

    connect(Gravar, &QPushButton::clicked, this, &WSeries::gravar);
    connect(Fechar, &QPushButton::clicked, this, &SubJanela::fecha);

    // a failure leaves the box empty and the window open
    tenta([this] { Ultima->setText(Configura::texto(QStringLiteral("ultimaserie"))); });
    Nova->setFocus();
}

void WSeries::gravar()
{
    const Envelopes::VerificacaoSerie v = Envelopes::VerificaSerie(Nova->text());
    if (!v.valida) {
        MsgBox(v.mensagem, {}, v.erro ? Icone::Erro : Icone::Nenhum);
        // Text that is not a number is replaced by "0"; a number refused for another reason stays
        // as typed, ready to be corrected.
        if (v.naoNumerica)
            Nova->setText(QStringLiteral("0"));
        Nova->setFocus();
        return;
    }
    // Two flags keep two outcomes apart: `correu` is false when the operation failed and `tenta`
    // reported it, `aberta` is false when it ran but did not open the series. Only the second
    // sends the focus back to `Nova`.
    bool aberta = false;
    bool correu = false;
    {
        Ampulheta a;
        correu = tenta([&] { aberta = Envelopes::AbreSerie(Nova->text()); });
    }
    if (correu && aberta) {
        fecha();
        return;
    }
    if (correu)
        Nova->setFocus();
}

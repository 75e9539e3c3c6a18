/*
 * Lets the user choose one of two envelope series and rebuilds it on request. The choice is read
 * when the button is pressed, and success is announced only if the rebuild ran without a reported
 * failure. The dialog stays open either way, so the other series can follow.
 */
#include "envelopes/WOrgEnv.h"

#include "common/Larguras.h"
#include "common/Ampulheta.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "envelopes/Series.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

WOrgEnv::WOrgEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WOrgEnv"));
    setWindowTitle(QStringLiteral("Organização de Envelopes"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    // The layout sets the dialog's size, so it cannot be resized by hand.
    v->setSizeConstraint(QLayout::SetFixedSize);
    Diarios = new QRadioButton(QStringLiteral("Envelopes Diários"), this);
    Diarios->setObjectName(QStringLiteral("Diarios"));
    Anteriores = new QRadioButton(QStringLiteral("Envelopes Anteriores"), this);
    Anteriores->setObjectName(QStringLiteral("Anteriores"));
    Diarios->setChecked(true);
    v->addWidget(Diarios);
    v->addWidget(Anteriores);
    Actualizar = new QPushButton(QStringLiteral("&Actualizar"), this);
    Actualizar->setObjectName(QStringLiteral("Actualizar"));
    Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    // In a dialog Enter would otherwise press an auto-default button and could start a rebuild
    // unasked.
    for (QPushButton* b : {Actualizar, Cancelar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Actualizar);
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);
    // Holds the layout at least as wide as the title needs, as the controls alone may be narrower.
    v->addStrut(larguraTitulo(this));

    connect(Actualizar, &QPushButton::clicked, this, &WOrgEnv::actualizar);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void WOrgEnv::actualizar()
{
    const Envelopes::Serie s = Diarios->isChecked() ? Envelopes::Serie::Diaria : Envelopes::Serie::Anterior;
    bool correu = false;
    {
        // `a` lives only in this block, so it is gone before the message box waits for the user.
        Ampulheta a;
        correu = tenta([s] { Envelopes::ReorganizaSerie(s); });
    }
    if (correu)
        MsgBox(QStringLiteral("Operação decorrida com sucesso !"));
}

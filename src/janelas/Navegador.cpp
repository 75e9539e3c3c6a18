/*
 * Lays out four arrow buttons around a caption and passes their clicks on as the bar's own
 * signals. It moves no record itself: the owner has to connect those signals to the code that
 * does.
 */
#include "janelas/Navegador.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace Fichas {

Navegador::Navegador(const QString& legenda, QWidget* parent) : QWidget(parent)
{
    // The arrows refuse focus, so a click on one leaves the keyboard in the field being edited;
    // the object name lets a button be found from outside.
    auto seta = [this](const char* nome, const QString& texto) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Primeiro = seta("Primeiro", QStringLiteral("|<"));
    Anterior = seta("Anterior", QStringLiteral("<"));
    Seguinte = seta("Seguinte", QStringLiteral(">"));
    Ultimo = seta("Ultimo", QStringLiteral(">|"));
    Legenda = new QLabel(legenda, this);
    Legenda->setObjectName(QStringLiteral("Legenda"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Primeiro);
    l->addWidget(Anterior);
    l->addWidget(Legenda, 1);
    l->addWidget(Seguinte);
    l->addWidget(Ultimo);
    connect(Primeiro, &QToolButton::clicked, this, &Navegador::primeiro);
    connect(Anterior, &QToolButton::clicked, this, &Navegador::anterior);
    connect(Seguinte, &QToolButton::clicked, this, &Navegador::seguinte);
    connect(Ultimo, &QToolButton::clicked, this, &Navegador::ultimo);
}

}

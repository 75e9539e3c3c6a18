/*
 * Joins a number box and a spinner into one control whose value lives in the box alone. The
 * spinner's steps go through PassoInteiro and leaving the box goes through LimitaInteiro, both
 * with the limits current at that moment. A value set by code or confirmed with Enter can
 * therefore lie outside them until one of these happens.
 */
#include "common/Inteiro.h"

#include "common/ControloEntrada.h"
#include "common/Valor.h"

#include <QHBoxLayout>

Currency LimitaInteiro(Currency valor, int minimo, int maximo)
{
    if (valor < Currency::fromInt(minimo))
        valor = Currency::fromInt(minimo);
    if (valor > Currency::fromInt(maximo))
        valor = Currency::fromInt(maximo);
    return valor;
}

// Only the sign of passo counts, and zero steps down. From 2.5 a step up gives 3 and a step down
// gives 2; from 4 they give 5 and 3. A value beyond a limit lands on it: 50 with a maximum of 10
// becomes 10 in either direction.
Currency PassoInteiro(Currency valor, int passo, int minimo, int maximo)
{
    const int64_t raw = valor.raw();
    const bool exacto = raw % Currency::Scale == 0;
    int64_t piso = raw / Currency::Scale;
    // Integer division cuts towards zero, so -2.5 gives -2 here and needs one less to be the
    // floor, -3.
    if (!exacto && raw < 0)
        --piso;
    const int64_t tecto = exacto ? piso : piso + 1;
    const int64_t n = passo > 0 ? piso + 1 : tecto - 1;
    return LimitaInteiro(Currency::fromInt(n), minimo, maximo);
}

Inteiro::Inteiro(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Inteiro"));
    Valor1 = new ::Valor(this);
    Valor1->setObjectName(QStringLiteral("Valor1"));
    Valor1->setDecimais(0);
    Valor1->setSeparador(QString());
    UpDown1 = new UpDown(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Valor1, 1);
    l->addWidget(UpDown1);
    setMinimumHeight(AlturaMinimaControlo);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control goes to the box, so callers need not know about Valor1.
    setFocusProxy(Valor1);

    connect(Valor1, &::Valor::enter, this, [this] { Q_EMIT keyPress(13); });
    connect(Valor1, &::Valor::saiu, this,
            [this] { Valor1->setValor(LimitaInteiro(Valor1->valor(), m_minimo, m_maximo)); });
    connect(UpDown1, &UpDown::sobe, this,
            [this] { Valor1->setValor(PassoInteiro(Valor1->valor(), 1, m_minimo, m_maximo)); });
    connect(UpDown1, &UpDown::desce, this,
            [this] { Valor1->setValor(PassoInteiro(Valor1->valor(), -1, m_minimo, m_maximo)); });
}

Currency Inteiro::valor() const { return Valor1->valor(); }

void Inteiro::setValor(Currency v) { Valor1->setValor(v); }

QColor Inteiro::BackCor() const { return Valor1->BackCor(); }

void Inteiro::setBackCor(const QColor& c) { Valor1->setBackCor(c); }

QColor Inteiro::ForeCor() const { return Valor1->ForeCor(); }

void Inteiro::setForeCor(const QColor& c) { Valor1->setForeCor(c); }

QFont Inteiro::Fonte() const { return Valor1->Fonte(); }

void Inteiro::setFonte(const QFont& f) { Valor1->setFonte(f); }

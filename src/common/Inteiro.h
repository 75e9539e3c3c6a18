#pragma once
// The entry box of a whole number between two limits (days of payment, order
// minimums, copies): a Valor with no decimals and a spinner. The limits are
// applied when the box is left.
#include "platform/Currency.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class Valor;
class UpDown;

// `valor` held to `minimo`..`maximo`: the lower limit first, the upper one last
// (so with minimo above maximo every value ends as maximo).
Currency LimitaInteiro(Currency valor, int minimo, int maximo);
// One step of the spinner (+1 or -1) to the next whole number, held to the limits.
Currency PassoInteiro(Currency valor, int passo, int minimo, int maximo);

class Inteiro : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Currency Valor READ valor WRITE setValor)
    Q_PROPERTY(bool Acesso READ Acesso WRITE setAcesso)
    Q_PROPERTY(QColor BackCor READ BackCor WRITE setBackCor)
    Q_PROPERTY(QColor ForeCor READ ForeCor WRITE setForeCor)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(int Maximo READ Maximo WRITE setMaximo)
    Q_PROPERTY(int Minimo READ Minimo WRITE setMinimo)
public:
    explicit Inteiro(QWidget* parent = nullptr);

    ::Valor* Valor1;
    UpDown* UpDown1;

    // The number; setting it shows it at once and is not held to the limits.
    Currency valor() const;
    void setValor(Currency v);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool a) { setEnabled(a); }
    QColor BackCor() const;
    void setBackCor(const QColor& c);
    QColor ForeCor() const;
    void setForeCor(const QColor& c);
    QFont Fonte() const;
    void setFonte(const QFont& f);
    // Limits (default 0..10); setting them does not touch the value.
    int Maximo() const { return m_maximo; }
    void setMaximo(int m) { m_maximo = m; }
    int Minimo() const { return m_minimo; }
    void setMinimo(int m) { m_minimo = m; }

Q_SIGNALS:
    // Enter pressed in the box (13); the limits are not applied on Enter.
    void keyPress(int keyAscii);

private:
    int m_maximo = 10;
    int m_minimo = 0;
};

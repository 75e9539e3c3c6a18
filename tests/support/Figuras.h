#pragma once
// The program's form of a figure, as the tests that read the screens and the
// printed pages check it; and the shop's separators set for a test.
#include "platform/Sessao.h"

#include <QRegularExpression>
#include <QString>

// The shop's separators (as its command line gives them) for the life of
// the object, given back after it.
struct Separadores {
    Separadores(const char* milhar, const char* decimal) : m(sessao().SepMilhar), d(sessao().SepDecimal)
    {
        sessao().SepMilhar = QString::fromLatin1(milhar);
        sessao().SepDecimal = QString::fromLatin1(decimal);
    }
    ~Separadores()
    {
        sessao().SepMilhar = m;
        sessao().SepDecimal = d;
    }
    Separadores(const Separadores&) = delete;
    Separadores& operator=(const Separadores&) = delete;
    QString m, d;
};

// A text made only of a figure's characters, with a digit: "0,40", "-1",
// "1.234", "15%".
inline bool pareceFigura(const QString& t)
{
    static const QRegularExpression figura(QStringLiteral("^[-+]?[0-9.,]*[0-9][0-9.,]*%?$"));
    return figura.match(t.trimmed()).hasMatch();
}
inline bool temSeparador(const QString& t) { return t.contains(QLatin1Char('.')) || t.contains(QLatin1Char(',')); }

// Whether a figure is in the program's form with the separators `milhar`
// and `decimal`: groups of three or none, a digit before the decimals.
inline bool naForma(const QString& t, QChar milhar, QChar decimal)
{
    const QRegularExpression forma(QStringLiteral("^-?(\\d{1,3}(%1\\d{3})+|\\d+)(%2\\d+)?%?$")
                                       .arg(QRegularExpression::escape(QString(milhar)),
                                            QRegularExpression::escape(QString(decimal))));
    return forma.match(t.trimmed()).hasMatch();
}

// The figure as the other pair of separators writes it.
inline QString trocaSeparadores(QString t)
{
    for (QChar& c : t)
        c = c == QLatin1Char('.') ? QLatin1Char(',') : c == QLatin1Char(',') ? QLatin1Char('.') : c;
    return t;
}

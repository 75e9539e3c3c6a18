#include "report/FormataValor.h"

#include "platform/Sessao.h"

QString FormataValor(Currency valor, int decimais, int alinhamento, int codigoLargura,
                     const QString& sepMilhar, const QString& sepDecimal)
{
    int largura = 0;
    switch (codigoLargura) {
    case 1: largura = 8; break;
    case 2: largura = 14; break;
    case 3: largura = 18; break;
    default: return {};
    }
    decimais = qBound(0, decimais, 4);
    const QString milhar = sepMilhar.isEmpty() ? QStringLiteral(",") : sepMilhar;
    const QString decimal = sepDecimal.isEmpty() ? QStringLiteral(".") : sepDecimal;

    const Currency arredondado = valor.roundedHalfAway(decimais);
    const int64_t raw = arredondado.raw();
    // A value that rounds to zero has no sign.
    const bool negativo = raw < 0;
    const uint64_t absoluto = negativo ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    const uint64_t inteiro = absoluto / uint64_t(Currency::Scale);
    const uint64_t fraccao = absoluto % uint64_t(Currency::Scale);

    QString parteInteira;
    if (inteiro > 0) {
        const QString digitos = QString::number(inteiro);
        const int n = int(digitos.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                parteInteira += milhar;
            parteInteira += digitos.at(i);
        }
    }
    QString texto;
    if (negativo)
        texto += QLatin1Char('-');
    texto += parteInteira;
    texto += decimal;
    if (decimais > 0)
        texto += QString::number(fraccao).rightJustified(4, QLatin1Char('0')).left(decimais);

    if (texto.size() >= largura)
        return texto;
    return alinhamento == 2 ? texto.rightJustified(largura, QLatin1Char(' '))
                            : texto.leftJustified(largura, QLatin1Char(' '));
}

QString FormataValor(Currency valor, int decimais, int alinhamento, int codigoLargura)
{
    return FormataValor(valor, decimais, alinhamento, codigoLargura, sessao().SepMilhar, sessao().SepDecimal);
}

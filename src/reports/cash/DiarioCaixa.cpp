/*
 * Builds the two period queries of the cash book, turns a type's effect into its printed mark and
 * compares the password with the stored one. The queries are returned as text with two "?" and the
 * dates bound in the same order, for the caller to run. Only the password check reads the database
 * itself.
 */
#include "reports/cash/DiarioCaixa.h"

#include "platform/Db.h"

namespace RelCaixa {

ConsultaCaixa consultaMovimentos(const QString& dataIni, const QString& dataFim)
{
    // The left join keeps a line whose type is not in tipo_mov, and existe is then 0. Null
    // quantities, prices and discounts come back as 0.
    return {QStringLiteral("select m.data as data, m.tipo as tipo, m.numero as numero, m.cliente as cliente, "
                           "m.nomep as nomep, coalesce(m.quant, 0) as quant, coalesce(m.punit, 0) as punit, "
                           "coalesce(m.descv, 0) as descv, t.afecta_cli as afecta_cli, "
                           "(t.codigo is not null) as existe from movpro m "
                           "left join tipo_mov t on t.codigo = m.tipo "
                           "where m.data >= ? and m.data <= ? order by m.data, m.tipo, m.numero, m.rowid"),
            {dataIni, dataFim}};
}

ConsultaCaixa consultaRecibos(const QString& dataIni, const QString& dataFim)
{
    return {QStringLiteral("select data, cliente, tipo, Numero as numero, coalesce(totaldoc, 0) as totaldoc "
                           "from movcli where trim(tipo) = 'RB' and data >= ? and data <= ? order by data, Numero"),
            {dataIni, dataFim}};
}

namespace {
// 0 "CR", 1 "DE", 2 "SI", 3 "NAF", by the first character of `afecta_cli`
int marca(char16_t primeiro)
{
    // The numbers index the mark arrays of both functions below, so the cases and the two arrays
    // must keep one order. An effect of "NA" and an empty one both fall to 3.
    switch (primeiro) {
    case u'C': return 0;
    case u'D': return 1;
    case u'S': return 2;
    default: return 3;
    }
}
}

QString marcaEfeito(const QString& a)
{
    static const QString marcas[] = {QStringLiteral("CR"), QStringLiteral("DE"), QStringLiteral("SI"),
                                     QStringLiteral("NAF")};
    return marcas[marca(a.isEmpty() ? u'\0' : a.front().unicode())];
}

QLatin1StringView marcaEfeitoUtf8(QByteArrayView a)
{
    static constexpr QLatin1StringView marcas[] = {QLatin1StringView("CR"), QLatin1StringView("DE"),
                                                   QLatin1StringView("SI"), QLatin1StringView("NAF")};
    // a character past ASCII starts with a byte no mark has
    return marcas[marca(a.isEmpty() ? u'\0' : char16_t(uchar(a.front())))];
}

bool passwordCaixa(const QString& texto)
{
    const QVariant p = db().scalar(QStringLiteral("select passdc from configura"));
    return p.isNull() || p.toString() == texto;
}

}

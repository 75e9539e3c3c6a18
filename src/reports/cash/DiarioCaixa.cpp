#include "reports/cash/DiarioCaixa.h"

#include "platform/Db.h"

namespace RelCaixa {

ConsultaCaixa consultaMovimentos(const QString& dataIni, const QString& dataFim)
{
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

QString marcaEfeito(const QString& a)
{
    if (a.startsWith(QLatin1Char('C')))
        return QStringLiteral("CR");
    if (a.startsWith(QLatin1Char('D')))
        return QStringLiteral("DE");
    if (a.startsWith(QLatin1Char('S')))
        return QStringLiteral("SI");
    return QStringLiteral("NAF");
}

bool passwordCaixa(const QString& texto)
{
    const QVariant p = db().scalar(QStringLiteral("select passdc from configura"));
    return p.isNull() || p.toString() == texto;
}

}

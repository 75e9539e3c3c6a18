#include "reports/stock/VendasDiversas.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QStringList>

namespace RelStock {

Consulta consultaVendas(const SelecaoVendas& s)
{
    Consulta c;
    QStringList onde{QStringLiteral("m.data >= ? and m.data <= ?")};
    c.binds << s.dataIni << s.dataFim;
    // the codes compare exactly, as typed, byte by byte (a case-blind
    // comparison on the server is also many times the work a line)
    auto filtro = [&](bool todos, const char* campo, const QString& valor) {
        if (todos)
            return;
        onde << Sql::comCaixa(QStringLiteral("trim(coalesce(m.%1, ''))").arg(QLatin1String(campo))) + QStringLiteral(" = ?");
        c.binds << valor.trimmed();
    };
    filtro(s.todosProdutos, "produto", s.produto);
    filtro(s.todosClientes, "cliente", s.cliente);
    filtro(s.todosTipos, "tipo", s.tipo);
    c.sql = QStringLiteral("select m.data as data, m.tipo as tipo, m.numero as numero, m.cliente as cliente, "
                           "m.nomep as nomep, coalesce(m.quant, 0) as quant, coalesce(m.%1, 0) as preco, "
                           "coalesce(m.descv, 0) as descv, "
                           // a type missing from tipo_mov is skipped as one that affects no account
                           "case when t.codigo is null then 'NA' else t.afecta_cli end as afecta_cli from movpro m "
                           "left join tipo_mov t on t.codigo = m.tipo where %2 "
                           "order by m.data, m.tipo, m.numero, m.rowid")
                .arg(s.precoVenda ? QStringLiteral("punit") : QStringLiteral("pcusto"),
                     onde.join(QStringLiteral(" and ")));
    return c;
}

bool haMovimentosDesde(const QString& dataIni)
{
    return db().scalar(QStringLiteral("select exists (select 1 from movpro where data >= ?)"), {dataIni}).toBool();
}

}

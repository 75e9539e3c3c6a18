#include "reports/stock/ListaZero.h"

#include "platform/Sql.h"
#include "stock/Stock.h"

namespace RelStock {

Consulta consultaZero(const SelecaoZero& s)
{
    Consulta c;
    QString familia = QStringLiteral("1");
    if (!s.todasFamilias) {
        familia = QStringLiteral("coalesce(p.familia, '') = ?");
        c.binds << s.familia;
    }
    const QString origem = StockProdutos(s.armazemO.trimmed().isEmpty() ? QString() : s.armazemO, c.binds);
    const QString destino = StockProdutos(s.armazemD.trimmed().isEmpty() ? QString() : s.armazemD, c.binds);
    const QString ordem = s.porNome
                              ? QStringLiteral("%1, p.codigo").arg(Sql::ordemAlfabetica(QStringLiteral("p.nome")))
                              : QStringLiteral("p.codigo");
    c.sql = QStringLiteral("select p.codigo as codigo, coalesce(p.nome, '') as nome, (%1) as daFamilia, "
                           "coalesce(o.stock, 0) as origem, coalesce(d.stock, 0) as destino from produto p "
                           "left join (%2) o on o.produto = p.codigo left join (%3) d on d.produto = p.codigo "
                           "order by %4")
                .arg(familia, origem, destino, ordem);
    return c;
}

}

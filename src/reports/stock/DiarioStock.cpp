#include "reports/stock/DiarioStock.h"

#include "platform/Sql.h"

namespace RelStock {

QStringList tiposEscolhidos(const SelecaoDiarioStock& s)
{
    QStringList out;
    for (const QString& t : s.tipos)
        if (!t.trimmed().isEmpty())
            out << t.trimmed();
    return out;
}

Consulta consultaDiarioStock(const SelecaoDiarioStock& s)
{
    Consulta c;
    QString onde = QStringLiteral("data >= ? and data <= ?");
    c.binds << s.dataIni << s.dataFim;
    if (!s.todosTipos) {
        const QStringList tipos = tiposEscolhidos(s);
        QStringList marcas;
        for (const QString& t : tipos) {
            marcas << QStringLiteral("?");
            c.binds << t;
        }
        // a filter on the range's lines, which come in the journal's order:
        // matched through an index of the type, the server would read them
        // in another order and sort the whole range again
        onde += QStringLiteral(" and %1 in (%2)")
                    .arg(Sql::semCaixa(QStringLiteral("coalesce(tipo, '')")), marcas.join(QStringLiteral(", ")));
    }
    if (s.parceiro == SelecaoDiarioStock::Parceiro::Cliente) {
        onde += QStringLiteral(" and cliente = ?");
        c.binds << s.cliente.trimmed();
    } else if (s.parceiro == SelecaoDiarioStock::Parceiro::Fornecedor) {
        onde += QStringLiteral(" and fornecedor = ?");
        c.binds << s.fornecedor.trimmed();
    }
    // only the column the journal prints: every field more is copied and read back for each line
    const QString coluna = !s.valores      ? QStringLiteral("coalesce(quant, 0) as quant")
                           : s.precoCusto ? QStringLiteral("coalesce(totalcusto, 0) as valor")
                                          : QStringLiteral("coalesce(totalnormal, 0) as valor");
    c.sql = QStringLiteral("select data, tipo, numero, produto, nomep, %1, armazem from %2 where %3 "
                           "order by data, tipo, numero, %4")
                .arg(coluna,
                     // the range is read in the journal's order, whatever the type filter
                     Sql::pelaChave(QStringLiteral("movpro"), QStringLiteral("MovPro_D_t_n")), onde, Sql::idLinha());
    return c;
}

bool ProdutoNoGrupo(const QStringList& grupo, const QString& produto)
{
    for (const QString& linha : grupo)
        if (linha.trimmed() == produto)
            return true;
    return false;
}

bool tomaLinha(const SelecaoDiarioStock& s, const QString& produto)
{
    switch (s.regraGrupo) {
    case SelecaoDiarioStock::Grupo::Todos:
        return true;
    case SelecaoDiarioStock::Grupo::TodosMenosGrupo:
        return !ProdutoNoGrupo(s.grupo, produto);
    case SelecaoDiarioStock::Grupo::SoGrupo:
        return ProdutoNoGrupo(s.grupo, produto);
    }
    return true;
}

}

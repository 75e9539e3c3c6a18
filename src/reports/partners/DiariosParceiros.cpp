/*
 * Turns a journal's selection into one parameterised select and adds up the amounts of its lines.
 * What differs between customers and suppliers sits in two fixed descriptions, and the other
 * functions read the table, the partner field, the "VB" rule and the rounding from there. The
 * query builder only composes text and values; running it is left to the caller, who has to look
 * at semTipos first. The select carries no "VB" condition of its own, so a customer result can
 * still hold such documents.
 */
#include "reports/partners/DiariosParceiros.h"

#include "common/Arredondamento.h"
#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sql.h"

namespace RelParceiros {

// Both descriptions are built once, on first use, and live until the program ends, so callers may
// keep the reference. A value other than Cliente gets the supplier's.
const DescricaoDiario& descricaoDiario(Parceiro p)
{
    static const DescricaoDiario cliente{QStringLiteral("WDiaCli"),
                                         QStringLiteral("Diario de Movimentos de Clientes"),
                                         QStringLiteral("movcli"),
                                         QStringLiteral("cliente"),
                                         QStringLiteral("Diário de Movimentos de Clientes"),
                                         43,
                                         QStringLiteral("Cliente"),
                                         QStringLiteral("CL"),
                                         TipoCodigo::Cliente,
                                         true,
                                         true};
    static const DescricaoDiario fornecedor{QStringLiteral("WDiaFor"),
                                            QStringLiteral("Diário de Movimentos de Fornecedores"),
                                            QStringLiteral("movfor"),
                                            QStringLiteral("fornecedor"),
                                            QStringLiteral("Diário de Movimentos de Fornecedores"),
                                            38,
                                            QStringLiteral("Fornec."),
                                            QStringLiteral("FO"),
                                            TipoCodigo::Fornecedor,
                                            false,
                                            false};
    return p == Parceiro::Cliente ? cliente : fornecedor;
}

int caixaVB(Parceiro p, const QStringList& tipos)
{
    if (!descricaoDiario(p).semVB)
        return -1;
    // The result is an index into the list as passed, blanks counted: "FT", "", " VB " gives 2.
    for (int i = 0; i < tipos.size(); ++i)
        if (tipos[i].trimmed() == QLatin1String("VB"))
            return i;
    return -1;
}

ConsultaDiario consultaDiario(Parceiro p, const SelecaoDiario& s)
{
    const DescricaoDiario& d = descricaoDiario(p);
    ConsultaDiario c;
    QStringList tipos;
    if (!s.todosTipos) {
        for (const QString& t : s.tipos)
            if (!t.trimmed().isEmpty())
                tipos << t.trimmed();
        // Types were asked for but none remains after trimming. Returning here leaves sql and
        // binds empty, and keeps the query from running without a type condition, which would list
        // every type.
        if (tipos.isEmpty()) {
            c.semTipos = true;
            return c;
        }
    }
    const QString data = Sql::nome(QStringLiteral("data"));
    const QString ini = FormataDataBD(s.dataIni);
    const QString fim = FormataDataBD(s.dataFim);
    QString onde = QStringLiteral("%1 >= ? and %1 <= ?").arg(data);
    // Values are bound by position, so they must be appended in the order their marks enter the
    // text: start, end, partner code, types. A new condition has to add its mark and its value at
    // the same point.
    c.binds << ini << fim;
    if (ini.isEmpty() || fim.isEmpty())
        onde += QStringLiteral(" and 0 = 1");  // a blank date box matches no document
    if (!s.todos) {
        onde += QStringLiteral(" and %1 = ?").arg(Sql::nome(d.campoParceiro));
        c.binds << s.codigo.trimmed();
    }
    if (!tipos.isEmpty()) {
        QStringList marcas;
        for (const QString& t : tipos) {
            marcas << QStringLiteral("?");
            c.binds << t;
        }
        onde += QStringLiteral(" and %1 in (%2)").arg(Sql::nome(QStringLiteral("tipo")), marcas.join(QStringLiteral(", ")));
    }
    // The first arg() call fills %1 to %9 together and leaves %10 for the second, which puts the
    // condition in last.
    c.sql = QStringLiteral("select %1 as data, %2 as parceiro, %3 as tipo, %4 as numero, %5 as valor, "
                           "%6 as descontov, %7 as totaliva, %8 as totaldoc from %9 where %10 order by %1, %3, %4")
                .arg(data, Sql::nome(d.campoParceiro), Sql::nome(QStringLiteral("tipo")),
                     Sql::nome(QStringLiteral("numero")), Sql::nome(QStringLiteral("valor")),
                     Sql::nome(QStringLiteral("descontov")), Sql::nome(QStringLiteral("totaliva")),
                     Sql::nome(QStringLiteral("totaldoc")), Sql::nome(d.tabela))
                .arg(onde);
    return c;
}

ValoresDiario SomasDiario::acumula(const ValoresDiario& v)
{
    ValoresDiario r = v;
    // Rounding comes before the sums, so the grand totals add up the very amounts the lines print.
    // Each of the four is rounded on its own; the total is not worked out again from the others.
    if (m_arredonda) {
        r.valor = Arredonda(v.valor, 2, 0);
        r.desconto = Arredonda(v.desconto, 2, 0);
        r.iva = Arredonda(v.iva, 2, 0);
        r.total = Arredonda(v.total, 2, 0);
    }
    m_somas.valor += r.valor;
    m_somas.desconto += r.desconto;
    m_somas.iva += r.iva;
    m_somas.total += r.total;
    return r;
}

}

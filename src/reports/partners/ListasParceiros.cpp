/*
 * Describes the customer and supplier partner tables and builds, from the selection a window
 * holds, one query with its bound values in matching order. The description gives both
 * consultaLista and tabelaVazia the table they read, so a partner kind is told apart in one place.
 * Nothing but tabelaVazia touches the database here: consultaLista returns text and binds for its
 * caller to run.
 */
#include "reports/partners/ListasParceiros.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QStringList>

namespace RelParceiros {

const DescricaoLista& descricaoLista(Parceiro p)
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // returned reference.
    static const DescricaoLista cliente{QStringLiteral("clientes"), QStringLiteral("Listagem de Clientes"),
                                        QStringLiteral("Não existem Clientes "), TipoCodigo::Cliente,
                                        TipoCodigo::FamiliaCliente};
    static const DescricaoLista fornecedor{QStringLiteral("fornecedor"), QStringLiteral("Listagem de Fornecedores"),
                                           QStringLiteral("Não existem Fornecedores "), TipoCodigo::Fornecedor,
                                           TipoCodigo::FamiliaFornecedor};
    return p == Parceiro::Cliente ? cliente : fornecedor;
}

ConsultaLista consultaLista(Parceiro p, const SelecaoLista& s)
{
    const QString codigo = Sql::nome(QStringLiteral("CODIGO"));
    const QString nome = Sql::nome(QStringLiteral("NOME"));
    const QString familia = Sql::nome(QStringLiteral("FAMILIA"));
    const QString situacao = Sql::nome(QStringLiteral("SITUACAO"));
    const QString codpost = Sql::nome(QStringLiteral("CODPOST"));

    ConsultaLista c;
    // Conditions and binds grow together: each branch that adds a condition adds its values in the
    // order of its question marks. Moving one without the other would bind values to the wrong
    // criterion.
    QStringList onde;
    if (!s.todasFamilias) {
        onde << QStringLiteral("(%1 = ? or %1 is null)").arg(familia);
        c.binds << s.familia;
    }
    if (!s.todosCodigos) {
        // trim() gives a plain text: compared character by character
        onde << QStringLiteral("trim(%1) >= ? and trim(%1) <= ?").arg(codigo);
        // The bounds are compared as text, so a range from "1" to "2" also keeps "10".
        c.binds << s.codigoIni.trimmed() << s.codigoFim.trimmed();
    }
    if (!s.todasSituacoes) {
        onde << QStringLiteral("(trim(%1) = ? or %1 is null)").arg(situacao);
        c.binds << s.situacao.trimmed();
    }
    if (!s.todosPostais) {
        onde << QStringLiteral("%1 is not null and trim(%1) = ?").arg(codpost);
        c.binds << s.codPostal.trimmed();
    }
    // The order of names, as the search lists them (the name index's order).
    const QString ordem = s.porNome ? QStringLiteral("%1, %2").arg(Sql::ordemAlfabetica(nome), codigo) : codigo;
    c.sql = QStringLiteral("select %1 as codigo, %2 as nome, %3 as Telefone_1 from %4%5 order by %6")
                .arg(codigo, nome, Sql::nome(QStringLiteral("TELEFONE_1")), Sql::nome(descricaoLista(p).tabela),
                     onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde.join(QStringLiteral(" and ")),
                     ordem);
    return c;
}

bool tabelaVazia(Parceiro p)
{
    // The exists query gives one row whatever the table holds, so an empty table reads as false
    // rather than as no result.
    return !db().scalar(QStringLiteral("select exists (select 1 from %1)").arg(Sql::nome(descricaoLista(p).tabela)))
                .toBool();
}

}

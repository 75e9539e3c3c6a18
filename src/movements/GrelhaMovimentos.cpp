/*
 * Describes the movement grids of customers, suppliers and products, builds their queries and
 * deletes their rows. A GrelhaMov holds the table, its columns and the field naming the party;
 * ConsultaGrelha turns it into a select, CondicoesPesquisa adds the filter's conditions with their
 * values, and OrdemGrelha gives the closing order. Account rows are deleted alone, whereas a stock
 * row has its effect on stock adjusted in the same transaction.
 */
#include "movements/GrelhaMovimentos.h"

#include "common/Formatos.h"
#include "movements/Consultas.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/Stock.h"

#include <QSqlQuery>

#include <QStringList>

namespace Movimentos {

namespace {
// A text column as wide as `amostra`.
ColunaMov texto(const char* titulo, const char* campo, const QString& amostra)
{
    // A null `campo` means the title is also the field name, as with "Cliente"; "Utiliz" needs its
    // own because it reads `Utilizador`.
    return {QString::fromUtf8(titulo), QString::fromUtf8(campo ? campo : titulo), FormatoColuna::Texto, amostra};
}
ColunaMov data()
{
    return {QStringLiteral("Data"), QStringLiteral("Data"), FormatoColuna::Data, QStringLiteral("00-00-0000")};
}
// An amount in the format `formato`, "#,###,##0.00" and the like, its sign too.
ColunaMov montante(const char* titulo, const char* campo, const char* formato)
{
    return {QString::fromUtf8(titulo), QString::fromUtf8(campo ? campo : titulo), FormatoColuna::Montante,
            amostraFormato(QString::fromLatin1(formato), true)};
}
const QString AmostraParte = QStringLiteral("00000000");
const QString AmostraTipo = QStringLiteral("NNN");
const QString AmostraNumero = QStringLiteral("0000000000");
const QString AmostraUtilizador = QStringLiteral("00");
}

const GrelhaMov& grelhaMovcli()
{
    // Built at the first call and shared afterwards, so callers hold a reference that stays valid.
    static const GrelhaMov g{QStringLiteral("movcli"),
                             {texto("Cliente", nullptr, AmostraParte), data(), texto("Tipo", nullptr, AmostraTipo),
                              texto("Numero", nullptr, AmostraNumero), texto("Obs", nullptr, QString()),
                              montante("TotalDoc", nullptr, "##,###,##0.00"),
                              texto("Utiliz", "Utilizador", AmostraUtilizador),
                              texto("DataHora", nullptr, QStringLiteral("0000-00-00 00:00:00"))},
                             QStringLiteral("cliente")};
    return g;
}

const GrelhaMov& grelhaMovfor()
{
    static const GrelhaMov g{QStringLiteral("movfor"),
                             {texto("Fornecedor", nullptr, AmostraParte), data(), texto("Tipo", nullptr, AmostraTipo),
                              texto("Numero", nullptr, AmostraNumero), texto("Obs", nullptr, QString()),
                              montante("TotalDoc", nullptr, "##,###,##0.00")},
                             QStringLiteral("fornecedor")};
    return g;
}

const GrelhaMov& grelhaMovpro()
{
    static const GrelhaMov g{QStringLiteral("movpro"),
                             {texto("Produto", nullptr, QString(15, QLatin1Char('0'))),
                              texto("Arm", "Armazem", QStringLiteral("NNN")), data(),
                              texto("Tipo", nullptr, AmostraTipo), texto("Numero", nullptr, AmostraNumero),
                              montante("P.Custo", "PCusto", "#,###,##0.00"), montante("Punit", nullptr, "#,###,##0.00"),
                              montante("Quant", nullptr, "#,##0.00"), montante("Total", "TotalNormal", "#,###,##0.00"),
                              texto("Utiliz 1", "Utilizador", AmostraUtilizador),
                              texto("Utiliz 2", "Utilizador2", AmostraUtilizador)},
                             QStringLiteral("produto")};
    return g;
}

// Fields come in column order with `record` last, so its position equals the number of columns: 8
// for movcli, whose columns are 0 to 7.
QString ConsultaGrelha(const GrelhaMov& g, const QStringList& condicoes)
{
    QStringList campos;
    for (const ColunaMov& c : g.colunas)
        campos << Sql::nome(c.campo);
    campos << Sql::nome(QStringLiteral("record"));
    // The condition on `record` gives the others something to follow, so they can be joined with "
    // and " whether there are none or several.
    QString sql = QStringLiteral("select %1 from %2 where %3 > 0")
                      .arg(campos.join(QStringLiteral(", ")), Sql::nomeVerificado(g.tabela),
                           Sql::nome(QStringLiteral("record")));
    for (const QString& c : condicoes)
        sql += QStringLiteral(" and ") + c;
    return sql;
}

QString OrdemGrelha() { return QStringLiteral("order by data, tipo, numero"); }

// Appends to both lists without clearing them. Condition and value are added together, since the
// placeholders are filled by position: a type and a number without a party give two conditions,
// tipo then numero, and their two values in that order.
void CondicoesPesquisa(const GrelhaMov& g, const FiltroMov& f, QStringList* condicoes, QVariantList* valores)
{
    auto condicao = [&](const QString& campo, const QString& valor) {
        *condicoes << Sql::nome(campo) + QStringLiteral(" = ?");
        *valores << valor;
    };
    if (!f.todosTipos)
        condicao(QStringLiteral("tipo"), f.tipo);
    if (!f.todasPartes)
        condicao(g.campoParte, f.parte);
    if (f.umNumero)
        condicao(QStringLiteral("numero"), f.numero);
}

void EliminaMovConta(const QString& tabela, qint64 record)
{
    Transaction tr;
    // No row deleted means the record has already gone; the exception leaves before the commit.
    if (db().execCount(QStringLiteral("delete from %1 where record = ?").arg(Sql::nomeVerificado(tabela)), {record})
        == 0)
        throw registoEliminado();
    tr.commit();
}

// Returns an empty text when the row was deleted, or the refusal to show; a row already gone is
// thrown.
QString EliminaMovStock(qint64 record)
{
    Transaction tr;
    QSqlQuery q = db().exec(
        QStringLiteral("select tipo, quant, armazem, produto, afecta from movpro where record = ?"), {record});
    if (!db().next(q))
        throw registoEliminado();
    const QString tipo = q.value(0).toString();
    const double quant = q.value(1).toDouble();
    const QString armazem = q.value(2).toString();
    const QString produto = q.value(3).toString();
    const QString afecta = q.value(4).toString();
    // Lets go of the finished select before further statements run in the transaction.
    q = QSqlQuery();
    const std::optional<TipoMovimento> t = ProcuraTipo(tipo);
    // A type that no longer exists does not block the deletion; an existing one of a module other
    // than "ST" does, and nothing has been changed by then.
    if (t && t->modulo != QLatin1String("ST"))
        return QStringLiteral("Este Tipo de Movimento não pertence a Este Módulo.\nImpossivel Eliminar !");
    // Uses the effect code stored in the row, not the one its type has now. Stock and row change
    // under one commit, so neither is kept without the other.
    ActualizaStock(quant, Currency(), Currency(), armazem, produto, afecta, QStringLiteral("S"), QString());
    db().exec(QStringLiteral("delete from movpro where record = ?"), {record});
    tr.commit();
    return {};
}

}

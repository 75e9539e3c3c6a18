/*
 * Works out which documents of a customer or supplier are still open once the partner's credits
 * are set against them. descricaoAntiguidade supplies the table, fields and effects that differ
 * between the two ledgers, and the two query builders use them. A run reads the credits into a
 * map, then passes each partner's credit to AtribuicaoCredito::parceiro and its documents, in
 * query order, to examina. The object carries the remaining credit from one document to the next,
 * so the order decides which ones stay open.
 */
#include "reports/partners/AntiguidadeSaldos.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QDate>

namespace RelParceiros {

const DescricaoAntiguidade& descricaoAntiguidade(Parceiro p)
{
    static const DescricaoAntiguidade clientes{QStringLiteral("movcli"), QStringLiteral("cliente"),
                                               QStringLiteral("clientes"), QStringLiteral("D+"), QStringLiteral("C+")};
    static const DescricaoAntiguidade fornecedores{QStringLiteral("movfor"), QStringLiteral("fornecedor"),
                                                   QStringLiteral("fornecedor"), QStringLiteral("C+"),
                                                   QStringLiteral("D+")};
    return p == Parceiro::Cliente ? clientes : fornecedores;
}

namespace {
QString m(const QString& campo) { return QStringLiteral("m.") + Sql::nome(campo); }
}

Consulta consultaCreditos(Parceiro p, const SelecaoAntiguidade& s)
{
    const DescricaoAntiguidade& d = descricaoAntiguidade(p);
    Consulta c;
    // The sum needs no date condition: the reference date in s is not used here, so later credits
    // count too.
    c.sql = QStringLiteral("select %1 as parceiro, sum(coalesce(%2, 0)) as credito from %3 m where %4 = ?")
                .arg(m(d.campoParceiro), m(QStringLiteral("TotalDoc")), Sql::nome(d.tabela), m(QStringLiteral("Afecta")));
    c.binds << d.credito;
    if (!s.todos) {
        c.sql += QStringLiteral(" and %1 = ?").arg(m(d.campoParceiro));
        c.binds << s.codigo;
    }
    c.sql += QStringLiteral(" group by %1").arg(m(d.campoParceiro));
    return c;
}

Consulta consultaDocumentos(Parceiro p, const SelecaoAntiguidade& s)
{
    const DescricaoAntiguidade& d = descricaoAntiguidade(p);
    Consulta c;
    // The first arg call fills %1 to %9 and the second fills the places left, %10 and %11. The
    // binds must follow the question marks: the effect first, then the partner's code if one is
    // selected.
    c.sql = QStringLiteral("select %1 as parceiro, %2 as data, %3 as datavenc, %4 as tipo, %5 as numero, "
                           "%6 as totaldoc, p.%7 as nome from %8 m inner join %9 p on p.%10 = %1 where %11 = ?")
                .arg(m(d.campoParceiro), m(QStringLiteral("Data")), m(QStringLiteral("DataVenc")),
                     m(QStringLiteral("Tipo")), m(QStringLiteral("Numero")), m(QStringLiteral("TotalDoc")),
                     Sql::nome(QStringLiteral("nome")), Sql::nome(d.tabela), Sql::nome(d.tabelaParceiro))
                .arg(Sql::nome(QStringLiteral("codigo")), m(QStringLiteral("Afecta")));
    c.binds << d.debito;
    if (!s.todos) {
        c.sql += QStringLiteral(" and %1 = ?").arg(m(d.campoParceiro));
        c.binds << s.codigo;
    }
    c.sql += QStringLiteral(" order by %1, %2, %3, %4")
                 .arg(m(d.campoParceiro), m(QStringLiteral("Data")), m(QStringLiteral("Tipo")),
                      m(QStringLiteral("Numero")));
    return c;
}

QHash<QString, Currency> creditosParceiros(Parceiro p, const SelecaoAntiguidade& s)
{
    const Consulta c = consultaCreditos(p, s);
    QSqlQuery q = db().exec(c.sql, c.binds);
    QHash<QString, Currency> creditos;
    // The query groups by partner, so a partner without credit documents has no entry in the map.
    while (db().next(q))
        creditos.insert(q.value(0).toString(), Currency::fromDb(q.value(1)));
    return creditos;
}

Currency toleranciaFornecedor(Currency total)
{
    const int64_t fraccao = total.raw() % Currency::Scale;
    if (fraccao == 0)
        return total;
    // one significant decimal digit: the next whole number; two to four: the whole part
    const Currency inteiro = Currency::fromInt(total.wholePart());
    // With a total of 12.50 the result is 13, with 12.55 it is 12; 12.00 has already returned
    // unchanged.
    return fraccao % (Currency::Scale / 10) == 0 ? inteiro + Currency::fromInt(1) : inteiro;
}

bool documentoLiquidado(Parceiro p, Currency credito, Currency total)
{
    if (credito >= total)
        return true;
    // the tolerance settles an invoice against a payment, never against none
    return p == Parceiro::Fornecedor && credito > Currency() && credito >= toleranciaFornecedor(total);
}

namespace {
QDate dataBD(const QString& texto) { return DataGuardada(texto); }
}

std::optional<qint64> diasVencido(const QString& dataVenc, const QDate& referencia)
{
    const QDate venc = dataBD(dataVenc);
    if (!venc.isValid() || !referencia.isValid())
        return std::nullopt;
    return venc.daysTo(referencia);
}

QString diasVencido(const QString& dataVenc, const QString& referencia)
{
    const std::optional<qint64> dias = diasVencido(dataVenc, dataBD(referencia));
    return dias ? QString::number(*dias) : QString();
}

void AtribuicaoCredito::parceiro(Currency credito)
{
    // Must run before a partner's first document, or the credit and open total of the previous
    // partner would carry over.
    m_credito = credito;
    m_aberto = Currency();
}

AtribuicaoCredito::Documento AtribuicaoCredito::examina(const QString& dataVenc, Currency total)
{
    Documento r;
    // compared as stored text: an empty due date comes before any date
    if (dataVenc > m_referencia)
        return r;
    if (documentoLiquidado(m_p, m_credito, total)) {
        // A supplier's credit can go below zero here: 12.00 settles 12.55 and leaves -0.55, so the
        // next due document of a positive total is open in full.
        m_credito -= total;
        r.estado = Estado::Liquidado;
        return r;
    }
    r.estado = Estado::Aberto;
    // A credit of 30 against a total of 100 leaves 70 open and no credit for the documents after
    // it.
    if (m_credito > Currency()) {
        r.aberto = total - m_credito;
        m_credito = Currency();
    } else {
        r.aberto = total;
    }
    m_aberto += r.aberto;
    return r;
}

}

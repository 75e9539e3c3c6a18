/*
 * Works out what was sold on a date and moves those quantities from one warehouse to another. A
 * query sums the customer sales of each product beside its stocks, a small rule caps each quantity
 * at what the origin holds, and the transfer then writes a pair of movement lines a product with
 * their stock postings. Checks, reading and writing share one transaction, and the outcome goes
 * back as a state that is turned into text separately.
 */
#include "reports/stock/VendasDia.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "stock/Stock.h"

#include <QStringList>

namespace RelStock {

MovimentosDia movimentosDia(const QString& dataBD)
{
    // One query tells the three cases apart. Asked for 2024-03-10, a null means nothing on that
    // date or later, 2024-03-12 means movements only after it, and 2024-03-10 itself means there
    // are some. Earlier movements play no part.
    const QVariant primeira = db().scalar(QStringLiteral("select min(data) from movpro where data >= ?"), {dataBD});
    if (primeira.isNull())
        return MovimentosDia::Nenhum;
    // Compared as texts, which follows the calendar because the year comes first, then month and
    // day.
    return primeira.toString() > dataBD ? MovimentosDia::NaoNestaData : MovimentosDia::Existem;
}

QString textoMovimentosDia(MovimentosDia m)
{
    switch (m) {
    case MovimentosDia::Nenhum:
        return QStringLiteral("Não existem Movimentos ");
    case MovimentosDia::NaoNestaData:
        return QStringLiteral("Não existem Movimentos nesta Data");
    case MovimentosDia::Existem:
        break;
    }
    return {};
}

Consulta consultaVendasDia(const QString& dataBD, const QString& armazemO, const QString& armazemD)
{
    Consulta c;
    // The date's lines come through the (data, produto) index, summed a
    // product at a time in its order; the name is that of the product's
    // first line of the date. The product's record (one a code) is looked up
    // once a product sold, not matched against every line of the day.
    const QString vendidos =
        QStringLiteral("select g.produto as produto, g.nomep as nomep, g.quant as quant, "
                       "coalesce(p.prec_medio, 0) as pcusto from (select m.produto as produto, "
                       "(select n.nomep from movpro n where n.data = ? and n.produto = m.produto "
                       "order by n.%1 limit 1) as nomep, %2 as quant "
                       "from movpro m where m.data = ? group by m.produto) g "
                       "left join produto p on p.codigo = g.produto "
                       "where coalesce(p.envelope, 0) = 0 and coalesce(p.servico, 0) = 0")
            .arg(Sql::idLinha(), Sql::arredonda(QStringLiteral("coalesce(sum(case when %1 <> '' then m.quant end), 0)")
                                               .arg(Sql::comCaixa(QStringLiteral("trim(coalesce(m.cliente, ''))"))),
                                8));
    // The date is bound twice, for the name subquery and for the day's lines; both come before the
    // stock joins in the text, so before their binds too.
    c.binds << dataBD << dataBD;
    QStringList colunas, juncoes;
    int n = 0;
    for (const QString& armazem : {armazemO, armazemD}) {
        const QString alias = QStringLiteral("s%1").arg(++n);
        const QString nome = n == 1 ? QStringLiteral("origem") : QStringLiteral("destino");
        // A blank warehouse here means no stock at all: a constant 0 column, with no join and no
        // binds. The column must still be there, since the rows are read by position.
        if (armazem.trimmed().isEmpty()) {
            colunas << QStringLiteral("0 as ") + nome;
            continue;
        }
        colunas << QStringLiteral("coalesce(%1.stock, 0) as %2").arg(alias, nome);
        juncoes << QStringLiteral("left join (%1) %2 on %2.produto = v.produto")
                       .arg(StockProdutos(armazem, c.binds), alias);
    }
    c.sql = QStringLiteral("select v.produto as produto, v.nomep as nomep, v.quant as quant, v.pcusto as pcusto, "
                           "%1 from (%2) v %3 order by v.produto")
                .arg(colunas.join(QStringLiteral(", ")), vendidos, juncoes.join(QLatin1Char(' ')));
    return c;
}

QList<VendaDia> vendasDia(const QString& dataBD, const QString& armazemO)
{
    // The destination is left blank because its stock has no say in the quantity; this spares a
    // join, and the sixth column is not read.
    const Consulta c = consultaVendasDia(dataBD, armazemO, QString());
    QList<VendaDia> out;
    QSqlQuery q = db().exec(c.sql, c.binds);
    while (db().next(q))
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                    Currency::fromDb(q.value(3)), q.value(4).toDouble()});
    return out;
}

// Sold 5 with 3 in stock moves 3; sold 2 with 3 in stock moves 2. A stock of 0 or below moves
// nothing, nor does a sold sum made negative by returns.
double quantidadeAMover(double vendida, double stock)
{
    if (stock <= 0 || vendida <= 0)
        return 0;
    return vendida > stock ? stock : vendida;
}

namespace {
// The refill's lines, gathered to be written together, in their order: the
// movement lines, then their stock postings.
class LinhasReposicao {
public:
    LinhasReposicao(const QString& dataBD, const QString& numero, const QString& agora)
        : m_data(dataBD), m_numero(numero), m_agora(agora), m_colunas(Campos.size())
    {
    }

    void acrescenta(const VendaDia& v, double quant, const QString& tipo, const QString& armazem,
                    const QString& afecta)
    {
        // Same order and same number as Campos, since the loop below pairs them by index: a field
        // added to one must be added to the other at the same place.
        const QVariant valores[] = {v.produto, v.nomep, m_data, tipo, m_numero, quant, armazem, afecta,
                                    v.pcusto.toDb(), v.pcusto.toDouble() * quant, sessao().UtilizadorMov, m_agora};
        for (qsizetype i = 0; i < m_colunas.size(); ++i)
            m_colunas[i] << valores[i];
        // The quantity stays positive for both sides of the transfer; the direction is carried by
        // afecta.
        LancamentoStock l;
        l.quant = quant;
        l.armazem = armazem;
        l.produto = v.produto;
        l.afecta = afecta;
        m_stock << l;
    }

    // Writes two tables' worth of changes without a transaction of its own, so it has to run
    // within the caller's, or a failure in the postings would leave movement lines without their
    // stock.
    void grava()
    {
        Escrita::insereLinhas(db(), QStringLiteral("movpro"), Campos, m_colunas);
        ActualizaStock(m_stock);
    }

private:
    // Declared before m_colunas on purpose: members are initialised in the order of declaration,
    // and the constructor sizes m_colunas from this list.
    const QStringList Campos{QStringLiteral("produto"),  QStringLiteral("nomep"),      QStringLiteral("data"),
                             QStringLiteral("tipo"),     QStringLiteral("numero"),     QStringLiteral("quant"),
                             QStringLiteral("armazem"),  QStringLiteral("afecta"),     QStringLiteral("pcusto"),
                             QStringLiteral("totalcusto"), QStringLiteral("utilizador"), QStringLiteral("datahora")};
    QString m_data, m_numero, m_agora;
    QList<QVariantList> m_colunas;
    QList<LancamentoStock> m_stock;
};
}

Reposicao TransfereVendas(const QString& dataBD, const QString& armazemO, const QString& armazemD)
{
    using Estado = Reposicao::Estado;
    // Inside the write turn: a station refilling the same date now is waited
    // for, and its refill is then seen here.
    Transaction tx;
    // The TP+ lines written below carry this same date, so they are themselves the mark that the
    // refill was done; no separate flag is kept.
    if (db().scalar(QStringLiteral("select exists (select 1 from movpro where data = ? and tipo = 'TP+')"), {dataBD})
            .toBool())
        return {Estado::JaFeita, {}};
    switch (movimentosDia(dataBD)) {
    case MovimentosDia::Nenhum:
        return {Estado::SemMovimentos, {}};
    case MovimentosDia::NaoNestaData:
        return {Estado::SemMovimentosNaData, {}};
    case MovimentosDia::Existem:
        break;
    }
    // The walk is read whole before the first line is written.
    QList<std::pair<VendaDia, double>> mover;
    // A blank origin warehouse gives every product a stock of 0, so nothing is gathered and the
    // result is NadaATransferir.
    for (const VendaDia& v : vendasDia(dataBD, armazemO)) {
        const double m = quantidadeAMover(v.quant, v.origem);
        if (m > 0)
            mover.append({v, m});
    }
    if (mover.isEmpty())
        return {Estado::NadaATransferir, {}};
    // Asked for after the last early return, so a number is sought only when there are lines to
    // carry it.
    const QString numero = NumeroDocumento(QStringLiteral("TP+"), QStringLiteral("movpro"));
    const QString agora = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    LinhasReposicao linhas(dataBD, numero, agora);
    // Each product gives two lines under the same number: sold 5 with 3 in the origin, TP+ enters
    // 3 in armazemD and TP- takes 3 out of armazemO.
    for (const auto& [v, m] : mover) {
        linhas.acrescenta(v, m, QStringLiteral("TP+"), armazemD, QStringLiteral("E+"));
        linhas.acrescenta(v, m, QStringLiteral("TP-"), armazemO, QStringLiteral("S+"));
    }
    linhas.grava();
    // Nothing is confirmed until the lines and their postings are both through; an error thrown
    // earlier skips this and reaches the caller.
    tx.commit();
    return {Estado::Feita, numero};
}

// The two states without movements borrow the texts of textoMovimentosDia, so the wording is the
// same wherever the date is checked.
QString textoReposicao(const Reposicao& r)
{
    using Estado = Reposicao::Estado;
    switch (r.estado) {
    case Estado::Feita:
        return QStringLiteral("Transferência Efectuada com Sucesso !  (") + r.numero + QLatin1Char(')');
    case Estado::JaFeita:
        return QStringLiteral("Já existe uma transferência efectuada nesta data. Impossivel Continuar");
    case Estado::SemMovimentos:
        return textoMovimentosDia(MovimentosDia::Nenhum);
    case Estado::SemMovimentosNaData:
        return textoMovimentosDia(MovimentosDia::NaoNestaData);
    case Estado::NadaATransferir:
        return QStringLiteral("Não existem Produtos a Transferir nesta Data");
    }
    return {};
}

}

#include "maintenance/StockZero.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"
#include "stock/Stock.h"

#include <QRegularExpression>

namespace StockZero {

namespace {
const QString Armazem1 = QStringLiteral("001");
const QString Armazem2 = QStringLiteral("002");

// The stock of one warehouse as StockProduto gives it: the trimmed warehouse
// compared without regard to case, the difference to eight places.
QString stockEm(const char* alias)
{
    return Sql::arredonda(
        QStringLiteral("coalesce(sum(case when %1 = trim(?) then a.qea end), 0) - "
                       "coalesce(sum(case when %1 = trim(?) then a.qsa end), 0)")
            .arg(Sql::semCaixa(QStringLiteral("trim(a.armazem)"))),
        8) + QStringLiteral(" as ") + QLatin1String(alias);
}
}

void CarregaStocks(bool soNegativos, const std::function<void(const LinhaStock&)>& linha,
                   const std::function<void(int percentagem)>& progresso)
{
    const qint64 total = db().scalar(QStringLiteral("select count(*) from produto")).toLongLong();
    if (total == 0)
        return;
    const QString sql = QStringLiteral("select p.codigo, p.nome, %1, %2 from produto p left join proacu a on a.produto = p.codigo "
                                       "group by p.codigo, p.nome order by %3, p.codigo")
                            .arg(stockEm("e1"), stockEm("e2"), Sql::ordemAlfabetica(QStringLiteral("p.nome")));
    QSqlQuery q = db().exec(sql, {Armazem1, Armazem1, Armazem2, Armazem2});
    qint64 lidos = 0;
    int dito = 0;
    while (db().next(q)) {
        ++lidos;
        const LinhaStock l{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
        if (!soNegativos || l.exi1 < 0 || l.exi2 < 0)
            linha(l);
        const int percentagem = int(qMin<qint64>(100, lidos * 100 / total));
        if (progresso && percentagem != dito)
            progresso(dito = percentagem);
    }
}

QList<LinhaStock> CarregaStocks(bool soNegativos)
{
    QList<LinhaStock> out;
    CarregaStocks(soNegativos, [&](const LinhaStock& l) { out.append(l); });
    return out;
}

QString TextoStock(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

std::optional<double> LeQuantidade(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!numero.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

void AcertaStock(const QString& codigo, const QString& nome, double quant1, double quant2)
{
    Transaction tx;
    for (const auto& [armazem, quant] : {std::pair{Armazem1, quant1}, std::pair{Armazem2, quant2}}) {
        if (quant == 0)
            continue;
        const QString tipo = QStringLiteral("Z+");
        Escrita::insereLinha(db(), QStringLiteral("movpro"),
                             {{QStringLiteral("produto"), codigo},
                              {QStringLiteral("nomep"), nome},
                              {QStringLiteral("armazem"), armazem},
                              {QStringLiteral("data"), Relogio::hojeBD()},
                              {QStringLiteral("tipo"), tipo},
                              {QStringLiteral("numero"), NumeroDocumento(tipo, QStringLiteral("movpro"))},
                              {QStringLiteral("afecta"), QStringLiteral("E+")},
                              {QStringLiteral("quant"), quant}});
        ActualizaStock(quant, Currency(), Currency(), armazem, codigo, QStringLiteral("E+"), QString(),
                       QStringLiteral("S"));
    }
    tx.commit();
}

}

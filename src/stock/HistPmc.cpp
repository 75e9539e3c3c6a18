#include "stock/HistPmc.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <optional>

namespace {
// The supplier's value: looked up by the product's code (bound), or bound itself.
const QString FornecedorDoProduto = QStringLiteral("coalesce((select fornec_ext from produto where Codigo = ?), '')");

QString insereHist(const QString& fornecedor = FornecedorDoProduto)
{
    return QStringLiteral("insert into %1.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                          "numfact, destnum) values (?, %3, ?, ?, ?, %2, ?, ?, ?)")
        .arg(DbFiles::schemaName(DbFile::HistPmc), Sql::arredonda(QStringLiteral("?"), 4), fornecedor);
}

void registaUma(const QString& sql, const QVariantList& valores)
{
    // One statement on the program's connection: the row belongs to the
    // caller's transaction, with the sale it records; called alone, it takes
    // the station's turn like any other posting.
    std::optional<Transaction> propria;
    if (db().transactionDepth() == 0)
        propria.emplace();
    db().exec(sql, valores);
    if (propria)
        propria->commit();
}
}

void RegistaHistPmc(const QString& produto, double quant, const QString& tipoproduto, Currency pmc,
                    const QString& tipofact, const QString& numfact, const QString& data, qint64 destnum)
{
    registaUma(insereHist(), {produto, produto, quant, tipoproduto, data, pmc.toDb(), tipofact, numfact, destnum});
}

void RegistaHistPmc(const QString& produto, const QString& fornecedor, double quant, const QString& tipoproduto,
                    Currency pmc, const QString& tipofact, const QString& numfact, const QString& data,
                    qint64 destnum)
{
    registaUma(insereHist(QStringLiteral("?")),
               {produto, fornecedor, quant, tipoproduto, data, pmc.toDb(), tipofact, numfact, destnum});
}

void EliminaHistPmc(const QString& tipofact, const QString& numfact)
{
    db().exec(QStringLiteral("delete from %1.histpmc where tipofact = ? and numfact = ?")
                  .arg(DbFiles::schemaName(DbFile::HistPmc)),
              {tipofact, numfact});
}

void RegistaHistPmc(const QList<LinhaHistPmc>& linhas) { EscritaHistPmc().regista(linhas); }

namespace {
// Whether the engine's rounding to four places gives back the amount as it
// is: an amount of four places under 10^11 is printed exactly in the 15
// digits either engine rounds through. Checked on both engines for amounts
// of every size up to that.
bool arredondadoPeloMotor(Currency c)
{
    constexpr int64_t Limite = 1'000'000'000'000'000;  // 10^11 in units of 10^-4
    return c.raw() > -Limite && c.raw() < Limite;
}
}

void EscritaHistPmc::regista(const QList<LinhaHistPmc>& linhas)
{
    if (linhas.isEmpty())
        return;
    std::optional<Transaction> propria;
    if (db().transactionDepth() == 0)
        propria.emplace();
    // The rows of plain values go many a statement; one whose amount the
    // engine's rounding could change is written alone, rounded by the
    // engine. The rows keep their order.
    const QString simples = QStringLiteral("insert into %1.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, "
                                           "tipofact, numfact, destnum) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(DbFiles::schemaName(DbFile::HistPmc));
    QList<QVariantList> colunas(9);
    const auto despeja = [&] {
        if (!colunas[0].isEmpty())
            db().execLote(simples, colunas);
        for (QVariantList& c : colunas)
            c.clear();
    };
    for (const LinhaHistPmc& l : linhas) {
        auto f = m_fornecedores.constFind(l.produto);
        if (f == m_fornecedores.cend())
            f = m_fornecedores.insert(l.produto, db().scalar(QStringLiteral("select ") + FornecedorDoProduto, {l.produto}).toString());
        if (!arredondadoPeloMotor(l.pmc)) {
            despeja();
            RegistaHistPmc(l.produto, *f, l.quant, l.tipoproduto, l.pmc, l.tipofact, l.numfact, l.data, l.destnum);
            continue;
        }
        const QVariant valores[9] = {l.produto, *f, l.quant, l.tipoproduto, l.data, l.pmc.toDb(), l.tipofact,
                                     l.numfact, l.destnum};
        for (int i = 0; i < 9; ++i)
            colunas[i] << valores[i];
    }
    despeja();
    if (propria)
        propria->commit();
}

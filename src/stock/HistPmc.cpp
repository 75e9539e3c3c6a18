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

namespace {
// The rows [de, ate) of `linhas` through one statement: each with its
// `fornecedor` as given, or looked up by the statement.
void registaLote(const QList<LinhaHistPmc>& linhas, qsizetype de, qsizetype ate, bool procura)
{
    QList<QVariantList> colunas(9);
    for (qsizetype n = de; n < ate; ++n) {
        const LinhaHistPmc& l = linhas[n];
        const QVariant valores[9] = {l.produto, procura ? QVariant(l.produto) : QVariant(l.fornecedor), l.quant,
                                     l.tipoproduto, l.data, l.pmc.toDb(), l.tipofact, l.numfact, l.destnum};
        for (int i = 0; i < 9; ++i)
            colunas[i] << valores[i];
    }
    db().execLote(procura ? insereHist() : insereHist(QStringLiteral("?")), colunas);
}
}

void RegistaHistPmc(const QList<LinhaHistPmc>& linhas, FornecedorHist fornecedor)
{
    if (linhas.isEmpty())
        return;
    std::optional<Transaction> propria;
    if (db().transactionDepth() == 0)
        propria.emplace();
    // the rows in their order: a run of rows looked up, a run of rows given
    const auto procura = [&](qsizetype n) {
        return fornecedor == FornecedorHist::Procurado && linhas[n].fornecedor.isNull();
    };
    for (qsizetype de = 0; de < linhas.size();) {
        qsizetype ate = de + 1;
        while (ate < linhas.size() && procura(ate) == procura(de))
            ++ate;
        registaLote(linhas, de, ate, procura(de));
        de = ate;
    }
    if (propria)
        propria->commit();
}

FornecedoresHist::FornecedoresHist()
{
    // The codes are unique as the product file compares them: one stored
    // as the code asked for is the product the look-up would find.
    Leitor q(db(), QStringLiteral("select Codigo, fornec_ext from produto"));
    while (q.next())
        m_porCodigo.insert(q.texto(0), q.texto(1));
}

const QString& FornecedoresHist::operator()(const QString& produto)
{
    auto f = m_porCodigo.find(produto);
    if (f == m_porCodigo.end())
        f = m_porCodigo.insert(produto, db().scalar(QStringLiteral("select ") + FornecedorDoProduto, {produto}).toString());
    return *f;
}

#include "stock/HistPmc.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <algorithm>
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

void RegistaHistPmc(const QList<LinhaHistPmc>& linhas)
{
    if (linhas.isEmpty())
        return;
    QList<QVariantList> colunas(9);
    for (const LinhaHistPmc& l : linhas) {
        const QVariant valores[9] = {l.produto, l.fornecedor, l.quant, l.tipoproduto, l.data, l.pmc.toDb(), l.tipofact,
                                     l.numfact, l.destnum};
        for (int i = 0; i < 9; ++i)
            colunas[i] << valores[i];
    }
    std::optional<Transaction> propria;
    if (db().transactionDepth() == 0)
        propria.emplace();
    db().execLote(insereHist(QStringLiteral("?")), colunas);
    if (propria)
        propria->commit();
}

FornecedoresHist::FornecedoresHist()
{
    // The codes are unique as the product file compares them: one stored
    // as the code asked for is the product the look-up would find.
    std::vector<std::pair<QByteArray, quint32>> lidos;
    QHash<QString, quint32> nomes;
    {
        Leitor q(db(), QStringLiteral("select Codigo, fornec_ext from produto"));
        while (q.next()) {
            const QString f = q.texto(1);
            auto n = nomes.constFind(f);
            if (n == nomes.cend()) {
                n = nomes.insert(f, quint32(m_nomes.size()));
                m_nomes << f;
            }
            lidos.emplace_back(q.utf8(0).toByteArray(), *n);
        }
    }
    std::sort(lidos.begin(), lidos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_inicios.reserve(lidos.size() + 1);
    m_qual.reserve(lidos.size());
    for (const auto& [codigo, qual] : lidos) {
        m_inicios.push_back(quint32(m_codigos.size()));
        m_codigos += codigo;
        m_qual.push_back(qual);
    }
    m_inicios.push_back(quint32(m_codigos.size()));
    m_codigos.squeeze();
}

const QString& FornecedoresHist::operator()(const QString& produto)
{
    const QByteArray procurado = produto.toUtf8();
    const auto codigo = [&](size_t i) {
        return QByteArrayView(m_codigos.constData() + m_inicios[i], m_inicios[i + 1] - m_inicios[i]);
    };
    size_t de = 0, ate = m_qual.size();
    while (de < ate) {
        const size_t meio = (de + ate) / 2;
        if (codigo(meio) < QByteArrayView(procurado))
            de = meio + 1;
        else
            ate = meio;
    }
    if (de < m_qual.size() && codigo(de) == QByteArrayView(procurado))
        return m_nomes[m_qual[de]];
    auto f = m_outros.find(produto);
    if (f == m_outros.end())
        f = m_outros.insert(produto, db().scalar(QStringLiteral("select ") + FornecedorDoProduto, {produto}).toString());
    return *f;
}

#include "janelas/TabelaReferencia.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Sql.h"

#include <QSqlRecord>
#include <algorithm>
#include <optional>
#include <limits>

namespace Tabelas {

namespace {
const QString RowId = QStringLiteral("lumora_rowid");

Linha leLinha(const QSqlQuery& q)
{
    Linha l;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        if (r.fieldName(i) == RowId)
            l.rowid = q.value(i).toLongLong();
        // the engine's own row id where "*" reads it as a field
        else if (r.fieldName(i) != Sql::idLinha())
            l.valores.insert(r.fieldName(i).toLower(), q.value(i));
    }
    return l;
}

// Codes never change in these windows, so a row whose code differs from the
// one read earlier is another row that took the id of a deleted one.
bool mesmoCodigo(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}
}

qint64 valorNumerico(const QString& codigo)
{
    int i = 0;
    while (i < codigo.size() && codigo.at(i) == QLatin1Char(' '))
        ++i;
    qint64 v = 0;
    for (; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;  // a code is never this long; stop before the value overflows
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

QString propostaApos(const QString* ultimo)
{
    if (!ultimo)
        return QStringLiteral("1");
    return QString::number(valorNumerico(*ultimo) + 1);
}

QString normalizaCodigo(const NormalizaCodigo& n, const QString& codigo)
{
    QString s = codigo;
    if (n.preencheZeros > 0)
        s = PreencheZeros(s, n.preencheZeros);
    if (n.maiusculas)
        s = s.toUpper();
    return s;
}

TabelaReferencia::TabelaReferencia(DescricaoTabela d) : m_d(std::move(d)) {}

QString TabelaReferencia::consulta() const
{
    QString sql = QStringLiteral("select %1 as %2, * from %3").arg(Sql::idLinha(), RowId, Sql::nome(m_d.tabela));
    if ((m_ordenada || !m_d.semOrdemAteGravar) && !m_d.ordem.isEmpty())
        sql += QStringLiteral(" order by ") + m_d.ordem;
    else
        sql += QStringLiteral(" order by ") + Sql::idLinha();
    return sql;
}

void TabelaReferencia::carrega()
{
    QList<Linha> linhas;
    {
        QSqlQuery q = db().exec(consulta());
        while (db().next(q))
            linhas.append(leLinha(q));
    }
    m_linhas = std::move(linhas);
    m_actual = m_linhas.isEmpty() ? -1 : 0;
}

void TabelaReferencia::posiciona(int i)
{
    if (m_linhas.isEmpty())
        m_actual = -1;
    else
        m_actual = qBound(0, i, int(m_linhas.size()) - 1);
}

bool TabelaReferencia::procuraCodigo(const QString& codigo)
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (!m_linhas[i].valor(m_d.campoCodigo).isNull() && m_linhas[i].valor(m_d.campoCodigo).toString() == codigo) {
            posiciona(i);
            return true;
        }
    return false;
}

QString TabelaReferencia::propostaGuardada()
{
    // the last row of the table read again as the window reads it
    std::optional<QString> ultimo;
    QSqlQuery q = db().exec(consulta());
    while (db().next(q))
        ultimo = leLinha(q).valor(m_d.campoCodigo).toString();
    return ultimo ? propostaApos(&*ultimo) : propostaApos(nullptr);
}

QString TabelaReferencia::propoeCodigo()
{
    if (m_linhas.isEmpty())
        return propostaApos(nullptr);
    posiciona(int(m_linhas.size()) - 1);
    const QString ultimo = m_linhas.last().valor(m_d.campoCodigo).toString();
    return propostaApos(&ultimo);
}

qint64 TabelaReferencia::editaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    const qint64 rowid = m_linhas.at(m_actual).rowid;
    QSqlQuery q = db().exec(QStringLiteral("select %1 as %2, * from %3 where %1 = ?").arg(Sql::idLinha(), RowId, Sql::nome(m_d.tabela)),
                            {rowid});
    if (!q.next())
        throw registoEliminado();
    Linha fresca = leLinha(q);
    if (!mesmoCodigo(fresca.valor(m_d.campoCodigo), m_linhas.at(m_actual).valor(m_d.campoCodigo)))
        throw registoEliminado();
    m_rowidEdicao = rowid;
    m_codigoEdicao = fresca.valor(m_d.campoCodigo);
    m_linhas[m_actual] = std::move(fresca);
    return rowid;
}

qint64 TabelaReferencia::insere(const QString& codigo, const QVariantMap& pedidos)
{
    m_ordenada = true;
    QVariantMap campos = Escrita::textos(m_d.tabela, pedidos);
    campos.insert(m_d.campoCodigo, codigo);
    Transaction tx;
    const qint64 rowid = Escrita::insereLinha(db(), m_d.tabela, campos);
    tx.commit();
    return rowid;
}

void TabelaReferencia::altera(qint64 rowid, const QVariantMap& pedidos)
{
    m_ordenada = true;
    if (pedidos.isEmpty())
        return;
    const QVariantMap limpos = Escrita::textos(m_d.tabela, pedidos);
    Transaction tx;
    if (rowid == m_rowidEdicao)
        confirmaCodigo(rowid, m_codigoEdicao);
    else
        confirmaLinha(rowid);
    Escrita::gravaMudados(db(), m_d.tabela, rowid, limpos);
    tx.commit();
}

void TabelaReferencia::eliminaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    Transaction tx;
    confirmaLinha(m_linhas.at(m_actual).rowid);
    const int n = db().execCount(QStringLiteral("delete from %1 where %2 = ?").arg(Sql::nome(m_d.tabela), Sql::idLinha()),
                                 {m_linhas.at(m_actual).rowid});
    if (n == 0)
        throw registoEliminado();
    tx.commit();
}

void TabelaReferencia::confirmaLinha(qint64 rowid) const
{
    const auto lida = std::find_if(m_linhas.cbegin(), m_linhas.cend(), [rowid](const Linha& l) { return l.rowid == rowid; });
    if (lida == m_linhas.cend())
        return;  // not a row of the list: the write itself finds whether it is there
    confirmaCodigo(rowid, lida->valor(m_d.campoCodigo));
}

void TabelaReferencia::confirmaCodigo(qint64 rowid, const QVariant& codigo) const
{
    QSqlQuery q = db().exec(QStringLiteral("select %1 from %2 where %3 = ?")
                                .arg(Sql::nome(m_d.campoCodigo), Sql::nome(m_d.tabela), Sql::idLinha()),
                            {rowid});
    if (!q.next() || !mesmoCodigo(q.value(0), codigo))
        throw registoEliminado();
}

}

/*
 * Keeps one list of texts in memory with a current row, and writes changes to its table. carrega
 * fills the list and posiciona moves within it, and both rebuild the record that the edit cycle
 * reads. Each write runs in its own transaction and leaves the list as it was, so the caller has
 * to load again to see the result. A change or deletion first compares the stored row with the
 * text last read.
 */
#include "tables/TextosFeitos.h"

#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Sql.h"

#include <algorithm>

namespace Tabelas {

namespace {
Erro registoMudou() { return Erro(ErrNo::RegistoEliminado, QStringLiteral("O registo foi alterado ou eliminado por outro posto.")); }
}

void TextosFeitos::confirmaLinha(qint64 rowid) const
{
    // The text is the whole row: when it is no longer the one read, the id
    // now names another row (a deleted one's id is handed on) or another
    // station changed it, and the clerk acted on what is no longer there.
    const auto lida = std::find_if(m_linhas.cbegin(), m_linhas.cend(), [rowid](const TextoFeito& t) { return t.rowid == rowid; });
    if (lida == m_linhas.cend())
        return;  // not a row of the list: the write itself finds whether it is there
    QSqlQuery q = db().exec(QStringLiteral("select Obs from %1 where %2 = ?").arg(Sql::nome(m_tabela), Sql::idLinha()), {rowid});
    if (!q.next())
        throw registoEliminado();
    // A null also reads as an empty string, so the null flags are compared too: a row that went
    // from null to '' counts as changed.
    if (q.value(0).isNull() != lida->obs.isNull() || q.value(0).toString() != lida->obs.toString())
        throw registoMudou();
}

void TextosFeitos::carrega()
{
    // The rows are gathered in a local list, so a failed read leaves the old list and its current
    // row in place.
    QList<TextoFeito> linhas;
    {
        QSqlQuery q = db().exec(QStringLiteral("select %2, Obs from %1 order by %2").arg(Sql::nome(m_tabela), Sql::idLinha()));
        while (db().next(q))
            linhas.append({q.value(0).toLongLong(), q.value(1)});
    }
    m_linhas = std::move(linhas);
    m_actual = m_linhas.isEmpty() ? -1 : 0;
    acertaRegisto();
}

void TextosFeitos::posiciona(int i)
{
    // An index outside the list goes to its nearest end: with 3 rows, 7 gives 2 and -1 gives 0. An
    // empty list gives -1.
    m_actual = m_linhas.isEmpty() ? -1 : qBound(0, i, int(m_linhas.size()) - 1);
    acertaRegisto();
}

void TextosFeitos::acertaRegisto()
{
    m_registo = {};
    if (m_actual < 0)
        return;
    m_registo.rowid = m_linhas.at(m_actual).rowid;
    m_registo.valores.insert(QStringLiteral("obs"), m_linhas.at(m_actual).obs);
}

qint64 TextosFeitos::editaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    return m_linhas.at(m_actual).rowid;
}

qint64 TextosFeitos::insere(const QString&, const QVariantMap& campos)
{
    // The map's keys are case-sensitive, so the text must come under exactly "Obs"; without it an
    // empty text is written.
    return insere(campos.value(QStringLiteral("Obs")).toString());
}

void TextosFeitos::altera(qint64 rowid, const QVariantMap& campos)
{
    altera(rowid, campos.value(QStringLiteral("Obs")).toString());
}

void TextosFeitos::eliminaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    elimina(m_linhas.at(m_actual).rowid);
}

qint64 TextosFeitos::insere(const QString& obs)
{
    // The text is checked before the transaction opens, so a refused one reaches no table.
    Escrita::confereTexto(QStringLiteral("Obs"), obs);
    Transaction tx;
    const qint64 rowid = db().execInsert(QStringLiteral("insert into %1 (Obs) values (?)").arg(Sql::nome(m_tabela)), {obs});
    tx.commit();
    return rowid;
}

void TextosFeitos::altera(qint64 rowid, const QString& obs)
{
    Escrita::confereTexto(QStringLiteral("Obs"), obs);
    Transaction tx;
    confirmaLinha(rowid);
    if (db().execCount(QStringLiteral("update %1 set Obs = ? where %2 = ?").arg(Sql::nome(m_tabela), Sql::idLinha()), {obs, rowid}) == 0)
        throw registoEliminado();
    tx.commit();
}

void TextosFeitos::elimina(qint64 rowid)
{
    Transaction tx;
    confirmaLinha(rowid);
    // No row deleted means the id is gone; the throw leaves before the commit.
    if (db().execCount(QStringLiteral("delete from %1 where %2 = ?").arg(Sql::nome(m_tabela), Sql::idLinha()), {rowid}) == 0)
        throw registoEliminado();
    tx.commit();
}

QStringList textosParaEscolha(const QString& tabela)
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select Obs from %1 where Obs is not null and trim(Obs) <> '' "
                                           "order by %2, Obs, %3")
                                .arg(Sql::nome(tabela), Sql::ordemAlfabetica(QStringLiteral("Obs")), Sql::idLinha()));
    while (db().next(q))
        out << q.value(0).toString();
    return out;
}

}

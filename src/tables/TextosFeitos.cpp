#include "tables/TextosFeitos.h"

#include "platform/Db.h"
#include "platform/Sql.h"

namespace Tabelas {

namespace {
Erro registoEliminado() { return Erro(3167, QStringLiteral("O registo foi eliminado por outro posto.")); }
QString nomeSql(const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); }
}

void TextosFeitos::carrega()
{
    QList<TextoFeito> linhas;
    {
        QSqlQuery q = db().exec(QStringLiteral("select %2, Obs from %1 order by %2").arg(nomeSql(m_tabela), Sql::idLinha()));
        while (q.next())
            linhas.append({q.value(0).toLongLong(), q.value(1)});
    }
    m_linhas = std::move(linhas);
    m_actual = m_linhas.isEmpty() ? -1 : 0;
}

void TextosFeitos::posiciona(int i)
{
    m_actual = m_linhas.isEmpty() ? -1 : qBound(0, i, int(m_linhas.size()) - 1);
}

void TextosFeitos::insere(const QString& obs)
{
    Transaction tx;
    db().exec(QStringLiteral("insert into %1 (Obs) values (?)").arg(nomeSql(m_tabela)), {obs});
    tx.commit();
}

void TextosFeitos::altera(qint64 rowid, const QString& obs)
{
    Transaction tx;
    if (db().execCount(QStringLiteral("update %1 set Obs = ? where %2 = ?").arg(nomeSql(m_tabela), Sql::idLinha()), {obs, rowid}) == 0)
        throw registoEliminado();
    tx.commit();
}

void TextosFeitos::elimina(qint64 rowid)
{
    Transaction tx;
    if (db().execCount(QStringLiteral("delete from %1 where %2 = ?").arg(nomeSql(m_tabela), Sql::idLinha()), {rowid}) == 0)
        throw registoEliminado();
    tx.commit();
}

QStringList textosParaEscolha(const QString& tabela)
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select Obs from %1 where Obs is not null and trim(Obs) <> '' "
                                           "order by %2, Obs, %3")
                                .arg(nomeSql(tabela), Sql::semCaixa(QStringLiteral("Obs")), Sql::idLinha()));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

}

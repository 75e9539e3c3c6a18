#include "janelas/ModeloConsulta.h"

#include "common/PadraoLike.h"
#include "platform/Db.h"
#include "platform/Schema.h"
#include "platform/Sql.h"

namespace Fichas {

namespace {
// The order column as the list compares it: a name in the order of names
// (as its index keeps them), anything else as stored.
QString chaveOrdem(const Consulta& c)
{
    const Schema::Campo* declarado = Schema::campo(c.tabela, c.ordem);
    const QString o = Sql::nome(c.ordem);
    return declarado && declarado->alfabetico ? Sql::ordemAlfabetica(o) : o;
}
}

ModeloConsulta::ModeloConsulta(Consulta c, QObject* parent) : QAbstractListModel(parent), m_c(std::move(c)) {}

void ModeloConsulta::rele()
{
    const int n = db().scalar(QStringLiteral("select count(*) from %1").arg(Sql::nome(m_c.tabela))).toInt();
    beginResetModel();
    m_total = n;
    m_blocos.clear();
    endResetModel();
}

int ModeloConsulta::lidas() const
{
    int n = 0;
    for (const QVector<Fila>& b : m_blocos)
        n += int(b.size());
    return n;
}

int ModeloConsulta::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_total; }

QVector<ModeloConsulta::Fila> ModeloConsulta::leBloco(int bloco) const
{
    QVector<Fila> filas;
    QSqlQuery q = db().exec(QStringLiteral("select %1, %2, %3, %4 from %5 order by %6, %4 limit ? offset ?")
                                .arg(Sql::nome(m_c.guarda), Sql::nome(m_c.mostra), Sql::nome(m_c.ordem), Sql::idLinha(),
                                     Sql::nome(m_c.tabela), Sql::nulosPrimeiro(chaveOrdem(m_c))),
                            {m_bloco, bloco * m_bloco});
    while (db().next(q))
        filas.append({q.value(0), q.value(1), q.value(2), q.value(3).toLongLong()});
    return filas;
}

const ModeloConsulta::Fila* ModeloConsulta::fila(int linha) const
{
    if (linha < 0 || linha >= m_total)
        return nullptr;
    const int bloco = linha / m_bloco;
    auto it = m_blocos.find(bloco);
    if (it == m_blocos.end()) {
        QVector<Fila> lidas;
        try {
            lidas = leBloco(bloco);
        } catch (const Erro&) {
            return nullptr;  // shows nothing; asked again when shown again
        }
        if (m_blocos.size() >= BlocosGuardados)
            m_blocos.clear();
        it = m_blocos.insert(bloco, std::move(lidas));
    }
    const int i = linha % m_bloco;
    // rows deleted at another station since the count: the list ends sooner
    return i < it->size() ? &it->at(i) : nullptr;
}

QVariant ModeloConsulta::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole))
        return {};
    const Fila* f = fila(index.row());
    if (!f)
        return {};
    const QVariant& v = role == Qt::UserRole ? f->guarda : f->mostra;
    return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
}

int ModeloConsulta::posicao(const QVariant& ordem, qint64 rowid) const
{
    const QString t = Sql::nome(m_c.tabela);
    const QString o = chaveOrdem(m_c);
    const QString id = Sql::idLinha();
    // a missing value comes before every other
    if (ordem.isNull())
        return db().scalar(QStringLiteral("select count(*) from %1 where %2 is null and %3 < ?").arg(t, o, id), {rowid})
            .toInt();
    return db().scalar(QStringLiteral("select (select count(*) from %1 where %2 is null)"
                                      " + (select count(*) from %1 where %2 < ?)"
                                      " + (select count(*) from %1 where %2 = ? and %3 < ?)")
                           .arg(t, o, id),
                       {ordem, ordem, rowid})
        .toInt();
}

int ModeloConsulta::linhaDe(const QString& codigo) const
{
    QSqlQuery q = db().exec(QStringLiteral("select %1, %2 from %3 where %4 = ? order by %5, %2 limit 1")
                                .arg(Sql::nome(m_c.ordem), Sql::idLinha(), Sql::nome(m_c.tabela),
                                     Sql::semCaixa(Sql::nome(m_c.guarda)), Sql::nulosPrimeiro(chaveOrdem(m_c))),
                            {codigo});
    if (!q.next())
        return -1;
    const QVariant ordem = q.value(0);
    const qint64 rowid = q.value(1).toLongLong();
    q = QSqlQuery();
    const int linha = posicao(ordem, rowid);
    return linha < m_total ? linha : -1;
}

QList<int> ModeloConsulta::comecados(const QString& texto, const Fila* desde, bool antes, int quantas) const
{
    const QString o = chaveOrdem(m_c);
    const QString id = Sql::idLinha();
    QString onde = Sql::semelhante(Sql::nome(m_c.mostra));
    QVariantList binds{EscapaLike(texto) + QLatin1Char('%')};
    if (desde) {
        const bool nulo = desde->ordem.isNull();
        if (!antes && nulo) {
            onde += QStringLiteral(" and (%1 is not null or %2 >= ?)").arg(o, id);
            binds << desde->rowid;
        } else if (!antes) {
            onde += QStringLiteral(" and (%1 > ? or (%1 = ? and %2 >= ?))").arg(o, id);
            binds << desde->ordem << desde->ordem << desde->rowid;
        } else if (nulo) {
            onde += QStringLiteral(" and %1 is null and %2 < ?").arg(o, id);
            binds << desde->rowid;
        } else {
            onde += QStringLiteral(" and (%1 is null or %1 < ? or (%1 = ? and %2 < ?))").arg(o, id);
            binds << desde->ordem << desde->ordem << desde->rowid;
        }
    }
    binds << quantas;
    QList<QPair<QVariant, qint64>> achados;
    {
        QSqlQuery q = db().exec(QStringLiteral("select %1, %2 from %3 where %4 order by %5, %2 limit ?")
                                    .arg(o, id, Sql::nome(m_c.tabela), onde, Sql::nulosPrimeiro(o)),
                                binds);
        while (db().next(q))
            achados.append({q.value(0), q.value(1).toLongLong()});
    }
    QList<int> linhas;
    for (const auto& [ordem, rowid] : achados) {
        const int l = posicao(ordem, rowid);
        if (l < m_total)
            linhas << l;
    }
    return linhas;
}

QModelIndexList ModeloConsulta::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const
{
    const Qt::MatchFlags tipo = flags & Qt::MatchTypeMask;
    if (role != Qt::DisplayRole || tipo != Qt::MatchStartsWith || (flags & Qt::MatchCaseSensitive) ||
        start.parent().isValid())
        return QAbstractListModel::match(start, role, value, hits, flags);
    const int quantas = hits < 0 ? m_total : hits;
    QModelIndexList out;
    if (quantas == 0 || m_total == 0)
        return out;
    const QString texto = value.toString();
    try {
        Fila desde;
        const Fila* f = fila(start.isValid() ? start.row() : 0);
        if (f)
            desde = *f;
        QList<int> linhas = comecados(texto, f ? &desde : nullptr, false, quantas);
        if (f && (flags & Qt::MatchWrap) && linhas.size() < quantas)
            linhas += comecados(texto, &desde, true, quantas - int(linhas.size()));
        for (int l : linhas)
            out << index(l, 0);
    } catch (const Erro&) {
        return {};
    }
    return out;
}

}

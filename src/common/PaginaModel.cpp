#include "common/PaginaModel.h"

#include "common/TrataErro.h"
#include "platform/Db.h"

#include <QSqlRecord>

PaginaModel::PaginaModel(QObject* parent) : QAbstractTableModel(parent) {}

void PaginaModel::limpa()
{
    beginResetModel();
    m_linhas.clear();
    m_total = 0;
    endResetModel();
}

void PaginaModel::define(const QString& sql, const QVariantList& binds, const QString& ordem)
{
    m_sql = sql;
    m_binds = binds;
    m_ordem = ordem;
    releInicio(true);
}

void PaginaModel::ordena(const QString& ordem)
{
    m_ordem = ordem;
    releInicio(false);
}

void PaginaModel::releInicio(bool conta)
{
    beginResetModel();
    m_linhas.clear();
    try {
        if (conta) {
            m_total = 0;
            m_total = db().scalar(QStringLiteral("select count(*) from (%1) as contagem").arg(m_sql), m_binds).toInt();
        }
        m_linhas = lePagina(0);
    } catch (...) {
        m_linhas.clear();
        m_total = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void PaginaModel::setCabecalhos(const QStringList& c)
{
    m_cabecalhos = c;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, int(c.size()) - 1));
}

void PaginaModel::setFormato(int coluna, std::function<QString(const QVariant&)> formato)
{
    if (coluna < 0)
        return;
    if (coluna >= m_formatos.size())
        m_formatos.resize(coluna + 1);
    m_formatos[coluna] = std::move(formato);
}

QVector<QVector<QVariant>> PaginaModel::lePagina(int desde)
{
    QVariantList binds = m_binds;
    binds << m_pagina << desde;
    QVector<QVector<QVariant>> novas;
    QSqlQuery q = db().exec(QStringLiteral("%1 %2 limit ? offset ?").arg(m_sql, m_ordem), binds);
    m_colunas = q.record().count();
    while (db().next(q)) {
        QVector<QVariant> l(m_colunas);
        for (int c = 0; c < m_colunas; ++c)
            l[c] = q.value(c);
        novas.append(std::move(l));
    }
    // Rows removed by another station since the count: the list ends here.
    const int lidas = desde + int(novas.size());
    if (novas.size() < m_pagina || m_total < lidas)
        m_total = lidas;
    return novas;
}

QVariant PaginaModel::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= m_colunas)
        return {};
    return m_linhas[linha][coluna];
}

QString PaginaModel::texto(int linha, int coluna) const
{
    const QVariant v = valor(linha, coluna);
    if (coluna >= 0 && coluna < m_formatos.size() && m_formatos[coluna])
        return m_formatos[coluna](v);
    return v.isNull() ? QString() : v.toString();
}

QStringList PaginaModel::linha(int linha) const
{
    QStringList out;
    for (int c = 0; c < m_colunas; ++c)
        out << texto(linha, c);
    return out;
}

int PaginaModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_linhas.size()); }

int PaginaModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return std::max(m_colunas, int(m_cabecalhos.size()));
}

QVariant PaginaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return texto(index.row(), index.column());
}

QVariant PaginaModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_cabecalhos.size())
        return m_cabecalhos[section];
    return QAbstractTableModel::headerData(section, o, role);
}

bool PaginaModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_sql.isEmpty() && m_linhas.size() < m_total;
}

void PaginaModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const int antes = int(m_linhas.size());
    QVector<QVector<QVariant>> novas;
    try {
        novas = lePagina(antes);
    } catch (const Erro& e) {
        m_total = antes; // stop asking for more
        TrataErro(e);
        return;
    }
    if (novas.isEmpty())
        return;
    beginInsertRows({}, antes, antes + int(novas.size()) - 1);
    m_linhas += novas;
    endInsertRows();
}

#include "common/PaginaModel.h"

#include "common/TrataErro.h"
#include "platform/Db.h"

#include <algorithm>

PaginaModel::PaginaModel(QObject* parent) : QAbstractTableModel(parent) {}

int PaginaModel::seguinte(int pedidas) const { return std::max(m_pagina, std::min(pedidas * 2, m_maxima)); }

void PaginaModel::limpa()
{
    beginResetModel();
    m_linhas.clear();
    m_noInicio = m_noFim = true;
    endResetModel();
}

void PaginaModel::define(const QString& sql, const QVariantList& binds, const QString& ordem)
{
    m_sql = sql;
    m_binds = binds;
    m_ordem = ordem;
    m_pag.define(sql, binds, ordem);
    rele(false);
}

void PaginaModel::ordena(const QString& ordem)
{
    m_ordem = ordem;
    m_pag.define(m_sql, m_binds, ordem);
    rele(false);
}

void PaginaModel::inicio()
{
    if (!m_noInicio)
        rele(false);
}

void PaginaModel::fim()
{
    if (!m_noFim)
        rele(true);
}

void PaginaModel::rele(bool doFim)
{
    beginResetModel();
    m_linhas.clear();
    m_noInicio = m_noFim = true;
    m_doFim = doFim;
    // the page after the first one read doubles it, in the direction read
    m_depois = doFim ? m_pagina : seguinte(m_pagina);
    m_antes = doFim ? seguinte(m_pagina) : m_pagina;
    try {
        if (m_pag.definido()) {
            m_linhas = m_pag.le(nullptr, doFim, m_pagina);
            m_colunas = m_pag.colunas();
            const bool cheia = m_linhas.size() >= m_pagina;
            if (doFim) {
                std::reverse(m_linhas.begin(), m_linhas.end());
                m_noInicio = !cheia;
            } else {
                m_noFim = !cheia;
            }
        }
    } catch (...) {
        m_linhas.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

int PaginaModel::leAntes()
{
    if (m_noInicio || m_linhas.isEmpty())
        return 0;
    QVector<QVector<QVariant>> novas;
    const int pedidas = m_antes;
    try {
        novas = m_pag.le(&m_linhas.first(), true, pedidas);
    } catch (const Erro& e) {
        m_noInicio = true;  // stop asking for more
        TrataErro(e);
        return 0;
    }
    m_antes = seguinte(pedidas);
    if (novas.size() < pedidas)
        m_noInicio = true;
    if (novas.isEmpty())
        return 0;
    const int n = int(novas.size());
    std::reverse(novas.begin(), novas.end());
    beginInsertRows({}, 0, n - 1);
    novas += std::move(m_linhas);
    m_linhas = std::move(novas);
    endInsertRows();
    return n;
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

QVariant PaginaModel::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= m_colunas)
        return {};
    return m_linhas[linha][m_pag.chaves() + coluna];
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
    return !parent.isValid() && m_pag.definido() && !m_noFim;
}

void PaginaModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const int antes = int(m_linhas.size());
    QVector<QVector<QVariant>> novas;
    const int pedidas = m_depois;
    try {
        novas = m_linhas.isEmpty() ? QVector<QVector<QVariant>>() : m_pag.le(&m_linhas.last(), false, pedidas);
    } catch (const Erro& e) {
        m_noFim = true;  // stop asking for more
        TrataErro(e);
        return;
    }
    m_depois = seguinte(pedidas);
    if (novas.size() < pedidas)
        m_noFim = true;
    if (novas.isEmpty())
        return;
    beginInsertRows({}, antes, antes + int(novas.size()) - 1);
    m_linhas += std::move(novas);
    endInsertRows();
}

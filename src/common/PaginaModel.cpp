/*
 * Feeds Qt views from blocks of rows that Paginador reads by key, held as pieces in grid order. A
 * fresh read (define, ordena, inicio, fim) goes through rele inside a model reset, while scrolling
 * goes through leMais, which reads on from the key of the outermost row and inserts what came.
 * Both hand their blocks to junta, the one place that adds pieces and renumbers them. A cell asked
 * for goes the other way: data, texto, then onde to find the piece. The two limit flags decide
 * whether a further read is tried, so they must follow each read's outcome.
 */
#include "common/PaginaModel.h"

#include "common/Formatos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"

#include <algorithm>

PaginaModel::PaginaModel(QObject* parent) : QAbstractTableModel(parent) {}

// With pages of 200 and the default maximum, the sizes run 200, 400, 800 and on to 12800, then
// stay at 16000.
int PaginaModel::seguinte(int pedidas) const { return std::max(m_pagina, std::min(pedidas * 2, m_maxima)); }

void PaginaModel::limpa()
{
    beginResetModel();
    esvazia();
    // The paginator keeps its query, so it is these flags that stop fetchMore, inicio and fim from
    // reading it again into the emptied grid.
    m_noInicio = m_noFim = true;
    endResetModel();
}

void PaginaModel::esvazia()
{
    m_pedacos.clear();
    m_total = 0;
}

int PaginaModel::junta(QVector<BlocoLinhas>&& blocos, bool paraTras)
{
    int n = 0;
    for (BlocoLinhas& b : blocos) {
        if (b.linhas == 0)
            continue;
        // Counted before the move on the next line takes the block's contents.
        n += b.linhas;
        Pedaco p{std::make_shared<const BlocoLinhas>(std::move(b)), paraTras, 0};
        // Blocks read backwards come nearest first, so putting each in front leaves the farthest
        // on top; the rows inside a block are reversed too, which `invertido` records.
        if (paraTras)
            m_pedacos.prepend(std::move(p));
        else
            m_pedacos.append(std::move(p));
    }
    m_total += n;
    // Every start is worked out again, because a piece put in front shifts all those after it.
    int inicio = 0;
    for (Pedaco& p : m_pedacos) {
        p.inicio = inicio;
        inicio += p.linhas->linhas;
    }
    return n;
}

std::pair<const BlocoLinhas*, int> PaginaModel::onde(int linha) const
{
    // Needs 0 <= linha < m_total, or there is no piece before the one found. With pieces starting
    // at 0, 200 and 600, row 250 stops at 600 and steps back to 200, giving r = 50; if that piece
    // of 400 rows is reversed, the row is number 349 in its block.
    auto i = std::upper_bound(m_pedacos.cbegin(), m_pedacos.cend(), linha,
                              [](int l, const Pedaco& p) { return l < p.inicio; });
    const Pedaco& p = *(i - 1);
    const int r = linha - p.inicio;
    return {p.linhas.get(), p.invertido ? p.linhas->linhas - 1 - r : r};
}

Paginador::Linha PaginaModel::chave(int linha) const
{
    const auto [b, r] = onde(linha);
    return m_pag.linha(*b, r);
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
    esvazia();
    // Set before the read, so that a failed one leaves an empty model that asks for nothing more.
    m_noInicio = m_noFim = true;
    m_doFim = doFim;
    // the page after the first one read doubles it, in the direction read
    m_depois = doFim ? m_pagina : seguinte(m_pagina);
    m_antes = doFim ? seguinte(m_pagina) : m_pagina;
    try {
        if (m_pag.definido()) {
            // A page shorter than asked for means the list ended within it, so the far limit is
            // reached as well.
            const bool cheia = junta(m_pag.leBlocos(nullptr, doFim, m_pagina), doFim) >= m_pagina;
            m_colunas = m_pag.colunas();
            if (doFim)
                m_noInicio = !cheia;
            else
                m_noFim = !cheia;
        }
    } catch (...) {
        // The reset has to be closed before the error goes on, or the views would stay in the
        // middle of it.
        esvazia();
        endResetModel();
        throw;
    }
    endResetModel();
}

int PaginaModel::leAntes()
{
    if (m_noInicio || m_total == 0)
        return 0;
    return leMais(true);
}

int PaginaModel::leMais(bool paraTras)
{
    int& pedidas = paraTras ? m_antes : m_depois;
    bool& noLimite = paraTras ? m_noInicio : m_noFim;
    const int pedidasAgora = pedidas;
    QVector<BlocoLinhas> novas;
    try {
        if (m_total > 0) {
            const Paginador::Linha desde = chave(paraTras ? 0 : m_total - 1);
            novas = m_pag.leBlocos(&desde, paraTras, pedidasAgora);
        }
    } catch (const Erro& e) {
        noLimite = true;  // stop asking for more
        TrataErro(e);
        return 0;
    }
    // Grows only after a read that succeeded.
    pedidas = seguinte(pedidasAgora);
    int n = 0;
    for (const BlocoLinhas& b : std::as_const(novas))
        n += b.linhas;
    if (n < pedidasAgora)
        noLimite = true;
    // A list that ends exactly on a full page is found out here, by an empty read; Qt takes no
    // insertion of zero rows.
    if (n == 0)
        return 0;
    const int primeira = paraTras ? 0 : m_total;
    beginInsertRows({}, primeira, primeira + n - 1);
    junta(std::move(novas), paraTras);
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
    // Columns skipped over get an empty function, which texto() tests for before calling.
    if (coluna >= m_formatos.size())
        m_formatos.resize(coluna + 1);
    m_formatos[coluna] = std::move(formato);
}

void PaginaModel::setFigura(int coluna, int casas)
{
    setFigura(coluna, [casas](const QVariant& v) {
        if (v.isNull() || !v.isValid())
            return QString();
        // Currency holds four places exactly; a figure with more has to go through double.
        return casas <= 4 ? FiguraGrelha(Currency::fromDb(v), casas) : FiguraGrelha(v.toDouble(), casas);
    });
}

void PaginaModel::setFigura(int coluna, std::function<QString(const QVariant&)> formato)
{
    if (coluna < 0)
        return;
    setFormato(coluna, std::move(formato));
    if (coluna >= m_figuras.size())
        m_figuras.resize(coluna + 1);
    m_figuras[coluna] = true;
}

QVariant PaginaModel::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_total || coluna < 0 || coluna >= m_colunas)
        return {};
    const auto [b, r] = onde(linha);
    // Columns are numbered after the keys, but a key the query already selects is not stored
    // twice. Ordered by a selected field plus a separate row id, column 0 is asked for as 2 and
    // lies at place 1 of the block.
    return b->valor(b->celula(r, m_pag.colunaNoBloco(m_pag.chaves() + coluna)));
}

QString PaginaModel::texto(int linha, int coluna) const
{
    // Runs before the range check, so a format must accept an invalid QVariant, which valor()
    // gives for a row or column out of range.
    if (coluna >= 0 && coluna < m_formatos.size() && m_formatos[coluna])
        return m_formatos[coluna](valor(linha, coluna));
    if (linha < 0 || linha >= m_total || coluna < 0 || coluna >= m_colunas)
        return {};
    // a text as it was kept, not copied
    const auto [b, r] = onde(linha);
    return b->texto(b->celula(r, m_pag.colunaNoBloco(m_pag.chaves() + coluna)));
}

QStringList PaginaModel::linha(int linha) const
{
    QStringList out;
    for (int c = 0; c < m_colunas; ++c)
        out << texto(linha, c);
    return out;
}

int PaginaModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_total; }

int PaginaModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Captions can outnumber the columns read, as before the first read; the cells beyond
    // m_colunas are then empty.
    return std::max(m_colunas, int(m_cabecalhos.size()));
}

QVariant PaginaModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && role == Qt::TextAlignmentRole)
        return index.column() < m_figuras.size() && m_figuras[index.column()]
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return texto(index.row(), index.column());
}

QVariant PaginaModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_cabecalhos.size())
        return m_cabecalhos[section];
    // a figure's caption stands over it
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 && section < m_figuras.size()
        && m_figuras[section])
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, o, role);
}

bool PaginaModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_pag.definido() && !m_noFim;
}

void PaginaModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        leMais(false);
}

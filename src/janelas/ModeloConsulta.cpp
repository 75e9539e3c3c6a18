/*
 * Serves a lookup list from a table without reading it whole: m_linhas holds a run of consecutive
 * rows that grows at either end by blocks of m_bloco. leEm replaces the run, around a given row or
 * from one end of the table, and leMais extends it from its first or last row. m_noInicio and
 * m_noFim tell that the run has reached that end, m_aberta that the list has been opened, and
 * m_linhaAberta which row it was opened at, -1 for none. A text search asks the database, so it
 * also finds rows outside the run.
 */
#include "janelas/ModeloConsulta.h"

#include "common/PadraoLike.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"

#include <algorithm>

namespace Fichas {

ModeloConsulta::ModeloConsulta(Consulta c, QObject* parent) : QAbstractListModel(parent), m_c(std::move(c))
{
    // The order of the two columns counts: after the paginator's own key columns, data and
    // comecada expect guarda first and mostra second.
    m_pag.define(QStringLiteral("select %1, %2 from %3").arg(Sql::nome(m_c.guarda), Sql::nome(m_c.mostra), Sql::nome(m_c.tabela)),
                 {}, ordem());
}

// The order column as the list compares it: a name in the order of names
// (as its index keeps them), anything else as stored.
QString ModeloConsulta::ordem() const
{
    // No declaration is found for an unknown column, which is then ordered as stored.
    const Schema::Campo* declarado = Schema::campo(m_c.tabela, m_c.ordem);
    const QString o = Sql::nome(m_c.ordem);
    return QStringLiteral("order by ") + (declarado && declarado->alfabetico ? Sql::ordemAlfabetica(o) : o);
}

// Reads nothing, in spite of emptying the list: the rows come back at the next opening. Until then
// canFetchMore answers no, because m_aberta is false.
void ModeloConsulta::rele()
{
    beginResetModel();
    m_linhas.clear();
    m_aberta = false;
    m_noInicio = m_noFim = true;
    m_linhaAberta = -1;
    endResetModel();
}

int ModeloConsulta::linhaDe(const QString& codigo)
{
    // A paginator of its own, so that m_pag keeps the definition that the list goes on reading
    // with.
    Paginador chave;
    chave.define(QStringLiteral("select %1, %2 from %3 where %4 = ?")
                     .arg(Sql::nome(m_c.guarda), Sql::nome(m_c.mostra), Sql::nome(m_c.tabela), Sql::semCaixa(Sql::nome(m_c.guarda))),
                 {codigo}, ordem());
    const std::optional<Paginador::Linha> l = chave.umaLinha();
    if (!l) {
        rele();
        return -1;
    }
    if (m_aberta) {
        leEm(&*l, false);
    } else {
        // shown, not dropped: the one row
        beginResetModel();
        m_linhas = {*l};
        // The ends are left unreached, but with m_aberta still false neither fetchMore nor leAntes
        // adds to this single row.
        m_noInicio = m_noFim = false;
        m_linhaAberta = 0;
        endResetModel();
    }
    return m_linhaAberta;
}

int ModeloConsulta::abre(int linha)
{
    if (linha >= 0 && linha < m_linhas.size()) {
        // A copy, because leEm replaces m_linhas before it adds the given row; a pointer into the
        // list would no longer be valid by then.
        const Paginador::Linha l = m_linhas[linha];
        leEm(&l, false);
    } else {
        leEm(nullptr, false);
        // leEm marks the first row as the open one, but here no row was asked for.
        m_linhaAberta = -1;
    }
    return m_linhaAberta;
}

void ModeloConsulta::leEm(const Paginador::Linha* linha, bool doFim)
{
    // Both reads come before the reset, so one that throws leaves the list and its flags as they
    // were.
    QVector<Paginador::Linha> antes, depois;
    if (linha) {
        antes = m_pag.le(linha, true, m_bloco);
        depois = m_pag.le(linha, false, m_bloco);
    } else if (doFim) {
        antes = m_pag.le(nullptr, true, m_bloco);
    } else {
        depois = m_pag.le(nullptr, false, m_bloco);
    }
    beginResetModel();
    m_aberta = true;
    // A block that comes back short means the table ended there. With blocks of 50, exactly 50
    // rows leave the end open, and the next read, finding none, closes it.
    m_noInicio = (linha || doFim) ? antes.size() < m_bloco : true;
    m_noFim = (linha || !doFim) ? depois.size() < m_bloco : true;
    // Rows read backwards come nearest first and are turned round to stand in list order.
    std::reverse(antes.begin(), antes.end());
    m_linhas = antes;
    if (linha)
        m_linhas << *linha;
    m_linhas += depois;
    // With 3 rows before it the given row stands at index 3. Without one, the open row is the last
    // when reading from the end, else the first, or -1 in an empty list.
    m_linhaAberta = linha ? int(antes.size()) : m_linhas.isEmpty() ? -1 : doFim ? int(m_linhas.size()) - 1 : 0;
    endResetModel();
}

int ModeloConsulta::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_linhas.size()); }

QVariant ModeloConsulta::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole))
        return {};
    // UserRole gives the guarda value, the other two roles the mostra value; a null becomes an
    // empty text.
    const QVariant& v = m_linhas[index.row()].value(m_pag.chaves() + (role == Qt::UserRole ? 0 : 1));
    return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
}

bool ModeloConsulta::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_aberta && !m_noFim; }

void ModeloConsulta::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent) && !m_linhas.isEmpty())
        leMais(false);
}

// Views ask a model for more rows only at its end, so rows before the first have to be requested
// here. The result is the number inserted above, by which the caller's row numbers shift.
int ModeloConsulta::leAntes()
{
    if (!m_aberta || m_noInicio || m_linhas.isEmpty())
        return 0;
    return leMais(true);
}

int ModeloConsulta::leMais(bool paraTras)
{
    bool& noLimite = paraTras ? m_noInicio : m_noFim;
    QVector<Paginador::Linha> novas;
    try {
        novas = m_pag.le(paraTras ? &m_linhas.first() : &m_linhas.last(), paraTras, m_bloco);
    } catch (const Erro& e) {
        // Marks the end as reached so that the view does not ask again, and report the same
        // failure, at every scroll; leEm sets the flag afresh.
        noLimite = true;
        TrataErro(e);
        return 0;
    }
    noLimite = novas.size() < m_bloco;
    const int n = int(novas.size());
    if (n == 0)
        return 0;
    if (!paraTras) {
        beginInsertRows({}, int(m_linhas.size()), int(m_linhas.size()) + n - 1);
        m_linhas += novas;
        endInsertRows();
        return n;
    }
    // read nearest first
    std::reverse(novas.begin(), novas.end());
    beginInsertRows({}, 0, n - 1);
    novas += m_linhas;
    m_linhas = std::move(novas);
    // The open row moves down with the rows put above it: index 2 becomes 52 after 50 new ones.
    if (m_linhaAberta >= 0)
        m_linhaAberta += n;
    endInsertRows();
    return n;
}

void ModeloConsulta::inicio()
{
    // A run that already reaches the start is kept. The test of m_aberta is needed because rele
    // leaves both end flags true on an emptied list.
    if (!m_aberta || !m_noInicio)
        leEm(nullptr, false);
}

void ModeloConsulta::fim()
{
    if (!m_aberta || !m_noFim)
        leEm(nullptr, true);
}

std::optional<Paginador::Linha> ModeloConsulta::comecada(const QString& texto, const Paginador::Linha* desde) const
{
    // The paginator reads only past the row it is given, so that row is tested here first.
    if (desde) {
        const QString mostra = desde->value(m_pag.chaves() + 1).toString();
        if (mostra.startsWith(texto, Qt::CaseInsensitive))
            return *desde;
    }
    QString onde = Sql::semelhante(Sql::nome(m_c.mostra));
    // The text is escaped before the closing % is added, so that only this one acts as a wildcard.
    QVariantList valores{EscapaLike(texto) + QLatin1Char('%')};
    // Listed by the column it shows, in the order of names: every row that
    // begins with the text comes at or after the text itself, so the search
    // starts there in the order's index instead of reading the rows before.
    const Schema::Campo* declarado = Schema::campo(m_c.tabela, m_c.ordem);
    const bool limitada = declarado && declarado->alfabetico && m_c.mostra.compare(m_c.ordem, Qt::CaseInsensitive) == 0;
    if (limitada) {
        onde += QStringLiteral(" and %1 >= ?").arg(Sql::ordemAlfabetica(Sql::nome(m_c.ordem)));
        valores << texto;
    }
    Paginador procura;
    procura.define(QStringLiteral("select %1, %2 from %3 where %4")
                       .arg(Sql::nome(m_c.guarda), Sql::nome(m_c.mostra), Sql::nome(m_c.tabela), onde),
                   valores, ordem());
    // (the row the search goes on from may lie before the text)
    if (limitada)
        procura.primeiraChaveLimitada();
    const QVector<Paginador::Linha> r = procura.le(desde, false, 1);
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

QModelIndexList ModeloConsulta::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const
{
    const Qt::MatchFlags tipo = flags & Qt::MatchTypeMask;
    // Only the search for one row by its beginning, ignoring case, goes to the database; any other
    // is left to the base class, which sees just the rows already read.
    if (role != Qt::DisplayRole || tipo != Qt::MatchStartsWith || (flags & Qt::MatchCaseSensitive) || hits != 1 ||
        start.parent().isValid())
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString texto = value.toString();
    try {
        const bool temInicio = start.isValid() && start.row() < m_linhas.size();
        const Paginador::Linha desde = temInicio ? m_linhas[start.row()] : Paginador::Linha();
        std::optional<Paginador::Linha> achada = comecada(texto, temInicio ? &desde : nullptr);
        // Nothing from the start row onwards: with wrapping asked for, the search begins again at
        // the top of the table.
        if (!achada && temInicio && (flags & Qt::MatchWrap))
            achada = comecada(texto, nullptr);
        if (!achada)
            return {};
        // the row among those read, or the list read again around it
        const int nk = m_pag.chaves();
        // Rows are compared by their key columns alone, which come first in each row.
        for (int i = 0; i < m_linhas.size(); ++i)
            if (m_linhas[i].mid(0, nk) == achada->mid(0, nk))
                return {index(i, 0)};
        // match is const, but a row outside the run can only be given an index by reading the list
        // again around it. That resets the model, so indexes the caller held before are no longer
        // valid.
        auto* eu = const_cast<ModeloConsulta*>(this);
        eu->leEm(&*achada, false);
        return {index(m_linhaAberta, 0)};
    } catch (const Erro& e) {
        // No match found, and the failure told once the view's search is
        // over (it asks from inside its key handling): never a silent "not
        // there" for a read that failed.
        QMetaObject::invokeMethod(const_cast<ModeloConsulta*>(this), [e] { TrataErro(e); }, Qt::QueuedConnection);
        return {};
    }
}

}

/*
 * Shows the order proposal as an editable grid over the rows that PaginaModel reads. Edits are
 * kept beside those rows: `m_vistas` holds the figures to show for a product and `m_porGravar` the
 * codes still to be stored. An edit goes through setData() into both, and recalcula() then works
 * out the order figure and stores the row. Both are keyed by product code, not by row number, so a
 * change can still be stored after its row is no longer among those read.
 */
#include "reports/frames/ModeloProposta.h"

#include "common/Formatos.h"
#include "common/TrataErro.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"


namespace RelMolduras {

namespace {
// A position in the query's select list, past the eight columns shown; it has to move if the list
// of fields changes.
const int CampoEncomendaMinima = 9;
}

ModeloProposta::ModeloProposta(QObject* parent) : PaginaModel(parent)
{
    setCabecalhos({QStringLiteral("Fam"), QStringLiteral("N/Cod"), QStringLiteral("Descrição"), QStringLiteral("Stk.Min."),
                   QStringLiteral("Quant"), QStringLiteral("Enc.Ant."), QStringLiteral("Exist."),
                   QStringLiteral("Encomenda")});
}

// Changes not yet stored are dropped here, so a caller that wants to keep them has to call
// gravaTudo() first.
void ModeloProposta::defineProposta(const ConsultaProdutos& c, const QMap<QString, Currency>& metros)
{
    m_metros = metros;
    m_vistas.clear();
    m_porGravar.clear();
    define(c.sql, c.binds, c.ordem);
}

QString ModeloProposta::codigo(int linha) const { return valor(linha, Codigo).toString(); }

QString ModeloProposta::familia(int linha) const { return valor(linha, Fam).toString(); }

// Returns a reference into `f`, so the same function serves for reading and writing. Any column
// outside the figures falls to `encomenda`, so callers must pass one from StkMin to Encomenda.
Currency& ModeloProposta::figura(FigurasProposta& f, int coluna) const
{
    switch (coluna) {
    case StkMin: return f.stockMinimo;
    case Quant: return f.quantidade;
    case EncAnt: return f.encAnterior;
    case Exist: return f.existencia;
    default: return f.encomenda;
    }
}

// Figures edited or recalculated take precedence; the row as read is used only when the product
// has none.
FigurasProposta ModeloProposta::figuras(int linha) const
{
    const auto v = m_vistas.constFind(codigo(linha));
    if (v != m_vistas.constEnd())
        return *v;
    FigurasProposta f;
    for (int c = StkMin; c <= Encomenda; ++c)
        figura(f, c) = Currency::fromDb(valor(linha, c));
    return f;
}

// A family missing from the map gives a default Currency.
Currency ModeloProposta::metros(int linha) const { return m_metros.value(familia(linha)); }

int ModeloProposta::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(Colunas); }

QVariant ModeloProposta::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= Colunas)
        return {};
    const int c = index.column();
    if (c < StkMin) {
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
            return valor(index.row(), c).toString();
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    FigurasProposta f = figuras(index.row());
    const Currency v = figura(f, c);
    // the cell's editor starts from the figure as a box writes it
    if (role == Qt::EditRole)
        return TextoCaixa(v.toDouble(), 4);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // every figure of the grid with two places, as the program writes them
    return FiguraGrelha(v, 2);
}

Qt::ItemFlags ModeloProposta::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = PaginaModel::flags(index);
    if (index.isValid() && index.column() >= StkMin && index.column() <= Encomenda)
        f |= Qt::ItemIsEditable;
    return f;
}

NumeroLido ModeloProposta::leFigura(const QString& texto, int coluna)
{
    // a stock may be below zero; a minimum, a quantity or an order may not
    return LeNumeroEscrito(texto, {.naoNegativo = coluna != Exist});
}

void ModeloProposta::mostra(int linha, const FigurasProposta& f)
{
    m_vistas[codigo(linha)] = f;
    Q_EMIT dataChanged(index(linha, StkMin), index(linha, Encomenda));
}

bool ModeloProposta::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const NumeroLido lida = leFigura(value.toString(), index.column());
    // Empty text is accepted and goes on with the value that came with the reading; other text
    // that cannot be read is refused and the cell keeps its figure.
    if (!lida.lido() && lida.leitura != Leitura::Vazia)
        return false;
    const Currency novo = lida.valor;
    const int linha = index.row();
    FigurasProposta f = figuras(linha);
    // An unchanged figure counts as accepted but marks nothing, so leaving an editor untouched
    // causes no write.
    if (figura(f, index.column()) == novo)
        return true;
    figura(f, index.column()) = novo;
    m_porGravar.insert(codigo(linha));
    mostra(linha, f);
    // A typed order figure must not be recalculated, as the result would overwrite it. It stays
    // pending until grava() or gravaTudo().
    if (index.column() != Encomenda)
        recalcula(linha);
    return true;
}

void ModeloProposta::recalcula(int linha)
{
    // With `fazContas` off nothing is worked out or stored here, and an edit stays pending with
    // the order figure as it was.
    if (linha < 0 || linha >= rowCount() || !fazContas)
        return;
    FigurasProposta f = figuras(linha);
    LinhaRecalculo l;
    l.quantidade = f.quantidade;
    l.encAnterior = f.encAnterior;
    l.existencia = f.existencia;
    l.stockMinimo = f.stockMinimo;
    l.encomendaMinima = Currency::fromDb(valor(linha, CampoEncomendaMinima));
    l.metros = metros(linha);
    f.encomenda = RecalcEncomenda(l);
    m_porGravar.insert(codigo(linha));
    mostra(linha, f);
    grava(linha);
}

bool ModeloProposta::grava(int linha)
{
    if (linha < 0 || linha >= rowCount())
        return true;
    return gravaCodigo(codigo(linha), linha);
}

bool ModeloProposta::gravaCodigo(const QString& cod, int linha)
{
    // remove() both tests and clears the mark: false means there was nothing to store. Since the
    // mark goes before the write, a failed write is not tried again by gravaTudo().
    if (!m_porGravar.remove(cod))
        return true;
    const FigurasProposta f = m_vistas.value(cod);
    if (tenta([&] { GravaLinhaProposta(cod, f); }))
        return true;
    // Not stored (told): the row shows its product's figures as the list
    // read them, the clerk's unsaved ones dropped; nothing more is read
    // within the action that failed.
    m_vistas.remove(cod);
    // A row of -1 means the product is not among the rows read, so there is no cell to refresh.
    if (linha >= 0)
        Q_EMIT dataChanged(index(linha, StkMin), index(linha, Encomenda));
    return false;
}

void ModeloProposta::gravaTudo()
{
    // the rows read now in their order, then any changed row no longer read
    for (int l = 0; l < rowCount() && !m_porGravar.isEmpty(); ++l)
        grava(l);
    // Works on a copy because gravaCodigo() removes entries from `m_porGravar` during the loop;
    // sorting makes the order of the writes predictable.
    QStringList resto(m_porGravar.begin(), m_porGravar.end());
    std::sort(resto.begin(), resto.end());
    for (const QString& cod : resto)
        gravaCodigo(cod, -1);
}

}

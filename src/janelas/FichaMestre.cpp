/*
 * Reads, writes and queries one master table on behalf of its window. Every move and lookup of
 * FonteFicha builds a condition and an order and hands them to le(), which fetches a single row
 * and replaces the held one only when a row was found. Moves are therefore relative to the code
 * and row id of the held row, and the proposal, insert and update work on the table without
 * touching it. The free functions judge typed codes and build the SQL text, bound values and order
 * of the result list, which are run elsewhere. Table and column names go into the SQL text only
 * after Sql::nomeVerificado, while values are bound.
 */
#include "janelas/FichaMestre.h"

#include "common/Codigos.h"
#include "common/PadraoLike.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Sql.h"

#include <algorithm>
#include <vector>
#include <QSqlRecord>

namespace Fichas {

namespace {
// Alias under which le() selects the row id, so that it can be told apart from the table's own
// columns that "*" brings along.
const QString RowId = QStringLiteral("lumora_rowid");


// The columns keep the order of d.colunas, so result column i belongs to d.colunas[i].
QString colunasLista(const DescricaoFicha& d)
{
    QStringList l;
    for (const ColunaLista& c : d.colunas)
        l << Sql::nomeVerificado(c.campo);
    return l.join(QLatin1Char(','));
}

// Name order, read from the name's index; the row id keeps the pages apart
// when names repeat.
QString ordemNome(const DescricaoFicha& d, bool descendente = false)
{
    // The direction goes on both the name and the row id, so the descending order is the exact
    // reverse of the ascending one, repeated names included.
    const QString sentido = descendente ? QStringLiteral(" desc") : QString();
    return QStringLiteral("order by %1%3, %2%3")
        .arg(Sql::ordemAlfabetica(Sql::nomeVerificado(d.campoOrdem)), Sql::idLinha(), sentido);
}

}

// ---------------------------------------------------------------- codes

CodigoTeclado avaliaCodigo(const QString& texto, int largura)
{
    CodigoTeclado c;
    // Filled before any check, so the caller has the padded text even when the code is refused.
    c.preenchido = PreencheZeros(texto, largura);
    const QString t = texto.trimmed();
    // Blank text leaves with the default state, Zero.
    if (t.isEmpty())
        return c;
    if (!SoDigitos(t)) {
        c.estado = CodigoTeclado::NaoNumerico;
        return c;
    }
    // more digits than a code holds never reach a stored code; the field takes only `largura`
    bool ok = false;
    // The conversion fails only for digits beyond 64 bits; these are refused as not numeric rather
    // than cut short.
    c.numero = t.toLongLong(&ok);
    if (!ok) {
        c.estado = CodigoTeclado::NaoNumerico;
        return c;
    }
    c.estado = c.numero == 0 ? CodigoTeclado::Zero : CodigoTeclado::Valido;
    return c;
}

QString avisoCodigo(CodigoTeclado::Estado estado)
{
    switch (estado) {
    case CodigoTeclado::NaoNumerico:
        return QStringLiteral("O Código tem que ser numérico !");
    case CodigoTeclado::Zero:
        return QStringLiteral("O Código não pode ser zero !");
    case CodigoTeclado::Valido:
        break;
    }
    return {};
}

// ---------------------------------------------------------------- records

FonteFicha::FonteFicha(QString tabela, QString campoCodigo, int largura)
    : m_tabela(std::move(tabela)), m_codigo(std::move(campoCodigo)), m_largura(largura)
{
}

// Reads the first row that meets `condicao` in `ordem`. With no such row, or when the query
// throws, m_actual stays as it was; callers that need it emptied do so themselves.
bool FonteFicha::le(const QString& condicao, const QVariantList& binds, const QString& ordem)
{
    QString sql = QStringLiteral("select %1 as %2, * from %3").arg(Sql::idLinha(), RowId, Sql::nomeVerificado(m_tabela));
    if (!condicao.isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    if (!ordem.isEmpty())
        sql += QLatin1Char(' ') + ordem;
    sql += QStringLiteral(" limit 1");
    QSqlQuery q = db().exec(sql, binds);
    if (!q.next())
        return false;
    Registo r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i) == RowId)
            r.rowid = q.value(i).toLongLong();
        // the engine's own row id where "*" reads it as a field
        else if (rec.fieldName(i) != Sql::idLinha())
            r.valores.insert(rec.fieldName(i).toLower(), q.value(i));
    }
    // Assigned only once the whole row has been read, so a half-filled record is never current.
    m_actual = std::move(r);
    return true;
}

bool FonteFicha::primeiro()
{
    const QString c = Sql::nomeVerificado(m_codigo);
    if (le({}, {}, QStringLiteral("order by %1, %2").arg(c, Sql::idLinha())))
        return true;
    m_actual = {};
    return false;
}

bool FonteFicha::ultimo()
{
    const QString c = Sql::nomeVerificado(m_codigo);
    if (le({}, {}, QStringLiteral("order by %1 desc, %2 desc").arg(c, Sql::idLinha())))
        return true;
    m_actual = {};
    return false;
}

bool FonteFicha::seguinte()
{
    if (!temActual())
        return primeiro();
    const QString c = Sql::nomeVerificado(m_codigo);
    // Code and row id are compared as a pair, so rows that share a code are still visited one by
    // one: from ("00000005", 12) the next is ("00000005", 15), which a test on the code alone
    // would skip.
    if (le(QStringLiteral("(%1, %2) > (?, ?)").arg(c, Sql::idLinha()), {m_actual.valor(m_codigo), m_actual.rowid},
           QStringLiteral("order by %1, %2").arg(c, Sql::idLinha())))
        return true;
    return releSeExiste();
}

bool FonteFicha::anterior()
{
    if (!temActual())
        return primeiro();
    const QString c = Sql::nomeVerificado(m_codigo);
    // The order is reversed as well, because le() takes the first row: ascending order would give
    // the start of the table instead of the nearest row before.
    if (le(QStringLiteral("(%1, %2) < (?, ?)").arg(c, Sql::idLinha()), {m_actual.valor(m_codigo), m_actual.rowid},
           QStringLiteral("order by %1 desc, %2 desc").arg(c, Sql::idLinha())))
        return true;
    return releSeExiste();
}

bool FonteFicha::releSeExiste()
{
    // at either end the row stays current, as another station may have left it
    vaiPara(m_actual.rowid);
    return true;
}

bool FonteFicha::procuraCodigo(const QString& codigo)
{
    // The code is matched as given, without filling; a short code has to pass through normaliza()
    // first. If several rows hold it, the lowest row id wins.
    return le(QStringLiteral("%1 = ?").arg(Sql::nomeVerificado(m_codigo)), {codigo},
              QStringLiteral("order by %1, %2").arg(Sql::nomeVerificado(m_codigo), Sql::idLinha()));
}

bool FonteFicha::vaiPara(qint64 rowid) { return le(Sql::idLinha() + QStringLiteral(" = ?"), {rowid}, {}); }

const Registo& FonteFicha::releActual()
{
    if (!temActual())
        throw semRegistoActual();
    if (!vaiPara(m_actual.rowid))
        throw registoEliminado();
    return m_actual;
}

bool FonteFicha::vazia() const
{
    return !db().scalar(QStringLiteral("select exists (select 1 from %1)").arg(Sql::nomeVerificado(m_tabela))).toBool();
}

qint64 FonteFicha::proposta(int largura) const
{
    // Codes are digits filled with zeros to their width, so the last in code
    // order is the highest, found through the code's index. Anything else
    // there (a shorter code, letters) was written elsewhere: then every code
    // made only of digits is read, and the others never count.
    qint64 limite = 1;  // the first number too long for the code
    // For a width of 8 this gives 100000000, so 99999999 is the last number that fits.
    for (int i = 0; i < largura && limite < (qint64(1) << 60); ++i)
        limite *= 10;
    const QString c = Sql::nomeVerificado(m_codigo);
    const QString ultimo =
        db().scalar(QStringLiteral("select %1 from %2 order by %1 desc limit 1").arg(c, Sql::nomeVerificado(m_tabela))).toString();
    // "00000041" gives 42 here without reading the other codes. An empty table yields an empty
    // text, fails the width test and ends in the scan below.
    if (ultimo.size() == largura && SoDigitos(ultimo) && ultimo.toLongLong() + 1 < limite)
        return ultimo.toLongLong() + 1;
    std::vector<qint64> numeros;
    QSqlQuery q = db().exec(QStringLiteral("select %1 from %2").arg(c, Sql::nomeVerificado(m_tabela)));
    while (db().next(q)) {
        const QString codigo = q.value(0).toString();
        bool ok = false;
        const qint64 n = codigo.toLongLong(&ok);
        if (SoDigitos(codigo) && ok)
            numeros.push_back(n);
    }
    // Highest first and without repeats, so numeros[i - 1] is the nearest higher code in use,
    // which the search for a gap relies on.
    std::sort(numeros.begin(), numeros.end(), std::greater<>());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    if (numeros.empty() || numeros.front() + 1 < limite)
        return numeros.empty() ? 1 : numeros.front() + 1;
    // A code typed at the top of the range (99999999) leaves no next code: the
    // proposal is the code after the highest one whose next is still free.
    for (std::size_t i = 0; i < numeros.size(); ++i) {
        const qint64 seguinte = numeros[i] + 1;
        // With 99999999, 99999998 and 42 at width 8, the first has no room above it, the second is
        // followed by a code in use, and 43 is proposed.
        if (seguinte < limite && (i == 0 || numeros[i - 1] != seguinte))
            return seguinte;
    }
    // one code alone at the top: the file starts again from the first code
    return 1;
}

QString FonteFicha::propoeCodigo()
{
    // Moves to the last record, or leaves none current on an empty table; the proposal itself does
    // not depend on this move.
    ultimo();
    return propostaGuardada();
}

QString FonteFicha::propostaGuardada() { return PreencheZeros(QString::number(proposta(m_largura)), m_largura); }

QString FonteFicha::normaliza(const QString& codigo) const { return PreencheZeros(codigo, m_largura); }

qint64 FonteFicha::insere(const QString& codigo, const QVariantMap& campos)
{
    QVariantMap todos = campos;
    // Replaces a value that `campos` may hold under the same key, so the code passed apart
    // prevails.
    todos.insert(m_codigo, codigo);
    return insere(todos);
}

void FonteFicha::eliminaActual()
{
    if (!temActual())
        throw semRegistoActual();
    elimina(m_actual.rowid);
}

qint64 FonteFicha::insere(const QVariantMap& pedidos)
{
    Transaction tx;
    const qint64 rowid = Escrita::insereLinha(db(), m_tabela, Escrita::textos(m_tabela, pedidos));
    tx.commit();
    return rowid;
}

void FonteFicha::altera(qint64 rowid, const QVariantMap& pedidos)
{
    if (rowid < 0)
        throw semRegistoActual();
    // Nothing to change means no transaction and no check that the row still exists.
    if (pedidos.isEmpty())
        return;
    const QVariantMap limpos = Escrita::textos(m_tabela, pedidos);
    Transaction tx;
    Escrita::gravaMudados(db(), m_tabela, rowid, limpos);
    tx.commit();
}

void FonteFicha::elimina(qint64 rowid)
{
    if (rowid < 0)
        throw semRegistoActual();
    Transaction tx;
    const int n = db().execCount(QStringLiteral("delete from %1 where %2 = ?").arg(Sql::nomeVerificado(m_tabela), Sql::idLinha()), {rowid});
    // Thrown before the commit, so a row already gone is reported instead of passing for a
    // successful delete.
    if (n == 0)
        throw registoEliminado();
    tx.commit();
    // The held row is dropped only after the commit, and only if it is the one deleted; a failed
    // delete leaves it current.
    if (m_actual.rowid == rowid)
        m_actual = {};
}

// ---------------------------------------------------------------- search

QString padraoContem(const QString& texto) { return QLatin1Char('%') + EscapaLike(texto) + QLatin1Char('%'); }

QString padraoComeca(const QString& texto) { return EscapaLike(texto) + QLatin1Char('%'); }

ConsultaLista consultaPesquisa(const DescricaoFicha& d, const QStringList& textos)
{
    ConsultaLista c;
    // This condition is always present, so each filter can be added with "and".
    c.sql = QStringLiteral("select %1 from %2 where %3 > 0").arg(colunasLista(d), Sql::nomeVerificado(d.tabela), Sql::nome(QStringLiteral("record")));
    for (int i = 0; i < d.filtros.size() && i < textos.size(); ++i) {
        const QString t = textos[i].trimmed();
        // A blank filter adds neither condition nor value, which keeps the placeholders and binds
        // in step: " silva " and "" give one condition, bound to "%silva%".
        if (t.isEmpty())
            continue;
        c.sql += QStringLiteral(" and ") + Sql::semelhante(Sql::nomeVerificado(d.filtros[i].campo));
        c.binds << padraoContem(t);
    }
    c.ordem = ordemNome(d);
    return c;
}

ConsultaLista consultaVerTodos(const DescricaoFicha& d, const QString& chave, bool todaChave)
{
    ConsultaLista c;
    // Unlike consultaPesquisa(), there is no condition on the record field, so rows that search
    // leaves out are listed here.
    c.sql = QStringLiteral("select %1 from %2").arg(colunasLista(d), Sql::nomeVerificado(d.tabela));
    const QString k = chave.trimmed();
    if (!k.isEmpty()) {
        c.sql += QStringLiteral(" where ") + Sql::semelhante(Sql::nomeVerificado(d.campoOrdem));
        c.binds << (todaChave ? padraoContem(k) : padraoComeca(k));
    }
    c.ordem = ordemNome(d);
    return c;
}

QString ordemColuna(const DescricaoFicha& d, int coluna, bool descendente)
{
    // A column outside the list falls back to ascending name order, whatever `descendente` says.
    if (coluna < 0 || coluna >= d.colunas.size())
        return ordemNome(d);
    if (d.colunas[coluna].campo.compare(d.campoOrdem, Qt::CaseInsensitive) == 0)
        return ordemNome(d, descendente);
    // Compared as text, "10" comes before "9". The row id stays ascending in both directions and
    // only settles ties.
    return QStringLiteral("order by upper(%1) %2, %3")
        .arg(Sql::nomeVerificado(d.colunas[coluna].campo), descendente ? QStringLiteral("desc") : QStringLiteral("asc"),
             Sql::idLinha());
}

}

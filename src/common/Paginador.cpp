#include "common/Paginador.h"

#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/Sql.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <functional>

namespace {

QString alias(int i) { return QStringLiteral("pk__%1").arg(i); }

bool eLinha(const QString& expr);

// A field's name as a select list or an order spells it, quotes and letter
// case aside; empty for anything but a bare name.
QString nomeSimples(const QString& expr)
{
    static const QRegularExpression nome(QStringLiteral("^\\s*\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s*$"));
    const QRegularExpressionMatch m = nome.match(expr);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// The terms of `t` from `desde`, split at its top-level commas (outside
// brackets and quoted text); with `ateFrom`, up to its top-level "from",
// none when it has none.
QStringList termosDeTopo(const QString& t, qsizetype desde, bool ateFrom)
{
    QStringList out;
    QString actual;
    int nivel = 0;
    bool aspas = false;
    for (qsizetype i = desde; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch == QLatin1Char('\''))
            aspas = !aspas;
        else if (!aspas && ch == QLatin1Char('('))
            ++nivel;
        else if (!aspas && ch == QLatin1Char(')'))
            --nivel;
        const bool topo = !aspas && nivel == 0;
        if (ateFrom && topo && ch.isSpace() && t.mid(i + 1, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0
            && (i + 5 >= t.size() || t[i + 5].isSpace()))
            return out << actual;
        if (topo && ch == QLatin1Char(',')) {
            out << actual;
            actual.clear();
        } else {
            actual += ch;
        }
    }
    if (ateFrom)
        return {};
    if (!actual.trimmed().isEmpty())
        out << actual;
    return out;
}

// The columns of a query's select list, each a bare name or empty, where the
// list can be told apart (no "*"); none otherwise.
QStringList colunasDaLista(const QString& sql, int depoisDoSelect)
{
    QStringList out;
    for (const QString& termo : termosDeTopo(sql, depoisDoSelect, true)) {
        if (termo.contains(QLatin1Char('*')))
            return {};
        out << nomeSimples(termo);
    }
    return out;
}

}

// A key as the outer statement compares it: the inner column under the
// key's own collation, so that the index of the table's field serves it.
QString Paginador::chaveFora(int i) const
{
    return QStringLiteral("p.") + (m_fonte[i] >= 0 ? m_chaves[i].expr : alias(i)) + m_chaves[i].colacao;
}

namespace {

bool eLinha(const QString& expr) { return expr.trimmed().compare(Sql::idLinha(), Qt::CaseInsensitive) == 0; }

// Whether the row id is a column of its own, which the index of a list's
// order keeps after its keys (see Schema), rather than the engine's own
// number of the row, kept in every index but no column of it.
bool linhaNoIndice() { return !Sql::motor().colunaLinha().isEmpty(); }

}

QVector<ChaveOrdem> Paginador::analisa(const QString& ordem)
{
    QString t = ordem.trimmed();
    static const QRegularExpression inicio(QStringLiteral("^order\\s+by\\s+"), QRegularExpression::CaseInsensitiveOption);
    t.remove(inicio);
    const QStringList termos = termosDeTopo(t, 0, false);
    static const QRegularExpression nulos(QStringLiteral("\\s+nulls\\s+(first|last)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sentido(QStringLiteral("\\s+(asc|desc)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colacao(QStringLiteral("\\s+(collate\\s+(\"[^\"]+\"|\\w+))\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVector<ChaveOrdem> out;
    for (QString termo : termos) {
        ChaveOrdem c;
        termo = termo.trimmed();
        termo.remove(nulos);
        if (const QRegularExpressionMatch m = sentido.match(termo); m.hasMatch()) {
            c.desc = m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            termo.truncate(m.capturedStart());
        }
        if (const QRegularExpressionMatch m = colacao.match(termo); m.hasMatch()) {
            c.colacao = QLatin1Char(' ') + m.captured(1);
            termo.truncate(m.capturedStart());
        }
        c.expr = termo.trimmed();
        if (!c.expr.isEmpty())
            out << c;
    }
    return out;
}

void Paginador::define(const QString& sql, const QVariantList& binds, const QString& ordem)
{
    m_sql = sql;
    m_binds = binds;
    m_primeiraLimitada = false;
    m_chaves = analisa(ordem);
    // A query of one table's rows: the keys read beside its columns, and the
    // row id keeps equal values apart, in the direction of the last key. A
    // query that joins or groups rows is ordered by its own columns, which
    // the caller's order makes whole.
    static const QRegularExpression composta(QStringLiteral("\\b(join|group\\s+by|distinct|union)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const bool simples = !composta.match(sql).hasMatch();
    m_umaTabela = simples;
    bool temLinha = false;
    for (const ChaveOrdem& c : m_chaves)
        temLinha = temLinha || eLinha(c.expr);
    if (!temLinha && (simples || m_chaves.isEmpty()))
        m_chaves << ChaveOrdem{Sql::idLinha(), {}, !m_chaves.isEmpty() && m_chaves.last().desc};
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s+"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = select.match(sql);
    const int depois = m.hasMatch() ? m.capturedEnd() : 0;
    // A key that is a field the query reads already is compared and read
    // there, not read a second time beside it.
    const QStringList lista = simples ? colunasDaLista(sql, depois) : QStringList();
    m_fonte.fill(-1, m_chaves.size());
    QStringList colunas;
    for (int i = 0; i < m_chaves.size(); ++i) {
        const QString n = nomeSimples(m_chaves[i].expr);
        if (!n.isEmpty() && lista.count(n) == 1) {
            m_fonte[i] = int(lista.indexOf(n));
            continue;
        }
        colunas << QStringLiteral("%1%2 as %3").arg(simples ? QString() : QStringLiteral("q."), m_chaves[i].expr, alias(i));
    }
    m_lidas = int(colunas.size());
    if (simples) {
        m_interior = sql.left(depois) + colunas.join(QStringLiteral(", ")) + (colunas.isEmpty() ? QString() : QStringLiteral(", "))
                     + sql.mid(depois);
    } else {
        m_interior = QStringLiteral("select %1, q.* from (%2) q").arg(colunas.join(QStringLiteral(", ")), sql);
    }
    m_colunas = 0;
    m_noBloco.clear();
}

int Paginador::conta() const
{
    return db().scalar(QStringLiteral("select count(*) from (%1) as contagem").arg(m_sql), m_binds).toInt();
}

void Paginador::colunasLidas(int total) const
{
    m_colunas = total - m_lidas;
    // the keys read on their own in front of the query's columns, in their order
    m_noBloco.resize(m_chaves.size() + m_colunas);
    for (int i = 0, propria = 0; i < m_chaves.size(); ++i)
        m_noBloco[i] = m_fonte[i] >= 0 ? m_lidas + m_fonte[i] : propria++;
    for (int c = 0; c < m_colunas; ++c)
        m_noBloco[m_chaves.size() + c] = m_lidas + c;
}

std::optional<Paginador::Linha> Paginador::umaLinha() const
{
    QSqlQuery q = db().exec(m_interior + QStringLiteral(" limit 1"), m_binds);
    const int total = q.record().count();
    colunasLidas(total);
    if (!db().next(q))
        return std::nullopt;
    QVector<QVariant> valores(total);
    for (int c = 0; c < total; ++c)
        valores[c] = q.value(c);
    return linha(valores.cbegin());
}

Paginador::Linha Paginador::linha(QVector<QVariant>::const_iterator lida) const
{
    Linha l(m_noBloco.size());
    for (int i = 0; i < l.size(); ++i)
        l[i] = lida[m_noBloco[i]];
    return l;
}

QVector<Paginador::Linha> Paginador::le(const Linha* desde, bool paraTras, int n) const
{
    QVector<Linha> out;
    for (const BlocoLinhas& b : leBlocos(desde, paraTras, n))
        for (int i = 0; i < b.linhas; ++i)
            out << linha(b, i);
    return out;
}

Paginador::Linha Paginador::linha(const BlocoLinhas& b, int linha) const
{
    Linha l(m_noBloco.size());
    for (int i = 0; i < l.size(); ++i)
        l[i] = b.valor(b.celula(linha, m_noBloco[i]));
    return l;
}

QVector<BlocoLinhas> Paginador::leBlocos(const Linha* desde, bool paraTras, int n) const
{
    if (n <= 0 || m_sql.isEmpty())
        return {};
    // A single key (the row id) is never missing: the list is one part. An
    // engine whose order puts a missing value first unasked reads the list
    // from either end in one part too, as its planner likes best.
    const QString x = QStringLiteral("x");
    if (m_chaves.size() == 1 || (!desde && Sql::nulosPrimeiro(x) == x))
        return {leParte(Parte::Todas, desde, paraTras, n, true)};
    // The rows missing their first key come first (the smallest value), each
    // part read through the index of the first key on its own.
    const bool nulasPrimeiro = m_chaves[0].desc == paraTras;
    const Parte partes[2] = {nulasPrimeiro ? Parte::Nulas : Parte::Valores, nulasPrimeiro ? Parte::Valores : Parte::Nulas};
    int i = 0;
    if (desde && !desde->isEmpty())
        i = ((*desde)[0].isNull() ? Parte::Nulas : Parte::Valores) == partes[0] ? 0 : 1;
    QVector<BlocoLinhas> out;
    int lidas = 0;
    for (bool primeira = true; i < 2 && lidas < n; ++i, primeira = false) {
        BlocoLinhas b = leParte(partes[i], primeira ? desde : nullptr, paraTras, n - lidas, i == 1);
        lidas += b.linhas;
        if (b.linhas > 0)
            out << std::move(b);
    }
    return out;
}

BlocoLinhas Paginador::leParte(Parte p, const Linha* desde, bool paraTras, int n, bool ultima) const
{
    const int nk = int(m_chaves.size());
    // the keys that tell the part's rows apart, and which of them are never missing
    QVector<int> ks;
    for (int i = p == Parte::Nulas ? 1 : 0; i < nk; ++i)
        ks << i;
    const auto semNulos = [&](int i) { return i == nk - 1 || (i == 0 && p == Parte::Valores) || eLinha(m_chaves[i].expr); };
    const auto descende = [&](int i) { return m_chaves[i].desc != paraTras; };

    QStringList onde;
    QVariantList binds = m_binds;
    if (p == Parte::Nulas)
        onde << chaveFora(0) + QStringLiteral(" is null");
    else if (p == Parte::Valores)
        onde << chaveFora(0) + QStringLiteral(" is not null");
    if (desde) {
        bool simples = true;
        for (int i : ks)
            simples = simples && semNulos(i) && descende(i) == descende(ks[0]) && !(*desde)[i].isNull();
        if (simples) {
            // the first key's range, which its index serves on either engine
            // (and which, beside another bound of the query's own on that
            // key, starts where the nearer of the two says), then the rows
            // of the same first key after the row: told apart from the
            // others by their equality, which is no comparison in the order
            // of names on the server, only of the bytes (equal names there
            // are equal bytes)
            const QString op = descende(ks[0]) ? QStringLiteral("<") : QStringLiteral(">");
            const QString k0 = chaveFora(ks[0]);
            // names equal in the order of names are equal bytes: told apart
            // as bytes, with no comparison in that order for each row
            const QString semColacao = k0.left(k0.size() - m_chaves[ks[0]].colacao.size());
            const QString k0Igual = !m_chaves[ks[0]].colacao.isEmpty() && Sql::ordemAlfabetica(semColacao) == k0
                                        ? Sql::comoBytes(semColacao)
                                        : k0;
            if (ks.size() == 1) {
                onde << QStringLiteral("%1 %2 ?").arg(k0, op);
                binds << (*desde)[ks[0]];
            } else if (linhaNoIndice() && !m_primeiraLimitada) {
                // the keys together after the row, where the row id is a
                // column of the index of the keys: the index starts at the
                // row and compares each row it reads once, with no filter
                // beside it, so the server keeps one plan for every page.
                // (The index starts there whatever other bound on the first
                // key the query has: one that bounds it itself says so and
                // reads by the range below, which starts at the nearer.)
                QStringList cs, qs;
                for (int i : ks) {
                    cs << chaveFora(i);
                    qs << QStringLiteral("?");
                    binds << (*desde)[i];
                }
                onde << QStringLiteral("(%1) %2 (%3)").arg(cs.join(QStringLiteral(", ")), op, qs.join(QStringLiteral(", ")));
            } else {
                QStringList cs, qs;
                for (int j = 1; j < ks.size(); ++j) {
                    cs << chaveFora(ks[j]);
                    qs << QStringLiteral("?");
                }
                onde << QStringLiteral("%1 %2= ? and (%5 <> ? or (%3) %2 (%4))")
                            .arg(k0, op, cs.join(QStringLiteral(", ")), qs.join(QStringLiteral(", ")), k0Igual);
                binds << (*desde)[ks[0]] << (*desde)[ks[0]];
                for (int j = 1; j < ks.size(); ++j)
                    binds << (*desde)[ks[j]];
            }
        } else {
            // key by key, a missing value the smallest: after(i) = beyond(i)
            // or (equal(i) and after(i + 1))
            QString cond;
            for (int j = int(ks.size()) - 1; j >= 0; --j) {
                const int i = ks[j];
                const QString k = chaveFora(i);
                const QVariant& v = (*desde)[i];
                QString alem;
                if (v.isNull())
                    alem = descende(i) ? QStringLiteral("1 = 0") : k + QStringLiteral(" is not null");
                else if (descende(i))
                    alem = QStringLiteral("(%1 < ? or %1 is null)").arg(k);
                else
                    alem = k + QStringLiteral(" > ?");
                if (cond.isEmpty()) {
                    cond = alem;
                } else {
                    const QString igual = v.isNull() ? k + QStringLiteral(" is null") : k + QStringLiteral(" = ?");
                    cond = QStringLiteral("(%1 or (%2 and %3))").arg(alem, igual, cond);
                }
            }
            // the values in the order of their "?"
            const std::function<void(int)> valores = [&](int j) {
                const int i = ks[j];
                const QVariant& v = (*desde)[i];
                if (!v.isNull())
                    binds << v;  // beyond
                if (j + 1 < ks.size()) {
                    if (!v.isNull())
                        binds << v;  // equal
                    valores(j + 1);
                }
            };
            valores(0);
            onde << cond;
        }
    }
    QStringList ordem;
    for (int i : ks) {
        const QString k = chaveFora(i);
        if (semNulos(i))
            ordem << (descende(i) ? k + QStringLiteral(" desc") : k);
        else
            ordem << (descende(i) ? Sql::nulosUltimo(k + QStringLiteral(" desc")) : Sql::nulosPrimeiro(k));
    }
    binds << n;
    // a page after a row of one table: read on in the order of the index
    // that keeps it, not the rest of the table sorted
    const QString sql = QStringLiteral("select * from (%1) p%2 order by %3 %4")
                            .arg(m_interior,
                                 onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde.join(QStringLiteral(" and ")),
                                 ordem.join(QStringLiteral(", ")),
                                 desde && m_umaTabela ? Sql::limitePagina() : QStringLiteral("limit ?"));
    // The page whole, its values as the engine gave them (on the files
    // straight from its own statement, kept for the next page, which differs
    // only in its values), a text repeated down a column kept once.
    BlocoLinhas b;
    if (db().leBloco(sql, binds, b, n) > 0 || b.colunas > 0) {
        colunasLidas(b.colunas);
    } else if (m_colunas == 0 && ultima) {
        // the columns of a page without rows, where the engine gave none
        // with the read: known once from the statement
        QSqlQuery q = db().exec(sql, binds);
        colunasLidas(q.record().count());
        while (db().next(q)) {
        }
    }
    return b;
}

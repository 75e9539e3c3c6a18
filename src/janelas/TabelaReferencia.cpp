/*
 * Reads a reference table whole into a compact store and serves the window from it. carrega()
 * fills a LinhasLidas, posiciona() and procuraCodigo() pick a row in it, and materializa() turns
 * that row into the Registo handed out. An edit starts in editaActual(), which reads the row
 * afresh and remembers its id and code for altera() to check inside its transaction. The three
 * writes leave the store as it was, so carrega() has to follow before the list shows them. The
 * first save may also change the order consulta() reads in, and with it the row a proposal starts
 * from.
 */
#include "janelas/TabelaReferencia.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Sql.h"

#include <QSqlRecord>
#include <algorithm>
#include <optional>
#include <limits>

namespace Tabelas {

namespace {
const QString RowId = QStringLiteral("lumora_rowid");

// The columns of a read of the window's rows: where the row id is, and the
// fields kept with their lower-case names (the engine's own row id, where
// "*" reads it as a field, is not one of them).
struct Colunas {
    // Stays -1 when the read has no column under the alias, and rowidDe() then answers -1 for its
    // rows.
    int rowid = -1;
    QList<int> colunas;
    QStringList nomes;

    explicit Colunas(const QSqlRecord& r)
    {
        for (int i = 0; i < r.count(); ++i) {
            if (r.fieldName(i) == RowId)
                rowid = i;
            else if (r.fieldName(i) != Sql::idLinha()) {
                const QString nome = r.fieldName(i).toLower();
                // a name met again takes the later column, as a map's insert does
                if (const qsizetype j = nomes.indexOf(nome); j >= 0) {
                    // Both lists lose the same place, so that nomes[k] goes on naming the column
                    // in colunas[k].
                    colunas.removeAt(j);
                    nomes.removeAt(j);
                }
                colunas << i;
                nomes << nome;
            }
        }
    }
    qint64 rowidDe(const QSqlQuery& q) const { return rowid >= 0 ? q.value(rowid).toLongLong() : -1; }
};

Linha leLinha(const QSqlQuery& q)
{
    const Colunas c(q.record());
    Linha l;
    l.rowid = c.rowidDe(q);
    for (int k = 0; k < c.colunas.size(); ++k)
        l.valores.insert(c.nomes.at(k), q.value(c.colunas.at(k)));
    return l;
}

// Codes never change in these windows, so a row whose code differs from the
// one read earlier is another row that took the id of a deleted one.
bool mesmoCodigo(const QVariant& a, const QVariant& b)
{
    // A null code and an empty one both give the text "", so nullness is compared as well; a code
    // read as the number 12 and one read as the text "12" count as the same.
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}
}

qint64 valorNumerico(const QString& codigo)
{
    int i = 0;
    while (i < codigo.size() && codigo.at(i) == QLatin1Char(' '))
        ++i;
    qint64 v = 0;
    for (; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Below this limit v * 10 + 9 still fits. The highest value ever returned is
        // 9223372036854775799, which also leaves room for the 1 that propostaApos() adds.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;  // a code is never this long; stop before the value overflows
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// The padding of the last code is lost ("041" gives "42"), and a code that begins with a letter
// counts as 0, so "AB" gives "1" just as an empty table does.
QString propostaApos(const QString* ultimo)
{
    if (!ultimo)
        return QStringLiteral("1");
    return QString::number(valorNumerico(*ultimo) + 1);
}

QString normalizaCodigo(const NormalizaCodigo& n, const QString& codigo)
{
    QString s = codigo;
    if (n.preencheZeros > 0)
        s = PreencheZeros(s, n.preencheZeros);
    if (n.maiusculas)
        s = s.toUpper();
    return s;
}

// m_indice is built from the same list, so a name's place there is also its place within a row.
// The names have to come in lower case, as campo() lowers what it looks up there.
void LinhasLidas::comeca(QStringList campos)
{
    m_campos = std::move(campos);
    m_indice.clear();
    for (int k = 0; k < m_campos.size(); ++k)
        m_indice.insert(m_campos.at(k), k);
    m_rowids.clear();
    m_tipos.clear();
    m_celulas.clear();
    m_latin1.clear();
    m_utf16.clear();
    m_outros.clear();
}

void LinhasLidas::reserva(const LinhasLidas& outras)
{
    // About 3% of slack: 3200 rows make room for 3300, while fewer than 32 get none extra.
    const auto folga = [](size_t n) { return n + n / 32; };
    m_rowids.reserve(folga(outras.m_rowids.size()));
    m_tipos.reserve(folga(outras.m_tipos.size()));
    m_celulas.reserve(folga(outras.m_celulas.size()));
    m_latin1.reserve(folga(outras.m_latin1.size()));
    m_utf16.reserve(folga(outras.m_utf16.size()));
}

namespace {
// The characters of `t` as a text of the store holds them: one byte a
// character (Latin1) or two.
bool igual(QStringView t, const char* c) { return std::equal(t.begin(), t.end(), c, [](QChar a, char b) { return a.unicode() == uchar(b); }); }
bool igual(QStringView t, const char16_t* c) { return std::equal(t.utf16(), t.utf16() + t.size(), c); }
}

// Place `k` must exist already in m_tipos and m_celulas. Text is only ever appended to the
// buffers, never overwritten, because cells of other rows may point at the same characters.
void LinhasLidas::guarda(size_t k, const QVariant& v, qint64 acima)
{
    Tipo& tipo = m_tipos[k];
    Celula& c = m_celulas[k];
    // Clears all eight bytes first, since substitui() writes over cells that held another kind of
    // value and the members of the union differ in width.
    c.longo = 0;
    if (v.isNull()) {
        tipo = Tipo::Nulo;
        c.meta = v.metaType().id();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
        tipo = Tipo::Inteiro;
        c.inteiro = v.toInt();
        return;
    case QMetaType::LongLong:
        tipo = Tipo::Longo;
        c.longo = v.toLongLong();
        return;
    case QMetaType::Double:
        tipo = Tipo::Real;
        c.real = v.toDouble();
        return;
    case QMetaType::QString: {
        const QString& t = *static_cast<const QString*>(v.constData());
        // In Qt 6 a variant that holds a null QString is not itself null, so it gets past the
        // first test and needs a kind of its own.
        if (t.isNull()) {
            tipo = Tipo::TextoNulo;
            return;
        }
        const bool latin1 = SoLatin1(t);
        const size_t fim = latin1 ? m_latin1.size() : m_utf16.size();
        // the offsets are 32 bits wide: a text past them is kept as it came
        if (fim + size_t(t.size()) > std::numeric_limits<quint32>::max())
            break;
        tipo = latin1 ? Tipo::Latin1 : Tipo::Texto;
        // The kind above must match too, as an offset means a place in one buffer or the other.
        // With "Lisboa" in two rows running, the second cell takes the first one's offset and no
        // characters are added.
        c.texto.tamanho = quint32(t.size());
        // a column's text repeated down the rows is kept once
        if (acima >= 0 && m_tipos[size_t(acima)] == tipo) {
            const Celula& a = m_celulas[size_t(acima)];
            if (a.texto.tamanho == c.texto.tamanho
                && (latin1 ? igual(t, m_latin1.data() + a.texto.inicio) : igual(t, m_utf16.data() + a.texto.inicio))) {
                c.texto.inicio = a.texto.inicio;
                return;
            }
        }
        c.texto.inicio = quint32(fim);
        if (latin1)
            for (const QChar ch : t)
                m_latin1.push_back(char(ch.unicode()));
        else
            m_utf16.insert(m_utf16.end(), t.utf16(), t.utf16() + t.size());
        return;
    }
    default: break;
    }
    tipo = Tipo::Outro;
    c.outro = m_outros.size();
    m_outros.append(v);
}

void LinhasLidas::acrescenta(qint64 rowid, const QVariant* valores)
{
    const size_t n = size_t(m_campos.size());
    const size_t inicio = m_tipos.size();
    // Taken before the id is added, while an empty list still means that there is no row above to
    // compare with.
    const bool primeira = m_rowids.empty();
    m_rowids.push_back(rowid);
    m_tipos.resize(inicio + n);
    m_celulas.resize(inicio + n);
    // Cells lie row after row: with 3 fields, row 2 fills places 6 to 8 and its first cell is
    // compared with place 3, the same field of row 1.
    for (size_t k = 0; k < n; ++k)
        guarda(inicio + k, valores[k], primeira ? -1 : qint64(inicio - n + k));
}

// No cell above is offered (-1), so a text replaced here is appended even when it repeats. The old
// characters stay in the buffer, as rows below may share them, until the whole store is replaced
// or emptied.
void LinhasLidas::substitui(int i, const Registo& r)
{
    m_rowids[size_t(i)] = r.rowid;
    for (int k = 0; k < m_campos.size(); ++k)
        guarda(lugar(i, k), r.valores.value(m_campos.at(k)), -1);
}

int LinhasLidas::campo(const QString& nome) const
{
    // a name of plain letters is compared without regard to case among the
    // table's few fields, with nothing made for each cell the grid paints
    const bool ascii = std::all_of(nome.cbegin(), nome.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return m_indice.value(nome.toLower(), -1);
    for (int k = 0; k < m_campos.size(); ++k)
        if (m_campos.at(k).size() == nome.size() && m_campos.at(k).compare(nome, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

QVariant LinhasLidas::valor(int i, int campo) const
{
    if (campo < 0)
        return {};
    const size_t k = lugar(i, campo);
    const Celula& c = m_celulas[k];
    switch (m_tipos[k]) {
    case Tipo::Nulo: return QVariant(QMetaType(c.meta));
    case Tipo::Inteiro: return QVariant(c.inteiro);
    case Tipo::Longo: return QVariant(qlonglong(c.longo));
    case Tipo::Real: return QVariant(c.real);
    case Tipo::Latin1:
    case Tipo::Texto:
        // An empty buffer may have a null data pointer, and a QString made from one is a null
        // string; the empty text is therefore made apart, to stay distinct from TextoNulo.
        if (c.texto.tamanho == 0)
            return QVariant(QString(QLatin1String("")));
        if (m_tipos[k] == Tipo::Latin1)
            return QVariant(QString::fromLatin1(m_latin1.data() + c.texto.inicio, qsizetype(c.texto.tamanho)));
        return QVariant(QString(reinterpret_cast<const QChar*>(m_utf16.data() + c.texto.inicio), qsizetype(c.texto.tamanho)));
    case Tipo::TextoNulo: return QVariant(QString());
    case Tipo::Outro: return m_outros.at(qsizetype(c.outro));
    }
    return {};
}

// Text is compared in the buffer itself, with no QString made for each row searched. Other kinds
// go through valor(): a number 12 matches "12", and a missing value matches nothing, not even an
// empty text.
bool LinhasLidas::textoIgual(int i, int campo, const QString& texto) const
{
    if (campo < 0)
        return false;
    const size_t k = lugar(i, campo);
    const Celula& c = m_celulas[k];
    switch (m_tipos[k]) {
    case Tipo::Latin1:
        return c.texto.tamanho == quint32(texto.size()) && igual(texto, m_latin1.data() + c.texto.inicio);
    case Tipo::Texto:
        return c.texto.tamanho == quint32(texto.size()) && igual(texto, m_utf16.data() + c.texto.inicio);
    default: {
        const QVariant v = valor(i, campo);
        return !v.isNull() && v.toString() == texto;
    }
    }
}

Registo LinhasLidas::registo(int i) const
{
    Registo r;
    r.rowid = rowid(i);
    for (int k = 0; k < m_campos.size(); ++k)
        r.valores.insert(m_campos.at(k), valor(i, k));
    return r;
}

TabelaReferencia::TabelaReferencia(DescricaoTabela d) : m_d(std::move(d)) {}

QString TabelaReferencia::consulta() const
{
    // The alias lets Colunas tell the id asked for here from the table's own columns brought by
    // "*".
    QString sql = QStringLiteral("select %1 as %2, * from %3").arg(Sql::idLinha(), RowId, Sql::nome(m_d.tabela));
    // With semOrdemAteGravar set, rows come by row id until insere() or altera() has been called
    // once; with no order text they come by row id throughout.
    if ((m_ordenada || !m_d.semOrdemAteGravar) && !m_d.ordem.isEmpty())
        sql += QStringLiteral(" order by ") + m_d.ordem;
    else
        sql += QStringLiteral(" order by ") + Sql::idLinha();
    return sql;
}

void TabelaReferencia::carrega()
{
    // the rows read whole before the ones shown are let go: a failed read
    // leaves the window with what it showed
    LinhasLidas linhas;
    {
        QSqlQuery q = db().exec(consulta());
        const Colunas c(q.record());
        linhas.comeca(c.nomes);
        // Sized from the rows still on show, which are let go only after the new read has ended.
        linhas.reserva(m_linhas);
        QVector<QVariant> valores(c.colunas.size());
        while (db().next(q)) {
            for (int k = 0; k < c.colunas.size(); ++k)
                valores[k] = q.value(c.colunas.at(k));
            linhas.acrescenta(c.rowidDe(q), valores.constData());
        }
    }
    m_linhas = std::move(linhas);
    m_actual = m_linhas.total() == 0 ? -1 : 0;
    materializa();
}

// Has to run whenever m_actual or the store changes, or linhaActual() would go on giving the row
// of before.
void TabelaReferencia::materializa()
{
    m_registo = m_actual >= 0 ? m_linhas.registo(m_actual) : Linha{};
}

void TabelaReferencia::posiciona(int i)
{
    // An empty list is handled apart because qBound needs its lower limit no higher than its
    // upper. With 10 rows, 15 becomes 9 and -3 becomes 0.
    if (m_linhas.total() == 0)
        m_actual = -1;
    else
        m_actual = qBound(0, i, m_linhas.total() - 1);
    materializa();
}

// Goes down the rows and stops at the first match; when there is none the current row stays where
// it was.
bool TabelaReferencia::procuraCodigo(const QString& codigo)
{
    const int campo = m_linhas.campo(m_d.campoCodigo);
    for (int i = 0; i < m_linhas.total(); ++i)
        if (m_linhas.textoIgual(i, campo, codigo)) {
            posiciona(i);
            return true;
        }
    return false;
}

// Runs through the result keeping just the last code, so neither the store nor the current row is
// touched. If the code's column is not in the read, the empty text kept for it leads to "1".
QString TabelaReferencia::propostaGuardada()
{
    // the last row of the table read again as the window reads it
    std::optional<QString> ultimo;
    QSqlQuery q = db().exec(consulta());
    const Colunas c(q.record());
    const qsizetype k = c.nomes.indexOf(m_d.campoCodigo.toLower());
    while (db().next(q))
        ultimo = k >= 0 ? q.value(c.colunas.at(k)).toString() : QString();
    return ultimo ? propostaApos(&*ultimo) : propostaApos(nullptr);
}

QString TabelaReferencia::propoeCodigo()
{
    if (m_linhas.total() == 0)
        return propostaApos(nullptr);
    posiciona(m_linhas.total() - 1);
    const QString ultimo = m_registo.valor(m_d.campoCodigo).toString();
    return propostaApos(&ultimo);
}

qint64 TabelaReferencia::editaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    const qint64 rowid = m_registo.rowid;
    QSqlQuery q = db().exec(QStringLiteral("select %1 as %2, * from %3 where %1 = ?").arg(Sql::idLinha(), RowId, Sql::nome(m_d.tabela)),
                            {rowid});
    if (!q.next())
        throw registoEliminado();
    Linha fresca = leLinha(q);
    // Finding the id is not enough, since a new row may have taken the id of a deleted one. Up to
    // here nothing has been changed, so a refusal leaves the window's state intact.
    if (!mesmoCodigo(fresca.valor(m_d.campoCodigo), m_registo.valor(m_d.campoCodigo)))
        throw registoEliminado();
    m_rowidEdicao = rowid;
    m_codigoEdicao = fresca.valor(m_d.campoCodigo);
    // The store takes the fresh values before the next line moves them away.
    m_linhas.substitui(m_actual, fresca);
    m_registo = std::move(fresca);
    return rowid;
}

qint64 TabelaReferencia::insere(const QString& codigo, const QVariantMap& pedidos)
{
    // Set before the write is tried, so even an insert that fails makes the next read use the
    // declared order.
    m_ordenada = true;
    QVariantMap campos = Escrita::textos(m_d.tabela, pedidos);
    // Added after textos() has run, so the code skips that step and replaces an entry of the same
    // name in the request.
    campos.insert(m_d.campoCodigo, codigo);
    Transaction tx;
    const qint64 rowid = Escrita::insereLinha(db(), m_d.tabela, campos);
    tx.commit();
    return rowid;
}

void TabelaReferencia::altera(qint64 rowid, const QVariantMap& pedidos)
{
    m_ordenada = true;
    if (pedidos.isEmpty())
        return;
    const QVariantMap limpos = Escrita::textos(m_d.tabela, pedidos);
    Transaction tx;
    // The row in edit is checked against the code kept by editaActual(), not against the list: a
    // carrega() in between could have brought in another row under the same id, and that row would
    // match itself.
    if (rowid == m_rowidEdicao)
        confirmaCodigo(rowid, m_codigoEdicao);
    else
        confirmaLinha(rowid);
    Escrita::gravaMudados(db(), m_d.tabela, rowid, limpos);
    tx.commit();
}

// The check and the delete share one transaction. Afterwards the list still holds the deleted row
// as current until carrega() is called.
void TabelaReferencia::eliminaActual()
{
    if (m_actual < 0)
        throw semRegistoActual();
    Transaction tx;
    confirmaLinha(m_registo.rowid);
    const int n = db().execCount(QStringLiteral("delete from %1 where %2 = ?").arg(Sql::nome(m_d.tabela), Sql::idLinha()),
                                 {m_registo.rowid});
    if (n == 0)
        throw registoEliminado();
    tx.commit();
}

void TabelaReferencia::confirmaLinha(qint64 rowid) const
{
    for (int i = 0; i < m_linhas.total(); ++i)
        if (m_linhas.rowid(i) == rowid) {
            confirmaCodigo(rowid, m_linhas.valor(i, m_linhas.campo(m_d.campoCodigo)));
            return;
        }
    // not a row of the list: the write itself finds whether it is there
}

// A row that is gone and a row whose id now carries another code end in the same error, since to
// the clerk both mean that the record no longer exists.
void TabelaReferencia::confirmaCodigo(qint64 rowid, const QVariant& codigo) const
{
    QSqlQuery q = db().exec(QStringLiteral("select %1 from %2 where %3 = ?")
                                .arg(Sql::nome(m_d.campoCodigo), Sql::nome(m_d.tabela), Sql::idLinha()),
                            {rowid});
    if (!q.next() || !mesmoCodigo(q.value(0), codigo))
        throw registoEliminado();
}

}

/*
 * Reads an SQLite database file straight from its bytes, without the SQLite engine, so that pages
 * of a damaged file can still be read one by one. The constructor maps the file, settles the page
 * size and notes the free pages; the other methods rest on that state and change nothing. A page
 * number passes through tipo(), which trusts only well-formed pages not on the free list. linhas()
 * and entradas() then have carga() gather each cell's payload and decifra() turn it into values.
 * What cannot be read comes back as empty, false or no value; only a file that cannot be opened or
 * mapped throws here.
 */
#include "platform/PaginasSqlite.h"

#include "platform/Erro.h"

#include <cstring>

namespace PaginasSqlite {

namespace {
quint32 u16(const uchar* p) { return (quint32(p[0]) << 8) | p[1]; }
quint32 u32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }

// A variable-length integer of the file format at `p`, not reading at or past
// `fim`; its length, 0 when it runs past.
int varint(const uchar* p, const uchar* fim, qint64* v)
{
    // The first eight bytes give seven bits each, the high bit saying that another follows; a
    // ninth gives all its eight, making 64. The bytes 0x81 0x00 read as (1 << 7) | 0 = 128, length
    // 2.
    quint64 x = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= fim)
            return 0;
        if (i == 8) {
            x = (x << 8) | p[i];
            *v = qint64(x);
            return 9;
        }
        x = (x << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            *v = qint64(x);
            return i + 1;
        }
    }
    return 0;
}

bool interior(Tipo t) { return t == Tipo::InteriorIndice || t == Tipo::InteriorTabela; }

// The payload kept on the page itself for a payload of `p` bytes.
qint64 local(qint64 p, int util, bool indice)
{
    // A payload of up to x bytes stays whole. A longer one keeps k bytes, so that the rest fills
    // its overflow pages exactly, or just m when k would not fit. On a table leaf with util 4096,
    // x is 4061 and m is 489: 5000 bytes keep 489 + 4511 % 4092 = 908 and send 4092 to one page,
    // while 4200 bytes would give k = 4200 and so keep 489.
    const qint64 x = indice ? qint64(util - 12) * 64 / 255 - 23 : util - 35;
    if (p <= x)
        return p;
    const qint64 m = qint64(util - 12) * 32 / 255 - 23;
    const qint64 k = m + (p - m) % (util - 4);
    return k <= x ? k : m;
}
}

Ficheiro::Ficheiro(const QString& caminho) : m_ficheiro(caminho)
{
    if (!m_ficheiro.open(QIODevice::ReadOnly))
        throw Erro(ErrNo::FicheiroNaoEncontrado, m_ficheiro.errorString());
    m_bytes = m_ficheiro.size();
    // An empty file cannot be mapped; it goes on with no pages, and every later reading finds
    // nothing.
    if (m_bytes > 0) {
        m_dados = m_ficheiro.map(0, m_bytes);
        if (!m_dados)
            throw Erro(ErrNo::ErroIO, m_ficheiro.errorString());
    }
    // The header's page size when it is there and sane.
    if (m_bytes >= 100 && std::memcmp(m_dados, "SQLite format 3", 16) == 0) {
        // The size field has two bytes, so 65536 is written as 1. The reserved bytes at the end of
        // each page hold no cells and are taken off the usable size.
        const quint32 t = u16(m_dados + 16) == 1 ? 65536 : u16(m_dados + 16);
        const int reservado = m_dados[20];
        if (t >= 512 && t <= 65536 && (t & (t - 1)) == 0 && int(t) - reservado >= 480) {
            m_tamanho = int(t);
            m_util = int(t) - reservado;
            m_cabecalho = true;
        }
    }
    if (!m_cabecalho) {
        // Else the size under which the most cells read on pages that read.
        qint64 melhor = -1;
        int escolhido = 4096;
        for (int t = 512; t <= 65536; t *= 2) {
            const qint64 n = std::min<qint64>(m_bytes / t, 20000);
            qint64 celulas = 0;
            // pagina() finds its page by these fields, so they must hold the size on trial while
            // the count is made.
            m_tamanho = t;
            m_util = t;
            m_paginas = quint32(m_bytes / t);
            // Page 1 is left out of the trial, as it begins with the file's header. A page that
            // reads counts one more than its cells, so empty but well-formed pages weigh too.
            for (quint32 pg = 2; pg <= n; ++pg)
                if (valida(pg, t, t))
                    celulas += 1 + u16(pagina(pg) + 3);
            if (celulas > melhor) {
                melhor = celulas;
                escolhido = t;
            }
        }
        m_tamanho = escolhido;
        m_util = escolhido;
    }
    m_paginas = quint32(m_bytes / m_tamanho);
    // A file cut short leaves part of a page, copied and filled with zeros because the map ends
    // there. With pages of 4096, a file of 10000 bytes has two whole pages and a third with 1808
    // bytes present.
    if (m_bytes % m_tamanho >= 8) {
        m_ultima = QByteArray(reinterpret_cast<const char*>(m_dados) + qint64(m_paginas) * m_tamanho,
                              qsizetype(m_bytes % m_tamanho));
        m_ultima.resize(m_tamanho, '\0');
        ++m_paginas;
    }
    // The free list starts from a field of the header, and following it needs the page size and
    // count settled above.
    if (m_cabecalho)
        leLivres();
}

const uchar* Ficheiro::pagina(quint32 pg) const
{
    if (pg < 1 || pg > m_paginas)
        return nullptr;
    if (pg == m_paginas && !m_ultima.isEmpty())
        return reinterpret_cast<const uchar*>(m_ultima.constData());
    return m_dados + qint64(pg - 1) * m_tamanho;
}

// How many bytes of the page the file really holds, so that readers do not take the zero filling
// of a cut last page for data.
int Ficheiro::presentes(quint32 pg) const
{
    if (pg < 1 || pg > m_paginas)
        return 0;
    if (pg == m_paginas && !m_ultima.isEmpty())
        return int(m_bytes % m_tamanho);
    return m_tamanho;
}

// Checks the page's structure only: its kind, the bounds of its pointer array and cell area, the
// first free block and where each cell starts. The cells' contents are not looked at, so one may
// still fail in carga(). The size is a parameter because the constructor tries several.
bool Ficheiro::valida(quint32 pg, int tamanho, int util) const
{
    const uchar* d = nullptr;
    if (tamanho == m_tamanho && pg == m_paginas && !m_ultima.isEmpty())
        d = pagina(pg);
    else if (pg >= 1 && qint64(pg) * tamanho <= m_bytes)
        d = m_dados + qint64(pg - 1) * tamanho;
    if (!d)
        return false;
    const int h = inicio(pg);
    const Tipo t = Tipo(d[h]);
    if (t != Tipo::InteriorIndice && t != Tipo::InteriorTabela && t != Tipo::FolhaIndice && t != Tipo::FolhaTabela)
        return false;
    const int cab = interior(t) ? 12 : 8;
    const int n = int(u16(d + h + 3));
    const int fimPonteiros = h + cab + 2 * n;
    if (fimPonteiros > util)
        return false;
    // Zero stands for 65536, which two bytes cannot hold; with smaller pages that have cells, the
    // next test then refuses it.
    const int conteudo = u16(d + h + 5) == 0 ? 65536 : int(u16(d + h + 5));
    if (n > 0 && (conteudo < fimPonteiros || conteudo > util))
        return false;
    const quint32 livre = u16(d + h + 1);
    if (livre != 0 && (int(livre) < fimPonteiros || int(livre) + 4 > util))
        return false;
    if (interior(t) && u32(d + h + 8) == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        const int p = int(u16(d + h + cab + 2 * i));
        if (p < conteudo || p >= util)
            return false;
    }
    return true;
}

Tipo Ficheiro::tipo(quint32 pg) const
{
    // A freed page can keep its old, well-formed contents; without the second test its deleted
    // rows would be read as live ones.
    if (!valida(pg, m_tamanho, m_util) || m_livres.contains(pg))
        return Tipo::Nenhum;
    return Tipo(pagina(pg)[inicio(pg)]);
}

QList<quint32> Ficheiro::filhos(quint32 pg) const
{
    QList<quint32> out;
    const Tipo t = tipo(pg);
    if (!interior(t))
        return out;
    const uchar* d = pagina(pg);
    const int h = inicio(pg);
    const int n = int(u16(d + h + 3));
    for (int i = 0; i < n; ++i) {
        const int p = int(u16(d + h + 12 + 2 * i));
        if (p + 4 <= m_util)
            out << u32(d + p);
    }
    // The rightmost child lies in the page header, not in a cell. Added last, it keeps the
    // children in key order.
    out << u32(d + h + 8);
    return out;
}

// The keys that go with filhos(), one for each child but the last. An unreadable key keeps its
// place as no value, so both lists stay in step.
QList<std::optional<qint64>> Ficheiro::chaves(quint32 pg) const
{
    QList<std::optional<qint64>> out;
    if (tipo(pg) != Tipo::InteriorTabela)
        return out;
    const uchar* d = pagina(pg);
    const uchar* fim = d + std::min(m_util, presentes(pg));
    const int h = inicio(pg);
    const int n = int(u16(d + h + 3));
    std::optional<qint64> anterior;
    bool ordenadas = true;
    for (int i = 0; i < n; ++i) {
        const int p = int(u16(d + h + 12 + 2 * i));
        if (p + 4 > m_util)
            continue;  // as filhos() leaves it out
        qint64 k = 0;
        if (!varint(d + p + 4, fim, &k)) {
            out << std::nullopt;
            continue;
        }
        if (anterior && k <= *anterior)
            ordenadas = false;
        anterior = k;
        out << k;
    }
    // Out of order, there is no telling which key is wrong, so none is given: 10, 30, 20 become
    // three empty values.
    if (!ordenadas)
        std::fill(out.begin(), out.end(), std::nullopt);
    return out;
}

bool Ficheiro::carga(quint32 pg, int p, bool indice, QByteArray* out, qint64* id) const
{
    const uchar* d = pagina(pg);
    const uchar* fim = d + std::min(m_util, presentes(pg));
    const uchar* c = d + p;
    // A cell of an interior index page starts with its four-byte child page number, ahead of the
    // payload length.
    if (tipo(pg) == Tipo::InteriorIndice)
        c += 4;
    qint64 tamanho = 0;
    int k = varint(c, fim, &tamanho);
    // No payload is longer than the file's pages hold.
    if (!k || tamanho < 0 || tamanho > qint64(m_paginas) * m_util)
        return false;
    c += k;
    if (!indice) {
        k = varint(c, fim, id);
        if (!k)
            return false;
        c += k;
    }
    const qint64 aqui = local(tamanho, m_util, indice);
    // The kept part must lie within the bytes present, and so must the four-byte number of the
    // first overflow page when there is more.
    if (c + aqui > fim || (aqui < tamanho && c + aqui + 4 > fim))
        return false;
    out->clear();
    out->reserve(qsizetype(tamanho));
    out->append(reinterpret_cast<const char*>(c), qsizetype(aqui));
    if (aqui == tamanho)
        return true;
    quint32 seguinte = u32(c + aqui);
    quint32 passos = 0;
    // Each overflow page starts with the number of the next, then up to m_util - 4 bytes of
    // payload. A chain that ends early, enters a free page, takes more steps than the file has
    // pages or needs bytes cut from the file makes the cell unreadable; `out` may then hold a
    // part.
    while (out->size() < tamanho) {
        const uchar* o = pagina(seguinte);
        if (!o || m_livres.contains(seguinte) || ++passos > m_paginas)
            return false;
        const qint64 parte = std::min<qint64>(tamanho - out->size(), m_util - 4);
        if (4 + parte > presentes(seguinte))
            return false;
        out->append(reinterpret_cast<const char*>(o + 4), qsizetype(parte));
        seguinte = u32(o);
    }
    return true;
}

QList<Linha> Ficheiro::linhas(quint32 pg, int* ilegiveis) const
{
    QList<Linha> out;
    if (ilegiveis)
        *ilegiveis = 0;
    if (tipo(pg) != Tipo::FolhaTabela)
        return out;
    const uchar* d = pagina(pg);
    const int h = inicio(pg);
    const int n = int(u16(d + h + 3));
    QByteArray registo;
    for (int i = 0; i < n; ++i) {
        Linha l;
        // A cell that fails is counted and passed over, so one bad row does not lose the others of
        // its page.
        if (carga(pg, int(u16(d + h + 8 + 2 * i)), false, &registo, &l.id) && decifra(registo, &l.valores))
            out << l;
        else if (ilegiveis)
            ++*ilegiveis;
    }
    return out;
}

QList<QVariantList> Ficheiro::entradas(quint32 pg) const
{
    QList<QVariantList> out;
    const Tipo t = tipo(pg);
    // In an index, interior pages hold entries of their own besides the child numbers, so reading
    // the leaves alone would miss some.
    if (t != Tipo::FolhaIndice && t != Tipo::InteriorIndice)
        return out;
    const uchar* d = pagina(pg);
    const int h = inicio(pg);
    const int cab = t == Tipo::InteriorIndice ? 12 : 8;
    const int n = int(u16(d + h + 3));
    QByteArray registo;
    for (int i = 0; i < n; ++i) {
        QVariantList v;
        qint64 nada = 0;
        if (carga(pg, int(u16(d + h + cab + 2 * i)), true, &registo, &nada) && decifra(registo, &v) && !v.isEmpty())
            out << v;
    }
    return out;
}

void Ficheiro::leLivres()
{
    // The list's trunk pages, each with the leaf pages it holds.
    quint32 tronco = u32(m_dados + 32);
    quint32 passos = 0;
    // The count of steps ends a damaged list that loops back on itself, and the inner bound keeps
    // a wrong leaf count within the page.
    while (tronco && ++passos <= m_paginas) {
        const uchar* d = pagina(tronco);
        if (!d)
            break;
        m_livres.insert(tronco);
        const quint32 n = u32(d + 4);
        for (quint32 i = 0; i < n && 8 + 4 * i + 4 <= quint32(m_util); ++i)
            m_livres.insert(u32(d + 8 + 4 * i));
        tronco = u32(d);
    }
}

bool decifra(const QByteArray& registo, QVariantList* valores)
{
    const auto* d = reinterpret_cast<const uchar*>(registo.constData());
    const uchar* fim = d + registo.size();
    qint64 cab = 0;
    int k = varint(d, fim, &cab);
    // The header's length includes the bytes that state it, so it can be neither below k nor
    // beyond the record.
    if (!k || cab < k || cab > registo.size())
        return false;
    QList<qint64> tipos;
    const uchar* t = d + k;
    while (t < d + cab) {
        qint64 s = 0;
        const int n = varint(t, d + cab, &s);
        if (!n || s == 10 || s == 11 || s < 0)
            return false;
        tipos << s;
        t += n;
    }
    const uchar* v = d + cab;
    valores->clear();
    for (const qint64 s : tipos) {
        static const int inteiros[] = {0, 1, 2, 3, 4, 6, 8};
        if (s == 0) {
            *valores << QVariant();
        } else if (s <= 6) {
            const int n = inteiros[s];
            if (v + n > fim)
                return false;
            // Integers are big-endian two's complement; starting from -1 carries the sign of the
            // short ones. The bytes 0xFF 0xFE give -2.
            qint64 x = (v[0] & 0x80) ? -1 : 0;
            for (int i = 0; i < n; ++i)
                x = qint64((quint64(x) << 8) | v[i]);
            *valores << QVariant(qlonglong(x));
            v += n;
        } else if (s == 7) {
            if (v + 8 > fim)
                return false;
            quint64 x = 0;
            for (int i = 0; i < 8; ++i)
                x = (x << 8) | v[i];
            double f;
            std::memcpy(&f, &x, 8);
            *valores << QVariant(f);
            v += 8;
        } else if (s == 8 || s == 9) {
            *valores << QVariant(qlonglong(s - 8));
        } else {
            // From 12 on, the code holds kind and length: even for bytes, odd for text. Both 22
            // and 23 mean five bytes, the second as text.
            const qint64 n = (s - 12) / 2;
            // Compared with the bytes left, not by moving `v` first, since a damaged length could
            // take the pointer far out of the record.
            if (n > fim - v)
                return false;
            if (s % 2)
                *valores << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n)));
            else
                *valores << QVariant(QByteArray(reinterpret_cast<const char*>(v), qsizetype(n)));
            v += n;
        }
    }
    // Bytes left over mean that header and values disagree, so the record is refused even though
    // each value was read.
    return v == fim;
}

}

#include "platform/db/DbLeitura.h"

#include "platform/Erro.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/FonteLeitor.h"
#include "platform/db/Partes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

DbLeitura::~DbLeitura() = default;

int DbLeitura::leLinhas(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores)
{
    return leEmBlocos(sql, binds, valores, 0, {});
}

int DbLeitura::percorreLinhas(const QString& sql, const QVariantList& binds, int porBloco,
                       const std::function<bool(const QVector<QVariant>&, int)>& bloco, bool curta)
{
    QVector<QVariant> valores;
    return leEmBlocos(sql, binds, valores, std::max(porBloco, 1), bloco, curta);
}

// A listing's column repeats a text down its rows (the date, the customer)
// or takes it from a handful (the kind of document, the side it posts to,
// the family): each such text of a block is kept once. Each column remembers
// the texts it read in a few places, each as its place among the block's
// texts; a text's place comes from its length and last 8 bytes (where
// codes, dates and names differ), and a text met there is compared in full
// with the bytes kept. Two texts of one place take it from each other: the
// second is then kept again, which only costs its bytes.
struct BlocoLinhas::TextosRecentes {
    struct Recente {
        quint64 fim = 0;
        quint32 tamanho = 0;
        qint64 inicio = -1;  // in the block's bytes, -1 for none in this block
    };
    static constexpr int Bits = 5;
    static constexpr int Lugares = 1 << Bits;
    struct Coluna {
        Recente r[Lugares];
    };
    std::vector<Coluna> colunas;
    // The cell's text, kept already in the block's bytes or added to them.
    void guarda(int coluna, const char* t, size_t n, BlocoLinhas& b, Celula& cel);
};

int DbLeitura::leEmBlocos(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores, int porBloco,
                   const std::function<bool(const QVector<QVariant>&, int)>& bloco, bool curta)
{
    Leitor l(m_p.db, sql, binds, porBloco > 0 && !curta ? Leitor::Entrega::EmBlocos : Leitor::Entrega::Inteira);
    int colunas = 0;
    // A listing's rows repeat a text down a column (the date, the
    // customer, the kind of document): one equal to the row above's is the
    // same text again, shared, not read and allocated anew.
    std::vector<std::string> textoAcima;
    std::vector<QVariant> valorAcima;
    int linhas = 0, noBloco = 0;
    while (l.next()) {
        // counted once the statement runs: the engine compiles it again when
        // its tables changed shape since it was kept
        if (linhas == 0) {
            colunas = l.colunas();
            textoAcima.assign(size_t(colunas), {});
            valorAcima.assign(size_t(colunas), {});
        }
        for (int c = 0; c < colunas; ++c) {
            if (!l.ehTexto(c)) {
                valores.append(l.valor(c));
                continue;
            }
            const QByteArrayView t = l.utf8(c);
            std::string& acima = textoAcima[size_t(c)];
            QVariant& v = valorAcima[size_t(c)];
            if (!v.isValid() || acima.size() != size_t(t.size())
                || std::memcmp(acima.data(), t.data(), size_t(t.size())) != 0) {
                acima.assign(t.data(), size_t(t.size()));
                v = QVariant(QString::fromUtf8(t));
            }
            valores.append(v);
        }
        ++linhas;
        if (porBloco > 0 && ++noBloco == porBloco) {
            noBloco = 0;
            // the rows handed on while the statement waits at the next one (a
            // walk told to stop drops it: the rows after are not read)
            const bool segue = bloco(valores, colunas);
            valores.clear();
            if (!segue)
                return linhas;
        }
    }
    if (noBloco > 0)
        bloco(valores, colunas);
    return linhas;
}

int DbLeitura::leBloco(const QString& sql, const QVariantList& binds, BlocoLinhas& b, int previstas)
{
    m_p.envio->desimpede();
    using Tipo = BlocoLinhas::Tipo;
    b.linhas = 0;
    b.colunas = 0;
    b.celulas.clear();
    b.bytes.clear();
    b.outros.clear();
    b.m_feitos.reset();
    // the texts kept belonged to the last block's list
    if (b.m_recentes)
        for (BlocoLinhas::TextosRecentes::Coluna& col : b.m_recentes->colunas)
            for (BlocoLinhas::TextosRecentes::Recente& r : col.r)
                r.inicio = -1;
    Leitor l(m_p.db, sql, binds);
    const Leitor::Fonte& f = l.fonte();
    while (l.next()) {
        // counted once the statement runs: the engine compiles it again when
        // its tables changed shape since it was kept
        if (b.linhas == 0) {
            b.colunas = l.colunas();
            if (!b.m_recentes)
                b.m_recentes = std::make_shared<BlocoLinhas::TextosRecentes>();
            b.m_recentes->colunas.resize(size_t(b.colunas));
            // room for the rows at once: the server's are all here already
            // (a limit far above the rows a page holds only grows the block
            // as they come)
            const size_t linhas = size_t(std::clamp(f.linhasPrevistas(previstas), 1, 16384));
            b.celulas.reserve(linhas * size_t(b.colunas));
        }
        BlocoLinhas::TextosRecentes& recentes = *b.m_recentes;
        for (int c = 0; c < b.colunas; ++c) {
            // the value as the engine holds it: a number or a text's bytes
            BlocoLinhas::Celula cel;
            QByteArrayView t;
            cel.tipo = f.celula(c, cel, t);
            if (cel.tipo == Tipo::Texto) {
                recentes.guarda(c, t.data(), size_t(t.size()), b, cel);
            } else if (cel.tipo == Tipo::Outro) {
                cel.indice = b.outros.size();
                b.outros.append(l.valor(c));
            }
            b.celulas.push_back(cel);
        }
        ++b.linhas;
    }
    // A read without rows: its columns as the engine tells them
    if (b.linhas == 0)
        b.colunas = f.colunasSemLinhas();
    return b.linhas;
}

void BlocoLinhas::TextosRecentes::guarda(int coluna, const char* t, size_t n, BlocoLinhas& b, Celula& cel)
{
    quint64 fim = 0;
    if (n >= 8)
        std::memcpy(&fim, t + n - 8, 8);
    else
        for (size_t i = 0; i < n; ++i)
            fim = fim << 8 | quint8(t[i]);
    const size_t lugar = size_t(((fim ^ n) * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
    Recente& r = colunas[size_t(coluna)].r[lugar];
    // up to 8 bytes, the length and `fim` are the whole text
    if (r.inicio < 0 || r.fim != fim || r.tamanho != n || (n > 8 && std::memcmp(b.bytes.data() + r.inicio, t, n) != 0)) {
        // a block's texts are read into memory: far below 4 GB
        if (b.bytes.size() + n > std::numeric_limits<quint32>::max())
            throw Erro(ErrNo::SemMemoria, descricaoErro(ErrNo::SemMemoria));
        r.fim = fim;
        r.tamanho = quint32(n);
        r.inicio = qint64(b.bytes.size());
        b.bytes.append(t, n);
    }
    cel.texto.inicio = quint32(r.inicio);
    cel.texto.tamanho = quint32(n);
}

#include "platform/LinhasGuardadas.h"

#include "platform/VigiaInstrucao.h"
#include "platform/db/DbLeitura.h"
#include "platform/db/FonteLeitor.h"
#include "platform/db/LeitorServidor.h"
#include "platform/db/Partes.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace {
// What a listing keeps in memory at most: the rows of most listings whole,
// a long one's a few thousand at a time.
constexpr qsizetype MemoriaUsual = 4 << 20;
std::atomic<qsizetype> g_memoria{0};

std::function<bool(qint64)>& falhaProvocada()
{
    static std::function<bool(qint64)> f;
    return f;
}

std::function<bool(int)>& falhaEscrita()
{
    static std::function<bool(int)> f;
    return f;
}

qsizetype memoria()
{
    const qsizetype m = g_memoria.load();
    return m > 0 ? m : MemoriaUsual;
}

// The rows handed on from the read to their user a part at a time: the
// first part's worth read before the first row is given, the user never
// waiting long for the next.
qsizetype tamanhoParte() { return std::min<qsizetype>(memoria(), 128 << 10); }

template <typename T>
char* poe(char* p, const T& x)
{
    std::memcpy(p, &x, sizeof(T));
    return p + sizeof(T);
}

template <typename T>
T tira(const char*& p)
{
    T x;
    std::memcpy(&x, p, sizeof(T));
    p += sizeof(T);
    return x;
}
}

void LinhasGuardadas::defineMemoria(qsizetype bytes) { g_memoria = std::max<qsizetype>(bytes, 0); }

void LinhasGuardadas::defineFalha(std::function<bool(qint64)> falha) { falhaProvocada() = std::move(falha); }

void LinhasGuardadas::defineFalhaEscrita(std::function<bool(int)> falha) { falhaEscrita() = std::move(falha); }

void LinhasGuardadas::confereFalha(qint64 linha)
{
    if (falhaProvocada() && falhaProvocada()(linha))
        throw Erro(ErrNo::ErroIO, QStringLiteral("falha provocada: linha %1 da listagem").arg(linha));
}

QString LinhasGuardadas::ajustePelaOrdem() { return QStringLiteral("random_page_cost = 1.1"); }

LinhasGuardadas::LinhasGuardadas(Db& d, const QString& sql, const QVariantList& binds, Plano plano)
    : m_servidor(d.servidor()), m_db(d)
{
    try {
        confereFalha(0);
        if (!m_servidor) {
            m_leitor = std::make_unique<Leitor>(d, sql, binds);
        } else {
            // The query runs plainly and its rows come a row at a time as
            // the server sends them (a cursor where the connection cannot
            // take that), never all at once. In a transaction of its own
            // that reads only: it ends (and the shop as it stood with it)
            // once the rows are kept.
            if (d.transactionDepth() == 0) {
                // its BEGIN goes with the query
                m_leitura.emplace(d, Transaction::Alcance::Leitura);
                // every row is read: a cursor, where one is taken, planned
                // as a query read whole, not for its first rows
                d.comOInicio(QStringLiteral("set local cursor_tuple_fraction = 1"));
                if (plano == Plano::PelaOrdem)
                    d.comOInicio(QStringLiteral("set local ") + ajustePelaOrdem());
            }
            m_leitor = std::make_unique<Leitor>(d, sql, binds, Leitor::Entrega::Listagem);
        }
        if (guarda(*m_leitor)) {
            m_leitor.reset();
            if (m_leitura)
                m_leitura->commit();
            m_leitura.reset();
        } else {
            // the rest read on a thread of its own; the connection is its
            // until the read ends
            m_leitor->preparaAparte();
            m_acabou = false;
            m_terminou = false;
            m_fio = std::thread([this] { corre(); });
            d.m_p->leitura->ocupa([this] { acaba(); });
        }
    } catch (...) {
        m_leitor.reset();
        m_leitura.reset();
        if (m_ficheiro)
            std::fclose(m_ficheiro);
        throw;
    }
}

LinhasGuardadas::~LinhasGuardadas()
{
    acaba(true);
    if (m_ficheiro)
        std::fclose(m_ficheiro);
}

qint64 LinhasGuardadas::linhas() const
{
    auto* self = const_cast<LinhasGuardadas*>(this);
    self->acaba();
    if (m_falha)
        throw *m_falha;
    return m_total;
}

bool LinhasGuardadas::guarda(Leitor& l)
{
    const auto nomeia = [&] {
        m_nomes.clear();
        for (int c = 0, n = l.colunas(); c < n; ++c)
            m_nomes << l.nome(c);
    };
    // the fields before the first step (a read without rows has them too),
    // then as the engine ran it
    nomeia();
    // Past a part's worth of rows (through a cursor at the end of a block), the
    // rest on a thread of their own when the engine's own statement gives
    // them and the read is the connection's only business: its first rows
    // go to the listing meanwhile. Inside a posting, all here.
    const bool aparte = m_db.transactionDepth() == (m_leitura ? 1 : 0);
    bool fim = false;
    for (;;) {
        if (aparte && m_total > 0 && (m_servidor && !l.linhaALinha() ? !l.maisNoBloco() : m_partes > 0) && l.aparte())
            break;
        if (!l.next()) {
            fim = true;
            break;
        }
        if (m_total == 0) {
            nomeia();
            if (const LeitorServidor* s = l.fonte().servidor(); s && s->temLinhas()) {
                m_politica = s->politica();
                m_generos.assign(s->generos().begin(), s->generos().end());
                for (int g : m_generos) {
                    m_nulos.push_back(LeitorServidor::valorPg(g, m_politica, true, {}));
                    const int t = m_nulos.back().typeId();
                    m_formas.push_back(t == QMetaType::QString                         ? ComoTexto
                                       : t == QMetaType::Int || t == QMetaType::LongLong ? ComoInteiro
                                                                                         : ComoValor);
                }
            }
        }
        poeLinha(l);
    }
    m_celulas.assign(m_nomes.size(), {});
    m_acima.assign(m_nomes.size(), {});
    m_utf8.assign(m_nomes.size(), {});
    entrega();
    return fim;
}

void LinhasGuardadas::poeLinha(Leitor& l)
{
    // the row's cells as the engine hands them over, then written at once
    const int colunas = int(m_nomes.size());
    m_entrada.resize(size_t(colunas));
    const Leitor::Fonte& f = l.fonte();
    const LeitorServidor* s = f.servidor();
    if (sqlite3_stmt* st = f.motor()) {
        for (int c = 0; c < colunas; ++c) {
            Celula& cel = m_entrada[size_t(c)];
            sqlite3_value* v = sqlite3_column_value(st, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                cel.tipo = Inteiro;
                cel.inteiro = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                cel.tipo = Real;
                cel.real = sqlite3_value_double(v);
                break;
            case SQLITE_TEXT:
                cel.tipo = Texto;
                cel.p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                cel.n = sqlite3_value_bytes(v);
                break;
            case SQLITE_BLOB:
                cel.tipo = Bytes;
                cel.p = static_cast<const char*>(sqlite3_value_blob(v));
                cel.n = sqlite3_value_bytes(v);
                break;
            default: cel.tipo = Nulo; break;
            }
        }
    } else if (s && s->temLinhas() && !m_generos.empty()) {
        for (int c = 0; c < colunas; ++c) {
            Celula& cel = m_entrada[size_t(c)];
            if (s->nuloPg(c)) {
                cel.tipo = Nulo;
                continue;
            }
            const QByteArrayView t = s->textoPg(c);
            cel.tipo = Servidor;
            cel.p = t.data();
            cel.n = int(t.size());
        }
    } else {
        // through the driver (decimals read otherwise than as a double, a
        // read of the driver's under way on the server): its values
        m_utf8Entrada.resize(size_t(colunas));
        for (int c = 0; c < colunas; ++c) {
            Celula& cel = m_entrada[size_t(c)];
            const QVariant v = l.valor(c);
            if (v.isNull()) {
                cel.tipo = Nulo;
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
                cel.tipo = Inteiro;
                cel.inteiro = v.toLongLong();
                continue;
            case QMetaType::Double:
                cel.tipo = Real;
                cel.real = v.toDouble();
                continue;
            case QMetaType::QByteArray:
                cel.tipo = Bytes;
                m_utf8Entrada[size_t(c)] = v.toByteArray();
                break;
            default:
                cel.tipo = Texto;
                m_utf8Entrada[size_t(c)] = v.toString().toUtf8();
                break;
            }
            cel.p = m_utf8Entrada[size_t(c)].constData();
            cel.n = int(m_utf8Entrada[size_t(c)].size());
        }
    }
    escreveLinha();
    // this side alone writes it: a plain store, not a locked add
    m_total.store(m_total.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void LinhasGuardadas::corre()
{
    // On the server the waits for the rows under a watch of their own, which
    // shows no hourglass: this is not the windows' thread.
    std::unique_ptr<VigiaInstrucao> vigia;
    std::optional<Erro> falha;
    try {
        if (m_servidor)
            vigia = std::make_unique<VigiaInstrucao>(false);
        while (!m_parar.load(std::memory_order_relaxed)) {
            const Leitor::Passo p = m_leitor->passoAparte(vigia.get());
            if (p != Leitor::Passo::Linha) {
                m_chegou = true;
                break;
            }
            poeLinha(*m_leitor);
        }
        entrega();
    } catch (const Erro& e) {
        falha = e;
    } catch (const std::exception& e) {
        falha = Erro(ErrNo::ErroIO, QString::fromLocal8Bit(e.what()));
    }
    vigia.reset();
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_acabou = true;
        if (falha)
            m_falha = std::move(falha);
    }
    m_terminou = true;
    m_pronta.notify_all();
}

void LinhasGuardadas::acaba(bool parar)
{
    if (!m_fio.joinable() || m_fio.get_id() == std::this_thread::get_id())
        return;
    m_parar = parar;
    // rows left unread that the server may still be sending: the query
    // stopped there, not waited for to its end
    if (parar && m_leitor && !m_terminou)
        m_leitor->interrompe();
    // no longer the connection's to wait for (it may be asking now)
    m_db.m_p->leitura->larga();
    m_fio.join();
    // The statement put back, or its failure met as its step here would
    // have met it; the read's transaction ended. A failure is the one the
    // rows' user meets after the rows before it.
    try {
        if (m_chegou)
            m_leitor->acabaAparte();
        m_leitor.reset();
        if (m_leitura && !parar && !m_falha)
            m_leitura->commit();
    } catch (const Erro& e) {
        if (!m_falha)
            m_falha = e;
    }
    m_leitor.reset();
    m_leitura.reset();
}

void LinhasGuardadas::escreveLinha()
{
    // its length, then each cell: its kind and its number or bytes (the
    // server's text ended as its library ends it: a reading of it, such as
    // its bytes', goes to the end)
    qsizetype tamanho = 0;
    for (const Celula& c : m_entrada) {
        tamanho += 1;
        switch (c.tipo) {
        case Inteiro:
        case Real: tamanho += 8; break;
        case Texto:
        case Bytes: tamanho += 4 + c.n; break;
        case Servidor: tamanho += 4 + c.n + 1; break;
        case Nulo: break;
        }
    }
    char* p = reserva(qsizetype(sizeof(quint32)) + tamanho);
    p = poe(p, quint32(tamanho));
    for (const Celula& c : m_entrada) {
        *p++ = char(c.tipo);
        switch (c.tipo) {
        case Inteiro: p = poe(p, c.inteiro); break;
        case Real: p = poe(p, c.real); break;
        case Texto:
        case Bytes:
        case Servidor:
            p = poe(p, quint32(c.n));
            std::memcpy(p, c.p, size_t(c.n));
            p += c.n;
            if (c.tipo == Servidor)
                *p++ = '\0';
            break;
        case Nulo: break;
        }
    }
    m_fim = p - m_mem.get();
}

char* LinhasGuardadas::reserva(qsizetype n)
{
    if (m_fim + n > m_cap) {
        // a part holds whole rows: a row that does not fit starts the next
        if (m_fim > 0 && m_fim + n > tamanhoParte())
            entrega();
        if (m_fim + n > m_cap) {
            const qsizetype cap = std::max(m_fim + n, std::min(std::max<qsizetype>(m_cap * 2, 16 << 10), tamanhoParte()));
            std::unique_ptr<char[]> novo(new char[size_t(cap)]);
            if (m_fim > 0)
                std::memcpy(novo.get(), m_mem.get(), size_t(m_fim));
            m_mem = std::move(novo);
            m_cap = cap;
        }
    }
    return m_mem.get() + m_fim;
}

void LinhasGuardadas::entrega()
{
    if (m_fim == 0)
        return;
    ++m_partes;
    Parte parte;
    parte.tamanho = m_fim;
    bool naMemoria;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        naMemoria = m_naMemoria + m_fim <= memoria();
        if (naMemoria)
            m_naMemoria += m_fim;
    }
    if (naMemoria) {
        parte.mem = std::move(m_mem);
        m_cap = 0;
    } else {
        // Past the memory, into the file: written here, read back by the
        // rows' user at its place, each side at its own offset.
        if (!m_ficheiro) {
            m_ficheiro = std::tmpfile();
            if (!m_ficheiro)
                throw Erro(ErrNo::ErroIO, QStringLiteral("Não foi possível criar o ficheiro temporário da listagem"));
        }
        const int fd = fileno(m_ficheiro);
        qsizetype feito = 0;
        while (feito < m_fim) {
            const ssize_t n = (falhaEscrita() && falhaEscrita()(m_partes))
                                  ? -1
                                  : ::pwrite(fd, m_mem.get() + feito, size_t(m_fim - feito), m_tamanhoFicheiro + feito);
            if (n <= 0)
                throw Erro(ErrNo::DiscoCheio, QStringLiteral("Disco cheio ao guardar as linhas da listagem"));
            feito += n;
        }
        parte.posicao = m_tamanhoFicheiro;
        m_tamanhoFicheiro += m_fim;
    }
    m_fim = 0;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_prontas.push_back(std::move(parte));
    }
    m_pronta.notify_one();
}

bool LinhasGuardadas::proximaParte()
{
    if (m_parte.mem && m_parte.posicao < 0) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_naMemoria -= m_parte.tamanho;
    }
    Parte p;
    {
        std::unique_lock<std::mutex> g(m_mutex);
        m_pronta.wait(g, [&] { return !m_prontas.empty() || m_acabou; });
        if (m_prontas.empty()) {
            m_parte = {};
            return false;
        }
        p = std::move(m_prontas.front());
        m_prontas.pop_front();
    }
    if (p.posicao >= 0) {
        // from the file, into this side's own memory
        if (!m_parte.mem || m_parte.posicao < 0 || m_parte.tamanho < p.tamanho)
            p.mem.reset(new char[size_t(p.tamanho)]);
        else
            p.mem = std::move(m_parte.mem);
        const int fd = fileno(m_ficheiro);
        qsizetype lido = 0;
        while (lido < p.tamanho) {
            const ssize_t n = ::pread(fd, p.mem.get() + lido, size_t(p.tamanho - lido), p.posicao + lido);
            if (n <= 0) {
                m_parte = {};
                throw Erro(ErrNo::ErroIO, QStringLiteral("Erro ao ler as linhas guardadas da listagem"));
            }
            lido += n;
        }
    }
    m_parte = std::move(p);
    m_ini = 0;
    return true;
}

bool LinhasGuardadas::next()
{
    // The read ended on its thread: ended here at once (on the server its
    // transaction's COMMIT), not left open while the rest is given back.
    if (m_fio.joinable() && m_terminou.load(std::memory_order_relaxed))
        acaba();
    if (m_ini >= m_parte.tamanho && !proximaParte()) {
        acaba();
        if (m_falha)
            throw *m_falha;
        return false;
    }
    confereFalha(m_lidas + 1);
    const char* p = m_parte.mem.get() + m_ini;
    const quint32 tamanho = tira<quint32>(p);
    m_ini += qsizetype(sizeof(quint32)) + qsizetype(tamanho);
    for (Celula& c : m_celulas) {
        c.tipo = Tipo(quint8(*p++));
        switch (c.tipo) {
        case Inteiro: c.inteiro = tira<qint64>(p); break;
        case Real: c.real = tira<double>(p); break;
        case Texto:
        case Bytes:
        case Servidor:
            c.n = int(tira<quint32>(p));
            c.p = p;
            p += c.n + (c.tipo == Servidor);
            break;
        case Nulo: break;
        }
    }
    ++m_lidas;
    return true;
}

bool LinhasGuardadas::comoTexto(const Celula& c, int coluna) const
{
    return c.tipo == Texto || (c.tipo == Servidor && m_formas[size_t(coluna)] == ComoTexto);
}

QVariant LinhasGuardadas::valorServidor(int c) const
{
    const Celula& v = m_celulas[size_t(c)];
    return LeitorServidor::valorPg(m_generos[size_t(c)], m_politica, false, QByteArrayView(v.p, v.n));
}

QVariant LinhasGuardadas::valor(int c) const
{
    const Celula& v = m_celulas[size_t(c)];
    if (comoTexto(v, c))
        return QVariant(texto(c));
    switch (v.tipo) {
    case Nulo: return m_servidor && size_t(c) < m_nulos.size() ? m_nulos[size_t(c)] : QVariant(QMetaType::fromType<QString>());
    case Inteiro: return QVariant(qlonglong(v.inteiro));
    case Real: return QVariant(v.real);
    case Bytes: return QVariant(QByteArray(v.p, v.n));
    default: return valorServidor(c);
    }
}

QString LinhasGuardadas::texto(int c) const
{
    const Celula& v = m_celulas[size_t(c)];
    const bool texto = comoTexto(v, c);
    // A text, or anything the server wrote: the same bytes as a recent row's
    // in the column give the same text, made once.
    if (texto || v.tipo == Servidor) {
        Acima& a = m_acima[size_t(c)];
        const auto igual = [&](const Acima::Recente& r) {
            return r.bytes.size() == size_t(v.n) && std::memcmp(r.bytes.data(), v.p, size_t(v.n)) == 0;
        };
        if (a.usados > 0 && igual(a.recentes[a.ultimo]))
            return a.recentes[a.ultimo].texto;
        for (int i = 0; i < a.usados; ++i)
            if (i != a.ultimo && igual(a.recentes[i])) {
                a.ultimo = i;
                return a.recentes[i].texto;
            }
        // in the place of the one made first
        if (a.usados < Acima::Quantos) {
            a.ultimo = a.usados++;
        } else {
            a.ultimo = a.proximo;
            a.proximo = (a.proximo + 1) % Acima::Quantos;
        }
        Acima::Recente& r = a.recentes[a.ultimo];
        r.bytes.assign(v.p, size_t(v.n));
        r.utf8 = QByteArray();
        r.texto = texto                                   ? QString::fromUtf8(v.p, v.n)
                  : m_formas[size_t(c)] == ComoInteiro ? QString::fromLatin1(v.p, v.n)  // a whole number's digits
                                                       : valor(c).toString();
        return r.texto;
    }
    switch (v.tipo) {
    case Nulo: return {};
    case Inteiro: return QString::number(v.inteiro);
    case Bytes: return QString::fromUtf8(v.p, v.n);
    default: break;
    }
    return valor(c).toString();
}

QByteArrayView LinhasGuardadas::utf8(int c) const
{
    const Celula& v = m_celulas[size_t(c)];
    switch (v.tipo) {
    case Nulo: return {};
    case Texto:
    case Bytes: return QByteArrayView(v.p, v.n);
    case Servidor: {
        if (m_formas[size_t(c)] != ComoValor)
            return QByteArrayView(v.p, v.n);
        // the text made of the server's (a date), and its bytes, once for
        // the same value down the column
        texto(c);
        Acima& a = m_acima[size_t(c)];
        QByteArray& u = a.recentes[a.ultimo].utf8;
        if (u.isNull())
            u = a.recentes[a.ultimo].texto.toUtf8();
        return u;
    }
    case Inteiro: {
        // the digits written into the column's own bytes, kept from row to row
        QByteArray& b = m_utf8[size_t(c)];
        b.resize(24);
        const auto fim = std::to_chars(b.data(), b.data() + b.size(), v.inteiro).ptr;
        b.resize(fim - b.data());
        return b;
    }
    default: break;
    }
    QByteArray& b = m_utf8[size_t(c)];
    b = texto(c).toUtf8();
    return b;
}

qint64 LinhasGuardadas::inteiro(int c) const
{
    const Celula& v = m_celulas[size_t(c)];
    switch (v.tipo) {
    case Nulo: return 0;
    case Inteiro: return v.inteiro;
    case Servidor:
        if (m_formas[size_t(c)] == ComoInteiro)
            if (const std::optional<qint64> n = LeitorServidor::inteiroPg(QByteArrayView(v.p, v.n)))
                return *n;
        break;
    default: break;
    }
    return valor(c).toLongLong();
}

double LinhasGuardadas::real(int c) const
{
    const Celula& v = m_celulas[size_t(c)];
    switch (v.tipo) {
    case Nulo: return 0;
    case Inteiro: return double(v.inteiro);
    case Real: return v.real;
    case Servidor:
        // a number the server wrote (a text's digits are the driver's to read)
        if (m_formas[size_t(c)] == ComoInteiro || m_nulos[size_t(c)].typeId() == QMetaType::Double)
            if (const std::optional<double> n = LeitorServidor::realPg(QByteArrayView(v.p, v.n)))
                return *n;
        // a truth the server wrote as "t" or "f"
        if (m_nulos[size_t(c)].typeId() == QMetaType::Bool && v.n == 1 && (*v.p == 't' || *v.p == 'f'))
            return *v.p == 't' ? 1 : 0;
        break;
    default: break;
    }
    return valor(c).toDouble();
}

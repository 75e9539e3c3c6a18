#include "platform/db/LeitorServidor.h"

#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/CanalPg.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/LeituraServidor.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TransaccaoServidor.h"

#include <QDateTime>
#include <QSqlDriver>
#include <atomic>
#include <charconv>
#include <exception>
#include <sqlite3.h>

namespace {
// Rows a block of a cursor: few enough to be nothing in memory, many enough
// that the round trips to the server cost little beside the rows.
constexpr int LinhasCursor = 2000;

// How the server's driver reads a column of each of the server's types
// (its type numbers): the value the program has always been given.
enum GeneroPg : quint8 { GTexto, GLogico, GInt, GLongo, GDecimal, GReal, GData, GHora, GDataHora, GBytes };

GeneroPg generoPg(Oid tipo)
{
    switch (tipo) {
    case 16: return GLogico;
    case 20: return GLongo;
    case 21:
    case 23:
    case 24:
    case 28:
    case 29:
    case 2278: return GInt;
    case 1700: return GDecimal;
    case 700:
    case 701: return GReal;
    case 702:
    case 703:
    case 1082: return GData;
    case 1083:
    case 1266: return GHora;
    case 1114:
    case 1184: return GDataHora;
    case 17: return GBytes;
    default: return GTexto;
    }
}

QMetaType tipoGenero(int g)
{
    switch (g) {
    case GLogico: return QMetaType::fromType<bool>();
    case GInt: return QMetaType::fromType<int>();
    case GLongo: return QMetaType::fromType<qlonglong>();
    case GDecimal:
    case GReal: return QMetaType::fromType<double>();
    case GData: return QMetaType::fromType<QDate>();
    case GHora: return QMetaType::fromType<QTime>();
    case GDataHora: return QMetaType::fromType<QDateTime>();
    case GBytes: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// A number as the server writes it, whatever the locale: nothing unless the
// whole text is one.
template <typename T>
std::optional<T> numeroPg(QByteArrayView t)
{
    T v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (erro != std::errc() || fim != t.data() + t.size())
        return std::nullopt;
    return v;
}
}

LeitorServidor::LeitorServidor(PartesDb& p, LigacaoServidor& l, const QString& sql, const QVariantList& binds,
                               Leitor::Entrega entrega)
    : Fonte(p.db), m_p(p), m_lig(l)
{
    LeituraServidor& leitura = m_lig.leitura();
    m_politica = int(m_lig.driver().driver()->numericalPrecisionPolicy());
    if (entrega == Leitor::Entrega::Listagem) {
        if (pg_result* r = leitura.abreListagemPg(sql, binds, m_fimLeitura)) {
            m_conn = m_lig.pg();
            m_linhaALinha = libpq().PQresultStatus(r) == PGRES_SINGLE_TUPLE;
            // a query without rows has ended already, and the read with it
            if (!m_linhaALinha && m_fimLeitura.recusa) {
                libpq().PQclear(r);
                throw *m_fimLeitura.recusa;
            }
            tomaResultado(r);
            if (!m_linhaALinha)
                fimListagem();
            return;
        }
        entrega = Leitor::Entrega::EmBlocos;
    }
    if (entrega != Leitor::Entrega::Inteira) {
        static std::atomic<quint64> cursores{0};
        const QString nome = QStringLiteral("lumora_leitor_%1").arg(++cursores);
        m_fora = m_p.transaccao->profundidade() == 0;
        m_porBloco = LinhasCursor;
        m_excecoes = std::uncaught_exceptions();
        // held, the query runs whole when its transaction ends, and its
        // rows stay with the server
        const QString declaracao =
            QStringLiteral("declare %1 no scroll cursor %2 for ").arg(nome, m_fora ? QStringLiteral("with hold") : QString())
            + sql;
        // Inside a transaction the declaration and the first block go
        // together (with the read's BEGIN, when still to be sent).
        m_pedidas = m_porBloco;
        if (pg_result* r = m_fora ? nullptr
                                  : leitura.abreCursorPg(declaracao, binds,
                                                         QStringLiteral("fetch forward %1 from %2").arg(m_pedidas).arg(nome))) {
            m_cursor = nome;
            tomaResultado(r);
            m_noBloco = 0;
            return;
        }
        m_db.exec(declaracao, binds);
        m_cursor = nome;
        proximoBloco();
        return;
    }
    pg_result* r = nullptr;
    QSqlQuery q = leitura.leServidor(sql, binds, r);
    if (r)
        tomaResultado(r);
    else
        m_q = std::move(q);
}

LeitorServidor::LeitorServidor(PartesDb& p, LigacaoServidor& l, pg_result* r) : Fonte(p.db), m_p(p), m_lig(l)
{
    m_politica = int(m_lig.driver().driver()->numericalPrecisionPolicy());
    tomaResultado(r);
}

LeitorServidor::~LeitorServidor()
{
    // a read on the files holds no result of the server's: the server's
    // library, never loaded for a shop on its files, is not called
    if (m_res)
        libpq().PQclear(m_res);
    if (m_resAparte)
        libpq().PQclear(m_resAparte);
    if (std::exchange(m_linhaALinha, false)) {
        // A query left before its last row: the server asked to stop it when
        // it is the read's own (its transaction ends with it), and what it
        // sends meanwhile read, under the watch, to free the connection.
        m_lig.arma(m_conn, m_p.sessao->limitePosto());
        if (terminaSozinho()) {
            if (!m_cancel)
                m_cancel = libpq().PQgetCancel(m_conn);
            interrompe();
        }
        while (PGresult* r = libpq().PQgetResult(m_conn))
            libpq().PQclear(r);
        m_lig.desarma();
        // the query ended before the stop came and its COMMIT ran: the
        // read's transaction ended with its message, as at its last row
        if (terminaSozinho() && libpq().PQstatus(m_conn) == CONNECTION_OK
            && libpq().PQtransactionStatus(m_conn) == PQTRANS_IDLE)
            leituraAcabada();
    }
    if (m_cancel)
        libpq().PQfreeCancel(m_cancel);
    // A job that failed rolls its transaction back, and the cursor with it;
    // one held outside any stays until it is closed.
    if (m_fora || std::uncaught_exceptions() <= m_excecoes)
        fechaCursor();
}

void LeitorServidor::tomaResultado(pg_result* r)
{
    libpq().PQclear(std::exchange(m_res, r));
    m_linha = -1;
    m_linhasRes = r ? libpq().PQntuples(r) : 0;
    // a row at a time: the columns' kinds are the first row's
    if (!r || (m_linhaALinha && !m_generos.empty()))
        return;
    const int n = libpq().PQnfields(r);
    m_generos.resize(size_t(n));
    for (int c = 0; c < n; ++c)
        m_generos[size_t(c)] = generoPg(libpq().PQftype(r, c));
}

bool LeitorServidor::terminaSozinho() const { return !m_fora && m_p.transaccao->leitura(); }

void LeitorServidor::fechaCursor() noexcept
{
    if (m_cursor.isEmpty() || terminaSozinho())
        return;
    try {
        m_db.exec(QStringLiteral("close ") + std::exchange(m_cursor, QString()));
    } catch (...) {
    }
}

bool LeitorServidor::proximoBloco()
{
    if (m_cursor.isEmpty())
        return false;
    // a block short of full was the last (a failure to close it is the
    // read's, as any other statement's of the job)
    const bool ultimo = (m_res || m_q) && m_noBloco < m_pedidas;
    m_q.reset();
    if (ultimo) {
        const QString cursor = std::exchange(m_cursor, QString());
        if (!terminaSozinho())
            m_db.exec(QStringLiteral("close ") + cursor);
        return false;
    }
    pg_result* r = nullptr;
    m_pedidas = m_porBloco;
    QSqlQuery q =
        m_lig.leitura().leServidor(QStringLiteral("fetch forward %1 from %2").arg(m_pedidas).arg(m_cursor), {}, r);
    tomaResultado(r);
    if (!r)
        m_q = std::move(q);
    m_noBloco = 0;
    return true;
}

void LeitorServidor::interrompe() noexcept
{
    // a query already ended is not touched: the server drops a cancel that
    // finds its session waiting for the next statement
    char erro[256];
    if (m_cancel)
        libpq().PQcancel(m_cancel, erro, sizeof erro);
}

void LeitorServidor::leituraAcabada()
{
    m_cursor.clear();
    m_lig.transaccao().leituraAcabada();
}

void LeitorServidor::fimListagem()
{
    if (std::exchange(m_fimLeitura.comCommit, false))
        leituraAcabada();
    else if (m_fimLeitura.recusa)
        throw *std::exchange(m_fimLeitura.recusa, std::nullopt);
}

void LeitorServidor::falhaPg()
{
    PGresult* r = std::exchange(m_resAparte, nullptr);
    const auto fim = VigiaInstrucao::Fim(std::exchange(m_fimAparte, -1));
    // told as the same statement run here would have been (CanalPg::enviaPg, confereResultadoPg)
    m_lig.notaVigia(int(fim));
    CanalPg(m_p, m_lig).confereResultadoPg(m_conn, r);
    libpq().PQclear(r);
    throw Erro(ErrNo::ErroIO, QStringLiteral("Erro ao ler as linhas da listagem"));
}

Leitor::Passo LeitorServidor::linhaPg(VigiaInstrucao& vigia, int limite)
{
    // the worst end of the waits of this step
    VigiaInstrucao::Fim fim = VigiaInstrucao::Fim::Respondida;
    const auto proximo = [&]() -> PGresult* {
        // a result the library holds whole already is taken without a wait
        if (!libpq().PQisBusy(m_conn))
            return libpq().PQgetResult(m_conn);
        vigia.arma(m_conn, limite);
        PGresult* r = libpq().PQgetResult(m_conn);
        if (const VigiaInstrucao::Fim f = vigia.desarma(); f > fim)
            fim = f;
        return r;
    };
    PGresult* r = proximo();
    if (r && libpq().PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        tomaResultado(r);
        return Passo::Linha;
    }
    // The query's end or its failure: what follows read to free the
    // connection (nothing, once it answered), the first failure kept.
    m_linhaALinha = false;
    PGresult* falha = r && libpq().PQresultStatus(r) == PGRES_TUPLES_OK ? nullptr : r;
    const bool certa = r && !falha;
    if (certa)
        libpq().PQclear(r);
    while (r && libpq().PQstatus(m_conn) != CONNECTION_BAD) {
        r = proximo();
        if (r && !falha && libpq().PQresultStatus(r) != PGRES_TUPLES_OK
            && libpq().PQresultStatus(r) != PGRES_COMMAND_OK)
            falha = r;
        else
            libpq().PQclear(r);
    }
    if (certa && !falha && fim == VigiaInstrucao::Fim::Respondida && libpq().PQstatus(m_conn) == CONNECTION_OK)
        return Passo::Fim;
    libpq().PQclear(m_resAparte);
    m_resAparte = falha;
    m_fimAparte = int(fim);
    return Passo::Falha;
}

bool LeitorServidor::aparte() const
{
    // the driver's own reads stay on its thread; on the server a cursor
    // whose blocks are read in its own transaction, with no failure met and
    // more rows to come (a block short of full was the last)
    if (m_linhaALinha)
        return terminaSozinho() && !m_p.transaccao->perdida() && !m_lig.perdida();
    return m_res && !m_cursor.isEmpty() && m_noBloco >= m_pedidas && terminaSozinho() && !m_p.transaccao->perdida()
           && !m_lig.perdida();
}

void LeitorServidor::preparaAparte()
{
    m_conn = m_lig.pg();
    m_limiteAparte = m_p.sessao->limitePosto();
    if (m_linhaALinha && !m_cancel)
        m_cancel = libpq().PQgetCancel(m_conn);
}

Leitor::Passo LeitorServidor::passoAparte(VigiaInstrucao* vigia)
{
    // One statement as the connection's own go (CanalPg::enviaPg): the test hook
    // asked, under a watch, the first result kept, the rest read to free the
    // connection; null, with the failure noted, unless it gave `esperado`.
    const auto envia = [&](const QString& sql, ExecStatusType esperado) -> PGresult* {
        if (m_p.envio->recusa(sql)) {
            m_recusaAparte = Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + sql);
            return nullptr;
        }
        const QByteArray texto = sql.toUtf8();
        vigia->arma(m_conn, m_limiteAparte);
        PGresult* r = nullptr;
        if (libpq().PQsendQuery(m_conn, texto.constData()))
            while (PGresult* p = libpq().PQgetResult(m_conn)) {
                if (r)
                    libpq().PQclear(p);
                else
                    r = p;
            }
        const VigiaInstrucao::Fim fim = vigia->desarma();
        if (!r || libpq().PQresultStatus(r) != esperado || libpq().PQstatus(m_conn) != CONNECTION_OK) {
            m_resAparte = r;
            m_fimAparte = int(fim);
            return nullptr;
        }
        return r;
    };
    for (;;) {
        if (m_linha + 1 < m_linhasRes) {
            ++m_linha;
            ++m_noBloco;
            return Passo::Linha;
        }
        if (m_linhaALinha) {
            const Passo p = linhaPg(*vigia, m_limiteAparte);
            if (p == Passo::Linha)
                continue;
            if (p == Passo::Falha)
                return p;
            // its COMMIT came with it, or the test hook refused that
            if (std::exchange(m_fimLeitura.comCommit, false)) {
                m_acabadaAparte = true;
                return Passo::Fim;
            }
            if (m_fimLeitura.recusa) {
                m_recusaAparte = std::exchange(m_fimLeitura.recusa, std::nullopt);
                return Passo::Falha;
            }
        }
        // The query's end, or a block short of full, the last: the read's
        // transaction ended now (a cursor with it), its snapshot held no
        // longer than the read whatever the rows' user does meanwhile.
        if (m_cursor.isEmpty() || m_noBloco < m_pedidas) {
            PGresult* r = envia(QStringLiteral("COMMIT"), PGRES_COMMAND_OK);
            if (!r)
                return Passo::Falha;
            libpq().PQclear(r);
            m_acabadaAparte = true;
            return Passo::Fim;
        }
        PGresult* r = envia(QStringLiteral("fetch forward %1 from %2").arg(m_porBloco).arg(m_cursor), PGRES_TUPLES_OK);
        if (!r)
            return Passo::Falha;
        tomaResultado(r);
        m_pedidas = m_porBloco;
        m_noBloco = 0;
    }
}

void LeitorServidor::acabaAparte()
{
    if (std::exchange(m_acabadaAparte, false)) {
        // the read's transaction ended there: as its COMMIT sent here ends it
        leituraAcabada();
        return;
    }
    if (m_recusaAparte)
        throw *std::exchange(m_recusaAparte, std::nullopt);
    if (m_fimAparte < 0)
        return;
    falhaPg();
}

bool LeitorServidor::next()
{
    for (;;) {
        if (m_res) {
            if (m_linha + 1 < m_linhasRes) {
                ++m_linha;
                ++m_noBloco;
                return true;
            }
        } else if (m_q && m_db.next(*m_q)) {
            ++m_noBloco;
            return true;
        }
        if (m_linhaALinha) {
            const Passo p = linhaPg(m_lig.vigia(), m_p.sessao->limitePosto());
            if (p == Passo::Falha)
                falhaPg();
            if (p == Passo::Fim) {
                fimListagem();
                return false;
            }
            continue;
        }
        if (!proximoBloco())
            return false;
    }
}

QString LeitorServidor::nome(int c) const
{
    if (m_res)
        return QString::fromUtf8(libpq().PQfname(m_res, c));
    return Fonte::nome(c);
}

int LeitorServidor::colunas() const
{
    if (m_res)
        return libpq().PQnfields(m_res);
    return Fonte::colunas();
}

int LeitorServidor::tipo(int c) const { return m_res && genero(c) == GTexto && !nuloPg(c) ? SQLITE_TEXT : 0; }

std::optional<double> LeitorServidor::numero(int c) const
{
    if (m_res) {
        if (nuloPg(c))
            return std::nullopt;
        switch (genero(c)) {
        case GTexto:
        case GLogico: return std::nullopt;
        case GInt:
        case GLongo:
            if (const std::optional<qint64> v = numeroPg<qint64>(textoPg(c)))
                return double(*v);
            break;
        case GReal:
            if (const std::optional<double> v = numeroPg<double>(textoPg(c)))
                return v;
            break;
        case GDecimal:
            if (m_politica != QSql::LowPrecisionDouble)
                break;
            if (const std::optional<double> v = numeroPg<double>(textoPg(c)))
                return v;
            break;
        default: break;
        }
        return valorNumerico(valor(c));
    }
    return Fonte::numero(c);
}

QVariant LeitorServidor::valor(int c) const
{
    if (m_res)
        return valorPg(genero(c), m_politica, nuloPg(c), textoPg(c));
    return Fonte::valor(c);
}

qint64 LeitorServidor::inteiro(int c) const
{
    if (m_res) {
        if (nuloPg(c))
            return 0;
        if (genero(c) == GInt || genero(c) == GLongo)
            if (const std::optional<qint64> v = numeroPg<qint64>(textoPg(c)))
                return *v;
        return valor(c).toLongLong();
    }
    return valor(c).toLongLong();
}

double LeitorServidor::real(int c) const
{
    if (m_res) {
        if (nuloPg(c))
            return 0;
        if (const std::optional<double> v = genero(c) == GTexto ? std::nullopt : numero(c))
            return *v;
        return valor(c).toDouble();
    }
    return valor(c).toDouble();
}

QString LeitorServidor::texto(int c) const
{
    if (m_res && genero(c) == GTexto && !nuloPg(c))
        return QString::fromUtf8(textoPg(c));
    return valor(c).toString();
}

QByteArrayView LeitorServidor::utf8(int c) const
{
    // the server's own text of a text or a whole number, as the driver's
    // value would write it
    if (m_res && !nuloPg(c) && (genero(c) == GTexto || genero(c) == GInt || genero(c) == GLongo))
        return textoPg(c);
    return Fonte::utf8(c);
}

QByteArrayView LeitorServidor::utf8OuNulo(int c) const
{
    if (m_res)
        return nuloPg(c) ? QByteArrayView() : textoPresente(utf8(c));
    return Fonte::utf8OuNulo(c);
}

BlocoLinhas::Tipo LeitorServidor::celula(int c, BlocoLinhas::Celula& cel, QByteArrayView& texto) const
{
    // the server's text or whole number as it sent it
    return m_res ? tipoNoBloco(c, cel.inteiro, texto) : BlocoLinhas::Tipo::Outro;
}

bool LeitorServidor::nuloPg(int c) const { return libpq().PQgetisnull(m_res, m_linha, c) != 0; }

QByteArrayView LeitorServidor::textoPg(int c) const
{
    return QByteArrayView(libpq().PQgetvalue(m_res, m_linha, c), libpq().PQgetlength(m_res, m_linha, c));
}

QList<QVariantList> LeitorServidor::linhasPg(const pg_result* r, int politica)
{
    QList<QVariantList> linhas;
    const int colunas = libpq().PQnfields(r);
    for (int l = 0; l < libpq().PQntuples(r); ++l) {
        QVariantList& linha = linhas.emplace_back();
        linha.reserve(colunas);
        for (int c = 0; c < colunas; ++c)
            linha << valorPg(generoPg(libpq().PQftype(r, c)), politica, libpq().PQgetisnull(r, l, c) != 0,
                             QByteArrayView(libpq().PQgetvalue(r, l, c), libpq().PQgetlength(r, l, c)));
    }
    return linhas;
}

QVariant LeitorServidor::valorPg(int g, int politica, bool nulo, QByteArrayView t)
{
    if (nulo)
        return QVariant(tipoGenero(g), nullptr);
    switch (g) {
    case GTexto: return QVariant(QString::fromUtf8(t));
    case GLogico: return QVariant(t.size() > 0 && t.at(0) == 't');
    case GInt: return QVariant(QByteArray::fromRawData(t.data(), t.size()).toInt());
    case GLongo: {
        const QByteArray b = QByteArray::fromRawData(t.data(), t.size());
        // as the driver gives it: a number not below zero unsigned
        return t.size() > 0 && t.at(0) == '-' ? QVariant(b.toLongLong()) : QVariant(b.toULongLong());
    }
    case GDecimal:
    case GReal: {
        if (g == GDecimal && politica == QSql::HighPrecision)
            return QVariant(QString::fromLatin1(t));
        std::optional<double> v = numeroPg<double>(t);
        if (!v) {
            const QByteArray b = QByteArray::fromRawData(t.data(), t.size()).toLower();
            if (b == "nan")
                v = qQNaN();
            else if (b == "infinity")
                v = qInf();
            else if (b == "-infinity")
                v = -qInf();
            else
                return QVariant();
        }
        if (g == GDecimal && politica == QSql::LowPrecisionInt64)
            return QVariant(qlonglong(*v));
        if (g == GDecimal && politica == QSql::LowPrecisionInt32)
            return QVariant(int(*v));
        return QVariant(*v);
    }
    case GData: return QVariant(QDate::fromString(QString::fromLatin1(t), Qt::ISODate));
    case GHora: return QVariant(QTime::fromString(QString::fromLatin1(t), Qt::ISODate));
    case GDataHora: {
        QString d = QString::fromLatin1(t);
        return QVariant(QDateTime::fromString(d, Qt::ISODate).toLocalTime());
    }
    case GBytes: {
        size_t n = 0;
        unsigned char* b = libpq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(t.data()), &n);
        const QByteArray bytes(reinterpret_cast<const char*>(b), qsizetype(n));
        libpq().PQfreemem(b);
        return QVariant(bytes);
    }
    default: break;
    }
    return QVariant();
}

BlocoLinhas::Tipo LeitorServidor::tipoNoBloco(int c, qint64& inteiro, QByteArrayView& texto) const
{
    using Tipo = BlocoLinhas::Tipo;
    // A long list's every cell comes here: the library's table taken once,
    // and a value asked whether it is missing only when it is empty (the
    // library gives a missing one as an empty text).
    const LibPq::Funcoes& pq = libpq();
    const QByteArrayView t(pq.PQgetvalue(m_res, m_linha, c), pq.PQgetlength(m_res, m_linha, c));
    // a missing value keeps the driver's type of its column: made as a value
    if (t.isEmpty() && pq.PQgetisnull(m_res, m_linha, c))
        return Tipo::Outro;
    const int g = genero(c);
    if (g == GTexto) {
        texto = t;
        return Tipo::Texto;
    }
    if (g == GInt || g == GLongo)
        if (const std::optional<qint64> v = numeroPg<qint64>(t)) {
            inteiro = *v;
            return g == GInt ? Tipo::Int : *v < 0 ? Tipo::Inteiro : Tipo::Natural;
        }
    return Tipo::Outro;
}

std::optional<qint64> LeitorServidor::inteiroPg(QByteArrayView t) { return numeroPg<qint64>(t); }

std::optional<double> LeitorServidor::realPg(QByteArrayView t) { return numeroPg<double>(t); }


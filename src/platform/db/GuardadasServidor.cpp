#include "platform/db/GuardadasServidor.h"

#include "platform/Db.h"
#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/db/Partes.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TextoInstrucao.h"
#include "platform/db/ValoresPg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

using namespace TextoInstrucao;
using namespace ValoresPg;

namespace {
// A connection keeps this many statements prepared at most.
constexpr qsizetype MaximoPreparadasPg = 256;

// The rows an index may give and its read still be a lookup.
constexpr double PoucasLinhas = 100;

// The runs after which a statement that reads by keys alone is prepared
// afresh: never.
constexpr quint32 SempreGuardada = std::numeric_limits<quint32>::max();

// The unique keys of the tables a statement names, by the table's name
// (as EXPLAIN names it): each key's fields, as the server writes them in a
// condition (quote_ident).
using Chaves = QHash<QString, QList<QStringList>>;

// The keys of the tables whose names are among `$1`, visible under their
// bare names (as the statement finds them): a primary key or a unique
// index, checked at each row, of whole fields, over all the table's rows,
// each field in its own collation (an equality in the field's own is an
// equality in the index's). One row a key's field.
constexpr const char* LeChaves =
    "select i.indexrelid, c.relname, quote_ident(a.attname) from pg_index i "
    "join pg_class c on c.oid = i.indrelid "
    "cross join lateral unnest(i.indkey::int2[], i.indcollation::oid[]) with ordinality k(campo, colacao, pos) "
    "join pg_attribute a on a.attrelid = i.indrelid and a.attnum = k.campo "
    "where c.relname = any($1::name[]) and pg_table_is_visible(c.oid) and i.indisunique and i.indimmediate "
    "and i.indisvalid and i.indpred is null and i.indexprs is null and k.pos <= i.indnkeyatts "
    "and not exists (select from unnest(i.indkey::int2[], i.indcollation::oid[]) with ordinality "
    "z(campo, colacao, pos) join pg_attribute b on b.attrelid = i.indrelid and b.attnum = z.campo "
    "where z.pos <= i.indnkeyatts and z.colacao <> b.attcollation)";

// The words of `sql` that may name a table, as an array's text (`$1` of
// LeChaves): a bare name is the server's in small letters.
QByteArray palavras(const QString& sql)
{
    QSet<QString> vistas;
    QByteArray lista = "{";
    for (qsizetype i = 0; i < sql.size();) {
        if (!sql.at(i).isLetter() && sql.at(i) != QLatin1Char('_')) {
            ++i;
            continue;
        }
        qsizetype f = i;
        while (f < sql.size() && (sql.at(f).isLetterOrNumber() || sql.at(f) == QLatin1Char('_')))
            ++f;
        const QString palavra = sql.mid(i, f - i).toLower();
        i = f;
        if (vistas.contains(palavra))
            continue;
        vistas.insert(palavra);
        if (lista.size() > 1)
            lista += ',';
        lista += '"' + palavra.toUtf8() + '"';
    }
    return lista + '}';
}

// Where in `t` (a condition as the server writes it) `alvo` is first met
// outside parentheses and quotes (names in double quotes, texts in
// single); -1 if nowhere.
qsizetype foraDeParenteses(QStringView t, QStringView alvo, qsizetype de = 0)
{
    int nivel = 0;
    QChar aspa;
    for (qsizetype i = de; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (nivel == 0 && t.mid(i).startsWith(alvo)) {
            return i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        }
    }
    return -1;
}

// `t` without the parentheses round the whole of it.
QStringView semParenteses(QStringView t)
{
    t = t.trimmed();
    while (t.size() >= 2 && t.front() == QLatin1Char('(') && foraDeParenteses(t.mid(1), u")") == t.size() - 2)
        t = t.mid(1, t.size() - 2).trimmed();
    return t;
}

// `t` without its casts (`(x)::text`), their types put in `tipos`.
QStringView semConversoes(QStringView t, QStringList* tipos = nullptr)
{
    t = semParenteses(t);
    for (qsizetype i; (i = foraDeParenteses(t, u"::")) > 0;) {
        if (tipos)
            *tipos << t.mid(i + 2).trimmed().toString();
        t = semParenteses(t.left(i));
    }
    return t;
}

// Whether `t` is a value, one for the whole run: a parameter ($1), a text
// or a number.
bool eValor(QStringView t)
{
    t = semConversoes(t);
    static const QRegularExpression valor(QStringLiteral(R"(^(\$\d+|'([^']|'')*'|-?\d+(\.\d+)?)$)"));
    return valor.match(t.toString()).hasMatch();
}

// The field of the table read as `alias` that `t` is, as the server writes
// it; empty if `t` is not one. Only casts that tell no two values of the
// field apart less than the field does (a date is not a time of day).
QString campo(QStringView t, const QString& alias)
{
    QStringList tipos;
    t = semConversoes(t, &tipos);
    static const QStringList fieis{QStringLiteral("text"), QStringLiteral("character varying"),
                                   QStringLiteral("bigint"), QStringLiteral("numeric")};
    for (const QString& tipo : std::as_const(tipos))
        if (!fieis.contains(tipo))
            return {};
    static const QRegularExpression nome(QStringLiteral(R"(^(?:([a-z_][a-z0-9_$]*|"(?:[^"]|"")+")\.)?([a-z_][a-z0-9_$]*|"(?:[^"]|"")+")$)"));
    const QRegularExpressionMatch m = nome.match(t.toString());
    if (!m.hasMatch())
        return {};
    const QString dono = m.captured(1);
    if (!dono.isEmpty() && dono != alias && dono != QLatin1Char('"') + alias + QLatin1Char('"'))
        return {};
    return m.captured(2);
}

// Whether a node of EXPLAIN's JSON reads its table by an equality of every
// field of one of its unique keys to a value: one row at most, whatever
// the server expects. Its conditions (of its index, or filtering what it
// reads) are taken apart at their ANDs; one with a collation of its own
// may compare otherwise than the key's index, and is not taken.
bool porChave(const QJsonObject& no, const Chaves& chaves)
{
    const auto it = chaves.constFind(no.value(QLatin1String("Relation Name")).toString());
    if (it == chaves.cend())
        return false;
    const QString alias = no.value(QLatin1String("Alias")).toString();
    QSet<QString> iguais;
    for (const char* nome : {"Index Cond", "Recheck Cond", "Filter"}) {
        const QString condicao = no.value(QLatin1String(nome)).toString();
        QStringView resto = semParenteses(condicao);
        while (!resto.isEmpty()) {
            const qsizetype e = foraDeParenteses(resto, u" AND ");
            const QStringView parte = semParenteses(e < 0 ? resto : resto.left(e));
            resto = e < 0 ? QStringView() : resto.mid(e + 5);
            const qsizetype igual = foraDeParenteses(parte, u" = ");
            if (igual < 0 || foraDeParenteses(parte, u" = ", igual + 1) >= 0 || parte.contains(u" COLLATE "))
                continue;
            const QStringView a = parte.left(igual), b = parte.mid(igual + 3);
            QString f = eValor(b) ? campo(a, alias) : QString();
            if (f.isEmpty() && eValor(a))
                f = campo(b, alias);
            if (!f.isEmpty())
                iguais.insert(f);
        }
    }
    return std::any_of(it->cbegin(), it->cend(), [&](const QStringList& chave) {
        return std::all_of(chave.cbegin(), chave.cend(), [&](const QString& c) { return iguais.contains(c); });
    });
}

// Whether a plan made for no value (a node of EXPLAIN's JSON, with those
// under it) reads a table other than by an index giving few rows: a table
// read whole, however small it is now (one met nearly empty grows), or many
// of its rows by an index or a bitmap. Judged by its shape before its
// estimate: a table read by an index with every field of a unique key
// equal to a value (porChave) gives one row at most; an index read in its
// order right under a Limit (`abaixoDeLimite`), with nothing to filter,
// reads no more than the Limit takes, a page, however large the limit.
bool leMuito(const QJsonObject& no, const Chaves& chaves, bool abaixoDeLimite = false)
{
    const QString tipo = no.value(QLatin1String("Node Type")).toString();
    const double linhas = no.value(QLatin1String("Plan Rows")).toDouble();
    if (tipo == QLatin1String("Seq Scan") || tipo == QLatin1String("Sample Scan"))
        return true;
    if (porChave(no, chaves))
        return false;
    if (tipo == QLatin1String("Index Scan") || tipo == QLatin1String("Index Only Scan")) {
        const bool pagina = abaixoDeLimite && !no.contains(QLatin1String("Filter"));
        if (!pagina && linhas > PoucasLinhas)
            return true;
    } else if (tipo == QLatin1String("Bitmap Index Scan") && linhas > PoucasLinhas) {
        return true;
    }
    const bool limite = tipo == QLatin1String("Limit");
    const QJsonArray filhos = no.value(QLatin1String("Plans")).toArray();
    return std::any_of(filhos.begin(), filhos.end(),
                       [&](const QJsonValue& v) { return leMuito(v.toObject(), chaves, limite); });
}

// Whether a plan (a node of EXPLAIN's JSON, with those under it) reads
// every table it reads by an equality of a whole unique key to a value
// (porChave; the table a node changes is not read by it): a plan however
// large its tables grow, so judging it again would find it the same.
bool soPorChaves(const QJsonObject& no, const Chaves& chaves)
{
    const bool muda = no.value(QLatin1String("Node Type")).toString() == QLatin1String("ModifyTable");
    if (no.contains(QLatin1String("Relation Name")) && !muda && !porChave(no, chaves))
        return false;
    const QJsonArray filhos = no.value(QLatin1String("Plans")).toArray();
    return std::all_of(filhos.begin(), filhos.end(),
                       [&](const QJsonValue& v) { return soPorChaves(v.toObject(), chaves); });
}

// How a statement is to run, from its plan made for no value (EXPLAIN
// (FORMAT JSON)'s text).
enum class Juizo { LeMuito, LePouco, SoPorChaves };
Juizo julga(const QByteArray& json, const Chaves& chaves)
{
    const QJsonObject plano = QJsonDocument::fromJson(json).array().at(0).toObject().value(QLatin1String("Plan")).toObject();
    if (plano.isEmpty() || leMuito(plano, chaves))
        return Juizo::LeMuito;
    return soPorChaves(plano, chaves) ? Juizo::SoPorChaves : Juizo::LePouco;
}
}

int CorridaPg::envia(pg_conn* conn, ValoresPg::Parametros& valores, qsizetype i) const
{
    const char* const* v = valores.valores(i);
    const int n = valores.quantos(i);
    // unnamed, the server plans the statement for the values bound to it
    return texto.isEmpty() ? libpq().PQsendQueryPrepared(conn, nome.constData(), n, v, nullptr, nullptr, 0)
                           : libpq().PQsendQueryParams(conn, texto.constData(), n, nullptr, v, nullptr, nullptr, 0);
}

GuardadasServidor::GuardadasServidor(PartesDb& p, LigacaoServidor& l) : m_lig(l), m_canal(p, l) {}

GuardadasServidor::~GuardadasServidor() = default;

CorridaPg GuardadasServidor::preparada(pg_conn* conn, const QString& sql, qsizetype valores)
{
    // a connection made again holds none of the old one's
    if (conn != m_ligacaoPg) {
        esqueceLigacao();
        m_ligacaoPg = conn;
    }
    if (valores == 0 || !preparavel(sql))
        return {};
    // After its first five runs the server may keep one plan of a statement
    // for good, made for no value in particular (plan_cache_mode left to
    // the server), which saves planning every run: most of the program's
    // statements look up a row by its key, and that plan reads that row
    // whatever the values. But one that reads a table whole, or many of its
    // rows by an index, is a cliff: over a column of few values (a
    // document's type, a warehouse, a situation) it reads the whole table
    // for the rare value after the common one, and one made over a table
    // still nearly empty reads it whole once it has grown. So that plan is
    // read back when the statement is prepared (leMuito), and a statement
    // it would read much with is sent with its text every run, planned for
    // the run's values. A statement is prepared afresh, and judged again,
    // after 32 runs, then after twice as many each time: a table that has
    // grown since gets the plan of its index, kept from then on.
    quint32 renova = 32;
    if (auto it = m_preparadasPg.find(sql); it != m_preparadasPg.end()) {
        if (it->valores != valores)
            return {};
        it->uso = ++m_usosPg;
        if (it->nome.isEmpty() || it->renova == SempreGuardada || ++it->corridas < it->renova)
            return {it->nome, it->texto};
        renova = it->renova < (1u << 30) ? 2 * it->renova : it->renova;
        m_largarPg << it->nome;
        m_preparadasPg.erase(it);
    }
    // A transaction a refusal broke refuses whatever comes: the statement
    // itself tells it, as ever.
    const PGTransactionStatusType estado = libpq().PQtransactionStatus(conn);
    if (m_lig.perdida() || (estado != PQTRANS_IDLE && estado != PQTRANS_INTRANS))
        return {};
    const QByteArray texto =
        comMarcas(sql, valores, [](qsizetype n) { return QLatin1Char('$') + QString::number(n + 1); }).toUtf8();
    if (m_preparadasPg.size() >= MaximoPreparadasPg) {
        auto menos = m_preparadasPg.begin();
        for (auto it = m_preparadasPg.begin(); it != m_preparadasPg.end(); ++it)
            if (it->uso < menos->uso)
                menos = it;
        if (!menos->nome.isEmpty())
            m_largarPg << menos->nome;
        m_preparadasPg.erase(menos);
    }
    larga(conn);
    const QByteArray nome = "lumora_" + QByteArray::number(++m_nomesPg);
    // Prepared, its plan for no value read back and the server's choice of
    // plans given back, in one round trip (the statement is not run: its
    // values are nulls). Inside a transaction a refused preparation would
    // undo it: it is a step the server undoes alone (a statement prepared
    // stays prepared whatever becomes of the transaction), and so is the
    // setting, undone with a step that fails. With them, for a statement
    // with an equality, the unique keys of the tables it may name
    // (porChave).
    QByteArray explica = "explain (format json) execute " + nome + '(';
    for (qsizetype i = 0; i < valores; ++i)
        explica += i == 0 ? "null" : ", null";
    explica += ')';
    const bool dentro = estado == PQTRANS_INTRANS;
    const auto manda = [conn](const char* t) {
        return libpq().PQsendQueryParams(conn, t, 0, nullptr, nullptr, nullptr, nullptr, 0);
    };
    const QByteArray nomes = sql.contains(QLatin1Char('=')) ? palavras(sql) : QByteArray();
    const char* const nomesValor = nomes.constData();
    const auto chaves = [&] {
        return nomes.isEmpty()
               || libpq().PQsendQueryParams(conn, LeChaves, 1, nullptr, &nomesValor, nullptr, nullptr, 0);
    };
    if (!libpq().PQenterPipelineMode(conn))
        return {};
    int resposta = dentro ? -1 : 0;
    bool feita = false, falhou = false;
    QByteArray codigo, plano;
    QHash<QByteArray, QPair<QString, QStringList>> indices;
    const bool enviada = m_canal.enviaPg(conn, [&] {
        return (!dentro || manda("savepoint lumora_prepara"))
               && libpq().PQsendPrepare(conn, nome.constData(), texto.constData(), int(valores), nullptr)
               && manda("set plan_cache_mode = force_generic_plan") && manda(explica.constData())
               && manda("reset plan_cache_mode") && chaves() && (!dentro || manda("release savepoint lumora_prepara"))
               && libpq().PQpipelineSync(conn);
    }, [&](PGresult* r) {
        const ExecStatusType e = libpq().PQresultStatus(r);
        if (e == PGRES_FATAL_ERROR)
            falhou = true;
        if (resposta == 0) {
            feita = e == PGRES_COMMAND_OK;
            if (const char* c = libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE))
                codigo = c;
        } else if (resposta == 2 && e == PGRES_TUPLES_OK) {
            for (int l = 0; l < libpq().PQntuples(r); ++l)
                plano += libpq().PQgetvalue(r, l, 0);
        } else if (resposta == 4 && !nomes.isEmpty() && e == PGRES_TUPLES_OK) {
            for (int l = 0; l < libpq().PQntuples(r); ++l) {
                auto& [tabela, campos] = indices[libpq().PQgetvalue(r, l, 0)];
                tabela = QString::fromUtf8(libpq().PQgetvalue(r, l, 1));
                campos << QString::fromUtf8(libpq().PQgetvalue(r, l, 2));
            }
        }
        ++resposta;
        return false;
    });
    m_canal.saiDaFilaOuFalha(conn);
    // Refused for the statement's own sake (a value whose type its place
    // does not tell, a name not there yet): remembered, it goes with its
    // values written in from now on. Another refusal (a lock waited for too
    // long) is the statement's to meet.
    const bool recusada = !feita && codigo.startsWith("42");
    if (!enviada || libpq().PQstatus(conn) != CONNECTION_OK || m_lig.perdida())
        return {};
    if (dentro && falhou && !m_canal.simplesPg(conn, "rollback to savepoint lumora_prepara; release savepoint lumora_prepara"))
        return {};
    if (!feita && !recusada)
        return {};
    // its plan not read back (how it could not be is not known): planned
    // for its values
    Chaves chavesDe;
    for (const auto& [tabela, campos] : std::as_const(indices))
        chavesDe[tabela] << campos;
    const Juizo juizo = feita ? julga(plano, chavesDe) : Juizo::LePouco;
    const QByteArray porValores = juizo == Juizo::LeMuito ? texto : QByteArray();
    // one that reads by keys alone is judged once: kept as it is
    if (juizo == Juizo::SoPorChaves)
        renova = SempreGuardada;
    m_preparadasPg.insert(sql, PreparadaPg{feita ? nome : QByteArray(), ++m_usosPg, valores, 0, renova, porValores});
    return {feita ? nome : QByteArray(), porValores};
}

QStringList GuardadasServidor::plano(const QString& sql, const QVariantList& binds)
{
    pg_conn* conn = m_lig.pg();
    const auto it = m_preparadasPg.constFind(sql);
    if (!conn || conn != m_ligacaoPg || it == m_preparadasPg.cend() || it->nome.isEmpty())
        return {};
    // EXECUTE takes its values written in
    QString execute = QStringLiteral("explain execute ") + QString::fromUtf8(it->nome) + QLatin1Char('(');
    for (qsizetype i = 0; i < binds.size(); ++i)
        execute += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    execute += QLatin1Char(')');
    const QByteArray explica =
        it->texto.isEmpty() ? comValores(execute, binds).toUtf8() : QByteArray("explain ") + it->texto;
    Parametros valores;
    valores.junta(it->texto.isEmpty() ? QVariantList() : binds);
    PGresult* r = m_canal.umResultadoPg(conn, [&] {
        return libpq().PQsendQueryParams(conn, explica.constData(), valores.quantos(0), nullptr, valores.valores(0),
                                         nullptr, nullptr, 0);
    });
    m_canal.confereResultadoPg(conn, r);
    QStringList linhas;
    for (int l = 0; l < libpq().PQntuples(r); ++l)
        linhas << QString::fromUtf8(libpq().PQgetvalue(r, l, 0));
    libpq().PQclear(r);
    return linhas;
}

void GuardadasServidor::larga(pg_conn* conn)
{
    if (m_largarPg.isEmpty() || libpq().PQtransactionStatus(conn) != PQTRANS_IDLE)
        return;
    QByteArray texto;
    for (const QByteArray& nome : std::as_const(m_largarPg))
        texto += "deallocate " + nome + ';';
    m_largarPg.clear();
    m_canal.simplesPg(conn, texto.constData());
}

void GuardadasServidor::depoisDe(const QString& sql)
{
    if (m_preparadasPg.isEmpty())
        return;
    const Classe c = generoDe(sql);
    if (c.genero != Genero::MudaTemporaria && c.genero != Genero::MudaEsquema)
        return;
    m_preparadasPg.removeIf([&](const auto& it) {
        if (c.genero == Genero::MudaTemporaria && !nomeia(it.key(), c.tabela))
            return false;
        if (!it.value().nome.isEmpty())
            m_largarPg << it.value().nome;
        return true;
    });
}

void GuardadasServidor::esquece(const QString& sql, const QByteArray& nome)
{
    m_preparadasPg.remove(sql);
    m_largarPg << nome;
}

void GuardadasServidor::esqueceGuardada(const QString& sql, const QByteArray& nome)
{
    if (m_preparadasPg.remove(sql))
        m_largarPg << nome;
}

void GuardadasServidor::esqueceTodasNoServidor()
{
    for (const PreparadaPg& p : std::as_const(m_preparadasPg))
        if (!p.nome.isEmpty())
            m_largarPg << p.nome;
    m_preparadasPg.clear();
}

void GuardadasServidor::esqueceLigacao()
{
    m_preparadasPg.clear();
    m_largarPg.clear();
    m_propriasPg.clear();
    m_ligacaoPg = nullptr;
}

bool GuardadasServidor::propria(pg_conn* conn, const char* nome, const std::function<QByteArray()>& texto,
                                int valores)
{
    if (conn != m_ligacaoPg || m_propriasPg.contains(nome))
        return conn == m_ligacaoPg;
    if (libpq().PQtransactionStatus(conn) != PQTRANS_IDLE)
        return false;
    const QByteArray t = texto();
    if (!m_canal.simplesPg(conn, [&] { return libpq().PQsendPrepare(conn, nome, t.constData(), valores, nullptr); }))
        return false;
    m_propriasPg.insert(nome);
    return true;
}

bool GuardadasServidor::pronta(const QString& sql, qsizetype valores) const
{
    const auto it = m_preparadasPg.constFind(sql);
    return it != m_preparadasPg.cend() && !it->nome.isEmpty() && it->valores == valores
           && (it->renova == SempreGuardada || it->corridas + 1 < it->renova);
}

CorridaPg GuardadasServidor::conta(const QString& sql)
{
    PreparadaPg& p = m_preparadasPg[sql];
    ++p.corridas;
    p.uso = ++m_usosPg;
    return {p.nome, p.texto};
}

bool GuardadasServidor::tocaObra(const QString& sql)
{
    PreparadaPg& p = m_preparadasPg[sql];
    if (!p.obra)
        p.obra = SessaoServidor::tocaObra(sql);
    return *p.obra;
}

/*
 * Brings the program's own arithmetic into SQL statements. On the files a C++ function is
 * registered with the SQLite connection and can be called while its object lives; on the server
 * nothing is registered and the calculation is written out as SQL text. A longer server
 * calculation is built step by step in a list, each step resting on earlier ones; its results are
 * then named, and select() turns the list into nested selects over a source query.
 */
#include "platform/FuncaoSql.h"

#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/DinheiroSql.h"

#include <QSqlDriver>
#include <QVariant>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace {
// A number written out in full, as the server's double precision.
QString real(double v) { return QStringLiteral("cast('%1' as double precision)").arg(QString::number(v, 'g', 17)); }

// Null when the driver's handle is not a SQLite one: the constructors then throw, and the
// destructors have nothing to undo.
sqlite3* ligacao(Db& d)
{
    const QSqlDatabase c = d.handle();
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so its data is read as a pointer to that pointer.
    return *static_cast<sqlite3* const*>(h.constData());
}

// The user data is the address of the object's m_f, so the object must stay where it is while
// registered. Null gives null and a text or blob comes back unchanged: the function sees only
// numbers.
void chama(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const auto* f = static_cast<const std::function<double(double)>*>(sqlite3_user_data(ctx));
        sqlite3_result_double(ctx, (*f)(sqlite3_value_double(argv[0])));
        break;
    }
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        break;
    default:
        sqlite3_result_value(ctx, argv[0]);
        break;
    }
}

// A number as a row reader reads it.
double numero(sqlite3_value* v)
{
    // A text counts only when the whole of it is a number: 12.5 is read as 12.5, but 12abc as 0.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return 0;
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v))
            .toDouble();
    }
}

// Unlike in chama, a null reaches the function as 0. The array holds eight values, the limit set
// by the FuncaoNumeros constructor; places past argc are not filled, so the function must read no
// more arguments than it was registered with.
void chamaVarios(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double a[8];
    for (int i = 0; i < argc && i < 8; ++i)
        a[i] = numero(argv[i]);
    const auto* f = static_cast<const std::function<double(const double*)>*>(sqlite3_user_data(ctx));
    sqlite3_result_double(ctx, (*f)(a));
}
}

FuncaoNumero::FuncaoNumero(Db& d, const QString& nome, std::function<double(double)> f,
                           std::optional<DivisaoArredondada> noServidor)
    : m_db(d), m_servidor(d.servidor()), m_nome(nome.toUtf8()), m_f(std::move(f)), m_noServidor(noServidor)
{
    if (m_servidor) {
        // Computed by each statement in place: nothing is made on the server,
        // so nothing is left behind by a posting that fails.
        if (!m_noServidor)
            throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("função %1 não instalada").arg(nome));
        return;
    }
    sqlite3* bd = ligacao(m_db);
    if (!bd || sqlite3_create_function(bd, m_nome.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &m_f, chama,
                                       nullptr, nullptr)
                   != SQLITE_OK)
        throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("função %1 não instalada").arg(nome));
}

FuncaoNumero::~FuncaoNumero()
{
    if (m_servidor)
        return;
    // Registering null under the same name and argument count removes the function; left there, a
    // later call would go through the address of a destroyed m_f.
    if (sqlite3* bd = ligacao(m_db))
        sqlite3_create_function(bd, m_nome.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

QString FuncaoNumero::chamada(const QString& expr) const
{
    if (!m_servidor)
        return QStringLiteral("%1(%2)").arg(QString::fromUtf8(m_nome), expr);
    // The program's steps in the same floating-point arithmetic: the quotient
    // converted to money as a computed number is; then, as an exact decimal
    // number, rounded with halves away from zero and read back as a double.
    const QString dezMilesimas = DinheiroSql::deNumeroNoServidor(
        QStringLiteral("%1 / %2").arg(expr, real(m_noServidor->divisor)));
    // A quotient of 1.25 with one decimal is 12500 ten-thousandths, 1.25 as numeric, then 1.3. The
    // cast comes before the division because whole numbers would divide to 1.
    return QStringLiteral("cast(round(cast(%1 as numeric) / 10000, %2) as double precision)")
        .arg(dezMilesimas, QString::number(m_noServidor->casas));
}

bool FuncaoNumeros::disponivel(const Db& d) { return !d.servidor(); }

FuncaoNumeros::FuncaoNumeros(Db& d, const QString& nome, int argumentos, std::function<double(const double*)> f)
    : m_db(d), m_nome(nome.toUtf8()), m_argumentos(argumentos), m_f(std::move(f))
{
    // On the server this stays null and the constructor throws, so callers ask disponivel() first.
    sqlite3* bd = disponivel(d) ? ligacao(m_db) : nullptr;
    if (!bd || argumentos < 1 || argumentos > 8
        || sqlite3_create_function(bd, m_nome.constData(), argumentos, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &m_f,
                                   chamaVarios, nullptr, nullptr)
               != SQLITE_OK)
        throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("função %1 não instalada").arg(nome));
}

FuncaoNumeros::~FuncaoNumeros()
{
    if (sqlite3* bd = ligacao(m_db))
        sqlite3_create_function(bd, m_nome.constData(), m_argumentos, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

QString FuncaoNumeros::chamada(const QStringList& args) const
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(m_nome), args.join(QStringLiteral(", ")));
}

namespace {
constexpr int64_t MaiorDinheiro = std::numeric_limits<int64_t>::max();

// The cast keeps the arithmetic in 64 bits; a small literal alone would be a 32-bit integer on the
// server.
QString inteiro(int64_t v) { return QStringLiteral("cast(%1 as bigint)").arg(v); }

// `texto` with its %1, %2 ... replaced by `args`, in one pass.
QString comArgumentos(const QString& texto, const QStringList& args)
{
    QString out;
    out.reserve(texto.size() * 2);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const int n = i + 1 < texto.size() && texto[i] == u'%' ? texto[i + 1].digitValue() : -1;
        if (n >= 1 && n <= args.size()) {
            out += args[n - 1];
            ++i;
        } else {
            out += texto[i];
        }
    }
    return out;
}
}

// The level tells which select works a step out: the highest level of its arguments (-1 without
// any), plus one for a field. So numero() is at 0, dinheiro() of it at 1, valor() of that still at
// 1, and a dinheiro() of that at 2. Arguments must already be in the list, so no step can depend
// on itself.
ContaServidor::Passo ContaServidor::junta(bool dinheiro, bool campo, const QString& texto, const QList<Passo>& args)
{
    No n{dinheiro, campo, texto, {}, -1};
    for (const Passo& a : args) {
        verifica(a);
        n.args << a.i;
        n.nivel = std::max(n.nivel, m_nos[a.i].nivel);
    }
    // a field of its own comes in the select after the ones it is made of
    if (campo)
        ++n.nivel;
    // The position is the step's number and names its column (c3), so steps must not be moved or
    // removed.
    m_nos << n;
    return Passo{int(m_nos.size() - 1)};
}

void ContaServidor::verifica(Passo p) const
{
    if (p.i < 0 || p.i >= m_nos.size())
        throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("passo de conta inexistente"));
}

ContaServidor::Passo ContaServidor::numero(const QString& campo)
{
    // The alias o exists only in the innermost select, where a field without arguments belongs. A
    // null counts as 0.
    return junta(false, true,
                 DinheiroSql::contidoNoServidor(QStringLiteral("cast(coalesce(o.%1, 0) as double precision)").arg(campo)),
                 {});
}

ContaServidor::Passo ContaServidor::constante(double v) { return junta(false, false, real(v), {}); }
ContaServidor::Passo ContaServidor::constante(Currency v) { return junta(true, false, inteiro(v.raw()), {}); }

ContaServidor::Passo ContaServidor::dinheiroLido(Passo numero)
{
    // The marker passes through DinheiroSql untouched, for comArgumentos to fill with the step
    // when the select is written.
    return junta(true, true, DinheiroSql::doGuardadoNoServidor(QStringLiteral("%1")), {numero});
}

ContaServidor::Passo ContaServidor::dinheiro(Passo numero)
{
    return junta(true, true, DinheiroSql::deNumeroNoServidor(QStringLiteral("%1")), {numero});
}

ContaServidor::Passo ContaServidor::valor(Passo dinheiro)
{
    return junta(false, false, DinheiroSql::valor(QStringLiteral("%1")), {dinheiro});
}

// Both must be numbers, money going through valor() first: 2.00 by 3.00 in ten-thousandths would
// give 20000 * 30000.
ContaServidor::Passo ContaServidor::vezes(Passo a, Passo b) { return junta(false, false, QStringLiteral("%1 * %2"), {a, b}); }
ContaServidor::Passo ContaServidor::divide(Passo a, Passo b) { return junta(false, false, QStringLiteral("%1 / %2"), {a, b}); }
ContaServidor::Passo ContaServidor::soma(Passo a, Passo b) { return junta(true, false, QStringLiteral("%1 + %2"), {a, b}); }

ContaServidor::Passo ContaServidor::arredondado(Passo dinheiro, int casas)
{
    // Money has four decimals, so nothing is left to round and the same step serves.
    if (casas >= 4)
        return dinheiro;
    return junta(true, true, DinheiroSql::arredonda(QStringLiteral("%1"), casas), {dinheiro});
}

// With a multiple of 0.05 (500), 1.23 is 12300: the quotient 24 leaves a remainder, so 25 * 500
// gives 1.25; -1.23 gives -24 * 500, or -1.20. The cap keeps the product within 64 bits. The
// multiple must be above 0, since it divides both here and on the server.
ContaServidor::Passo ContaServidor::acimaMultiplo(Passo dinheiro, Currency multiplo)
{
    // the quotient cut toward 0 is already the multiple above for a value
    // below 0; the last multiple of the range is as far as it goes
    return junta(true, true,
                 QStringLiteral("least(%1 / %2 + case when %1 > 0 and mod(%1, %2) <> 0 then 1 else 0 end, %3) * %2")
                     .arg(QStringLiteral("%1"), inteiro(multiplo.raw()), inteiro(MaiorDinheiro / multiplo.raw())),
                 {dinheiro});
}

// The result is money or a number as `sim` is, so `nao` must be of the same kind. Fields used by
// either branch are worked out in an earlier select for rows of both kinds; only steps that are
// not fields are left to the chosen branch.
ContaServidor::Passo ContaServidor::seMaiorQueZero(Passo teste, Passo sim, Passo nao)
{
    return junta(m_nos.value(sim.i).dinheiro, false, QStringLiteral("case when %1 > 0 then %2 else %3 end"), {teste, sim, nao});
}

void ContaServidor::semZero(Passo p)
{
    verifica(p);
    m_semZero << p.i;
}

void ContaServidor::resultado(const QString& nome, Passo p)
{
    verifica(p);
    // Money leaves as a plain number; the step added for it is not a field, so it needs no further
    // select.
    m_resultados.append({nome, m_nos[p.i].dinheiro ? valor(p).i : p.i});
}

// A step where another uses it: its field, or its text in brackets.
QString ContaServidor::refere(int i) const
{
    // The brackets keep the order of the calculation when a sum goes into a product.
    return m_nos[i].campo ? QStringLiteral("c%1").arg(i) : QLatin1Char('(') + escreve(i) + QLatin1Char(')');
}

QString ContaServidor::escreve(int i) const
{
    const No& n = m_nos[i];
    QStringList a;
    for (int j : n.args)
        a << refere(j);
    return comArgumentos(n.texto, a);
}

QString ContaServidor::select(const QString& origem, const QStringList& chaves) const
{
    // One select a level, each on the one before, each kept whole by the
    // server (offset 0) so that a field is worked out once and then read; a
    // condition in the first select that knows its amount.
    int niveis = 0;
    for (const No& n : m_nos)
        niveis = std::max(niveis, n.nivel);
    const auto condicoes = [&](int nivel) {
        // A where cannot read a column named in its own select, so the condition goes one level
        // above its step. Rows with a zero are gone before that select works out its fields, so a
        // field dividing by the step never meets them.
        QStringList c;
        for (int i : m_semZero)
            if (m_nos[i].nivel + 1 == nivel)
                c << refere(i) + QStringLiteral(" <> 0");
        return c.isEmpty() ? QString() : QStringLiteral(" where ") + c.join(QStringLiteral(" and "));
    };
    QStringList campos;
    for (const QString& c : chaves)
        campos << QStringLiteral("o.") + c;
    for (int i = 0; i < m_nos.size(); ++i)
        if (m_nos[i].campo && m_nos[i].nivel == 0)
            campos << escreve(i) + QStringLiteral(" as c") + QString::number(i);
    QString sql = QStringLiteral("select %1 from (%2) o").arg(campos.join(QStringLiteral(", ")), origem);
    for (int nivel = 1; nivel <= niveis; ++nivel) {
        // The star carries the keys and the earlier fields up to the selects that use them.
        QStringList novos = {QStringLiteral("*")};
        for (int i = 0; i < m_nos.size(); ++i)
            if (m_nos[i].campo && m_nos[i].nivel == nivel)
                novos << escreve(i) + QStringLiteral(" as c") + QString::number(i);
        sql = QStringLiteral("select %1 from (%2 offset 0) n%3%4")
                  .arg(novos.join(QStringLiteral(", ")), sql, QString::number(nivel), condicoes(nivel));
    }
    // Only the keys and the named results leave the last select; the c columns stay inside.
    QStringList fim;
    for (const QString& c : chaves)
        fim << c;
    for (const auto& [nome, i] : m_resultados)
        fim << escreve(i) + QStringLiteral(" as ") + nome;
    return QStringLiteral("select %1 from (%2 offset 0) r%3").arg(fim.join(QStringLiteral(", ")), sql, condicoes(niveis + 1));
}

#pragma once
// A database failure at one step of an action: the n-th statement run from
// now on fails as a locked record would; and a picture of tables' contents to
// show that a failed action left nothing of itself behind.
#include "platform/Db.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

class FalhaPasso {
public:
    explicit FalhaPasso(int n) : m_n(n)
    {
        Db::main().setFailureHook([this](const QString& sql) {
            if (m_guarda)
                m_textos << sql;
            if (++m_vistos != m_n)
                return false;
            m_sql = sql;
            return true;
        });
    }
    ~FalhaPasso() { desliga(); }
    FalhaPasso(const FalhaPasso&) = delete;
    FalhaPasso& operator=(const FalhaPasso&) = delete;

    void desliga()
    {
        if (Db::hasMain())
            Db::main().setFailureHook({});
    }
    // Whether the action reached the statement meant to fail.
    bool disparou() const { return m_vistos >= m_n; }
    // The statements run so far (all of them with n = 0, which fails none).
    int vistos() const { return m_vistos; }
    // Each statement's text so far, when asked for before the action.
    void guardaTextos() { m_guarda = true; }
    const QStringList& textos() const { return m_textos; }
    const QString& sql() const { return m_sql; }

private:
    int m_n;
    int m_vistos = 0;
    QString m_sql;
    bool m_guarda = false;
    QStringList m_textos;
};

// The rows of each table, every field as text, sorted: equal pictures, equal
// contents. A field is named as the table declares it (the server gives the
// names in small letters).
inline QStringList fotografia(const QStringList& tabelas)
{
    QStringList out;
    for (const QString& t : tabelas) {
        QStringList linhas;
        QSqlQuery q = Db::main().exec(QStringLiteral("select * from ") + t);
        while (q.next()) {
            QStringList campos;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                // the server's row id, a column of its own there, is taken
                // from a sequence that a rollback does not give back
                const Schema::Campo* declarado = Schema::campo(t, r.fieldName(i));
                if (r.fieldName(i) == Sql::idLinha() && !declarado)
                    continue;
                // a field by its declared name, whatever case the engine gives it
                campos << (declarado ? declarado->nome : r.fieldName(i)) + QLatin1Char('=')
                              + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            }
            linhas << t + QLatin1Char(':') + campos.join(QLatin1Char('|'));
        }
        linhas.sort();
        out += linhas;
    }
    return out;
}

// The text shown for a record locked by another station.
inline QString textoBloqueado() { return QStringLiteral("Ficheiro bloqueado por outro utilizador"); }

// One run of an action with one of its statements failing.
struct Passo {
    const FalhaPasso& falha;
    QStringList antes;     // the contents before the action
    QStringList depois;    // and after it
    QStringList esperado;  // what the action leaves when nothing fails
    MsgRecorder& rec;      // the notices of this run
};

// A share of a sweep's steps, so that a long sweep runs as several tests side
// by side: the steps n with (n - 1) % de == indice. Each share makes the good
// run itself; past the good run's statements a share that met another path
// than the good run's tries every step until the action runs no statement of
// that number.
struct Parte {
    int indice = 0;
    int de = 1;
    bool tem(int n) const { return (n - 1) % de == indice; }
};

// Shares of a sweep, as the values of a parameterized test.
inline std::vector<Parte> partes(int de)
{
    std::vector<Parte> out;
    for (int i = 0; i < de; ++i)
        out.push_back(Parte{i, de});
    return out;
}

inline void PrintTo(const Parte& p, std::ostream* os) { *os << p.indice + 1 << "de" << p.de; }

// A sweep in shares: `using MinhaFalha = EmPartes;`, TEST_P(MinhaFalha, ...)
// passing GetParam() on, and INSTANTIATE_TEST_SUITE_P(Partes, MinhaFalha,
// ::testing::ValuesIn(partes(n))).
class EmPartes : public ::testing::TestWithParam<Parte> {};

// Runs an action once as it should go, for the contents it leaves and its
// statements, then on a fresh database each time with its 1st, 2nd, ...
// statement failing, until it runs no statement of that number (more than
// `limite` is a fault). Every failed run must leave the contents as they were
// or as the good run left them, with no transaction open; `verifica` then
// checks the window. A `Cena` builds the window over the current database and
// gives its contents through dados(). `prepara`, when given, puts in the rows
// the scene needs, once: each run's database starts as it left the first's
// (FotoLoja). The run past the last statement would be the good run again: it
// is left out when every failed run met the good run's statements in the good
// run's order. With a `parte`, only that share of the steps.
template <class Cena>
void EmCadaPasso(const std::function<void()>& prepara, const std::function<std::unique_ptr<Cena>()>& cria,
                 const std::function<void(Cena&)>& faz, const std::function<void(Cena&, MsgRecorder&)>& correuBem,
                 const std::function<void(Cena&, const Passo&)>& verifica, int limite, Parte parte = {})
{
    QStringList esperado;
    QStringList instrucoes;
    std::unique_ptr<FotoLoja> foto;
    {
        TempDb t;
        MsgRecorder rec;
        if (prepara) {
            prepara();
            foto = std::make_unique<FotoLoja>(t);
        }
        std::unique_ptr<Cena> c = cria();
        FalhaPasso conta(0);
        conta.guardaTextos();
        faz(*c);
        conta.desliga();
        instrucoes = conta.textos();
        esperado = c->dados();
        correuBem(*c, rec);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    bool comoABoa = true;
    for (int n = 1;; ++n) {
        if (n > instrucoes.size() && comoABoa)
            return;
        if (n <= instrucoes.size() && !parte.tem(n))
            continue;
        SCOPED_TRACE(QStringLiteral("passo %1").arg(n).toStdString());
        std::optional<TempDb> t;
        if (foto)
            t.emplace(*foto);
        else
            t.emplace();
        MsgRecorder rec;
        if (foto && !t->comoFoto())
            prepara();
        std::unique_ptr<Cena> c = cria();
        const QStringList antes = c->dados();
        FalhaPasso f(n);
        faz(*c);
        f.desliga();
        if (!f.disparou())
            return;
        if (n > limite) {
            ADD_FAILURE() << "the action runs more than " << limite << " statements";
            return;
        }
        comoABoa = comoABoa && n <= instrucoes.size() && f.sql() == instrucoes.at(n - 1);
        SCOPED_TRACE(f.sql().toStdString());
        const QStringList depois = c->dados();
        // the action stored whole or not at all
        EXPECT_TRUE(depois == antes || depois == esperado) << depois.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Db::main().transactionDepth(), 0);
        verifica(*c, Passo{f, antes, depois, esperado, rec});
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The same, the scene putting in its own rows for each run.
template <class Cena>
void EmCadaPasso(const std::function<std::unique_ptr<Cena>()>& cria, const std::function<void(Cena&)>& faz,
                 const std::function<void(Cena&, MsgRecorder&)>& correuBem,
                 const std::function<void(Cena&, const Passo&)>& verifica, int limite, Parte parte = {})
{
    EmCadaPasso<Cena>(std::function<void()>(), cria, faz, correuBem, verifica, limite, parte);
}

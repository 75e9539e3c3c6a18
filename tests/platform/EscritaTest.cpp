// What the data layer lets a write store: texts as a box would give them,
// and only what a save changes.
#include "platform/Escrita.h"
#include "platform/Sql.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <functional>

TEST(Escrita, TextsAreHeldToWhatABoxCanGive)
{
    const QString nul = QStringLiteral("ANA") + QChar(0) + QStringLiteral("SILVA");
    const struct {
        const char* tabela;
        const char* campo;
        QString texto;
        QString guardado;  // empty: refused
    } casos[] = {
        // a one-line field shows every control character as a blank
        {"clientes", "NOME", nul, QStringLiteral("ANA SILVA")},
        {"clientes", "NOME", QStringLiteral("A\tB\nC\rD"), QStringLiteral("A B C D")},
        {"clientes", "NOME", QStringLiteral("A\x7f") + QChar(0x85) + QChar(0x2028), QStringLiteral("A   ")},
        {"clientes", "nome", QStringLiteral("JOÃO ÇÃ €"), QStringLiteral("JOÃO ÇÃ €")},
        {"nao_declarada", "x", QStringLiteral("a\x1b"), QStringLiteral("a ")},
        // a memo keeps its lines and tabs; any other control character is refused
        {"ErrorLog", "ErrDesc", QStringLiteral("linha 1\r\nlinha 2\tfim"), QStringLiteral("linha 1\r\nlinha 2\tfim")},
        {"ErrorLog", "ErrDesc", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), {}},
        {"ErrorLog", "ErrDesc", QStringLiteral("a\x1b[0m"), {}},
        // a broken character is refused in any field
        {"clientes", "NOME", QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B"), {}},
        {"ErrorLog", "ErrDesc", QString(QChar(0xDC00)), {}},
    };
    for (const auto& c : casos) {
        const QVariantMap campos{{QString::fromLatin1(c.campo), c.texto}, {QStringLiteral("Desconto"), 2.5}};
        try {
            const QVariantMap r = Escrita::textos(QString::fromLatin1(c.tabela), campos);
            EXPECT_FALSE(c.guardado.isEmpty()) << "accepted " << c.texto.toStdString();
            EXPECT_EQ(r.value(QString::fromLatin1(c.campo)).toString(), c.guardado);
            EXPECT_EQ(r.value(QStringLiteral("Desconto")), 2.5);
        } catch (const Erro& e) {
            EXPECT_TRUE(c.guardado.isEmpty()) << "refused " << c.texto.toStdString();
            EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel);
            EXPECT_TRUE(e.descricao().contains(QString::fromLatin1(c.campo))) << e.descricao().toStdString();
        }
    }
}

TEST(Escrita, ASaveLeavesOutTheTextsTheRowHoldsAlready)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    db().exec("insert into clientes (CODIGO, NOME, MORADA, Desconto) values ('1', 'ANA', 'RUA', 1)");
    // a text stored by another program, not valid UTF-8: it reads with a replacement character
    db().exec("update clientes set LOCAL = cast(x'4c49d853424f41' as text)");
    const qint64 rowid = db().scalar("select rowid from clientes").toLongLong();
    const QString local = db().scalar("select LOCAL from clientes").toString();
    EXPECT_TRUE(local.contains(QChar(QChar::ReplacementCharacter)));
    const QVariantMap campos{{"NOME", "ANA"}, {"MORADA", "AVENIDA"}, {"LOCAL", local}, {"Desconto", 1}};
    EXPECT_EQ(Escrita::mudados(db(), "clientes", rowid, campos),
              (QVariantMap{{"MORADA", "AVENIDA"}, {"Desconto", 1}}));
    db().exec("delete from clientes");
    EXPECT_THROW(Escrita::mudados(db(), "clientes", rowid, campos), Erro);
}

class Larguras : public DbTest {};

TEST_F(Larguras, ATextWithANulLongerThanItsFieldIsNeverStored)
{
    // "12", a NUL and more: the engine's own length() counted 2.
    const QString longo = QStringLiteral("12") + QChar(0) + QStringLiteral("abcdefghijklmnopq");
    EXPECT_EQ(db().scalar("select length(?)", {longo}).toInt(), 20);
    const struct {
        const char* tabela;
        const char* campo;
        int largura;
        const char* chave;  // a field the row needs, or none
    } casos[] = {
        {"ConfiguraContadores", "FilmesInicio11", 5, nullptr},
        {"clientes", "FAMILIA", 3, "CODIGO"},
        {"produto", "SITUACAO", 1, "Codigo"},
        {"utilizadores", "Codigo", 2, "Login"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        const QString tabela = QString::fromLatin1(c.tabela), campo = QString::fromLatin1(c.campo);
        QVariantMap linha;
        if (c.chave)
            linha.insert(QString::fromLatin1(c.chave), QStringLiteral("K"));
        const QString cabe = QString(c.largura - 1, QLatin1Char('1')) + QChar(0);  // as wide as the field
        const QString conta = QStringLiteral("select count(*) from %1").arg(tabela);
        const int linhas = db().scalar(conta).toInt() + 1;
        // a text with a NUL that fits is stored whole...
        linha.insert(campo, cabe);
        const qint64 id = Escrita::insereLinha(db(), tabela, linha);
        const QString guardado = QStringLiteral("select %1 from %2 where %3 = ?").arg(campo, tabela, Sql::idLinha());
        EXPECT_EQ(db().scalar(guardado, {id}).toString(), cabe);
        // ...a longer one is refused, by every way a text is stored
        auto recusado = [&](const std::function<void()>& grava) {
            try {
                grava();
                ADD_FAILURE() << "stored";
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), ErrNo::CampoPequeno);
            }
            EXPECT_EQ(db().scalar(conta).toInt(), linhas);
            EXPECT_EQ(db().scalar(guardado, {id}).toString(), cabe);
        };
        linha.insert(campo, longo);
        if (c.chave)
            linha.insert(QString::fromLatin1(c.chave), QStringLiteral("L"));
        recusado([&] { Escrita::insereLinha(db(), tabela, Escrita::textos(tabela, linha)); });
        recusado([&] { Escrita::insereLinha(db(), tabela, linha); });
        recusado([&] { Escrita::gravaMudados(db(), tabela, id, {{campo, longo}}); });
        recusado([&] {
            db().exec(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(tabela, campo, Sql::idLinha()),
                      {QString(c.largura, QLatin1Char('x')) + QChar(0) + QLatin1Char('y'), id});
        });
    }
}

// Half a surrogate pair reaches neither engine: the files would read it with
// the character after it as one (the "S" of "Meio\uD800Surrog" swallowed),
// the server would store a "?". Every way a value is bound refuses it, and a
// whole pair is stored and read back as it was.
TEST_F(Larguras, AnInvalidTextIsRefusedByEveryBindAndAWholeOneKeptAsItIs)
{
    const QString partidos[] = {
        QStringLiteral("Meio") + QChar(0xD800) + QStringLiteral("Surrog"),
        QString(QChar(0xDC00)),
        QStringLiteral("fim") + QChar(0xD83D),
        QStringLiteral("A") + QChar(0xDE00) + QChar(0xD83D) + QStringLiteral("B"),  // halves in the wrong order
    };
    const QString conta = QStringLiteral("select count(*) from observacoes");
    for (const QString& t : partidos) {
        SCOPED_TRACE(t.toStdU16String().size());
        auto recusado = [&](const std::function<void()>& f) {
            try {
                f();
                ADD_FAILURE() << "accepted";
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel);
                EXPECT_EQ(e.descricao(), "O texto tem um carácter inválido.");
            }
        };
        recusado([&] { db().exec("insert into observacoes (Obs) values (?)", {t}); });
        recusado([&] { db().execInsert("insert into observacoes (Obs) values (?)", {t}); });
        recusado([&] { db().execLote("insert into observacoes (Obs) values (?)", {{t, QStringLiteral("um")}}); });
        recusado([&] { Leitor l(db(), "select Obs from observacoes where Obs = ?", {t}); l.next(); });
        recusado([&] { db().scalar("select count(*) from observacoes where Obs = ?", {t}); });
        {
            // inside a posting: the guard rolls back what went before
            recusado([&] {
                Transaction tx;
                db().exec("insert into observacoes (Obs) values (?)", {QStringLiteral("antes")});
                db().exec("insert into observacoes (Obs) values (?)", {t});
                tx.commit();
            });
        }
        EXPECT_EQ(db().scalar(conta).toInt(), 0);
        // the write layer names the field
        try {
            Escrita::insereLinha(db(), "observacoes", Escrita::textos("observacoes", {{"Obs", t}}));
            ADD_FAILURE() << "accepted";
        } catch (const Erro& e) {
            EXPECT_EQ(e.descricao(), "O campo Obs tem um carácter inválido.");
        }
        EXPECT_EQ(db().scalar(conta).toInt(), 0);
    }
    // a character beyond the first plane (a whole pair) and its neighbours stay as typed
    const QString inteiro = QStringLiteral("Meio") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("Surrog");
    const qint64 id = db().execInsert("insert into observacoes (Obs) values (?)", {inteiro});
    EXPECT_EQ(db().scalar(QStringLiteral("select Obs from observacoes where %1 = ?").arg(Sql::idLinha()), {id}).toString(),
              inteiro);
    EXPECT_EQ(db().scalar("select count(*) from observacoes where Obs = ?", {inteiro}).toInt(), 1);
    EXPECT_EQ(db().scalar(conta).toInt(), 1);
}

namespace {
// The indexes of the stock lines as the engine describes them, sorted.
// The texts a query of the engine's catalogue gives, sorted.
QStringList catalogo(const char* noServidor, const char* nosFicheiros)
{
    QSqlQuery q = db().exec(QLatin1String(db().servidor() ? noServidor : nosFicheiros));
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    r.sort();
    return r;
}

QStringList indicesLinhas()
{
    return catalogo("select indexname || ' ' || indexdef from pg_indexes where tablename = 'movpro'",
                    "select name || ' ' || coalesce(sql, '') from sqlite_master "
                    "where type = 'index' and tbl_name = 'movpro'");
}

double somaQuant() { return db().scalar("select sum(quant) from movpro").toDouble(); }
}

class Reescrita : public DbTest {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 3; ++i)
            db().exec("insert into movpro (produto, armazem, tipo, numero, quant) values (?, '001', 'VB', ?, ?)",
                      {QStringLiteral("P%1").arg(i), QString::number(i), i});
        antes = indicesLinhas();
    }
    // the job: every line rewritten between the indexes set aside and made again
    void reescreve(qint64 aPartirDe = 0, bool acaba = true)
    {
        Transaction tx;
        Escrita::IndicesAparte indices(db(), {QStringLiteral("movpro")}, aPartirDe);
        if (db().servidor() && aPartirDe == 0)
            EXPECT_LT(indicesLinhas().size(), antes.size());
        else
            EXPECT_EQ(indicesLinhas(), antes);
        db().exec("update movpro set quant = quant + 1");
        if (!acaba)
            return;
        indices.refaz();
        tx.commit();
    }
    QStringList antes;
};

TEST_F(Reescrita, TheIndexesSetAsideAreMadeAgainAsTheyWereAndAJobUndoneGivesThemBack)
{
    ASSERT_GE(antes.size(), 3);
    reescreve();
    EXPECT_EQ(indicesLinhas(), antes);
    EXPECT_DOUBLE_EQ(somaQuant(), 9);
    reescreve(0, false);
    EXPECT_EQ(indicesLinhas(), antes);
    EXPECT_DOUBLE_EQ(somaQuant(), 9);
    // a table smaller than the size given keeps its indexes all along
    reescreve(qint64(1) << 40);
    EXPECT_EQ(indicesLinhas(), antes);
    EXPECT_DOUBLE_EQ(somaQuant(), 12);
}

TEST_F(Reescrita, AJobFailingAtAnyStatementLeavesTheIndexesAndTheLinesAsTheyWere)
{
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        FalhaPasso f(n);
        try {
            reescreve();
        } catch (const Erro&) {
        }
        f.desliga();
        if (!f.disparou())
            break;
        EXPECT_EQ(indicesLinhas(), antes);
        EXPECT_DOUBLE_EQ(somaQuant(), 6);
        EXPECT_EQ(db().transactionDepth(), 0);
        ASSERT_LT(n, 20);
    }
    EXPECT_DOUBLE_EQ(somaQuant(), 9);
    EXPECT_EQ(indicesLinhas(), antes);
}

namespace {
// The lines' quantities and costs, in the order of their numbers.
QStringList quantsECustos()
{
    QSqlQuery q = db().exec("select numero, quant, pcusto from movpro order by numero");
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                           q.value(2).isNull() ? QStringLiteral("null") : q.value(2).toString());
    return r;
}

// Each field's type, as the engine declares it.
QStringList tiposLinhas()
{
    return catalogo("select attname || ' ' || format_type(atttypid, atttypmod) || ' ' || "
                    "coalesce(pg_get_expr(d.adbin, d.adrelid), '') || ' ' || attnotnull from pg_attribute a "
                    "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                    "where attrelid = 'movpro'::regclass and attnum > 0 and not attisdropped",
                    "select name || ' ' || type || ' ' || coalesce(dflt_value, '') || ' ' || \"notnull\" "
                    "from pragma_table_info('movpro')");
}
}

// A table written anew whole (on the server, at any size here) stores what
// one update of the whole table stores, a missing value included, and keeps
// its fields' types and defaults, its key and its indexes; undone, or failing
// at any statement, it leaves the table as it was.
TEST_F(Reescrita, ATableWrittenAnewHoldsWhatOneUpdateStoresAndKeepsItsKeyIndexesAndDefaults)
{
    db().exec("update movpro set pcusto = case numero when '1' then 2.5 when '2' then null else -1 end");
    const QStringList tipos = tiposLinhas(), valores = quantsECustos();
    const auto reescreveTudo = [](qint64 aPartirDe) {
        Escrita::reescreveTabela(db(), QStringLiteral("movpro"), {QStringLiteral("quant"), QStringLiteral("PCusto")},
                                 {QStringLiteral("quant * 2"), QStringLiteral("pcusto / 8")}, aPartirDe);
    };
    QStringList porUpdate;
    {
        Transaction tx;
        reescreveTudo(qint64(1) << 40);
        porUpdate = quantsECustos();
    }
    EXPECT_EQ(porUpdate, QStringList({"1 2 0.3125", "2 4 null", "3 6 -0.125"}));
    EXPECT_EQ(quantsECustos(), valores);
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        FalhaPasso f(n);
        try {
            Transaction tx;
            reescreveTudo(0);
            tx.commit();
        } catch (const Erro&) {
        }
        f.desliga();
        if (!f.disparou())
            break;
        EXPECT_EQ(quantsECustos(), valores);
        EXPECT_EQ(db().transactionDepth(), 0);
        ASSERT_LT(n, 20);
    }
    EXPECT_EQ(quantsECustos(), porUpdate);
    EXPECT_EQ(tiposLinhas(), tipos);
    EXPECT_EQ(indicesLinhas(), antes);
    // the lines' numbering and defaults go on as before
    db().exec("insert into movpro (produto, armazem, tipo, numero) values ('P9', '001', 'VB', '9')");
    EXPECT_EQ(db().scalar("select count(*) from movpro where numero = '9' and troca = 0 and record > 3").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(distinct record) from movpro").toInt(), 4);
}

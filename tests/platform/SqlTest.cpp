// The statement texts each engine is given (Sql.h, Motor): the order of names, the case-blind
// comparisons, rounding, a range in stored order, the counters' numbers.
#include "platform/Db.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

TEST(Db, LikeUpperAndLowerFollowAccentedLetters)
{
    TempDb t;
    const struct {
        const char* texto;
        const char* padrao;
        QVariant esperado;
    } casos[] = {
        {"JOÃO", "joão", 1},
        {"joão", "JOÃO", 1},
        {"CONCEIÇÃO", "%ção", 1},
        {"CONCEIÇÃO", "%cão", 0},  // an accent is a letter of its own
        {"ÉVORA", "_vora", 1},
        {"ÉVORA", "__vora", 0},
        {"çã", "ÇÃ", 1},
        {"50% DESCONTO", "50\\%%", 1},
        {"500 DESCONTO", "50\\%%", 0},
        {"A_B", "a\\_b", 1},
        {"AXB", "a\\_b", 0},
        {"abcabd", "%ab_", 1},
        {"", "%", 1},
        {"", "_", 0},
    };
    for (const auto& c : casos) {
        const QVariant r = t.db().scalar(QStringLiteral("select %1").arg(Sql::semelhante(QStringLiteral("?"))),
                                         {QString::fromUtf8(c.texto), QString::fromUtf8(c.padrao)});
        EXPECT_EQ(r.toInt(), c.esperado.toInt()) << c.texto << " / " << c.padrao;
    }
    EXPECT_TRUE(t.db().scalar(QStringLiteral("select %1").arg(Sql::semelhante(QStringLiteral("?"))),
                              {QStringLiteral("x"), QVariant()})
                    .isNull());
    EXPECT_EQ(t.db().scalar(QStringLiteral("select upper(?)"), {QStringLiteral("ação")}).toString(), QStringLiteral("AÇÃO"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("select lower(?)"), {QStringLiteral("ÁGUA")}).toString(), QStringLiteral("água"));
    EXPECT_THROW(t.db().exec(QStringLiteral("select 'a' like 'a' escape 'xy'")), Erro);
}

TEST(Db, AlphabeticalOrderSetsAccentsAndCaseApartOnlyBetweenEqualWords)
{
    TempDb t;
    t.db().exec(QStringLiteral("create temp table nomes (n text)"));
    for (const char* n : {"Zambujeira", "Évora", "agua", "Águeda", "Aveiro", "Água", "ÓBIDOS", "Obidos", "Agua"})
        t.db().exec(QStringLiteral("insert into nomes values (?)"), {QString::fromUtf8(n)});
    QStringList ordem;
    QSqlQuery q = t.db().exec(QStringLiteral("select n from nomes order by n collate alfabetica"));
    while (q.next())
        ordem << q.value(0).toString();
    EXPECT_EQ(ordem.join(QLatin1Char('|')),
              QString::fromUtf8("Agua|agua|Água|Águeda|Aveiro|Évora|Obidos|ÓBIDOS|Zambujeira"));
}

// What the statement pieces of the platform must give on any engine: the code
// outside it relies on these results, not on the text.
TEST(Sql, RoundingNullOrderAndNewRowIdBehaveAsTheirCallersRelyOn)
{
    TempDb t;
    const struct {
        double valor;
        int casas;
        double esperado;
    } arredondados[] = {
        {0.1 + 0.2, 8, 0.3},  // a quantity kept without its floating-point remainder
        {0.1 + 0.2 - 0.3, 8, 0.0},
        {12.34567, 4, 12.3457},
        {-12.34567, 4, -12.3457},
        {1999.99999, 4, 2000.0},
    };
    for (const auto& c : arredondados) {
        const double r = t.db().scalar(QStringLiteral("select ") + Sql::arredonda(QStringLiteral("?"), c.casas),
                                       {c.valor}).toDouble();
        EXPECT_EQ(r, c.esperado) << c.valor << " to " << c.casas;
    }

    // a work table as the program makes its own, with the row id every table has
    Schema::Tabela nomes;
    nomes.nome = QStringLiteral("nomes");
    nomes.campos = {Schema::texto(QStringLiteral("n"), 0, true)};
    t.db().exec(Schema::createSql(t.db().motor(), nomes, QStringLiteral("temp")));
    for (const QVariant& n : {QVariant(QStringLiteral("b")), QVariant(), QVariant(QStringLiteral("A")),
                              QVariant(QStringLiteral("c"))})
        t.db().exec(QStringLiteral("insert into nomes values (?)"), {n});
    QStringList ordem;
    QSqlQuery q = t.db().exec(QStringLiteral("select n from nomes order by %1, %2")
                                  .arg(Sql::nulosPrimeiro(QStringLiteral("n")), Sql::idLinha()));
    while (q.next())
        ordem << (q.value(0).isNull() ? QStringLiteral("<nulo>") : q.value(0).toString());
    EXPECT_EQ(ordem.join(QLatin1Char('|')), QStringLiteral("<nulo>|A|b|c"));

    const qint64 id = t.db().execInsert(QStringLiteral("insert into nomes values (?)"), {QStringLiteral("novo")});
    EXPECT_EQ(t.db().scalar(QStringLiteral("select n from nomes where %1 = ?").arg(Sql::idLinha()), {id}).toString(),
              QStringLiteral("novo"));
}

// A range of a table's field read in the order its rows are stored: both
// ends held, nothing outside, the range's two values bound where it stands
// among the statement's others.
TEST(Sql, ARangeReadInStoredOrderHoldsBothEndsAndNothingElse)
{
    TempDb t;
    for (const char* d : {"2009-01-31", "2008-12-31", "2009-01-01", "2009-02-01", "2009-01-15"})
        t.db().exec("insert into movpro (data, cliente) values (?, 'C')", {QString::fromLatin1(d)});
    t.db().exec("insert into movpro (data, cliente) values (null, 'C'), ('2009-01-15', 'X')");
    struct Caso {
        const char *de, *ate, *esperado;
    };
    const Caso casos[] = {
        {"2009-01-01", "2009-01-31", "2009-01-01|2009-01-15|2009-01-31"},
        {"2009-01-15", "2009-01-15", "2009-01-15"},
        {"2008-12-31", "2009-02-01", "2008-12-31|2009-01-01|2009-01-15|2009-01-31|2009-02-01"},
        {"2009-01-02", "2009-01-14", ""},
        {"2009-01-31", "2009-01-01", ""},
    };
    const QString movpro = Sql::nome(QStringLiteral("movpro"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.de + std::string(" to ") + c.ate);
        QSqlQuery q = t.db().exec(QStringLiteral("select data from %1 where cliente <> ? and %2 and cliente = ? order by data")
                                      .arg(movpro, Sql::intervaloPorLinha(movpro, QStringLiteral("data"))),
                                  {QStringLiteral("Z"), QString::fromLatin1(c.de), QString::fromLatin1(c.ate),
                                   QStringLiteral("C")});
        QStringList datas;
        while (t.db().next(q))
            datas << q.value(0).toString();
        EXPECT_EQ(datas.join(QLatin1Char('|')), QString::fromLatin1(c.esperado));
    }
}

// A table's counter numbers its rows one above the largest it ever stored: a
// posting rolled back gives its numbers back, a deleted row's number is
// never given again, and a number given in the insert is kept.
TEST(Sql, ACounterGoesOnFromTheLargestNumberEverStoredAndARollbackGivesItsNumbersBack)
{
    TempDb t;
    const auto insere = [&](const char* codigo) {
        return t.db().execInsert("insert into clientes (CODIGO, NOME) values (?, 'X')", {QString::fromLatin1(codigo)});
    };
    const auto numero = [&](const char* codigo) {
        return t.db().scalar("select record from clientes where CODIGO = ?", {QString::fromLatin1(codigo)}).toLongLong();
    };
    {
        Transaction tx(t.db());
        insere("A");
        insere("B");
    }  // rolled back
    insere("C");
    EXPECT_EQ(numero("C"), 1);
    {
        Transaction tx(t.db());
        Transaction dentro(t.db());
        insere("D");
    }
    EXPECT_EQ(insere("E"), 2);  // the row id is the counter
    EXPECT_EQ(numero("E"), 2);
    t.db().exec("insert into clientes (CODIGO, NOME, record) values ('F', 'X', 10)");
    insere("G");
    EXPECT_EQ(numero("G"), 11);
    t.db().exec("insert into clientes (CODIGO, NOME, record) values ('H', 'X', 5)");
    insere("I");
    EXPECT_EQ(numero("I"), 12);
    t.db().exec("delete from clientes");
    insere("J");
    EXPECT_EQ(numero("J"), 13);
}

// Inside one long transaction the counter counts on as across postings: a
// savepoint rolled back gives its numbers back, the last rows deleted keep
// theirs, a number given moves it on; the transaction rolled back gives all
// of them back. On a table of the main file and on one of a side file.
TEST(Sql, ACounterCountsOnInsideOneLongTransaction)
{
    TempDb t;
    struct Caso {
        const char* tabela;
        const char* campo;
        const char* insere;
        const char* insereNumero;  // the row numbered 400
    };
    const Caso casos[] = {
        {"clientes", "record", "insert into clientes (CODIGO, NOME) values (?, 'X')",
         "insert into clientes (CODIGO, NOME, record) values ('Z', 'X', 400)"},
        {"configuracontadoresferiados", "NumRegisto", "insert into configuracontadoresferiados (Descricao) values (?)",
         "insert into configuracontadoresferiados (Descricao, NumRegisto) values ('Z', 400)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        int serie = 0;
        const auto insere = [&] {
            const qint64 linha = t.db().execInsert(QString::fromLatin1(c.insere), {QString::number(++serie)});
            return t.db().scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                                     .arg(QLatin1String(c.campo), QLatin1String(c.tabela), Sql::idLinha()),
                                 {linha})
                .toLongLong();
        };
        {
            Transaction tx(t.db());
            for (int i = 1; i <= 300; ++i)
                ASSERT_EQ(insere(), i);
        }  // rolled back
        Transaction tx(t.db());
        for (int i = 1; i <= 300; ++i)
            ASSERT_EQ(insere(), i);
        {
            Transaction dentro(t.db());
            EXPECT_EQ(insere(), 301);
            EXPECT_EQ(insere(), 302);
        }
        EXPECT_EQ(insere(), 301);
        t.db().exec(QStringLiteral("delete from %1 where %2 > 290").arg(QLatin1String(c.tabela), QLatin1String(c.campo)));
        EXPECT_EQ(insere(), 302);
        {
            Transaction dentro(t.db());
            t.db().exec(QString::fromLatin1(c.insereNumero));
            dentro.commit();
        }
        EXPECT_EQ(insere(), 401);
        tx.commit();
        EXPECT_EQ(insere(), 402);
        t.db().exec(QStringLiteral("delete from %1 where %2 > 400").arg(QLatin1String(c.tabela), QLatin1String(c.campo)));
        EXPECT_EQ(insere(), 403);
    }
}

// Two stations writing the same tables: each takes the number after the
// other's last, a number the other gave back is taken again, and while one
// holds a posting that numbered a row the other's insert waits its turn (here
// refused, as the wait is short), whether the table is the main file's or a
// side file's.
TEST(Sql, TwoStationsNeverTakeTheSameNumber)
{
    EsperaCurta curta(300);
    TempDb t;
    auto outra = t.outraEstacao();
    for (const char* tabela : {"History", "configuracontadoresferiados"}) {
        SCOPED_TRACE(tabela);
        const bool historia = QLatin1String(tabela) == QLatin1String("History");
        const QString insere = historia ? QStringLiteral("insert into History (utilizador, Accao) values ('01', 'x')")
                                        : QStringLiteral("insert into configuracontadoresferiados (Descricao) values ('x')");
        const QString ultimo = historia ? QStringLiteral("select max(record) from History")
                                        : QStringLiteral("select max(NumRegisto) from configuracontadoresferiados");
        {
            Transaction tx(t.db());
            EXPECT_EQ(t.db().execInsert(insere), 1);
            EXPECT_EQ(t.db().execInsert(insere), 2);
            tx.commit();
        }
        EXPECT_EQ(outra->execInsert(insere), 3);
        EXPECT_EQ(t.db().execInsert(insere), 4);
        {
            Transaction tx(*outra);
            EXPECT_EQ(outra->execInsert(insere), 5);
        }
        EXPECT_EQ(t.db().execInsert(insere), 5);
        outra->exec(historia ? QStringLiteral("insert into History (record, utilizador, Accao) values (20, '01', 'x')")
                             : QStringLiteral("insert into configuracontadoresferiados (NumRegisto) values (20)"));
        {
            Transaction tx(t.db());
            EXPECT_EQ(t.db().execInsert(insere), 21);
            try {
                outra->execInsert(insere);
                ADD_FAILURE() << "the other station took a number during this one's posting";
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado) << e.descricao().toStdString();
            }
            EXPECT_EQ(t.db().execInsert(insere), 22);
            tx.commit();
        }
        EXPECT_EQ(outra->execInsert(insere), 23);
        EXPECT_EQ(t.db().scalar(ultimo).toLongLong(), 23);
    }
}

// A server database made before the counters were kept once a transaction
// (the trigger wrote the table's row at every row) is brought up to date by
// the first station that opens it, and the numbering goes on from where the
// old trigger left it.
TEST(Sql, AServerDatabaseOfTheOldCountersIsUpgradedOnOpening)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only on the server";
    TempDb t;
    const auto funcoes = [&] {
        return t.db()
            .scalar("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                    "where n.nspname = 'main' and p.proname = 'contador_fecha'")
            .toInt();
    };
    ASSERT_EQ(funcoes(), 1);
    {
        Transaction tx(t.db());
        t.db().exec("drop trigger fecha on main.sequencias");
        t.db().exec("drop function main.contador_fecha()");
        t.db().exec(
            "create or replace function main.contador_linha() returns trigger language plpgsql as $f$ "
            "declare "
            "  v_dado bigint := (to_jsonb(new) ->> tg_argv[0])::bigint; "
            "  v_ultimo bigint; "
            "begin "
            "  insert into main.sequencias as s (tabela, ultimo) "
            "    values (tg_table_schema || '.' || tg_table_name, coalesce(v_dado, 1)) "
            "  on conflict (tabela) do update set ultimo = "
            "    case when v_dado is null then s.ultimo + 1 else greatest(s.ultimo, v_dado) end "
            "  returning s.ultimo into v_ultimo; "
            "  if v_dado is null then "
            "    new := jsonb_populate_record(new, jsonb_build_object(tg_argv[0], v_ultimo)); "
            "  end if; "
            "  return new; "
            "end $f$");
        tx.commit();
    }
    const QString insere = QStringLiteral("insert into History (utilizador, Accao) values ('01', 'x')");
    for (int i = 1; i <= 5; ++i)
        t.db().execInsert(insere);
    t.db().exec("delete from History where record > 3");
    ASSERT_EQ(funcoes(), 0);
    // the next station to open it brings it up to date, once
    auto outra = t.outraEstacao();
    EXPECT_EQ(funcoes(), 1);
    Db::openMain(t.dir());
    EXPECT_EQ(funcoes(), 1);
    EXPECT_EQ(t.db().scalar("select count(*) from pg_trigger where tgname = 'fecha'").toInt(), 1);
    {
        Transaction tx(t.db());
        EXPECT_EQ(t.db().execInsert(insere), 6);
    }
    EXPECT_EQ(outra->execInsert(insere), 6);
    EXPECT_EQ(t.db().execInsert(insere), 7);
    EXPECT_EQ(t.db().scalar("select ultimo from main.sequencias where tabela = 'main.history'").toLongLong(), 7);
}

// The one check of a table or field name that reaches a statement.
TEST(Sql, NomeVerificadoQuotesANameAndRefusesAnythingElse)
{
    LUMORA_SO_SQLITE();
    const Motor& ficheiros = Motor::deFicheiros();
    EXPECT_EQ(Sql::nomeVerificado(ficheiros, "clientes"), R"("clientes")");
    EXPECT_EQ(Sql::nomeVerificado(ficheiros, "wcartao.movcartao"), R"("wcartao"."movcartao")");
    EXPECT_EQ(Sql::nomeVerificado(ficheiros, "_Campo2"), R"("_Campo2")");
    for (const char* mau : {"clientes; drop table x", "nome]", "a.b.c", "", "1abc", "no me", "x\"y", "a.", "ção"}) {
        try {
            Sql::nomeVerificado(ficheiros, QString::fromUtf8(mau));
            ADD_FAILURE() << "accepted " << mau;
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::NomeInexistente) << mau;
        }
    }
}

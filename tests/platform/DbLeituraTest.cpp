// The reading: blocks of rows, rows read whole or in blocks, the reader's values on either engine, a
// read that meets a damaged row or a lost connection (src/platform/db/DbLeitura, Leitor).
#include "platform/Db.h"
#include "support/Fixtures.h"

#include <QSqlRecord>
#include <dlfcn.h>
#include <functional>

namespace {
// A table of 100 rows whose last page the disk spoiled: the rows before it still read.
void sondaDanificada(TempDb& t)
{
    db().exec("create table probe (a TEXT)");
    {
        Transaction tx;
        for (int i = 0; i < 100; ++i)
            db().exec("insert into probe (a) values (?)", {QString(200, QChar('a' + i % 26))});
        tx.commit();
    }
    t.danificaTabela("probe");
}
// A walk over that table, `proxima` giving its next row, must end with the
// engine's failure after the rows before the spoiled page, not as if the
// rows had ended there.
void terminaNaFalha(const std::function<bool()>& proxima)
{
    int lidas = 0;
    try {
        while (proxima())
            ++lidas;
        FAIL() << "stopped after " << lidas << " rows as if there were no more";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ProblemaBaseDados);
        EXPECT_GT(lidas, 0);
    }
}
}

TEST(Db, ARowThatCannotBeReadIsReportedNotTakenForTheLastRow)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    sondaDanificada(t);
    QSqlQuery leitura = db().exec("select a from probe");
    terminaNaFalha([&] { return db().next(leitura); });
    // A query read to its end without a failure ends as always.
    QSqlQuery q = db().exec("select Codigo from utilizadores");
    EXPECT_FALSE(db().next(q));
}

TEST(Db, ABlockOfRowsGivesWhatAStepwiseReadGives)
{
    // every kind of cell, texts repeated down a column and after a missing
    // value; read three times into the same block, which keeps nothing of
    // the read before, the last giving no row but its columns
    TempDb t;
    db().exec("create table tb (a integer, b real, c text, d text)");
    const QVariantList linhas[] = {{1, 2.5, "ação €", "0042"},
                                   {-7, 0.1, "ação €", QVariant()},
                                   {QVariant(), 1e15 + 0.5, QVariant(), "x"},
                                   {4, -1.0, "ação €", ""},
                                   {5, 3.0, "", ""}};
    for (const QVariantList& l : linhas)
        db().exec("insert into tb (a, b, c, d) values (?, ?, ?, ?)", l);
    BlocoLinhas bloco;
    for (const char* sql : {"select a, b, c, d, c, 7, 'k' from tb order by b", "select a, b, c from tb where a > 1 order by a",
                            "select a, b from tb where a > 100"}) {
        QVariantList esperados;
        int linhasEsperadas = 0, colunas = 0;
        {
            QSqlQuery q = db().exec(sql);
            colunas = q.record().count();
            while (db().next(q)) {
                for (int c = 0; c < colunas; ++c)
                    esperados << q.value(c);
                ++linhasEsperadas;
            }
        }
        ASSERT_EQ(db().leBloco(sql, {}, bloco), linhasEsperadas) << sql;
        ASSERT_EQ(bloco.linhas, linhasEsperadas) << sql;
        ASSERT_EQ(bloco.colunas, colunas) << sql;
        for (int i = 0; i < linhasEsperadas; ++i)
            for (int c = 0; c < colunas; ++c) {
                const QVariant& e = esperados.at(i * colunas + c);
                const QVariant v = bloco.valor(bloco.celula(i, c));
                EXPECT_EQ(v.typeId(), e.typeId()) << sql << " row " << i << " field " << c;
                EXPECT_EQ(v.isNull(), e.isNull()) << sql << " row " << i << " field " << c;
                EXPECT_EQ(v, e) << sql << " row " << i << " field " << c;
                EXPECT_EQ(bloco.texto(bloco.celula(i, c)), e.isNull() ? QString() : e.toString())
                    << sql << " row " << i << " field " << c;
            }
        EXPECT_FALSE(db().leituraAberta()) << sql;
    }
    EXPECT_THROW(db().leBloco("select * from tabela_que_nao_existe", {}, bloco), Erro);
}

TEST(Db, ABlockKeepsEachTextOnceYetReadsEveryCellAsItsOwn)
{
    // texts that only their first letter tells apart (same length, same
    // end), more distinct texts in a column than it remembers, coming back
    // far apart, short ones alike but for their order, repeats; read in
    // blocks of 7 rows and of all, with a failed read between two blocks
    TempDb t;
    db().exec("create table tr (n integer primary key, c text, d text, e text)");
    const char* const iguaisNoFim[] = {"AB01234567", "BB01234567", "CB01234567"};
    const char* const curtos[] = {"ab", "ba", "", "a", "ab", "b\xc3\xa1"};
    const int Linhas = 130;
    QList<QStringList> esperados;
    for (int i = 0; i < Linhas; ++i) {
        const QStringList l{QString::fromUtf8(iguaisNoFim[i % 3]),
                            QStringLiteral("CODIGO %1").arg((i * 7) % 45, 5, 10, QLatin1Char('0')),
                            QString::fromUtf8(curtos[(i / 2) % 6])};
        db().exec("insert into tr (n, c, d, e) values (?, ?, ?, ?)", {i + 1, l.at(0), l.at(1), l.at(2)});
        esperados << l;
    }
    for (int porBloco : {7, Linhas}) {
        BlocoLinhas bloco;
        int lidas = 0;
        while (lidas < Linhas) {
            if (lidas == 14) {
                EXPECT_THROW(db().leBloco("select c, d, e from tabela_que_nao_existe", {}, bloco), Erro);
            }
            const int n = db().leBloco("select c, d, e from tr where n > ? and n <= ? order by n",
                                       {lidas, lidas + porBloco}, bloco);
            ASSERT_GT(n, 0) << porBloco << " " << lidas;
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(bloco.texto(bloco.celula(i, c)), esperados.at(lidas + i).at(c))
                        << porBloco << " row " << lidas + i << " field " << c;
            lidas += n;
        }
        EXPECT_EQ(lidas, Linhas);
    }
}

TEST(Db, RowsReadWholeGiveWhatAStepwiseReadGives)
{
    TempDb t;
    db().exec("create table tl (a integer, b real, c text, d text)");
    db().exec("insert into tl (a, b, c, d) values (?, ?, ?, ?)", {1, 2.5, "ação €", QVariant()});
    db().exec("insert into tl (a, b, c, d) values (?, ?, ?, ?)", {-7, 0.1, "", "x"});
    db().exec("insert into tl (a, b, c, d) values (?, ?, ?, ?)", {QVariant(), 1e15 + 0.5, "ÿ", "0042"});
    const struct {
        const char* sql;
        QVariantList binds;
    } casos[] = {
        {"select a, b, c, d from tl order by a", {}},
        {"select a, b + 0, c, d, 3, 1.25 from tl where c <> ? order by c", {"x"}},
        {"select c from tl where a >= ? and b < ? order by a", {-7, 3.0}},
        {"select a from tl where a > ?", {100}},
    };
    for (const auto& caso : casos) {
        QVariantList esperados;
        int linhasEsperadas = 0;
        {
            QSqlQuery q = db().exec(caso.sql, caso.binds);
            const int colunas = q.record().count();
            while (db().next(q)) {
                for (int c = 0; c < colunas; ++c)
                    esperados << q.value(c);
                ++linhasEsperadas;
            }
        }
        QVector<QVariant> lidos{QVariant("antes")};
        EXPECT_EQ(db().leLinhas(caso.sql, caso.binds, lidos), linhasEsperadas) << caso.sql;
        // appended after what the list held, each value of the same kind
        ASSERT_EQ(lidos.size(), esperados.size() + 1) << caso.sql;
        EXPECT_EQ(lidos.takeFirst(), QVariant("antes"));
        for (qsizetype i = 0; i < esperados.size(); ++i) {
            EXPECT_EQ(lidos[i].typeId(), esperados[i].typeId()) << caso.sql << " value " << i;
            EXPECT_EQ(lidos[i].isNull(), esperados[i].isNull()) << caso.sql << " value " << i;
            EXPECT_EQ(lidos[i], esperados[i]) << caso.sql << " value " << i;
        }
        EXPECT_FALSE(db().leituraAberta()) << caso.sql;
    }
    QVector<QVariant> nada;
    EXPECT_THROW(db().leLinhas("select * from tabela_que_nao_existe", {}, nada), Erro);
    EXPECT_TRUE(nada.isEmpty());
}

namespace {
// The table `tabela` (n, a, b, c) with four rows of every kind the readers
// tell apart: numbers whole and not, texts empty, accented and of digits, and
// a missing value in each column; the statement inserting a row.
QString tabelaDosLeitores(const QString& tabela)
{
    db().exec(QStringLiteral("create table %1 (n integer, a integer, b real, c text)").arg(tabela));
    const QString insere = QStringLiteral("insert into %1 (n, a, b, c) values (?, ?, ?, ?)").arg(tabela);
    db().exec(insere, {1, 1, 2.5, "ação €"});
    db().exec(insere, {2, -7, 0.1, ""});
    db().exec(insere, {3, QVariant(), 1e15 + 0.5, "0042"});
    db().exec(insere, {4, 3, QVariant(), QVariant()});
    return insere;
}
}

// The reader a long walk uses takes each value from the engine only when
// asked, as the type asked: each must be what the driver's value gives,
// converted as QVariant converts it, whatever the cell holds.
TEST(Db, AReaderGivesEachValueAsAStepwiseReadConvertsIt)
{
    TempDb t;
    const QString insere = tabelaDosLeitores("tr");
    if (!db().servidor()) {
        // what the files take in a column of another kind, as written
        db().exec(insere, {5, "x", "abc", 12});
        db().exec(insere, {6, 2.7, "1,5", 2.5});
        db().exec(insere, {7, " 8", " 2.5 ", QByteArray("\x01\x02", 2)});
    }
    const char* casos[] = {"select n, a, b, c, a + 0.5 from tr order by n", "select c, b from tr where n > 100"};
    for (const char* sql : casos) {
        QSqlQuery q = db().exec(sql);
        const int colunas = q.record().count();
        Leitor l(db(), sql);
        int linhas = 0;
        while (db().next(q)) {
            ASSERT_TRUE(l.next()) << sql << " row " << linhas;
            ASSERT_EQ(l.colunas(), colunas);
            for (int c = 0; c < colunas; ++c) {
                const QVariant v = q.value(c);
                const auto onde = [&] { return QStringLiteral("%1 row %2 column %3").arg(sql).arg(linhas).arg(c); };
                EXPECT_EQ(l.valor(c), v) << qPrintable(onde());
                EXPECT_EQ(l.valor(c).isNull(), v.isNull()) << qPrintable(onde());
                EXPECT_EQ(l.inteiro(c), v.toLongLong()) << qPrintable(onde());
                EXPECT_EQ(l.real(c), v.toDouble()) << qPrintable(onde());
                EXPECT_EQ(l.texto(c), v.toString()) << qPrintable(onde());
                EXPECT_EQ(l.utf8(c).toByteArray(), v.toString().toUtf8()) << qPrintable(onde());
            }
            ++linhas;
        }
        EXPECT_FALSE(l.next()) << sql;
    }
    // rows left unread hold no read of the files
    {
        Leitor l(db(), "select n from tr order by n");
        ASSERT_TRUE(l.next());
    }
    EXPECT_FALSE(db().leituraAberta());
    EXPECT_THROW(Leitor(db(), "select * from tabela_que_nao_existe"), Erro);
}

// A row the engine cannot read ends the reader's walk with the failure, not
// as if the rows had ended.
TEST(Db, AReaderReportsARowThatCannotBeRead)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    sondaDanificada(t);
    Leitor l(db(), "select a from probe");
    terminaNaFalha([&] { return l.next(); });
}

// On the server the reader takes the server's own text of each value and
// converts only what it is asked for: every kind of the server's must read
// as the driver reads it, missing or not, whole or a block at a time.
TEST(Db, AReaderOnTheServerGivesWhatTheDriverGivesForEveryKind)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only on the server";
    TempDb t;
    tabelaDosLeitores("tk");
    const char* sql =
        "select n, a, b, c, sum(a) over (order by n), count(*) over (), cast(n as integer), cast(a as smallint), "
        "cast(b as numeric(20, 3)), a > 0, a is null, date '2024-02-28' + cast(n as integer), "
        "cast(case when a is null then null else time '12:34:56.5' end as time), "
        "cast(case when a > 0 then timestamp '2024-01-02 03:04:05.25' end as timestamp), "
        "cast(case when a > 0 then timestamptz '2024-01-02 03:04:05+01' end as timestamptz), "
        "cast(c as bytea), cast(null as text), cast(b as real), 'x' || c, a * 1.5 "
        "from tk order by n";
    for (Leitor::Entrega entrega : {Leitor::Entrega::Inteira, Leitor::Entrega::EmBlocos}) {
        QSqlQuery q = db().exec(sql);
        const int colunas = q.record().count();
        Leitor l(db(), sql, {}, entrega);
        int linhas = 0;
        while (db().next(q)) {
            ASSERT_TRUE(l.next()) << linhas;
            ASSERT_EQ(l.colunas(), colunas);
            for (int c = 0; c < colunas; ++c) {
                const QVariant v = q.value(c);
                const auto onde = [&] { return QStringLiteral("row %1 column %2").arg(linhas).arg(c); };
                EXPECT_EQ(l.valor(c).typeId(), v.typeId()) << qPrintable(onde());
                EXPECT_EQ(l.valor(c), v) << qPrintable(onde());
                EXPECT_EQ(l.valor(c).isNull(), v.isNull()) << qPrintable(onde());
                EXPECT_EQ(l.inteiro(c), v.toLongLong()) << qPrintable(onde());
                EXPECT_EQ(l.real(c), v.toDouble()) << qPrintable(onde());
                EXPECT_EQ(l.numero(c), valorNumerico(v)) << qPrintable(onde());
                EXPECT_EQ(l.texto(c), v.toString()) << qPrintable(onde());
                EXPECT_EQ(l.utf8(c).toByteArray(), v.toString().toUtf8()) << qPrintable(onde());
                EXPECT_EQ(l.utf8OuNulo(c).isNull(), v.isNull()) << qPrintable(onde());
            }
            ++linhas;
        }
        EXPECT_EQ(linhas, 4);
        EXPECT_FALSE(l.next());
    }
    // and as a block keeps them: each kind as the driver gives it
    {
        QSqlQuery q = db().exec(sql);
        BlocoLinhas b;
        ASSERT_EQ(db().leBloco(sql, {}, b), 4);
        ASSERT_EQ(b.colunas, q.record().count());
        for (int linha = 0; db().next(q); ++linha)
            for (int c = 0; c < b.colunas; ++c) {
                const QVariant v = q.value(c);
                const QVariant x = b.valor(b.celula(linha, c));
                const auto onde = [&] { return QStringLiteral("block row %1 column %2").arg(linha).arg(c); };
                EXPECT_EQ(x.typeId(), v.typeId()) << qPrintable(onde());
                EXPECT_EQ(x, v) << qPrintable(onde());
                EXPECT_EQ(x.isNull(), v.isNull()) << qPrintable(onde());
                EXPECT_EQ(b.texto(b.celula(linha, c)), v.isNull() ? QString() : v.toString()) << qPrintable(onde());
            }
    }
    // a bound value reads as exec() binds it
    Leitor l(db(), "select c from tk where n = ? and c = ?", {1, "ação €"});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.texto(0), "ação €");
    EXPECT_FALSE(l.next());
    // a failure as exec() reports it
    try {
        Leitor f(db(), "select * from tabela_que_nao_existe");
        FAIL() << "no failure";
    } catch (const Erro& e) {
        try {
            db().exec("select * from tabela_que_nao_existe");
        } catch (const Erro& d) {
            EXPECT_EQ(e.numero(), d.numero());
        }
    }
}

// A walk a block at a time whose connection is lost between two blocks ends
// with the connection's loss, told by its state, not with the rows read so far.
TEST(Db, AWalkWhoseConnectionIsLostBetweenTwoBlocksSaysSo)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "a connection to lose only on the server";
    TempDb t;
    auto outra = t.outraEstacao();
    const QVariant pid = db().scalar("select pg_backend_pid()");
    Leitor l(db(), "select g, 'linha ' || g from generate_series(1, 5000) g", {}, Leitor::Entrega::EmBlocos);
    int lidas = 0;
    try {
        while (l.next()) {
            if (++lidas == 10)
                outra->exec("select pg_terminate_backend(?, 10000)", {pid});
            EXPECT_EQ(l.inteiro(0), lidas);
        }
        FAIL() << "stopped after " << lidas << " rows as if there were no more";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ErroRedeDisco) << qPrintable(e.descricao());
        EXPECT_GE(lidas, 10);
        EXPECT_LT(lidas, 5000);
    }
    // the next action's first statement connects again
    novaAccao();
    EXPECT_EQ(db().scalar("select count(*) from generate_series(1, 3)").toInt(), 3);
}

// A read handed on in blocks gives the rows a whole read gives, in blocks of
// the size asked (the last one short), and stops where told, leaving no read
// open; the same text read again starts from its first row.
TEST(Db, RowsReadInBlocksAreTheWholeReadAndStopWhereTold)
{
    TempDb t;
    db().exec("create table tp (a integer, c text)");
    for (int i = 0; i < 7; ++i)
        db().exec("insert into tp (a, c) values (?, ?)", {i, i % 2 ? QVariant("ímpar") : QVariant()});
    const QString sql = "select a, c from tp where a >= ? order by a";
    QVector<QVariant> todos;
    ASSERT_EQ(db().leLinhas(sql, {0}, todos), 7);
    for (int porBloco : {1, 3, 7, 10}) {
        QVector<QVariant> lidos;
        QList<int> blocos;
        EXPECT_EQ(db().percorreLinhas(sql, {0}, porBloco,
                                      [&](const QVector<QVariant>& v, int colunas) {
                                          EXPECT_EQ(colunas, 2);
                                          blocos << int(v.size() / colunas);
                                          lidos += v;
                                          return true;
                                      }),
                  7);
        EXPECT_EQ(lidos, todos) << porBloco;
        QList<int> esperados;
        for (int resto = 7; resto > 0; resto -= porBloco)
            esperados << std::min(resto, porBloco);
        EXPECT_EQ(blocos, esperados) << porBloco;
        EXPECT_FALSE(db().leituraAberta());
    }
    int blocos = 0;
    EXPECT_EQ(db().percorreLinhas(sql, {0}, 3, [&](const QVector<QVariant>&, int) { return ++blocos < 1; }), 3);
    EXPECT_EQ(blocos, 1);
    EXPECT_FALSE(db().leituraAberta());
    QVector<QVariant> deNovo;
    db().percorreLinhas(sql, {0}, 3, [&](const QVector<QVariant>& v, int) {
        deNovo += v;
        return true;
    });
    EXPECT_EQ(deNovo, todos);
}

// A shop on its files never loads the server's client library: not at its
// start, not for its reads, whole, in blocks or for a listing, read to their
// end or left before it (a station without the library must work on its files).
TEST(Db, AShopOnItsFilesReadsWithoutTheServersLibrary)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    db().exec("create table pq (n integer)");
    db().exec("insert into pq values (1), (2), (3)");
    for (Leitor::Entrega entrega : {Leitor::Entrega::Inteira, Leitor::Entrega::EmBlocos, Leitor::Entrega::Listagem})
        for (const bool ateAoFim : {true, false}) {
            Leitor l(db(), "select n from pq order by n", {}, entrega);
            ASSERT_TRUE(l.next());
            while (ateAoFim && l.next()) {
            }
        }
    EXPECT_EQ(::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// The sending: a batch of one statement's rows and several statements sent together store what each
// statement alone stores (src/platform/db/DbEnvio).
#include "platform/Currency.h"
#include "platform/Db.h"
#include "support/Fixtures.h"
#include "TestesDb.h"

using TestesDb::count;

// A batch stores each value as the same statement run alone stores it,
// whatever its kind: the plain kinds bound by the engine's own statement,
// any other converted by the driver as it converts it alone.
TEST(Db, ABatchStoresEachValueAsAStatementAloneStoresIt)
{
    TempDb t;
    LUMORA_SO_SQLITE();
    db().exec("create table tl (n integer, v)");
    const QVariantList valores = {7,
                                  true,
                                  qlonglong(1) << 40,
                                  3u,
                                  2.5,
                                  QStringLiteral("á"),
                                  QString(),
                                  QStringLiteral(""),
                                  QVariant(),
                                  QVariant::fromValue(Currency::fromDouble(1.25)),
                                  QDate(2025, 9, 4),
                                  QDate(),
                                  QByteArray("\x01b"),
                                  QDateTime(QDate(2025, 9, 4), QTime(18, 30, 1, 5))};
    constexpr qsizetype Simples = 9; // the kinds bound by the engine's statement
    const QString insere = QStringLiteral("insert into tl (n, v) values (?, ?)");
    const auto guardados = [](int desde, qsizetype quantos) {
        QStringList out;
        QSqlQuery q = db().exec("select typeof(v) || ':' || quote(v) from tl where n >= ? and n < ? order by n",
                                {desde, desde + int(quantos)});
        while (db().next(q))
            out << q.value(0).toString();
        return out;
    };
    QVariantList todos, simples;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        db().exec(insere, {int(i), valores.at(i)});
        todos << int(100 + i);
        if (i < Simples)
            simples << int(200 + i);
    }
    db().execLote(insere, {todos, valores});
    db().execLote(insere, {simples, valores.mid(0, Simples)});
    const QStringList sos = guardados(0, valores.size());
    EXPECT_EQ(guardados(100, valores.size()), sos);
    EXPECT_EQ(guardados(200, Simples), sos.mid(0, Simples));
}

// Rows written a batch at a time land whole, whatever the batch's length
// against the rows the engine is given in one statement (500, then 64, then
// one); a row that breaks a key fails the batch, and the posting's guard
// undoes all of it.
TEST(Db, ABatchWritesEveryRowWhateverItsLength)
{
    TempDb t;
    db().exec("create table tb (a text unique, b real, c integer)");
    for (int n : {0, 1, 63, 64, 65, 129, 200, 499, 500, 501, 565, 1063}) {
        db().exec("delete from tb");
        QList<QVariantList> colunas(3);
        for (int i = 0; i < n; ++i) {
            colunas[0] << QStringLiteral("r%1 ç").arg(i);
            colunas[1] << (i % 7 == 3 ? QVariant() : QVariant(i + 0.25));
            colunas[2] << qlonglong(i) * 1000003;
        }
        db().execLote("insert into tb (a, b, c) values (?, ?, ?)", colunas);
        QVector<QVariant> v;
        ASSERT_EQ(db().leLinhas("select a, b, c from tb order by c", {}, v), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(v[3 * i].toString(), QStringLiteral("r%1 ç").arg(i)) << n;
            EXPECT_EQ(v[3 * i + 1].isNull(), i % 7 == 3) << n << " row " << i;
            if (i % 7 != 3) {
                EXPECT_EQ(v[3 * i + 1].toDouble(), i + 0.25) << n << " row " << i;
            }
            EXPECT_EQ(v[3 * i + 2].toLongLong(), qlonglong(i) * 1000003) << n << " row " << i;
        }
    }
    // the row breaking the key in a statement of 64 rows, of 500, and alone
    for (const auto& [n, repetida] : {std::pair{200, 150}, std::pair{1000, 450}, std::pair{1000, 999}}) {
        db().exec("delete from tb");
        QList<QVariantList> colunas(3);
        for (int i = 0; i < n; ++i) {
            colunas[0] << QStringLiteral("r%1").arg(i == repetida ? 20 : i);
            colunas[1] << 1.0;
            colunas[2] << i;
        }
        {
            Transaction tx;
            EXPECT_THROW(db().execLote("insert into tb (a, b, c) values (?, ?, ?)", colunas), Erro) << n;
        }
        EXPECT_EQ(count("tb"), 0) << n;
        EXPECT_FALSE(db().leituraAberta());
    }
}

// A batch gives the rows each of its runs changed, in order, whichever way it
// runs (many rows an insert, the engine's statement a row, the driver's for a
// date), and asks the test hook once a batch.
TEST(Db, ABatchCountsTheRowsEachRunChanged)
{
    TempDb t;
    db().exec("create table tc (a integer, b text)");
    QVariantList as;
    for (int i = 0; i < 70; ++i)
        as << i % 35;
    int perguntas = 0;
    db().setFailureHook([&](const QString&) {
        ++perguntas;
        return false;
    });
    EXPECT_EQ(db().execLote("insert into tc (a, b) values (?, 0)", {as}), QList<int>(70, 1));
    const QVariantList chaves = {3, 99, 7, 3};
    for (const QVariant& b : {QVariant(5), QVariant(QDate(2025, 9, 4))})
        EXPECT_EQ(db().execLote("update tc set b = ? where a = ?", {QVariantList(4, b), chaves}),
                  (QList<int>{2, 0, 2, 2}));
    EXPECT_EQ(perguntas, 3);
    db().setFailureHook({});
}

namespace {
// Two tables of a field of each kind, keyed by n; and a table's rows in
// that key's order, as texts.
void criaTabelasDeValores()
{
    for (const char* tabela : {"ta", "tb"})
        db().exec(QStringLiteral("create table %1 (n integer unique, i integer, g bigint, r real, m numeric(18, 4), "
                                 "t text, d date)")
                      .arg(QLatin1String(tabela)));
}

QStringList linhasDeValores(const QString& tabela)
{
    QVector<QVariant> v;
    db().leLinhas(QStringLiteral("select n, i, g, r, m, t, d from %1 order by n").arg(tabela), {}, v);
    QStringList out;
    for (const QVariant& x : v)
        out << (x.isNull() ? QStringLiteral("<null>") : x.toString());
    return out;
}
}

// A batch of any length stores the rows the same statement run a row at a
// time stores, values of every kind and missing ones alike, with the rows
// each run changed; one row that fails undoes the whole batch in the
// posting, rows sent before it included.
TEST(Db, ABatchOfAnyLengthStoresWhatRowsAloneStore)
{
    TempDb t;
    criaTabelasDeValores();
    // more rows than the server is sent in one statement, and a text long
    // enough that the updates go in more than one message
    constexpr int Linhas = 2600;
    const QString longo(420, QChar(u'ã'));
    const auto valor = [](int k, int coluna, const QVariant& v) { return k % 6 == coluna ? QVariant() : v; };
    QList<QVariantList> colunas(7);
    for (int k = 0; k < Linhas; ++k) {
        colunas[0] << k;
        colunas[1] << valor(k, 1, k - 1300);
        colunas[2] << valor(k, 2, qlonglong(k) * 10000000019LL);
        colunas[3] << valor(k, 3, k / 8.0 - 7);
        colunas[4] << valor(k, 4, QVariant::fromValue(Currency::fromDouble(k * 1.0001 - 1000)));
        colunas[5] << valor(k, 5, QStringLiteral("d'Ávila \"%1\" ?; --").arg(k));
        colunas[6] << valor(k, 0, QDate(2024, 2, 28).addDays(k));
    }
    const QString campos = QStringLiteral(" (n, i, g, r, m, t, d) values (?, ?, ?, ?, ?, ?, ?)");
    {
        Transaction tx;
        for (int k = 0; k < Linhas; ++k) {
            QVariantList linha;
            for (const QVariantList& c : colunas)
                linha << c.at(k);
            db().exec(QStringLiteral("insert into ta") + campos, linha);
        }
        EXPECT_EQ(db().execLote(QStringLiteral("insert into tb") + campos, colunas), QList<int>(Linhas, 1));
        tx.commit();
    }
    ASSERT_EQ(linhasDeValores("ta").size(), 7 * Linhas);
    EXPECT_EQ(linhasDeValores("tb"), linhasDeValores("ta"));
    EXPECT_EQ(db().scalar("select count(*) from tb where i is null").toInt(), (Linhas + 4) / 6);

    // an update a row at a time, some rows matching none
    QList<QVariantList> mudancas(3);
    for (int k = 0; k < Linhas; ++k) {
        mudancas[0] << longo + QString::number(k);
        mudancas[1] << (k % 3 ? QVariant(QVariant::fromValue(Currency::fromDouble(k / 4.0))) : QVariant());
        mudancas[2] << (k % 10 == 9 ? k + Linhas : k);
    }
    QList<int> esperadas;
    for (int k = 0; k < Linhas; ++k)
        esperadas << (k % 10 == 9 ? 0 : 1);
    const QString muda = QStringLiteral(" set t = ?, m = ? where n = ?");
    {
        Transaction tx;
        for (int k = 0; k < Linhas; ++k)
            db().exec(QStringLiteral("update ta") + muda, {mudancas[0].at(k), mudancas[1].at(k), mudancas[2].at(k)});
        tx.commit();
    }
    {
        Transaction tx;
        EXPECT_EQ(db().execLote(QStringLiteral("update tb") + muda, mudancas), esperadas);
        tx.commit();
    }
    const QStringList antes = linhasDeValores("tb");
    EXPECT_EQ(antes, linhasDeValores("ta"));

    // the last row breaks the key: nothing of the batch stays
    QList<QVariantList> chaves(2);
    for (int k = 0; k < Linhas; ++k) {
        chaves[0] << (k == Linhas - 1 ? 1 + 10 * Linhas : k + 10 * Linhas);
        chaves[1] << k;
    }
    for (const QString& outro : {QString(), longo}) {
        if (!outro.isEmpty())
            chaves.prepend(QVariantList(Linhas, outro));
        const QString sql = outro.isEmpty() ? QStringLiteral("update tb set n = ? where n = ?")
                                            : QStringLiteral("update tb set t = ?, n = ? where n = ?");
        {
            Transaction tx;
            EXPECT_THROW(db().execLote(sql, chaves), Erro);
        }
        EXPECT_EQ(linhasDeValores("tb"), antes);
    }
    EXPECT_FALSE(db().leituraAberta());
}

// Statements sent together store what each run alone stores, values of
// every kind and missing ones alike; one that runs only when the one before
// changed no row is left out otherwise; one failing leaves none of them,
// inside a posting or alone.
TEST(Db, StatementsSentTogetherStoreWhatEachAloneStores)
{
    TempDb t;
    criaTabelasDeValores();
    const QList<QVariantList> valores = {
        {1, -5, qlonglong(7) * 10000000019LL, 2.125, QVariant::fromValue(Currency::fromDouble(-1234.5678)),
         QStringLiteral("d'Ávila \"x\" ?; --"), QDate(2024, 2, 29)},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, 0, 0, -0.5, QVariant::fromValue(Currency()), QString(""), QDate(2000, 1, 1)}};
    const QString campos = QStringLiteral(" (n, i, g, r, m, t, d) values (?, ?, ?, ?, ?, ?, ?)");
    {
        Transaction tx;
        for (const QVariantList& v : valores)
            db().exec(QStringLiteral("insert into ta") + campos, v);
        tx.commit();
    }
    QList<Db::Comando> insercoes;
    for (const QVariantList& v : valores)
        insercoes.append({QStringLiteral("insert into tb") + campos, v});
    EXPECT_EQ(db().execVarias(insercoes), QList<int>(3, 1));
    ASSERT_EQ(linhasDeValores("tb").size(), 21);
    EXPECT_EQ(linhasDeValores("tb"), linhasDeValores("ta"));

    const QString muda = QStringLiteral("update tb set i = coalesce(i, 0) + 1 where n = ?");
    const QString novo = QStringLiteral("insert into tb (n, i) select ?, 100 where not exists (select 1 from tb where n = ?)");
    {
        Transaction tx;
        EXPECT_EQ(db().execVarias({{muda, {1}}, {novo, {1, 1}, true}, {muda, {9}}, {novo, {9, 9}, true}, {muda, {9}}}),
                  (QList<int>{1, 0, 0, 1, 1}));
        tx.commit();
    }
    EXPECT_EQ(db().scalar("select i from tb where n = 1").toInt(), -4);
    EXPECT_EQ(db().scalar("select i from tb where n = 9").toInt(), 101);

    // the last one breaks the key
    const QStringList antes = linhasDeValores("tb");
    const QList<Db::Comando> falha = {{muda, {1}},
                                      {QStringLiteral("delete from tb where n = ?"), {2}},
                                      {QStringLiteral("update tb set n = ? where n = ?"), {3, 9}}};
    EXPECT_THROW(db().execVarias(falha), Erro);
    EXPECT_EQ(linhasDeValores("tb"), antes);
    {
        Transaction tx;
        EXPECT_THROW(db().execVarias(falha), Erro);
    }
    EXPECT_EQ(linhasDeValores("tb"), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(db().leituraAberta());
}

// A text is stored as the same characters whichever way it is sent (a
// statement alone, statements sent together, a batch) and found by a read
// that binds it: short and long, of ASCII alone or not, characters of one,
// two, three and four bytes in UTF-8, on the files a NUL inside it.
TEST(Db, ATextIsStoredAsItsCharactersWhicheverWayItIsSent)
{
    TempDb t;
    db().exec("create table tt (n integer, v varchar(4000))");
    QStringList textos = {QString(""),
                          QStringLiteral("a"),
                          QString(255, QLatin1Char('x')),
                          QString(256, QLatin1Char('y')),
                          QString(257, QLatin1Char('z')),
                          QString(255, QLatin1Char('w')) + QStringLiteral("é"),
                          QStringLiteral("é") + QString(300, QLatin1Char('v')),
                          QString(QChar(0x7f)),
                          QString(QChar(0x80)) + QStringLiteral("b"),
                          QStringLiteral("d'Ávila ção"),
                          QStringLiteral("日本語"),
                          QStringLiteral("emoji \U0001F600 e mais"),
                          QStringLiteral("€") + QString(256, QLatin1Char('u')),
                          QString(3000, QLatin1Char('k'))};
    if (!BaseTeste::servidor())
        textos << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString insere = QStringLiteral("insert into tt (n, v) values (?, ?)");
    for (qsizetype i = 0; i < textos.size(); ++i) {
        const QString& texto = textos.at(i);
        const int n = int(i) * 10;
        {
            Transaction tx;
            db().exec(insere, {n, texto});
            db().execVarias({{insere, {n + 1, texto}}});
            tx.commit();
        }
        db().execLote(insere, {{n + 2}, {texto}});
        QSqlQuery q = db().exec("select n, v from tt where n >= ? and n < ? order by n", {n, n + 10});
        int lidas = 0;
        while (db().next(q)) {
            EXPECT_EQ(q.value(1).toString(), texto) << i << " sent as " << q.value(0).toInt() - n;
            ++lidas;
        }
        EXPECT_EQ(lidas, 3) << i;
        Leitor l(db(), "select count(*) from tt where v = ? and n >= ?", {texto, n});
        ASSERT_TRUE(l.next());
        EXPECT_EQ(l.inteiro(0), 3) << i;
        l.next();
    }
    // many texts of one statement, long and short, of ASCII alone or not
    db().exec("create table tv (a varchar(900), b varchar(900), c varchar(900), d varchar(900), e varchar(900))");
    const QVariantList varios = {QString(700, QLatin1Char('a')), QStringLiteral("é") + QString(700, QLatin1Char('b')),
                                 QString(700, QLatin1Char('c')), QString(700, QLatin1Char('d')), QStringLiteral("e")};
    db().execVarias({{"insert into tv (a, b, c, d, e) values (?, ?, ?, ?, ?)", varios}});
    QSqlQuery q = db().exec("select a, b, c, d, e from tv");
    ASSERT_TRUE(db().next(q));
    for (int c = 0; c < varios.size(); ++c)
        EXPECT_EQ(q.value(c).toString(), varios.at(c).toString()) << c;
    EXPECT_FALSE(db().next(q));
}

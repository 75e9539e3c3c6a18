// Lists read a page at a time by key: a few hundred postal codes whose
// descriptions repeat, differ only in accents and case, or are missing, read
// seven rows a page, so that every page boundary falls among equal names.
// Read forwards or backwards from the end, in any order a list is given, the
// rows come each once and in the order of the whole result read at once.
#include "common/PaginaModel.h"
#include "common/Paginador.h"
#include "janelas/ModeloConsulta.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int Linhas = 300;
constexpr int Pagina = 7;

class PaginacaoTest : public DbTest {
protected:
    void SetUp() override
    {
        const QStringList nomes{"Águeda", "Agua", "AGUA", "agua", "Álvaro", "Alvaro", "Évora", "evora", "Evora", "Zé", "ze", "Ana"};
        Transaction tx(db());
        for (int i = 0; i < Linhas; ++i) {
            // written out of code order; one in forty without a description
            const QString codigo = QStringLiteral("%1").arg((i * 37) % Linhas + 1000, 7, 10, QLatin1Char('0'));
            const QVariant nome = i % 40 == 3 ? QVariant() : QVariant(nomes[i % nomes.size()]);
            db().exec(QStringLiteral("insert into postais (CODIGO, DESCRICAO) values (?, ?)"), {codigo, nome});
        }
        tx.commit();
    }
    // The codes of the whole result read at once in `ordem`.
    static QStringList todos(const QString& ordem)
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select CODIGO from postais ") + ordem);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static QStringList codigos(const PaginaModel& m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.texto(r, 0);
        return out;
    }
    static QString nome() { return Sql::ordemAlfabetica(Sql::nome(QStringLiteral("DESCRICAO"))); }
    // Each statement run from now on noted in `instrucoes`, until the hook is taken off.
    static void anota(QStringList& instrucoes)
    {
        db().setFailureHook([&instrucoes](const QString& sql) {
            instrucoes << sql;
            return false;
        });
    }
};

struct Caso {
    QString ordem;     // as the list is given it
    QString completa;  // the same order read at once, a missing value the smallest
};

QList<Caso> casos()
{
    const QString n = Sql::ordemAlfabetica(Sql::nome(QStringLiteral("DESCRICAO")));
    const QString id = Sql::idLinha();
    return {
        {QStringLiteral("order by %1").arg(n), QStringLiteral("order by %1, %2").arg(Sql::nulosPrimeiro(n), id)},
        {QStringLiteral("order by %1 desc, %2 desc").arg(n, id),
         QStringLiteral("order by %1, %2 desc").arg(Sql::nulosUltimo(n + " desc"), id)},
        {QStringLiteral("order by CODIGO"), QStringLiteral("order by CODIGO, %1").arg(id)},
        // two keys in opposite directions
        {QStringLiteral("order by %1, CODIGO desc").arg(n),
         QStringLiteral("order by %1, CODIGO desc, %2 desc").arg(Sql::nulosPrimeiro(n), id)},
        {QStringLiteral("order by upper(DESCRICAO) desc"),
         QStringLiteral("order by %1, %2 desc").arg(Sql::nulosUltimo("upper(DESCRICAO) desc"), id)},
    };
}

}

TEST_F(PaginacaoTest, PagesByKeyGiveEveryRowOnceInOrderBothWays)
{
    for (const Caso& c : casos()) {
        const QStringList esperado = todos(c.completa);
        ASSERT_EQ(esperado.size(), Linhas);
        PaginaModel m;
        m.setTamanhoPagina(Pagina, Pagina);  // every boundary among equal names
        m.define(QStringLiteral("select CODIGO, DESCRICAO from postais"), {}, c.ordem);
        EXPECT_EQ(m.rowCount(), Pagina);
        while (m.canFetchMore())
            m.fetchMore();
        EXPECT_EQ(codigos(m), esperado) << c.ordem.toStdString();
        EXPECT_TRUE(m.noInicio() && m.noFim());

        // from the end: one page, its last row the list's last, then upwards
        m.define(QStringLiteral("select CODIGO, DESCRICAO from postais"), {}, c.ordem);
        m.fim();
        ASSERT_EQ(m.rowCount(), Pagina);
        EXPECT_EQ(m.texto(Pagina - 1, 0), esperado.last());
        EXPECT_TRUE(m.noFim());
        EXPECT_FALSE(m.canFetchMore());
        while (!m.noInicio())
            m.leAntes();
        EXPECT_EQ(codigos(m), esperado) << c.ordem.toStdString();
        EXPECT_EQ(m.leAntes(), 0);
    }
}

// A list scrolled on reads pages that double up to their most: every row
// once and in order, each page one statement, both ways.
TEST_F(PaginacaoTest, PagesGrowAsTheListIsScrolledOn)
{
    constexpr int Maxima = 40;
    for (const Caso& c : casos()) {
        const QStringList esperado = todos(c.completa);
        PaginaModel m;
        m.setTamanhoPagina(3, Maxima);
        int leituras = 0;
        db().setFailureHook([&](const QString&) {
            ++leituras;
            return false;
        });
        m.define(QStringLiteral("select CODIGO, DESCRICAO from postais"), {}, c.ordem);
        QList<int> tamanhos{m.rowCount()};
        while (m.canFetchMore()) {
            const int antes = m.rowCount();
            m.fetchMore();
            tamanhos << m.rowCount() - antes;
        }
        EXPECT_EQ(codigos(m), esperado) << c.ordem.toStdString();
        // 3, 6, 12, 24, then 40 a page up to the rest
        ASSERT_GE(tamanhos.size(), 6);
        EXPECT_EQ(tamanhos.mid(0, 6), (QList<int>{3, 6, 12, 24, Maxima, Maxima}));
        EXPECT_LE(tamanhos.last(), Maxima);
        // one statement a page; the rows missing a name are read apart from
        // the others where the engine puts them last unasked: at most two more
        EXPECT_LE(leituras, tamanhos.size() + 2);

        // from the end upwards, growing the same way
        m.define(QStringLiteral("select CODIGO, DESCRICAO from postais"), {}, c.ordem);
        m.fim();
        ASSERT_EQ(m.rowCount(), 3);
        QList<int> acima;
        while (!m.noInicio())
            acima << m.leAntes();
        EXPECT_EQ(codigos(m), esperado) << c.ordem.toStdString();
        ASSERT_GE(acima.size(), 5);
        EXPECT_EQ(acima.mid(0, 5), (QList<int>{6, 12, 24, Maxima, Maxima}));
        db().setFailureHook({});
    }
}

TEST_F(PaginacaoTest, ACountOnlyWhenAskedAndNoneOfTheReadsByOffset)
{
    QStringList instrucoes;
    anota(instrucoes);
    PaginaModel m;
    m.setTamanhoPagina(Pagina);
    m.define(QStringLiteral("select CODIGO, DESCRICAO from postais where CODIGO >= ?"), {"0001100"},
             QStringLiteral("order by ") + nome());
    while (m.canFetchMore())
        m.fetchMore();
    m.fim();
    db().setFailureHook({});
    EXPECT_EQ(m.texto(m.rowCount() - 1, 0), todos(QStringLiteral("where CODIGO >= '0001100' order by %1, %2")
                                                      .arg(Sql::nulosPrimeiro(nome()), Sql::idLinha()))
                                                 .last());
    for (const QString& s : instrucoes) {
        EXPECT_FALSE(s.contains("count(", Qt::CaseInsensitive)) << s.toStdString();
        EXPECT_FALSE(s.contains("offset", Qt::CaseInsensitive)) << s.toStdString();
    }
    // two reads at most a page
    EXPECT_LE(instrucoes.size(), 2 * (Linhas / Pagina + 3));
    EXPECT_EQ(m.conta(), db().scalar("select count(*) from postais where CODIGO >= '0001100'").toInt());
}

TEST_F(PaginacaoTest, ALookupShowsItsCodeByOneReadAndDropsAroundIt)
{
    using Fichas::ModeloConsulta;
    ModeloConsulta m{{QStringLiteral("postais"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}};
    m.setBloco(Pagina);
    const QStringList esperado = todos(QStringLiteral("order by %1, %2").arg(Sql::nulosPrimeiro(nome()), Sql::idLinha()));
    const QString meio = esperado[150];

    int lidas = 0;
    QStringList instrucoes;
    anota(instrucoes);
    ASSERT_EQ(m.linhaDe(meio.toLower()), 0);
    EXPECT_EQ(instrucoes.size(), 1);
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::UserRole).toString(), meio);
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.linhaDe("9999999"), -1);
    lidas = int(instrucoes.size());

    // dropped: the pages before and after the row
    ASSERT_EQ(m.linhaDe(meio), 0);
    const int linha = m.abre(0);
    EXPECT_EQ(linha, Pagina);
    EXPECT_EQ(m.rowCount(), 2 * Pagina + 1);
    while (!m.noInicio())
        m.leAntes();
    while (m.canFetchMore())
        m.fetchMore();
    QStringList lista;
    for (int r = 0; r < m.rowCount(); ++r)
        lista << m.data(m.index(r, 0), Qt::UserRole).toString();
    EXPECT_EQ(lista, esperado);
    EXPECT_EQ(m.data(m.index(m.linhaAberta(), 0), Qt::UserRole).toString(), meio);
    db().setFailureHook({});
    for (const QString& s : instrucoes.mid(lidas)) {
        EXPECT_FALSE(s.contains("count(", Qt::CaseInsensitive)) << s.toStdString();
        EXPECT_FALSE(s.contains("offset", Qt::CaseInsensitive)) << s.toStdString();
    }

    // typed letters from the top: the first row they begin, read around
    m.rele();
    m.abre(-1);
    const QModelIndexList r = m.match(m.index(0, 0), Qt::DisplayRole, QStringLiteral("Z"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(m.data(r.first(), Qt::UserRole).toString(),
              todos(QStringLiteral("where DESCRICAO like 'Z%' or DESCRICAO like 'z%' order by %1, %2")
                        .arg(Sql::nulosPrimeiro(nome()), Sql::idLinha()))
                  .first());
}

// The page after a name and the page before it are ranges of the index of
// names, on either engine: no page sorts the list again, not even one asking
// for more rows than are left after its name.
TEST_F(PaginacaoTest, APageOfNamesIsARangeOfTheIndexOfNames)
{
    for (int i = 0; i < 40; ++i)
        db().exec("insert into clientes (CODIGO, NOME) values (?, ?)",
                  {QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), i % 2 ? "Álvaro" : "ALVARO"});
    // enough other names that the engine would rather sort a few thousand
    // rows than read them through the index, if told that all were wanted
    QVariantList codigos, nomes;
    for (int i = 0; i < 3000; ++i) {
        codigos << QStringLiteral("%1").arg(i + 100, 8, 10, QLatin1Char('0'));
        nomes << QStringLiteral("CLIENTE %1").arg((i * 7919) % 3000);
    }
    db().execLote("insert into clientes (CODIGO, NOME) values (?, ?)", {codigos, nomes});
    db().exec("analyze");
    QStringList instrucoes;
    anota(instrucoes);
    PaginaModel m;
    m.setTamanhoPagina(Pagina);
    m.define(QStringLiteral("select CODIGO, NOME from clientes"), {},
             QStringLiteral("order by ") + Sql::ordemAlfabetica(Sql::nome("NOME")));
    m.fetchMore();
    const QString depois = instrucoes.last();
    m.fim();
    m.leAntes();
    const QString antes = instrucoes.last();
    db().setFailureHook({});
    // the name where the page starts, as often as the statement asks for it, then the row id and the page's size
    const auto valores = [](const QString& sql, int linhas = Pagina) {
        QVariantList v;
        for (qsizetype i = sql.count(QLatin1Char('?')); i > 2; --i)
            v << QStringLiteral("ALVARO");
        return v << 5 << linhas;
    };
    EXPECT_TRUE(Sql::indicesDoPlano(db(), depois, valores(depois)).contains("cli_n")) << depois.toStdString();
    EXPECT_TRUE(Sql::indicesDoPlano(db(), antes, valores(antes)).contains("cli_n")) << antes.toStdString();
    // the engine's plan, step by step, names no sort
    const auto ordena = [](const QString& sql, const QVariantList& binds) {
        QStringList passos;
        QSqlQuery q = db().exec(Sql::planoConsulta(sql), binds);
        while (db().next(q))
            passos << q.value(q.record().count() - 1).toString();
        return passos.join('\n');
    };
    for (const QString& plano : {ordena(depois, valores(depois)), ordena(depois, valores(depois, 100000))}) {
        EXPECT_FALSE(plano.contains("Sort") || plano.contains("TEMP B-TREE")) << plano.toStdString();
        EXPECT_TRUE(plano.contains("cli_n")) << plano.toStdString();
    }
}

// The first page of a list none of whose names is missing: the part of the
// missing ones found empty costs its one statement, and the columns come
// with the rows of the others, not from a statement run again.
TEST_F(PaginacaoTest, TheFirstPageIsOneStatementAPartNoneRunAgain)
{
    db().exec("delete from postais where DESCRICAO is null");
    QStringList instrucoes;
    anota(instrucoes);
    PaginaModel m;
    m.setTamanhoPagina(Pagina);
    m.define(QStringLiteral("select CODIGO, DESCRICAO from postais"), {}, QStringLiteral("order by ") + nome());
    db().setFailureHook({});
    EXPECT_EQ(m.rowCount(), Pagina);
    EXPECT_EQ(m.texto(0, 0), todos(QStringLiteral("order by %1, %2").arg(nome(), Sql::idLinha())).first());
    EXPECT_LE(instrucoes.size(), 2);
    EXPECT_EQ(instrucoes.removeDuplicates(), 0) << instrucoes.join('\n').toStdString();

    // a search that finds nothing knows its columns from its own statements
    anota(instrucoes);
    instrucoes.clear();
    m.define(QStringLiteral("select CODIGO, DESCRICAO from postais where CODIGO = ?"), {QStringLiteral("nenhum")},
             QStringLiteral("order by ") + nome());
    db().setFailureHook({});
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_LE(instrucoes.size(), 2);
    EXPECT_EQ(instrucoes.removeDuplicates(), 0) << instrucoes.join('\n').toStdString();
}

// A search from a typed name on (its query bounds the names itself) goes on
// from a row that lies before that name: the rows come from the name on,
// and on the server the index is entered at the name, not at the row, the
// thousands of names between them never read.
TEST_F(PaginacaoTest, ASearchFromARowBeforeItsOwnBoundStartsAtTheBound)
{
    QVariantList codigos, nomes;
    for (int i = 0; i < 20000; ++i) {
        codigos << QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        nomes << QStringLiteral("CLIENTE %1").arg((i * 7919) % 20000, 5, 10, QLatin1Char('0'));
    }
    db().execLote("insert into clientes (CODIGO, NOME) values (?, ?)", {codigos, nomes});
    db().exec("analyze");
    const QString ordem = QStringLiteral("order by ") + Sql::ordemAlfabetica(Sql::nome("NOME"));
    Paginador todos;
    todos.define(QStringLiteral("select CODIGO, NOME from clientes"), {}, ordem);
    const QVector<Paginador::Linha> primeira = todos.le(nullptr, false, 1);
    ASSERT_EQ(primeira.size(), 1);
    ASSERT_EQ(primeira[0].last().toString(), "CLIENTE 00000");

    const QString limite = QStringLiteral("CLIENTE 19990");
    Paginador procura;
    procura.define(QStringLiteral("select CODIGO, NOME from clientes where %1 >= ?").arg(Sql::ordemAlfabetica("NOME")),
                   {limite}, ordem);
    procura.primeiraChaveLimitada();
    QStringList instrucoes;
    anota(instrucoes);
    const QVector<Paginador::Linha> r = procura.le(&primeira[0], false, 5);
    db().setFailureHook({});
    QStringList lidos;
    for (const Paginador::Linha& l : r)
        lidos << l.last().toString();
    EXPECT_EQ(lidos, (QStringList{"CLIENTE 19990", "CLIENTE 19991", "CLIENTE 19992", "CLIENTE 19993", "CLIENTE 19994"}));
    if (!BaseTeste::servidor() || instrucoes.isEmpty())
        return;
    // the page's statement run again, with its values (the bound, the row's
    // name as often as it asks for it, its row id, the page's size), as the
    // server counts the blocks it reads
    const QString sql = instrucoes.last();
    QVariantList valores{limite};
    for (qsizetype i = sql.count(QLatin1Char('?')); i > 3; --i)
        valores << primeira[0][0];
    valores << primeira[0][1] << 5;
    QSqlQuery q = db().exec("explain (analyze, buffers, format json) " + sql, valores);
    ASSERT_TRUE(db().next(q));
    const QJsonObject plano =
        QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array().at(0).toObject().value("Plan").toObject();
    const int blocos = plano.value("Shared Hit Blocks").toInt() + plano.value("Shared Read Blocks").toInt();
    EXPECT_LT(blocos, 20) << sql.toStdString();
}

// The tables of the product file as the database holds them.
#include "support/Fixtures.h"

#include <QSqlQuery>

namespace {

// Checks the product tables by asking the SQLite database itself. The index test compares what
// indices() reads from sqlite_master with a fixed list, while the other tests write rows and look
// at defaults, key clashes and field widths. Statements expected to be refused go through
// erroDe(), which turns the thrown Erro into a number to compare with ErrNo. Set-up statements run
// directly on db(), so a refusal there throws and ends the test.
struct Indice {
    QString tabela;
    bool unico;
};

// The indexes of the main file by lower-case name.
QMap<QString, Indice> indices()
{
    QMap<QString, Indice> out;
    QSqlQuery q = db().exec(QStringLiteral("select name, tbl_name, sql from main.sqlite_master where type = 'index'"));
    // An index SQLite makes itself for a key constraint has a null sql, so it would be listed here
    // as not unique.
    while (q.next())
        out.insert(q.value(0).toString().toLower(),
                   {q.value(1).toString(), q.value(2).toString().startsWith(QLatin1String("CREATE UNIQUE"))});
    return out;
}

int erroDe(const QString& sql, const QVariantList& binds = {})
{
    // 0 stands for success, so a statement that should have been refused fails the comparison
    // instead of passing silently. A statement that succeeds leaves its row stored.
    try {
        db().exec(sql, binds);
    } catch (const Erro& e) {
        return e.numero();
    }
    return 0;
}

class EsquemaProdutos : public DbTest {};

TEST_F(EsquemaProdutos, EveryTableHasItsIndexes)
{
    LUMORA_SO_SQLITE();
    const QMap<QString, Indice> idx = indices();
    // Names are in lower case because indices() lowers its keys. One index of each listed table is
    // unique.
    const struct {
        const char* nome;
        const char* tabela;
        bool unico;
    } esperados[] = {
        {"pro_c", "produto", true},         {"pro_n", "produto", false},
        {"composicao_pb", "composicao", false}, {"composicao_pr", "composicao", false},
        {"composicao_pb_pr", "composicao", true},
        {"fampro_c", "fam_produto", true},  {"fampro_n", "fam_produto", false},
        {"kit_c", "kit", true},             {"kitlin_k", "kitlin", false},
        {"kitlin_k_p", "kitlin", true},
    };
    for (const auto& e : esperados) {
        // A const map gives a default entry for an unknown name, so a missing index has to stop
        // the test here, under its own name.
        ASSERT_TRUE(idx.contains(QLatin1String(e.nome))) << e.nome;
        EXPECT_EQ(idx[QLatin1String(e.nome)].tabela, QLatin1String(e.tabela)) << e.nome;
        EXPECT_EQ(idx[QLatin1String(e.nome)].unico, e.unico) << e.nome;
    }
    // the promotions are read by criteria only
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'promocoes'")).toInt(), 1);
    db().exec(QStringLiteral("insert into promocoes (produto, dataini, datafim, preco, desconto) values (?, ?, ?, ?, ?)"),
              {QStringLiteral("000000000000123"), QStringLiteral("2004-03-05"), QStringLiteral("2004-03-31"), 12.5, 0});
}

TEST_F(EsquemaProdutos, ANewProductReadsZeroCounterAndEveryFlagClear)
{
    db().exec(QStringLiteral("insert into produto (Codigo, NOME) values (?, ?)"),
              {QStringLiteral("000000000000001"), QStringLiteral("PAPEL")});
    // The checks go by position: columns 0 to 15 must read zero, and column 16, UltTransf, stays
    // null. A new column has to move both limits.
    QSqlQuery q = db().exec(QStringLiteral("select Contador, SERVICO, encomendar, COMPOSTO, ENVELOPE, filmes, "
                                           "repeticoes, MOLDURAS, CALCAREA, CALCCOMP, CALCUNI, promocao, Alerta, "
                                           "pvenda1, prec_medio, stkminimo, UltTransf from produto"));
    ASSERT_TRUE(q.next());
    for (int i = 0; i <= 15; ++i) {
        // A null also converts to 0.0, so the null check is what proves that a default was stored.
        EXPECT_FALSE(q.value(i).isNull()) << i;
        EXPECT_EQ(q.value(i).toDouble(), 0.0) << i;
    }
    // no threshold typed yet
    EXPECT_TRUE(q.value(16).isNull());
}

TEST_F(EsquemaProdutos, CodesAreUniqueWithoutRegardToCaseAndKeepTheirWidth)
{
    const struct {
        const char* tabela;
        const char* campo;
        const char* largo;  // one character too many
    } codigos[] = {
        {"produto", "Codigo", "0000000000000001"},
        {"fam_produto", "COD_FAM", "1000"},
        {"kit", "Codigo", "1000"},
    };
    for (const auto& c : codigos) {
        // Table and column names cannot be bound as parameters, so they are put into the text and
        // the code alone is bound.
        const QString ins = QStringLiteral("insert into %1 (%2) values (?)").arg(QLatin1String(c.tabela), QLatin1String(c.campo));
        db().exec(ins, {QStringLiteral("a1")});
        EXPECT_EQ(erroDe(ins, {QStringLiteral("a1")}), ErrNo::ChaveDuplicada) << c.tabela;
        // "A1" clashes with the stored "a1", so the unique key ignores case.
        EXPECT_EQ(erroDe(ins, {QStringLiteral("A1")}), ErrNo::ChaveDuplicada) << c.tabela;
        // Sixteen characters are refused for a product, four for a family or a kit, with an error
        // number of its own and no silent cut.
        EXPECT_EQ(erroDe(ins, {QLatin1String(c.largo)}), ErrNo::CampoPequeno) << c.tabela;
        // a seek by code finds it in either case
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(QLatin1String(c.tabela), QLatin1String(c.campo)),
                              {QStringLiteral("A1")}).toInt(), 1) << c.tabela;
    }
    // a product at most once in a kit
    db().exec(QStringLiteral("insert into kitlin (kit, produto, quant) values ('001', 'p1', 1)"));
    // The differing quantity does not help: kit and product form the key, and 'P1' equals 'p1'.
    // Under kit '002' the same product is accepted.
    EXPECT_EQ(erroDe(QStringLiteral("insert into kitlin (kit, produto, quant) values ('001', 'P1', 2)")), ErrNo::ChaveDuplicada);
    db().exec(QStringLiteral("insert into kitlin (kit, produto, quant) values ('002', 'P1', 2)"));
}

}

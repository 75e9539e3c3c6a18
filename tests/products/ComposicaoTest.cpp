// The components of a composite product: the cost of each line and the
// composed cost, the quantity rule, the pair stored once, the composed cost
// stored as the average cost, and the candidate lists.
#include "products/Composicao.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Produtos;

namespace {

// Drives the composition functions against a test database: products are inserted by plain SQL,
// components go in through InsereComponente, and the results are read back through LeComposicao or
// straight from the tables. Notices raised on the way land in the fixture's recorder, rec, so a
// refusal is checked by its result, its text and the absence of a row. The tests also cover the
// texts shown for quantities and prices, and the queries that offer candidate components.
class ComposicaoTest : public DbTest {
protected:
    // The flag is stored as -1 for true and 0 for false, so raw SQL in a test must use the same
    // values.
    void produto(const QString& codigo, const QString& nome, double pmc = 0, bool composto = false)
    {
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, prec_medio, COMPOSTO, Contador) values (?, ?, ?, ?, 0)"),
                  {codigo, nome, pmc, composto ? -1 : 0});
    }
    // Reads the table itself rather than going through LeComposicao, so a test sees what was
    // really stored. Each row becomes code=quantity, for example 000000000000001=0.5.
    QStringList linhas(const QString& base)
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select produtoref, quantref from composicao where produtobase = ? "
                                               "order by produtoref"),
                                {base});
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble());
        return out;
    }
    // K sorts after the other product codes used in the candidate test, which is why it comes last
    // in the sorted lists there.
    const QString K = QStringLiteral("000000000000009");
    const QString A = QStringLiteral("000000000000001");
    const QString B = QStringLiteral("000000000000002");
};

TEST_F(ComposicaoTest, EachLineIsRoundedBeforeTheSum)
{
    produto(K, QStringLiteral("KIT"), 0, true);
    produto(A, QStringLiteral("PAPEL"), 3.3333);
    produto(B, QStringLiteral("TINTA"), 3.3333);
    // One quantity is typed with a point and the other with a comma and six places; both must be
    // read as one half.
    ASSERT_EQ(InsereComponente(K, A, QStringLiteral("0.5")), Insercao::Inserida);
    ASSERT_EQ(InsereComponente(K, B, QStringLiteral("0,500000")), Insercao::Inserida);
    const Composicao c = LeComposicao(K);
    // Stops the test here if a line is missing, since the checks below index into the list.
    ASSERT_EQ(c.linhas.size(), 2);
    EXPECT_EQ(c.linhas[0].nome, QStringLiteral("PAPEL"));
    EXPECT_EQ(FormataQuant(c.linhas[0].quantref), QStringLiteral("0,500000"));
    // 0.5 x 3.3333 is 1.66665, shown with six places. The line cost keeps that precision for
    // display, and only its share of the sum is cut to four places.
    EXPECT_EQ(FormataCustoLinha(c.linhas[0].custo), QStringLiteral("1,666650"));
    EXPECT_EQ(FormataCustoLinha(c.linhas[1].custo), QStringLiteral("1,666650"));
    // 1.6666 + 1.6666, not 3.3333
    EXPECT_EQ(c.PMC_Comp.raw(), 33332);

    ActualizaPrecoMedio(K, c.PMC_Comp);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select prec_medio from produto where Codigo = ?"), {K}).toDouble(),
                     3.3332);
    // A is a component but has no components of its own. Its composed cost is zero and does not
    // fall back on its own average cost of 3.3333.
    EXPECT_EQ(LeComposicao(A).PMC_Comp.raw(), 0);
    EXPECT_TRUE(LeComposicao(A).linhas.isEmpty());
}

TEST_F(ComposicaoTest, QuantityAboveOneBelowZeroOrNotANumberIsRefusedOneAndZeroPass)
{
    // Only K gets a product row. The component codes in the table below have none, and the
    // accepted quantities are still expected to be stored.
    produto(K, QStringLiteral("KIT"), 0, true);
    const char* const percentual = "A Quantidade tem que ser Percentual.\nTem que ser Inferior a 1";
    const char* const letras = "Quantidade Inválida!\nO número não pode ter letras.";
    const char* const expoente = "Quantidade Inválida!\nO número não pode ter expoente: escreva 1000 e não 1e3.";
    const char* const vazia = "Quantidade Inválida!\nA caixa não pode ficar vazia.";
    const char* const negativa = "Quantidade Inválida!\nO número não pode ser negativo.";
    const char* const milhares =
        "Quantidade Inválida!\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas decimais.";
    // Each row has its own component code, because a pair already stored would be answered as
    // repeated and hide the quantity rule. The limits are inclusive: 0 and 1 pass, while 1.0001
    // and -0.5 do not, each with a different result and notice.
    const struct {
        const char* codigo;
        const char* quant;
        Insercao esperado;
        double guardado;  // or the notice
        const char* aviso;
    } casos[] = {
        {"000000000000001", "1.0001", Insercao::NaoPercentual, 0, percentual},
        {"000000000000002", "1,5", Insercao::NaoPercentual, 0, percentual},
        {"000000000000003", "1", Insercao::Inserida, 1, nullptr},
        // no part of a product goes into another below zero
        {"000000000000004", "-0.5", Insercao::Invalida, 0, negativa},
        {"000000000000015", "-1", Insercao::Invalida, 0, negativa},
        {"000000000000005", "0", Insercao::Inserida, 0, nullptr},
        // "," before the decimals, as in the amount boxes
        {"000000000000006", " 0,4 ", Insercao::Inserida, 0.4, nullptr},
        {"000000000000007", ".25", Insercao::Inserida, 0.25, nullptr},
        // never the leading digits of a text that is not wholly a number
        {"000000000000008", "abc", Insercao::Invalida, 0, letras},
        {"000000000000009", "2abc", Insercao::Invalida, 0, letras},
        {"000000000000010", " 0.25xyz", Insercao::Invalida, 0, letras},
        {"000000000000011", "0.4.1", Insercao::Invalida, 0, milhares},
        {"000000000000012", "0,4,1", Insercao::Invalida, 0, milhares},
        {"000000000000016", "1e3", Insercao::Invalida, 0, expoente},
        {"000000000000013", "", Insercao::Invalida, 0, vazia},
        {"000000000000014", "1e-1", Insercao::Invalida, 0, expoente},
        // a quantity of six places: three digits after the point are decimals
        {"000000000000017", "0,125", Insercao::Inserida, 0.125, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quant);
        // Clears the notices of the row before, so that the counts of none or exactly one below
        // belong to this quantity alone.
        rec.clear();
        EXPECT_EQ(InsereComponente(K, QLatin1String(c.codigo), QLatin1String(c.quant)), c.esperado);
        const QVariant q = db().scalar(
            QStringLiteral("select quantref from composicao where produtobase = ? and produtoref = ?"), {K, QLatin1String(c.codigo)});
        if (c.esperado == Insercao::Inserida) {
            // A missing row gives an invalid value, which would also convert to 0. Without this
            // check the row with quantity 0 would pass even if nothing had been stored.
            ASSERT_TRUE(q.isValid());
            EXPECT_DOUBLE_EQ(q.toDouble(), c.guardado);
            EXPECT_TRUE(rec.msgs.isEmpty());
        } else {
            // A refused quantity must leave no row at all, not one holding zero or the digits that
            // could be read, such as 2 from 2abc.
            EXPECT_FALSE(q.isValid());
            ASSERT_EQ(rec.msgs.size(), 1);
            EXPECT_EQ(rec.msgs[0].titulo, QStringLiteral("ERRO"));
            EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
            EXPECT_EQ(rec.msgs[0].texto, QString::fromUtf8(c.aviso));
        }
    }
}

TEST_F(ComposicaoTest, APairIsStoredOnceAndNothingWithoutAProduct)
{
    // Neither product has a row in produto here; the pair rule is tested on the codes alone.
    ASSERT_EQ(InsereComponente(K, A, QStringLiteral("0.5")), Insercao::Inserida);
    EXPECT_EQ(InsereComponente(K, A, QStringLiteral("0.25")), Insercao::Repetida);
    // Compared before the calls without a product, so the list holds only the notice for the
    // repeated pair.
    EXPECT_EQ(rec.textos(), QStringList{QStringLiteral("Este Produto Já existe na Composição !")});
    EXPECT_EQ(InsereComponente(QString(), A, QStringLiteral("0.5")), Insercao::SemProduto);
    // A code made only of spaces counts as no product, just like an empty one.
    EXPECT_EQ(InsereComponente(K, QStringLiteral("  "), QStringLiteral("0.5")), Insercao::SemProduto);
    // The first quantity stays: the refused repeat with 0.25 does not overwrite 0.5.
    EXPECT_EQ(linhas(K), QStringList{A + QStringLiteral("=0.5")});
    // Counts the whole table, because a row stored under an empty base code would not show up in
    // linhas(K).
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from composicao")).toInt(), 1);

    RetiraComponente(K, A);
    EXPECT_TRUE(linhas(K).isEmpty());
    // nothing current: no price stored
    ActualizaPrecoMedio(QString(), Currency::fromInt(5));
}

TEST_F(ComposicaoTest, UntickingTheBoxIsRefusedOnlyWithComponents)
{
    produto(K, QStringLiteral("KIT"), 0, true);
    // The composite flag alone does not block the change; with no component lines it is allowed
    // silently.
    EXPECT_TRUE(PodeDesligarComposto(K));
    EXPECT_TRUE(rec.msgs.isEmpty());
    InsereComponente(K, A, QStringLiteral("0.5"));
    EXPECT_FALSE(PodeDesligarComposto(K));
    EXPECT_EQ(rec.textos(), QStringList{QStringLiteral("Este Produto Já tem composição!\nPara desligar esta opção tem "
                                                       "que primeiro eliminar toda a composição!")});
}

TEST_F(ComposicaoTest, QuantityBoxTextWhenLeft)
{
    // A text that reads as a number is rewritten with a comma and six places; anything else comes
    // back as typed, so the clerk can correct it. Formatting does not apply the range rule: -1 is
    // tidied here although InsereComponente refuses it.
    EXPECT_EQ(TextoQuantidade(QStringLiteral("0.5")), QStringLiteral("0,500000"));
    EXPECT_EQ(TextoQuantidade(QStringLiteral("-1")), QStringLiteral("-1,000000"));
    EXPECT_EQ(TextoQuantidade(QStringLiteral("0.5x")), QStringLiteral("0.5x"));
    EXPECT_EQ(TextoQuantidade(QStringLiteral("0,4")), QStringLiteral("0,400000"));
    EXPECT_EQ(TextoQuantidade(QStringLiteral("1e3")), QStringLiteral("1e3"));
    // Average prices show two places with points between thousands, so 1234567.891 loses its last
    // digit.
    EXPECT_EQ(FormataPrecoMedio(1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(FormataPrecoMedio(0), QStringLiteral("0,00"));
}

TEST_F(ComposicaoTest, CandidateListsMatchTypedTextLiterally)
{
    // In an SQL LIKE pattern the underscore matches any one character, so these two names differ
    // just where an unescaped search for 10_ would find both.
    produto(A, QStringLiteral("PAPEL 10_X"), 1);
    produto(B, QStringLiteral("PAPEL 10AX"), 1);
    produto(K, QStringLiteral("KIT PAPEL"), 0, true);
    // a product stored elsewhere without the flag is a candidate too
    const QString N = QStringLiteral("000000000000003");
    db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador) values (?, 'PAPEL SEM MARCA', 0)"), {N});
    // Forces a real null whatever the column's default is. In SQL a null is not equal to 0, so a
    // plain comparison with 0 would drop this product from the candidates.
    db().exec(QStringLiteral("update produto set COMPOSTO = null where Codigo = ?"), {N});
    // Joins the query and its ordering as separate parts, and expects the product code in the
    // first column. The result is sorted again, so these checks cover which products are listed,
    // not their order.
    auto codigos = [](const ConsultaGrelha& c) {
        QStringList out;
        QSqlQuery q = db().exec(c.sql + QLatin1Char(' ') + c.ordem, c.binds);
        while (q.next())
            out << q.value(0).toString();
        out.sort();
        return out;
    };
    // The initial list leaves out the composite K, while the full list on the next line includes
    // it.
    EXPECT_EQ(codigos(CandidatosIniciais()), (QStringList{A, B, N}));
    EXPECT_EQ(codigos(CandidatosTodos()), (QStringList{A, B, N, K}));
    EXPECT_EQ(codigos(CandidatosComecados(QStringLiteral("PAPEL"))), (QStringList{A, B, N}));
    // K appears because its name contains the text further on; the search by beginning above
    // misses it, as the name starts with KIT.
    EXPECT_EQ(codigos(CandidatosContendo(QStringLiteral("PAPEL"))), (QStringList{A, B, N, K}));
    EXPECT_EQ(codigos(CandidatosContendo(QStringLiteral("10_"))), QStringList{A});
    // The leading space is kept as part of the search. Trimmed, it would find the same three
    // products as above.
    EXPECT_EQ(codigos(CandidatosComecados(QStringLiteral(" PAPEL"))), QStringList{});
}

}

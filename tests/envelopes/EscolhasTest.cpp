// What the envelope's pickers offer: the envelope products by the envelope's
// type, the kits, the products that are not composite and the customers.
#include "envelopes/Escolhas.h"
#include "support/Fixtures.h"

using namespace Envelopes;

namespace {

class EscolhasTest : public DbTest {
protected:
    // MOLDURA has both type flags but is not an envelope product, so it must appear in no list;
    // REVELACAO 24 is composite, which the lists accept and the single look-up refuses.
    void SetUp() override
    {
        // code, name, envelope, films, repetitions, composite
        db().exec("insert into produto (Codigo, NOME, Contador, ENVELOPE, filmes, repeticoes, COMPOSTO) values "
                  "('000000000000001', 'REVELACAO 36', 0, -1, -1, 0, 0), "
                  "('000000000000002', 'COPIA 10X15', 0, -1, 0, -1, 0), "
                  "('000000000000003', 'ALBUM', 0, -1, 0, 0, 0), "
                  "('000000000000004', 'REVELACAO 24', 0, -1, -1, 0, -1), "
                  "('000000000000005', 'AMPLIACAO', 0, -1, 0, -1, 0), "
                  "('000000000000006', 'MOLDURA', 0, 0, -1, -1, 0)");
        db().exec("insert into kit (Codigo, Descricao, Preco) values ('010', 'FERIAS', 5), ('002', 'BEBE', 7), "
                  "('005', 'CASAMENTO', 9)");
        db().exec("insert into clientes (codigo, nome) values ('00000007', 'ANA')");
    }
};

// Keeps the order received, so comparing the result checks the sorting as well as the content.
QStringList codigos(const QList<LinhaEscolha>& l)
{
    QStringList out;
    for (const LinhaEscolha& x : l)
        out << x.codigo.right(3) + QLatin1Char(' ') + x.nome;
    return out;
}

}

TEST_F(EscolhasTest, TheEnvelopeTypeNarrowsTheProductsByName)
{
    struct Caso {
        bool filmes, repeticoes;
        QStringList esperado;
    };
    // Films win when both flags are set, and with neither flag every envelope product is offered.
    // Code 004 comes before 001 because the order follows the name.
    const Caso casos[] = {
        {true, true, {"004 REVELACAO 24", "001 REVELACAO 36"}},
        {true, false, {"004 REVELACAO 24", "001 REVELACAO 36"}},
        {false, true, {"005 AMPLIACAO", "002 COPIA 10X15"}},
        {false, false, {"003 ALBUM", "005 AMPLIACAO", "002 COPIA 10X15", "004 REVELACAO 24", "001 REVELACAO 36"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.join('|').toStdString());
        EXPECT_EQ(codigos(ProdutosEnvelope(c.filmes, c.repeticoes)), c.esperado);
    }
}

TEST_F(EscolhasTest, KitsComeByCode)
{
    // The kits were inserted as 010, 002, 005, so this order cannot come from insertion.
    EXPECT_EQ(codigos(KitsEnvelope()), (QStringList{"002 BEBE", "005 CASAMENTO", "010 FERIAS"}));
}

TEST_F(EscolhasTest, LookUpsFindOnlyWhatTheyOffer)
{
    EXPECT_EQ(ProdutoNaoComposto("000000000000003"), std::optional<QString>("ALBUM"));
    EXPECT_EQ(ProdutoNaoComposto("000000000000004"), std::nullopt);
    // The code must match in full: a short "3" is not padded to fifteen digits.
    EXPECT_EQ(ProdutoNaoComposto("3"), std::nullopt);
    // Quotes are taken as part of the code, so the text matches no product.
    EXPECT_EQ(ProdutoNaoComposto("' or 1=1 or '"), std::nullopt);
    EXPECT_EQ(NomeCliente("00000007"), std::optional<QString>("ANA"));
    EXPECT_EQ(NomeCliente("00000031"), std::nullopt);
    EXPECT_EQ(NomeCliente("0000000'"), std::nullopt);
}

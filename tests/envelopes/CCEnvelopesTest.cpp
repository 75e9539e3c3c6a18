// The collection of the envelope movement listing's lines: finding by trimmed
// exact code, adding without merging, keys, removal, the stable ordinal sort.
#include "envelopes/CCEnvelopes.h"
#include "platform/Erro.h"

#include <gtest/gtest.h>

namespace {

CEnvelope& linha(CCEnvelopes& c, const QString& produto, int quant = 1, const QString& chave = QString())
{
    return c.Add(produto, QStringLiteral("D ") + produto, Currency::fromInt(quant), Currency(), Currency(), Currency(),
                 0, chave);
}

QStringList codigos(const CCEnvelopes& c)
{
    QStringList out;
    for (const auto& l : c)
        out << l->Produto + QLatin1Char('/') + QString::number(l->Quant.toDouble());
    return out;
}

}

TEST(CCEnvelopes, FindTrimsAndKeepsTheCase)
{
    CCEnvelopes c;
    EXPECT_EQ(c.Find("001"), -1);
    linha(c, "001 ");
    linha(c, "K9");
    EXPECT_EQ(c.Find(" 001"), 1);
    EXPECT_EQ(c.Find("K9"), 2);
    EXPECT_EQ(c.Find("k9"), -1);
    EXPECT_EQ(c.Find("00"), -1);
}

TEST(CCEnvelopes, AddNeverMergesAndFindGivesTheFirst)
{
    CCEnvelopes c;
    linha(c, "005", 1);
    linha(c, "005", 2);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Find("005"), 1);
    CEnvelope n;
    EXPECT_EQ(n.Kit, 0);
    EXPECT_EQ(n.Quant, Currency());
    EXPECT_TRUE(n.Produto.isEmpty());
}

TEST(CCEnvelopes, KeysRemovalAndBadPositions)
{
    CCEnvelopes c;
    linha(c, "001", 1, "a");
    linha(c, "002", 2, "b");
    linha(c, "003", 3);
    EXPECT_THROW(linha(c, "004", 4, "a"), Erro);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item("b").Produto, "002");
    c.Remove(1);
    EXPECT_EQ(codigos(c), (QStringList{"002/2", "003/3"}));
    EXPECT_THROW(c.Item("a"), Erro);
    c.Remove("b");
    EXPECT_EQ(codigos(c), QStringList{"003/3"});
    EXPECT_THROW(c.Item(0), Erro);
    EXPECT_THROW(c.Item(2), Erro);
    EXPECT_THROW(c.Remove(5), Erro);
    EXPECT_THROW(c.Item("zz"), Erro);
}

TEST(CCEnvelopes, SortIsOrdinalStableAndMovesContentsNotPlaces)
{
    CCEnvelopes c;
    c.Sort();
    linha(c, "K012", 1);
    linha(c, "000000000000005", 2);
    linha(c, "000000000000004", 3);
    linha(c, "000000000000005", 4);
    linha(c, "k001", 5);
    CEnvelope& segunda = c.Item(2);
    c.Sort();
    EXPECT_EQ(codigos(c), (QStringList{"000000000000004/3", "000000000000005/2", "000000000000005/4", "K012/1",
                                      "k001/5"}));
    // the reference keeps its place and shows the contents now there
    EXPECT_EQ(segunda.Produto, "000000000000005");
    EXPECT_EQ(segunda.Quant, Currency::fromInt(2));
    EXPECT_EQ(segunda.Descricao, "D 000000000000005");
}

// The index of codes gives what a walk over the lines gives, for codes that
// differ only by blanks, as lines are added, removed and sorted.
TEST(CCEnvelopes, FindByBlankPaddedCodesThroughAddRemoveAndSort)
{
    CCEnvelopes c;
    EXPECT_EQ(c.Find(" 7"), -1);  // the index built on an empty collection
    linha(c, " 7 ", 1);
    linha(c, "7", 2);
    linha(c, "07", 3);
    linha(c, "7  ", 4);
    struct Caso {
        const char* procurado;
        int posicao;
    };
    for (const Caso& k : {Caso{"7", 1}, Caso{"  7", 1}, Caso{"07 ", 3}, Caso{"", -1}, Caso{"7 7", -1}})
        EXPECT_EQ(c.Find(k.procurado), k.posicao) << k.procurado;
    c.Remove(1);  // "7" (quantity 2) is now the first of its code
    EXPECT_EQ(c.Find(" 7"), 1);
    EXPECT_EQ(c.Item(c.Find("7")).Quant, Currency::fromInt(2));
    linha(c, "", 5);
    EXPECT_EQ(c.Find("  "), 4);
    c.Sort();  // "", "07", "7", "7  "
    EXPECT_EQ(codigos(c), (QStringList{"/5", "07/3", "7/2", "7  /4"}));
    EXPECT_EQ(c.Find("7 "), 3);
    EXPECT_EQ(c.Find("07"), 2);
    EXPECT_EQ(c.Find(""), 1);
    linha(c, " 8", 6);
    EXPECT_EQ(c.Find("8"), 5);
}

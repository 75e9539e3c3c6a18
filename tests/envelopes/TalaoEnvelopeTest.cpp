// The envelope ticket as printed: the customer, the framed header, each line
// with its quantity, price and value, the remarks, the whole-unit discount
// and the amount to pay, positions in millimetres.
#include "envelopes/TalaoEnvelope.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/Impressao.h"
#include "support/Fixtures.h"

using namespace Envelopes;

namespace {

void linha(const QString& descpro, double quant, double punit, const QString& obs = {}, double desconto = 0,
           const QString& numero = "777001", const QString& data = "2026-12-14")
{
    db().exec("insert into envelopes (numero, data, produto, descpro, quant, punit, obs, cliente, desconto, kit, "
              "origem) values (?, ?, 'P', ?, ?, ?, ?, '00000001', ?, 0, 'E')",
              {numero, data, descpro, quant, punit, obs, desconto});
}

// The text printed at (y, x), with its size and weight: "text|size|b".
QString em(const GravadorImpressao& g, double y, double x)
{
    for (const GravadorImpressao::Item& i : g.itens)
        if (i.op.tipo == OperacaoImp::Texto && i.op.y == y && i.op.x == x)
            return i.op.texto.trimmed() + "|" + QString::number(i.op.letra.tamanho) + (i.op.letra.negrito ? "|b" : "");
    return "<none>";
}

class TalaoTest : public DbTest {
protected:
    GravadorImpressao g;
};

}

TEST_F(TalaoTest, TheHeaderAndTheLinesStandWhereTheTicketPutsThem)
{
    linha("REVELACAO 10X15", 3, 0.85, "A", 15);
    linha("PILHA", 1.5, 4.10, "URGENTE");
    linha("ALBUM", 1, 2);
    linha("OUTRO", 1, 99, {}, 0, "7770011");
    EXPECT_TRUE(ImpTalaoEnv("777001"));
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(g.terminados, 1);
    EXPECT_EQ(g.itens.first().destino, Destino::Impressora);
    EXPECT_EQ(em(g, 10, 55), "CLIENTE : 00000001|12|b");
    EXPECT_EQ(em(g, 30, 0), QString(70, '-') + "|10");
    EXPECT_EQ(em(g, 35, 0), "Descrição                   Quant        P.Unit           Total|10");
    EXPECT_EQ(em(g, 40, 0), QString(70, '-') + "|10");
    // a one-character remark is not printed; a longer one moves the next line down
    EXPECT_EQ(em(g, 45, 0), "REVELACAO 10X15|10");
    EXPECT_EQ(em(g, 45, 60), "3|10");
    EXPECT_EQ(em(g, 45, 70), "0,85|10");
    EXPECT_EQ(em(g, 45, 105), "2,55|10");
    EXPECT_EQ(em(g, 49, 0), "PILHA|10");
    EXPECT_EQ(em(g, 49, 60), "1,5|10");
    EXPECT_EQ(em(g, 49, 105), "6,15|10");
    EXPECT_EQ(em(g, 53, 0), "URGENTE|10");
    EXPECT_EQ(em(g, 57, 0), "ALBUM|10");
    EXPECT_EQ(em(g, 63, 0), QString(70, '-') + "|10");
    // 10.70 at 15%: 1.605, a whole 2
    EXPECT_EQ(em(g, 67, 60), "DESCONTO..:|12");
    EXPECT_EQ(em(g, 67, 93), "2,00|12");
    EXPECT_EQ(em(g, 74, 60), "TOTAL.....:|12|b");
    EXPECT_EQ(em(g, 74, 93), "8,70|12|b");
    // every amount in its 14-character field
    EXPECT_EQ(g.procura("8,70")->op.texto, QString(10, ' ') + "8,70");
    EXPECT_EQ(g.textos(1).filter("OUTRO").size(), 0);
}

TEST_F(TalaoTest, TheDiscountHasNoCents)
{
    struct Caso {
        QList<QPair<double, double>> linhas;  // quantity, price
        double desconto;
        QString valorDesconto, total;
    };
    const QList<Caso> casos = {
        {{{3, 0.85}, {2, 4.10}}, 15, "2,00", "8,75"},
        {{{1, 35}}, 10, "4,00", "31,00"},
        {{{1, 25}}, 10, "3,00", "22,00"},
        {{{1, 400000}}, 10, "40.000,00", "360.000,00"},
        {{{2, 1.25}, {1, 10}}, 0, "0,00", "12,50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total.toStdString());
        db().exec("delete from envelopes");
        for (const auto& [q, p] : c.linhas)
            linha("L", q, p, {}, c.desconto);
        GravadorImpressao r;
        ImpTalaoEnv("777001");
        const int y = 45 + 4 * c.linhas.size() + 6;
        EXPECT_EQ(em(r, y, 93), c.valorDesconto + "|12");
        EXPECT_EQ(em(r, y + 7, 93), c.total + "|12|b");
    }
}

TEST_F(TalaoTest, TheUnitPriceShowsEveryPlaceTheLineValueCounts)
{
    struct Caso {
        double quant, punit;
        QString preco, valor;
    };
    const Caso casos[] = {
        {36, 0.123, "0,123", "4,43"},    // not 0,12 beside 4,43
        {2, 9.225, "9,225", "18,45"},
        {3, 1.2345, "1,2345", "3,70"},
        {1.5, 4.1, "4,10", "6,15"},
        {3, 0.85, "0,85", "2,55"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco.toStdString());
        db().exec("delete from envelopes");
        linha("L", c.quant, c.punit);
        GravadorImpressao r;
        ImpTalaoEnv("777001");
        EXPECT_EQ(em(r, 45, 70), c.preco + "|10");
        EXPECT_EQ(em(r, 45, 105), c.valor + "|10");
        EXPECT_EQ(em(r, 45 + 4 + 6 + 7, 93), c.valor + "|12|b");
    }
}

TEST_F(TalaoTest, AnEnvelopeWithoutRowsPrintsNothing)
{
    linha("L", 1, 1, {}, 0, "7770011");
    EXPECT_TRUE(ImpTalaoEnv("777001"));
    EXPECT_EQ(g.documentos, 0);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// The ticket names its envelope: the number, and the date of its first line
// (the day it was taken in), under the customer.
TEST_F(TalaoTest, TheTicketShowsTheEnvelopesNumberAndDate)
{
    linha("REVELACAO", 1, 1, {}, 0, "777001", "2026-12-14");
    linha("ALBUM", 1, 1, {}, 0, "777001", "2026-12-15");
    EXPECT_TRUE(ImpTalaoEnv("777001"));
    EXPECT_EQ(em(g, 20, 0), "ENVELOPE N.º:  777001|10");
    EXPECT_EQ(em(g, 20, 55), "DATA :  14-12-2026|10");
}

// A description wider than its column (the quantity's, at 60 mm) goes on in
// the lines below it, broken between words, and the lines after it move down.
TEST_F(TalaoTest, ALongDescriptionGoesOnInTheLinesBelowIt)
{
    const QString longa = "REVELACAO DIGITAL 10X15 BRILHO COM MARGEM BRANCA E DATA";
    linha(longa, 2, 1);
    linha("ALBUM", 1, 2);
    EXPECT_TRUE(ImpTalaoEnv("777001"));
    QStringList partes;
    for (int y = 45; y < 60; y += 4) {
        const QString t = em(g, y, 0);
        if (!t.endsWith("|10"))
            break;
        partes << t.chopped(3);
    }
    ASSERT_GE(partes.size(), 2) << partes.join('/').toStdString();
    EXPECT_EQ(partes.takeLast(), "ALBUM");
    EXPECT_EQ(partes.join(' '), longa);
    // every line of it in its column, in the ticket's face: at size 10, 2.12 mm
    // a letter, before 60 mm
    for (const QString& p : partes)
        EXPECT_LT(p.size() * 25.4 * 0.6 * 10 / 72, 60) << p.toStdString();
    EXPECT_EQ(em(g, 45, 60), "2|10");
    EXPECT_EQ(em(g, 45 + 4 * partes.size(), 60), "1|10");
}

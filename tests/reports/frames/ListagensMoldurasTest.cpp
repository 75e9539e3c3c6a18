// The frame order listings' rules as tables of cases: which order counts
// under its mouldings, the four filters of the period listing, the customer
// column, the short date and the page depth on short paper.
#include "reports/frames/ListagensMolduras.h"

#include <gtest/gtest.h>

using namespace RelMolduras;

// An order counts when it exists, is in situation N or A, is not invoiced and is dated no later
// than the limit. The limit day itself counts and the day after does not. An order without a date
// is refused, although an empty text would sort before any limit.
TEST(ListagensMolduras, AnOrderCountsUnderItsMouldingsWhileWaitingUpToTheDate)
{
    struct Caso {
        bool existe;
        const char* situacao;
        bool facturado;
        const char* data;
        bool conta;
    };
    const Caso casos[] = {
        {true, "N", false, "2026-05-10", true},  {true, "A", false, "2026-01-01", true},
        {true, "P", false, "2026-05-01", false}, {true, "F", false, "2026-05-01", false},
        {true, "N", true, "2026-05-01", false},  {true, "A", false, "2026-05-11", false},
        {false, "", false, "", false},           {true, "N", false, "", false},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(pedidoPendente(k.existe, k.situacao, k.facturado, k.data, "2026-05-10"), k.conta)
            << k.situacao << " " << k.data;
}

TEST(ListagensMolduras, TheFourFiltersOfThePeriodListing)
{
    // A new FiltrosMolduras leaves out invoiced orders, so that has to be turned off to let
    // everything pass. The other filters are copies of this one with a single condition added, so
    // a failing case points to one rule.
    FiltrosMolduras todas;
    todas.excluiFacturadas = false;
    FiltrosMolduras soA = todas;
    soA.todasSituacoes = false;
    soA.situacao = "A";
    FiltrosMolduras naoFacturadas;  // the window's opening state
    FiltrosMolduras entrega = todas;
    entrega.soEntregaAte = true;
    entrega.entregaAte = QDate(2026, 6, 30);
    // With the delivery filter on but no limit given, no order passes, not even one that has a
    // delivery date.
    FiltrosMolduras entregaSemData = entrega;
    entregaSemData.entregaAte = QDate();
    FiltrosMolduras encerradas = todas;
    encerradas.soEncerradas = true;
    encerradas.encerradaIni = "2026-03-01";
    encerradas.encerradaFim = "2026-03-31";

    // The closing date decides both fields: left out, it is a null QVariant and the order is not
    // closed; given, the order is closed on that date.
    auto pedido = [](const char* sit, bool fact, const char* entrega = "", const QVariant& enc = {}) {
        PedidoMoldura p;
        p.situacao = sit;
        p.facturado = fact;
        p.dataEntrega = entrega;
        p.encerrada = !enc.isNull();
        p.dataEnc = enc.toString();
        return p;
    };
    struct Caso {
        const char* nome;
        const FiltrosMolduras& f;
        PedidoMoldura p;
        bool passa;
    };
    // Each limit is tried on the day itself and on the day after, since the bounds are included.
    const Caso casos[] = {
        {"any situation", todas, pedido("F", false), true},
        {"A chosen, A", soA, pedido("A", false), true},
        {"A chosen, N", soA, pedido("N", false), false},
        {"invoiced P passes by its code", todas, pedido("P", true), true},
        {"invoiced left out", naoFacturadas, pedido("A", true), false},
        {"not invoiced kept", naoFacturadas, pedido("A", false), true},
        {"due on the limit", entrega, pedido("N", false, "2026-06-30"), true},
        {"due a day after", entrega, pedido("N", false, "2026-07-01"), false},
        {"no delivery date", entrega, pedido("N", false, ""), false},
        {"delivery limit empty", entregaSemData, pedido("N", false, "2026-01-01"), false},
        {"closed on the first bound", encerradas, pedido("P", false, "", "2026-03-01"), true},
        {"closed on the last bound", encerradas, pedido("P", false, "", "2026-03-31"), true},
        {"closed after", encerradas, pedido("P", false, "", "2026-04-01"), false},
        {"not closed", encerradas, pedido("P", false), false},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(passaFiltros(k.f, k.p), k.passa) << k.nome;
}

TEST(ListagensMolduras, CustomerColumnShortDateAndShortPaper)
{
    EXPECT_EQ(clienteComTelefone("ANA", " 219 "), "ANA(219)");
    EXPECT_EQ(clienteComTelefone("ANA", ""), "ANA()");
    const QString longo(50, 'N');
    // The column is cut at 55 characters: 50 of the name, the bracket and the first four digits of
    // the phone.
    EXPECT_EQ(clienteComTelefone(longo, "912345678"), longo + "(9123");
    EXPECT_EQ(dataCurta("2026-03-05"), "05-03-26");
    EXPECT_EQ(dataCurta(""), "");
    EXPECT_EQ(profundidade264(260), 265);  // A4
    EXPECT_EQ(profundidade264(270), 265);  // continuous paper
    // Short paper gives its height less 4, so 130 gives 126 and 135 gives 131, while 260 and 270
    // both give 265.
    EXPECT_EQ(profundidade264(130), 126);  // half A4
    EXPECT_EQ(profundidade264(135), 131);
}

/*
 * Gathers the subsystems' registration functions behind one function, so that the program's entry
 * point needs neither their headers nor their names.
 */
#include "app/Registo.h"

#include "counter/JanelasBalcao.h"
#include "frames/Frames.h"
#include "maintenance/Conversoes.h"
#include "maintenance/JanelasReducao.h"
#include "envelopes/Envelopes.h"
#include "maintenance/Manutencao.h"
#include "movements/Movimentos.h"
#include "partners/Parceiros.h"
#include "planner/Contadores.h"
#include "products/Produtos.h"
#include "report/Report.h"
#include "reports/cash/Cartao.h"
#include "reports/cash/RelatoriosCaixa.h"
#include "reports/frames/RelatoriosMolduras.h"
#include "reports/partners/RelatoriosParceiros.h"
#include "reports/stock/RelatoriosStock.h"
#include "shell/Utilitarios.h"
#include "tables/Tabelas.h"

// main calls this before it constructs Aplicacao. A subsystem that gains windows of its own needs
// its header included above and its call added here; the calls take no arguments and hand nothing
// from one to the next.
void registaJanelasTodas()
{
    registaJanelasUtilitarios();
    registaJanelasReport();
    registaJanelasTabelas();
    registaJanelasParceiros();
    registaJanelasProdutos();
    registaJanelasMovimentos();
    registaJanelasRelParceiros();
    registaJanelasManutencao();
    registaJanelasPlaneador();
    registaJanelasCartao();
    registaJanelasBalcao();
    registaJanelasMolduras();
    registaJanelasConversoes();
    registaJanelasReducao();
    registaJanelasEnvelopes();
    registaJanelasRelStock();
    registaJanelasRelCaixa();
    registaJanelasRelMolduras();
}

#include "app/Registo.h"

#include "maintenance/Manutencao.h"
#include "partners/Parceiros.h"
#include "planner/Contadores.h"
#include "products/Produtos.h"
#include "report/Report.h"
#include "reports/cash/RelatoriosCaixa.h"
#include "reports/partners/RelatoriosParceiros.h"
#include "reports/stock/RelatoriosStock.h"
#include "shell/Utilitarios.h"
#include "tables/Tabelas.h"

void registaJanelasTodas()
{
    registaJanelasUtilitarios();
    registaJanelasReport();
    registaJanelasTabelas();
    registaJanelasParceiros();
    registaJanelasProdutos();
    registaJanelasRelParceiros();
    registaJanelasManutencao();
    registaJanelasPlaneador();
    registaJanelasRelStock();
    registaJanelasRelCaixa();
}

/*
 * Ties menu codes to what opens each window or runs each routine. Registration itself builds no
 * window: the lambdas create one, or call the routine, when their entry is invoked, and the window
 * lambdas hand back a new object.
 */
#include "products/Produtos.h"

#include "common/Janelas.h"
#include "products/FamiliasProdutos.h"
#include "products/ListaFamPro.h"
#include "products/WFam_Produto.h"
#include "products/WKit.h"
#include "products/WProduto.h"
#include "products/WPromocoes.h"

void registaJanelasProdutos()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("f03"), Modo::NaoModal, [] { return new Produtos::WProduto; });
    Janelas::regista(QStringLiteral("t08"), Modo::NaoModal, [] { return new WFam_Produto; });
    Janelas::regista(QStringLiteral("t10"), Modo::NaoModal, [] { return new WKit; });
    // a window of its own beside the main window, not one of its children
    Janelas::registaRotina(QStringLiteral("t15"), [] { WPromocoes::abre(); });
    Janelas::registaRotina(QStringLiteral("L05"), [] { ListaFamPro(); });
}

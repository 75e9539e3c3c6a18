#include "products/Produtos.h"

#include "common/Janelas.h"
#include "products/FamiliasProdutos.h"
#include "products/ListaFamPro.h"
#include "products/WFam_Produto.h"
#include "products/WProduto.h"

void registaJanelasProdutos()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("f03"), Modo::NaoModal, [] { return new Produtos::WProduto; });
    Janelas::regista(QStringLiteral("t08"), Modo::NaoModal, [] { return new WFam_Produto; });
    Janelas::registaRotina(QStringLiteral("L05"), [] { ListaFamPro(); });
}

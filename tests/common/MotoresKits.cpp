// The kit window's product search for the engine table (its header and the
// composite's cannot share a file).
#include "products/Kits.h"

#include <QString>
#include <QVariantList>
#include <utility>

std::pair<QString, QVariantList> pesquisaProdutosKit(const QString& texto)
{
    const Produtos::ConsultaProdutos c = Produtos::consultaProdutosKit(Produtos::FiltroKit::Parte, texto);
    return {c.sql, c.binds};
}

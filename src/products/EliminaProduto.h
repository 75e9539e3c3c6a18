#pragma once
// Deleting a product: refused while a stock, envelope, envelope-kit or frame
// line names it, or while it is a component of another product; a composite
// product goes with its own composition rows after a second question. The
// checks are made again, with the deletions, in one transaction holding the
// write lock, so a line another station stores meanwhile is seen.
#include <QString>

namespace Produtos {

enum class Eliminacao {
    Eliminado,
    Recusado,        // a refusal or a failure, shown
    SemProdutos,     // the file is empty ("Aviso" shown)
    Desistiu,        // the first question declined
    DesistiuComposicao,  // the composition question declined
};

Eliminacao EliminaProduto(const QString& codigo);

}

#pragma once
// The listing of the product families, a member of the table listings.
#include "report/ListaTabelas.h"

#include <QString>
#include <QVariant>

namespace Produtos {

// A number of the family listing: the stored value (0 when empty) with no
// fixed number of decimals ("15.5", "3", "0").
QString numeroListagem(const QVariant& valor);
// A text of the family listing: the stored text, "0" when empty.
QString textoListagem(const QVariant& valor);

// The family listing as a member of the table listings.
Tabelas::DescricaoListagem listagemFamPro();

}

// Asks the order and the destination and lists the product families.
void ListaFamPro();

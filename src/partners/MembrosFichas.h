#pragma once
// The two members of the master-file window, as descriptions: what makes
// the customer file (clientes, menu f01) and the supplier file (fornecedor,
// menu f02) what they are.
#include "janelas/DescricaoFicha.h"

namespace Fichas {
DescricaoFicha descricaoClientes();
DescricaoFicha descricaoFornecedor();
}

#pragma once
// Pieces the kit and promotion windows share: their buttons and read-only
// grids whose selection follows the current row.
#include "common/Controlos.h"
#include "janelas/JanelaTabela.h"

namespace Produtos {

using ::botao;
using ::grelhaLeitura;
using ::mostraLinha;

}

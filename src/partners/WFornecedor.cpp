/*
 * Adds no behaviour: the description passed to JanelaFicha makes the difference.
 */
#include "partners/WFornecedor.h"

WFornecedor::WFornecedor(QWidget* parent) : Fichas::JanelaFicha(Fichas::descricaoFornecedor(), parent) {}

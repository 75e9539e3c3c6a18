/*
 * Adds no behaviour: the description passed to JanelaFicha makes the difference.
 */
#include "partners/WClientes.h"

WClientes::WClientes(QWidget* parent) : Fichas::JanelaFicha(Fichas::descricaoClientes(), parent) {}

#pragma once
// The customer file (menu f01): the table clientes kept through the
// master-file window.
#include "janelas/JanelaFicha.h"
#include "partners/MembrosFichas.h"

class WClientes : public Fichas::JanelaFicha {
    Q_OBJECT
public:
    explicit WClientes(QWidget* parent = nullptr);
};

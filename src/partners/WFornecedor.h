#pragma once
// The supplier file (menu f02): the table fornecedor kept through the
// master-file window.
#include "janelas/JanelaFicha.h"
#include "partners/MembrosFichas.h"

class WFornecedor : public Fichas::JanelaFicha {
    Q_OBJECT
public:
    explicit WFornecedor(QWidget* parent = nullptr);
};

#pragma once
// The members of the reference-table window kept by this folder: warehouses,
// postal codes, the customer and supplier families, VAT rates, situations and
// movement types. Each is its description and nothing more.
#include "janelas/JanelaTabela.h"

namespace Tabelas {
DescricaoTabela descricaoArmazem();
DescricaoTabela descricaoPostais();
DescricaoTabela descricaoFamCliente();
DescricaoTabela descricaoFamFornece();
DescricaoTabela descricaoTabelaIva();
DescricaoTabela descricaoSituacao();
DescricaoTabela descricaoTipoMov();
}

class WArmazem : public Tabelas::JanelaTabela {
    Q_OBJECT
public:
    explicit WArmazem(QWidget* parent = nullptr);
};

class WPostais : public Tabelas::JanelaTabela {
    Q_OBJECT
public:
    explicit WPostais(QWidget* parent = nullptr);
};

class WFam_Cliente : public Tabelas::JanelaTabela {
    Q_OBJECT
public:
    explicit WFam_Cliente(QWidget* parent = nullptr);
};

class WFam_Fornece : public Tabelas::JanelaTabela {
    Q_OBJECT
public:
    explicit WFam_Fornece(QWidget* parent = nullptr);
};

class WTabela_IVA : public Tabelas::JanelaTabela {
    Q_OBJECT
public:
    explicit WTabela_IVA(QWidget* parent = nullptr);
};

class WSituacao : public Tabelas::JanelaTabela {
    Q_OBJECT
public:
    explicit WSituacao(QWidget* parent = nullptr);
};

class WTipo_Mov : public Tabelas::JanelaTabela {
    Q_OBJECT
public:
    explicit WTipo_Mov(QWidget* parent = nullptr);
};

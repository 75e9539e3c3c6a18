#pragma once
// The customer and supplier lists without windows: what tells the two apart,
// the selection the window's fields make, and the one bound query that gives
// the rows of a run in their order.
#include "reports/partners/CodigosRelatorio.h"

#include <QString>
#include <QVariantList>

namespace RelParceiros {

enum class Parceiro { Cliente, Fornecedor };

struct DescricaoLista {
    QString tabela;
    QString titulo;        // the listing's title, between the arrows of the header
    QString vazia;         // the notice of an empty partner table
    TipoCodigo codigo;     // the partner code kind
    TipoCodigo familia;    // the family code kind
};
const DescricaoLista& descricaoLista(Parceiro p);

// The selection as the window's fields hold it. A criterion whose select-all
// box is checked selects everything, whatever its field holds.
struct SelecaoLista {
    bool todosCodigos = true;
    QString codigoIni, codigoFim;
    bool todasFamilias = true;
    QString familia;
    bool todosPostais = true;
    QString codPostal;
    bool todasSituacoes = true;
    QString situacao;
    bool porNome = false;  // by name (in the order of names, code breaking ties); else by code
};

struct ConsultaLista {
    QString sql;  // fields codigo, nome, Telefone_1
    QVariantList binds;
};
// The partners the selection keeps, in its order:
// - family: equal to the field as stored, or none;
// - codes: the trimmed code from the trimmed first code to the trimmed last
//   one, both included (an empty first code sets no lower bound; an empty
//   last code keeps nobody);
// - situation: equal, both trimmed, or none;
// - postal code: present and equal, both trimmed.
ConsultaLista consultaLista(Parceiro p, const SelecaoLista& s);

// True when the partner table holds no row. Throws Erro.
bool tabelaVazia(Parceiro p);

}

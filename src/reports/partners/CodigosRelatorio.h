#pragma once
// What the partner report windows share without windows: the kinds of code
// they validate (table, fill, description, the message of a miss), the
// lookups they offer for them, and the depth at which their listings break
// the page.
#include <QList>
#include <QString>
#include <QStringList>

namespace RelParceiros {

enum class TipoCodigo {
    Cliente, Fornecedor, FamiliaCliente, FamiliaFornecedor, CodigoPostal, Situacao,
    // the kinds of the stock, cash and frame listings
    Produto, FamiliaProduto, Armazem, TipoMovimento,
};

struct DescricaoCodigo {
    QString tabela;
    QString campoCodigo;
    QString campoDescricao;
    int largura = 0;      // > 0: filled on the left with "0" to this width when the field is left
    QString mensagem;     // the notice of a code not in the table
    // The lookup: title, the two columns' fields, headings and widths.
    QString tituloPesquisa;
    QStringList camposPesquisa;
    QStringList titulosPesquisa;
    QList<int> largurasPesquisa;
    bool maiusculas = false;  // the text is turned to capitals before it is sought (movement types)
};

const DescricaoCodigo& descricaoCodigo(TipoCodigo tipo);

// The code as it is sought: trimmed and filled with "0" for the padded kinds,
// in capitals for the movement types, as typed for the others.
QString normalizaCodigo(TipoCodigo tipo, const QString& texto);

struct Encontrado {
    bool existe = false;
    QString descricao;  // empty when the row's description is empty or missing
};
// Seeks `codigo` (already normalised) in the kind's table. Throws Erro.
Encontrado procuraCodigo(TipoCodigo tipo, const QString& codigo);

// The y from which a body line of a partner listing goes to a new page, for a
// paper whose page depth is `limitePagina`: a line starts no further down than
// 264 mm, nor, on a paper shorter than A4 (a depth below 260), below its depth.
int profundidadePagina(int limitePagina);
// The same for a listing whose lines start no further down than `ultimaLinha`
// on a full page: on a shorter paper, no further down than its depth.
int profundidadePagina(int limitePagina, int ultimaLinha);

// Positions of every partner listing with the standard header.
inline constexpr int PrimeiraLinha = 50;
inline constexpr int PassoLinha = 4;

}

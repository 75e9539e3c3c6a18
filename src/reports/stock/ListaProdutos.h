#pragma once
// The product list without windows: the price kinds it offers, the selection
// its window's fields make and the one bound query that gives its rows.
#include <QList>
#include <QString>
#include <QVariantList>

namespace RelStock {

// A price the third column shows: the key of its option, the option's text,
// the product field and the column's heading.
struct TipoPreco {
    QString chave;
    QString texto;
    QString campo;
    QString titulo;
};
const QList<TipoPreco>& tiposPreco();
// The option list of the price kinds ("1:Preco Venda 1;2:...;").
QString listaTiposPreco();
// The kind of `chave`; the first kind for an unknown key.
const TipoPreco& tipoPreco(const QString& chave);

// The selection as the window's fields hold it: a criterion whose Todos box is
// ticked selects everything, whatever its field holds.
struct SelecaoProdutos {
    bool todosProdutos = true;
    QString proIni, proFim;
    bool todasFamilias = true;
    QString familia;
    bool todasSituacoes = true;
    QString situacao;
    bool todosFornecedores = true;
    QString fornecedor;
    bool porNome = false;
    QString tipoPreco = QStringLiteral("1");
};

struct Consulta {
    QString sql;
    QVariantList binds;
};
// Fields codigo, nome and preco (a missing price stays missing), in code
// order, or by name in the alphabet's order (code breaking ties):
// - family and supplier: equal to the field as stored (a missing one as
//   empty text);
// - codes: the trimmed code from the trimmed first code through the trimmed
//   last one, compared as texts (a blank first code sets no lower bound, a
//   blank last code keeps nothing);
// - situation: equal, both trimmed.
Consulta consultaProdutos(const SelecaoProdutos& s);

// True when the product file holds no row. Throws Erro.
bool semProdutos();

}

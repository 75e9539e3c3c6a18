#pragma once
// Kits sold inside photo envelopes (tables kit and kitlin): the kits as the
// edit cycle's record source, the lines of a kit, adding and removing a line,
// and the product lists a kit is composed from.
#include "janelas/TabelaReferencia.h"
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace Produtos {

// Width of a kit code; a typed code is filled with zeros to it.
constexpr int LarguraKit = 3;

// The kits in stored order, the code filled with zeros to its width.
Tabelas::DescricaoTabela descricaoKits();

// The kits as the edit cycle's record source: the rows read into memory, no
// code proposed. A kit that has lines is not deleted (Erro, nothing written),
// whoever added them.
class FonteKits : public Tabelas::TabelaReferencia {
public:
    FonteKits() : TabelaReferencia(descricaoKits()) {}
    void eliminaActual() override;
};

// One line of a kit: a frozen copy of the product's name, sale price and cost.
struct LinhaKit {
    QString produto;
    QString pdescricao;
    double quant = 0;
    Currency pmc;
    Currency preco;
};

// The lines of a kit in the order they were added. Throws Erro.
QList<LinhaKit> linhasKit(const QString& kit);
// Whether the kit has at least one line. Throws Erro.
bool kitTemLinhas(const QString& kit);

enum class InsercaoKit {
    Inserida,
    Repetida,  // the product is already in the kit: nothing stored
    SemChave,  // no kit or no product: nothing stored
};
// Adds the product to the kit, in one transaction, unless it is there
// already. Throws Erro.
InsercaoKit insereLinhaKit(const QString& kit, const LinhaKit& linha);
// Removes the product from the kit; answers whether a line went. Throws Erro.
bool retiraLinhaKit(const QString& kit, const QString& produto);

// The product lists of the composition page.
enum class FiltroKit {
    Iniciais,  // products that are not composite, by name
    Inicio,    // names beginning with the text ("P.Inicio")
    Parte,     // names containing the text ("P. Q.Parte")
    Todos,     // every product, by name
};
struct ConsultaProdutos {
    QString sql;  // a SELECT without ORDER BY, its "?" bound to binds
    QVariantList binds;
    QString ordem;  // "order by ..." or empty
};
// The typed text is bound and matched literally ("%", "_" and apostrophes
// stand for themselves), without regard to letter case.
ConsultaProdutos consultaProdutosKit(FiltroKit filtro, const QString& texto = {});

}

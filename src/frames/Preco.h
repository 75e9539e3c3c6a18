#pragma once
// The price of a frame order from its measures: the closing (each line's
// quantity, the sale and cost totals, the stock outputs) and the budget, all
// in exact decimals; and the two postings that store them.
#include "frames/Molduras.h"

#include <QList>

namespace Molduras {

// A line as it is priced.
struct LinhaPreco {
    qint64 record = 0;
    QString produto;
    Currency pvenda;
    Currency pcusto;
    QString tipocalc;
    bool tipodiv = false;          // a configuration line
    double quant = 0;              // as stored
    QList<Componente> componentes;  // a configuration line's products as they are now
};

struct PedidoPreco {
    bool orcamento = false;  // a budget, else a closing
    Currency comprimento, largura, perimetro;
    bool prazo = false;
    Currency agravapmold, agravaprazo, agravaorca;
    QList<LinhaPreco> linhas;
};

struct Preco {
    QList<double> quantidades;  // each line's quantity after a closing
    Currency total;
    Currency totalcusto;
    Currency valorca;
};

// The one pricing of the workshop, without the database: area r4(L x W); a
// line's amount by kind ("A" r4(price x area), "C" r4(price x perimeter), "U"
// the price, others nothing); a configuration line at closing summed from its
// products; `total` surcharged by the deadline and rounded to two places only
// with `prazo`; the budget through the deadline (kept to four places) and
// budget factors, then to two places.
Preco PrecoMoldura(const PedidoPreco& p);

// Closes order `numero` at these measures in one transaction: History "Mold." +
// number / "Encerr"; an order closed before first gives back the outputs of
// its stored quantities; the line quantities and their stock outputs; the
// order "P" with its totals, measures, today, the clerk and the moment.
// Throws Erro (nothing stored; an order gone is Erro 3167).
Preco FechaMoldura(qint64 numero, Currency comprimento, Currency largura, Currency perimetro, bool prazo);
// Stores the budget of order `numero` in one transaction (History too); no
// quantity, stock or situation changes. Throws Erro.
Preco OrcamentaMoldura(qint64 numero, Currency comprimento, Currency largura, Currency perimetro, bool prazo);

}

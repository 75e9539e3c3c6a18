#pragma once
// The supplier settlement listing: the screen-or-printer question, then one
// line per supplier of the connection's `transaf` (code, name, cost rounded
// to cents), pages of 53 lines under its header in size 10 (fewer on a short
// paper), and the total of the printed costs. A database failure while
// printing ends it with its notice and no document.
namespace RelParceiros {

void ImpTransaF();

// The settlement by supplier and product (consultaPagForDis): the question,
// then a line a row in size 8 under the header (size 10 on page 1, the body's
// size after), 53 lines a page (fewer on a short paper).
void ImpPagForDis();

}

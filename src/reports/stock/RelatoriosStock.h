#pragma once
// The menu items of the stock and sales listings: the product list (d0301),
// the inventory map (d0302), the stock trial balance (d0303), the stock
// movements journal (d0304), the sales listing by movement (d0305), the
// supplier order proposal (d0306), the sales journal by period (d0307), the
// products missing from the shop (d0308), the day's sold quantities (d05) and
// the VAT map (d08); and the products to order the frame menu shows (WProdEnc).
void registaJanelasRelStock();

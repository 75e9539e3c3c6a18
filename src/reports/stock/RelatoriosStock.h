#pragma once
// The menu items of the stock and sales listings: the product list (d0301),
// the inventory map (d0302), the stock trial balance (d0303), the sales
// listing by movement (d0305) and the products missing from the shop (d0308).
void registaJanelasRelStock();

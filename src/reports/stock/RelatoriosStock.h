#pragma once
// The menu items of the stock and sales listings: the product list (d0301).
void registaJanelasRelStock();

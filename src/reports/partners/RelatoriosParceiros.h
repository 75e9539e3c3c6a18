#pragma once
// The menu items of the customer and supplier reports: the customer list
// (d0105), the supplier list (d0201), the movement journals (d0102, d0204)
// and the supplier settlement (d0205).
void registaJanelasRelParceiros();

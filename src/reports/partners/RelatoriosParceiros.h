#pragma once
// The menu items of the customer and supplier reports: the customer list
// (d0105) and the supplier list (d0201).
void registaJanelasRelParceiros();

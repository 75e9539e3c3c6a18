#pragma once
// The menu items of the customer and supplier reports: the customer list
// (d0105), the supplier list (d0201), the movement journals (d0102, d0204),
// the supplier settlement (d0205), the account statements (d0101, d0202) and
// the trial balances (d0103, d0203).
void registaJanelasRelParceiros();

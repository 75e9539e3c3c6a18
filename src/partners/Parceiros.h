#pragma once
// The menu items of the customer and supplier files kept in this folder:
// the customer file (f01) and the supplier file (f02).
void registaJanelasParceiros();

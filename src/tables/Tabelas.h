#pragma once
// The menu items of the reference tables kept in this folder: the windows of
// VAT rates (t01), warehouses (t02), postal codes (t03), movement types (t04),
// situations (t05), customer and supplier families (t06, t07), the editors of
// the ready-made texts (t11, t13) and the listings of "&List.Tabelas" (L01 to
// L04, L06 to L08).
void registaJanelasTabelas();

#pragma once
// The menu items of the product file kept in this folder: the product window
// (f03), the product families window (t08), the kits window (t10), the card
// promotions window (t15) and the family listing of "&List.Tabelas" (L05).
void registaJanelasProdutos();

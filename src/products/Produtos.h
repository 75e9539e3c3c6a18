#pragma once
// The menu items of the product file kept in this folder: the product
// families window (t08) and the family listing of "&List.Tabelas" (L05).
void registaJanelasProdutos();

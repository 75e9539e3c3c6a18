#pragma once
// A grid over a list read by key goes where the clerk's keys and the scroll
// bar say: Ctrl+End to the list's last row in one move (read from its end),
// Ctrl+Home to its first, the scroll bar dragged to its bottom to the end,
// scrolling up from the rows read from the end reads the rows before them;
// and whenever the rows are read again (a search, "Ver Todos", another
// order) the grid opens on its first row, the scroll bar at the top.
class QAbstractItemView;
class ListaPaginada;

// `lista` is the model `vista` shows (or the model under it); both outlive
// nothing of each other: the link ends with the grid.
void ligaListaPaginada(QAbstractItemView* vista, ListaPaginada* lista);

// A grid that picks whole rows (a lookup, a search's list): its current cell
// stays in the first column, so that no key (End, Home, the arrows) moves it
// along a row and scrolls its first columns, a code's first places, out of
// view; its bar still shows the columns to the right.
void linhasSoNaPrimeiraColuna(QAbstractItemView* vista);

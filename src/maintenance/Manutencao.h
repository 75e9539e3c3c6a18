#pragma once
// What the data maintenance utilities register with the main window.

// "WCheck": the stock-adjustment wait window that the main window's flag-file
// timer shows modally.
// "u07": the composite cost check (WVePmcComp). "u08": the zeroing of
// negative stock (WUtilSTK). "AcertosPmc": the cost repair window, which the
// general configuration's hidden button opens. "Acerto", "AcertoII",
// "AcertoIII": the sale-line cost repairs of its three other hidden buttons.
void registaJanelasManutencao();

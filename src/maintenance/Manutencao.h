#pragma once
// What the data maintenance utilities register with the main window.

// "WCheck": the stock-adjustment wait window that the main window's flag-file
// timer shows modally. "u08": the zeroing of negative stock (WUtilSTK).
void registaJanelasManutencao();

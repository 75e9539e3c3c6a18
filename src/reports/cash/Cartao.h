#pragma once
// What the loyalty-card windows register with the main window.

// "movcarthist": the card-period window (WMovCartao1).
void registaJanelasCartao();

#pragma once
// What the loyalty-card windows register with the main window.

// "d0106": the card movement diary (WMovCartao); "movcarthist": the
// card-period window (WMovCartao1).
void registaJanelasCartao();

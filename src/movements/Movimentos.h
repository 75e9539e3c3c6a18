#pragma once
// Registers the direct-movement windows with the menu, and the transfer
// prompt with the stock proposal.
void registaJanelasMovimentos();

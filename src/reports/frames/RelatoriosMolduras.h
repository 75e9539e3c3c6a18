#pragma once
// The menu items of the frame listings and the order proposal.
void registaJanelasRelMolduras();

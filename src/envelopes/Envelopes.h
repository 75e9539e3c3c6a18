#pragma once
// The photo envelopes' menu items: the series, their reorganisation, the
// number grid, and the envelope window the grid opens.
void registaJanelasEnvelopes();

#pragma once
// The menu items of the cash listings: the discount diary (mnuImpdescot, also
// the double click on the main window's background).
void registaJanelasRelCaixa();

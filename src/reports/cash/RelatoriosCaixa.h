#pragma once
// The menu items of the cash listings: the cash book (d04) and the discount
// diary (mnuImpdescot, also the double click on the main window's background).
void registaJanelasRelCaixa();

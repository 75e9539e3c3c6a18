#pragma once
// Registers the direct-movement windows with the menu.
void registaJanelasMovimentos();

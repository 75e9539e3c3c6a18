#pragma once
// Registers the frame workshop's windows with the menu.
void registaJanelasMolduras();

#pragma once
// The counter's windows in the menu registry.
void registaJanelasBalcao();

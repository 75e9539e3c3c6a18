#pragma once
// Registers the planner's windows with the menu.
void registaJanelasPlaneador();

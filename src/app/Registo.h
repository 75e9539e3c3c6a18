#pragma once
// What each subsystem puts on the main window's menu, registered in one call.
void registaJanelasTodas();

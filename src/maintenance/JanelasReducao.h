#pragma once
// What the movement reduction registers with the main window.

// "mnuUtilReduz" (frmReducaoMov, modeless).
void registaJanelasReducao();

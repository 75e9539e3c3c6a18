#pragma once
// What the VAT change and the euro conversion register with the main window.

// "mnuAltIva" (frmAltIva) and "mnuConvEuros" (frmConverteEuro, its item disabled).
void registaJanelasConversoes();

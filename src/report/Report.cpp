/*
 * Registers a factory that builds the modal print options window on request.
 */
#include "report/Report.h"

#include "common/Janelas.h"
#include "report/WImpDlg.h"

void registaJanelasReport()
{
    Janelas::regista(QStringLiteral("u03"), Janelas::Modo::Modal, [] { return new WImpDlg; });
}

#pragma once
// The workshop's small dialogs: a fixed border with a caption and no
// minimise, maximise or close box, so each closes only through its buttons.
#include "common/Larguras.h"

#include <QDialog>

namespace Molduras {

inline void dialogoFixo(QDialog* d, const QString& nome, const QString& titulo)
{
    d->setObjectName(nome);
    d->setWindowTitle(titulo);
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    tituloInteiro(d);
}

}

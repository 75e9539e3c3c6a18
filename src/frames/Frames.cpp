#include "frames/Frames.h"

#include "common/Janelas.h"
#include "frames/WConfigMold.h"

void registaJanelasMolduras()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("t12"), Modo::NaoModal, [] { return new Molduras::WConfigMold; });
    Janelas::regista(QStringLiteral("t14"), Modo::NaoModal, [] { return new Molduras::WTabProMold; });
}

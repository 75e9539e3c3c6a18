#include "maintenance/Manutencao.h"

#include "common/Janelas.h"
#include "maintenance/AcertosPmc.h"
#include "maintenance/AcertosVendas.h"
#include "maintenance/JanelaProgresso.h"
#include "maintenance/WCheck.h"
#include "maintenance/WVePmcComp.h"
#include "maintenance/WUtilSTK.h"

void registaJanelasManutencao()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("WCheck"), Modo::Modal, [] { return new WCheck; });
    Janelas::regista(QStringLiteral("u07"), Modo::NaoModal, [] { return new WVePmcComp; });
    // the cost repairs: a window of its own, outside the main window
    Janelas::registaRotina(QStringLiteral("AcertosPmc"), [] { AcertosPmc::abre(); });
    // the one-off sale-line repairs that the same configuration's hidden buttons run
    using AcertosCustos::Progresso;
    Janelas::registaRotina(QStringLiteral("Acerto"), [] {
        CorreComProgresso(QStringLiteral("Acerto"), [](const AvisoCusto&, const Progresso& p) { AcertosVendas::Acerto(p); });
    });
    Janelas::registaRotina(QStringLiteral("AcertoII"), [] {
        CorreComProgresso(QStringLiteral("Acerto II"), [](const AvisoCusto&, const Progresso& p) { AcertosVendas::AcertoII(p); });
    });
    Janelas::registaRotina(QStringLiteral("AcertoIII"), [] {
        CorreComProgresso(QStringLiteral("Acerto III"), [](const AvisoCusto&, const Progresso& p) { AcertosVendas::AcertoIII(p); });
    });
    // The opening reports its own failure (the menu item ignores it).
    Janelas::regista(QStringLiteral("u08"), Modo::NaoModal, []() -> QWidget* { return WUtilSTK::abre(); });
}

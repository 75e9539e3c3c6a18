/*
 * Registers the reference-table windows and the table listings under short menu codes, so that a
 * code is enough to open one. A window entry is a factory that creates a new window without a
 * parent, registered as non-modal; a listing entry is a routine that runs one report function.
 * Nothing is created or listed during registration, as the calls only hand over the lambdas.
 * registaJanelasTabelas therefore has to run before one of these codes is asked for.
 */
#include "tables/Tabelas.h"

#include "common/Janelas.h"
#include "report/ListaTabelas.h"
#include "tables/MembrosTabelas.h"
#include "tables/WConfigura.h"
#include "tables/WObs.h"

void registaJanelasTabelas()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("t01"), Modo::NaoModal, [] { return new WTabela_IVA; });
    Janelas::regista(QStringLiteral("t02"), Modo::NaoModal, [] { return new WArmazem; });
    Janelas::regista(QStringLiteral("t03"), Modo::NaoModal, [] { return new WPostais; });
    Janelas::regista(QStringLiteral("t04"), Modo::NaoModal, [] { return new WTipo_Mov; });
    Janelas::regista(QStringLiteral("t05"), Modo::NaoModal, [] { return new WSituacao; });
    Janelas::regista(QStringLiteral("t06"), Modo::NaoModal, [] { return new WFam_Cliente; });
    Janelas::regista(QStringLiteral("t07"), Modo::NaoModal, [] { return new WFam_Fornece; });
    Janelas::regista(QStringLiteral("t11"), Modo::NaoModal, [] { return new WObs; });
    Janelas::regista(QStringLiteral("t13"), Modo::NaoModal, [] { return new WObsMold; });
    Janelas::regista(QStringLiteral("u04"), Modo::NaoModal, [] { return new WConfigura; });
    Janelas::registaRotina(QStringLiteral("L01"), [] { ListaArmazens(); });
    Janelas::registaRotina(QStringLiteral("L02"), [] { ListaPostais(); });
    Janelas::registaRotina(QStringLiteral("L03"), [] { ListaFamCli(); });
    Janelas::registaRotina(QStringLiteral("L04"), [] { ListaFamFor(); });
    Janelas::registaRotina(QStringLiteral("L06"), [] { ListaSituacoes(); });
    Janelas::registaRotina(QStringLiteral("L07"), [] { ListaTipoMov(); });
    Janelas::registaRotina(QStringLiteral("L08"), [] { ListaTabIva(); });
}

#pragma once
// The whole program started for a window test: every window registered, the
// maintenance account logged in, the windows opened from their menu items.
#include "app/Registo.h"
#include "shell/AWMain.h"
#include "support/Programa.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

// What each item opens: the window's name, or "" for a routine (a listing).
struct Item {
    const char* codigo;
    const char* janela;
};
inline const Item Itens[] = {
    {"t01", "WTabela_IVA"},   {"t02", "WArmazem"},      {"t03", "WPostais"},     {"t04", "WTipo_Mov"},
    {"t05", "WSituacao"},     {"t06", "WFam_Cliente"},  {"t07", "WFam_Fornece"}, {"t08", "WFam_Produto"},
    {"t09", "WUtilizadores"}, {"t11", "WObs"},          {"t13", "WObsMold"},     {"u01", "WHistory"},
    {"u03", "WImpDlg"},       {"u04", "WConfigura"},    {"f01", "WClientes"},    {"f02", "WFornecedor"},
    {"f03", "WProduto"},      {"d0105", "WLisCli"},     {"d0201", "WLisFor"},    {"t10", "WKit"},
    {"t15", "WPromocoes"},    {"mnuConfHorarios", "frmConfiguraContadores"},
    {"t12", "WConfigMold"},   {"t14", "WTabProMold"},   {"m09", "WMoldMenu"},
    {"M01", "WMovcli"},       {"M02", "WMovFor"},       {"M03", "WMovPro"},
    {"mnuTelef", "frmTelefMold"}, {"mnuTelefMold", "frmConfiguraTelefMold"},
    {"mnuverstkmold", "frmVerificaStockMolduras"},
    {"bd2", "Wnotas"},        {"info", "WAcerca"},
    {"movcarthist", "WMovCartao1"}, {"d0106", "WMovCartao"},
    {"M06", "WBalcData"},     {"m10", "WEliVendas"},
    {"mnuAltIva", "frmAltIva"},
    {"u05", "WSeries"},       {"orgenv", "WOrgEnv"},    {"m08", "WGrelhaEnv"},
    {"u07", "WVePmcComp"},    {"u08", "WUtilSTK"},
    {"mnuImpMovEnvelopes", "frmImpMovEnvelopes"},
    {"d0301", "WLisPro"},     {"d0302", "WMapaInv"},    {"d0308", "WLisZero"},
    {"d0102", "WDiaCli"},     {"d0204", "WDiaFor"},     {"d0205", "WLisPagFor"},
    {"d0101", "WExtCli"},
    {"d0202", "WExtFor"},
    {"d0103", "WBalCli"},
    {"d0203", "WBalFor"},
    {"d0104", "WLisAntSald"},
    {"mnuImpdescot", "frmImpDescontos"}, {"d04", "WDiaCaixa"},
    {"mnuImpEncMold", "WLisEncBag"}, {"d0401", "WLisMold"}, {"d0402", "WLisProMold"}, {"d0403", "WLisBag"},
    {"d0305", "WLisDivStk"},
    {"d05", "WLisVendProd"},
    {"d0307", "WLisVendMes"}, {"d08", "WMapaIva"},
    {"d0303", "WBalPro"},
    {"d0304", "WDiaStk"},
    {"d0306", "WMapaEnc"},
    {"d0701", "WLisEnv"},
    {"L01", ""}, {"L02", ""}, {"L03", ""}, {"L04", ""}, {"L05", ""}, {"L06", ""}, {"L07", ""}, {"L08", ""},
};

// The window of its own, named `nome`, that a routine shows beside the main
// window, once it is up.
inline QWidget* propriaDe(const char* nome)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

// Chooses the menu item `codigo`; the child window then active.
inline QMdiSubWindow* abreItem(AWMain* m, const char* codigo)
{
    m->item(QString::fromLatin1(codigo))->trigger();
    EXPECT_TRUE(janelaAssente(m)) << codigo << ": no child window active with the focus in it";
    return m->mdi()->activeSubWindow();
}


#pragma once
// The whole program started for a window test: every window registered, the
// maintenance account logged in, the windows opened from their menu items.
#include "app/Registo.h"
#include "common/Janelas.h"
#include "shell/AWMain.h"
#include "support/Programa.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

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

// Chooses the item `i`, which opens a child window (`modo` NaoModal) or runs
// a routine that opens a window of its own: that window, once it is up.
inline QPointer<QWidget> abreJanelaDoItem(AWMain* m, const Item& i, Janelas::Modo modo)
{
    if (modo == Janelas::Modo::NaoModal) {
        QMdiSubWindow* s = abreItem(m, i.codigo);
        return s ? s->widget() : nullptr;
    }
    QPointer<QWidget> w;
    m->item(QString::fromLatin1(i.codigo))->trigger();
    const auto aberta = [&] {
        for (QMdiSubWindow* f : m->mdi()->subWindowList())
            if (f->widget() && f->widget()->objectName() == QLatin1String(i.janela))
                w = f->widget();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String(i.janela) && t->isVisible())
                w = t;
        return !w.isNull();
    };
    EXPECT_EVENTUALLY(aberta());
    return w;
}

// `pagina` on the window `w` as it shows, then on each page of its tabs in
// turn; then, where it has "Novo" and it is enabled from the record's first
// page, on a new record, page by page again. Each change of page and the
// click on "Novo" run inside `fechando`, which sees to what they may open.
inline void emCadaPagina(const QPointer<QWidget>& w, const std::function<void(const std::function<void()>&)>& fechando,
                         const std::function<void()>& pagina)
{
    const auto paginas = [&] {
        pagina();
        for (QTabWidget* t : w ? w->findChildren<QTabWidget*>() : QList<QTabWidget*>{})
            for (int k = 0; k < t->count() && w; ++k) {
                if (!t->isTabEnabled(k))
                    continue;
                fechando([&] {
                    t->setCurrentIndex(k);
                    QCoreApplication::processEvents();
                });
                pagina();
            }
    };
    paginas();
    if (!w)
        return;
    fechando([&] {
        for (QTabWidget* t : w->findChildren<QTabWidget*>())
            t->setCurrentIndex(0);
        QCoreApplication::processEvents();
    });
    auto* novo = w ? w->findChild<QPushButton*>(QStringLiteral("Novo")) : nullptr;
    if (!novo || !novo->isEnabled())
        return;
    fechando([&] {
        novo->click();
        QCoreApplication::processEvents();
    });
    paginas();
}

// Each window of the menu but the modal ones, opened from its item: `f` runs
// on it, then it is closed as the clerk closes it, inside `fechando` (which
// sees to what its closing may ask).
inline void emCadaJanelaDoMenu(AWMain* m, const std::function<void(const std::function<void()>&)>& fechando,
                               const std::function<void(const Item&, const QPointer<QWidget>&)>& f)
{
    for (const Item& i : Itens) {
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(i.codigo));
        if (!*i.janela || !e || e->modo == Janelas::Modo::Modal)
            continue;
        SCOPED_TRACE(i.codigo);
        const QPointer<QWidget> w = abreJanelaDoItem(m, i, e->modo);
        if (!w)
            continue;
        f(i, w);
        if (!w)
            continue;
        auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        const QPointer<QWidget> janela = s ? static_cast<QWidget*>(s) : w.data();
        fechando([&] {
            janela->close();
            EXPECT_EVENTUALLY(!janela || !janela->isVisible());
        });
    }
}

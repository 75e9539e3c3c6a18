#pragma once
// What the frame listing window tests share: the report-window fixture with
// the frame listings registered too, the clock held and the order proposal's
// kept inputs removed; a lookup cancelled.
#include "janelas/WPesqTabelas.h"
#include "platform/Relogio.h"
#include "platform/Settings.h"
#include "reports/frames/RelatoriosMolduras.h"
#include "reports/partners/JanelaRelatorioTeste.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using RelatorioTeste::lido;

// The lookup that `botao` opens is cancelled; its title.
inline QString cancelaPesquisa(QAbstractButton* botao, AWMain* m)
{
    QString titulo;
    quando<WPesqTabelas>([&titulo](WPesqTabelas* p) {
        titulo = p->windowTitle();
        p->Cancelar->click();
    });
    Escriturario::clica(botao);
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    return titulo;
}

template <class Janela>
class JanelaMoldurasTest : public RelatorioTeste::JanelaRelatorioTest<Janela> {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2026, 5, 10), QTime(9, 30)));
        for (const char* k : {"edatDataCompraIni", "edatDataCompraFim", "Tipo", "evalPercCompras", "evalMetros"})
            DeleteSetting(QLatin1String(AppNomeDefinicoes), "WLisEncBag", QLatin1String(k));
        registaJanelasRelMolduras();
        RelatorioTeste::JanelaRelatorioTest<Janela>::SetUp();
    }
    void TearDown() override
    {
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db().setFailureHook({});
        RelatorioTeste::JanelaRelatorioTest<Janela>::TearDown();
        Relogio::define({});
    }
};

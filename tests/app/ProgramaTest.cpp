// The whole program as a clerk meets it on a new shop's fresh database: every
// item of the menu that has its window opens it, without a notice.
#include "app/Registo.h"
#include "common/Alert.h"
#include "common/Janelas.h"
#include "report/WEcran.h"
#include "shell/AWMain.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// What each item opens: the window's name, or "" for a routine (a listing).
struct Item {
    const char* codigo;
    const char* janela;
};
const Item Itens[] = {
    {"t01", "WTabela_IVA"},   {"t02", "WArmazem"},      {"t03", "WPostais"},     {"t04", "WTipo_Mov"},
    {"t05", "WSituacao"},     {"t06", "WFam_Cliente"},  {"t07", "WFam_Fornece"}, {"t08", "WFam_Produto"},
    {"t09", "WUtilizadores"}, {"t11", "WObs"},          {"t13", "WObsMold"},     {"u01", "WHistory"},
    {"u03", "WImpDlg"},       {"u04", "WConfigura"},    {"f01", "WClientes"},    {"f02", "WFornecedor"},
    {"bd2", "Wnotas"},        {"info", "WAcerca"},
    {"L01", ""}, {"L02", ""}, {"L03", ""}, {"L04", ""}, {"L05", ""}, {"L06", ""}, {"L07", ""}, {"L08", ""},
};
// Items with tests of their own that need more than opening: the lock screen
// waits for a password, the repair closes the database.
const QStringList ComTestesProprios = {"bd1", "u02"};

}

TEST(Programa, EveryMenuItemWithAWindowOpensItOnAFreshDatabase)
{
    registaJanelasTodas();
    Programa p;
    ASSERT_TRUE(p.app->mostraLogin());
    ASSERT_TRUE(p.login("", "qualquercoisa"));
    AWMain* m = p.app->principal();

    // every registered item of the menu is listed here, so that none goes untried
    QStringList listados;
    for (const Item& i : Itens)
        listados << QString::fromLatin1(i.codigo);
    for (const QString& codigo : Janelas::codigos()) {
        if (m->item(codigo) && !ComTestesProprios.contains(codigo)) {
            EXPECT_TRUE(listados.contains(codigo)) << codigo.toStdString() << " opens something not tried here";
        }
    }

    for (const Item& i : Itens) {
        SCOPED_TRACE(i.codigo);
        QAction* a = m->item(QString::fromLatin1(i.codigo));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled());
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(i.codigo));
        ASSERT_TRUE(e);
        p.rec.clear();
        if (e->modo == Janelas::Modo::Rotina) {
            // the listing on the screen: either its preview or the notice that
            // the table is empty, never an error
            Alert::respostasDeTeste({1, 1});
            a->trigger();
            for (const MsgRecorder::Msg& msg : p.rec.msgs)
                EXPECT_NE(msg.icone, Icone::Erro) << msg.texto.toStdString();
            QPointer<WEcran> ecran = WEcran::aberta();
            if (ecran) {
                ecran->close();
                ASSERT_EVENTUALLY(!ecran);
            }
        } else if (e->modo == Janelas::Modo::Modal) {
            QString aberta;
            QTimer fecha;
            QObject::connect(&fecha, &QTimer::timeout, [&] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    aberta = w->objectName();
                    // some dialogs have only their own way out; done() ends any
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->done(QDialog::Rejected);
                    else
                        w->close();
                }
            });
            fecha.start(10);
            a->trigger();
            fecha.stop();
            EXPECT_EQ(aberta, QString::fromLatin1(i.janela));
            EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
        } else {
            a->trigger();
            QMdiSubWindow* s = m->mdi()->activeSubWindow();
            ASSERT_TRUE(s && s->widget());
            EXPECT_EQ(s->widget()->objectName(), QString::fromLatin1(i.janela));
            EXPECT_TRUE(s->isVisible());
            EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
            QPointer<QMdiSubWindow> fecha = s;
            s->close();
            ASSERT_EVENTUALLY(!fecha);
        }
    }
    EXPECT_TRUE(m->mdi()->subWindowList().isEmpty());
    Alert::limpaTeste();
}

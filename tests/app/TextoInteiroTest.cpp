// Every window opened from the menu shows its texts whole at the fonts the
// program runs with: labels, buttons, boxes, column headers, the cells shown
// and captions. Fonts differ from one desktop to another: the windows are
// tried at the default font and at a larger one.
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/TextoInteiro.h"
#include "LojaCheia.h"
#include "ProgramaInteiro.h"

#include "common/Alert.h"
#include "common/Historico.h"
#include "common/WAlert.h"
#include "common/WPassMov.h"
#include "frames/WLinhas.h"
#include "movements/WTransfere.h"
#include "shell/WLogin.h"
#include "common/Janelas.h"
#include "janelas/JanelaFicha.h"
#include "shell/frmLogin.h"
#include "maintenance/WUtilSTK.h"
#include "maintenance/WVePmcComp.h"
#include "reports/stock/WMapaEnc.h"
#include "tables/WConfigura.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <QTabWidget>
#include <QTableView>

namespace {

// The texts cut on every page of the window's tab widgets.
QStringList cadaPagina(QWidget* janela)
{
    QStringList cortados;
    Escriturario::emCadaPagina(janela, [&] { cortados << textosCortados(janela); });
    cortados.removeDuplicates();
    return cortados;
}

// The texts cut in the modal window that `abre` shows, which then closes.
QStringList naJanelaModal(const std::function<void()>& abre)
{
    QStringList cortados;
    if (!atende<QWidget>(abre, [&](QWidget* w) {
            cortados = cadaPagina(w);
            Modais::fecha(w);
        }))
        cortados << QStringLiteral("no modal window");
    return cortados;
}

// The texts of the window `w` once `botao` has filled its list `lista`.
void depoisDe(QWidget* w, QAbstractButton* botao, const QAbstractItemView* lista)
{
    botao->click();
    ASSERT_GT(lista->model()->rowCount(), 0) << lista->objectName().toStdString();
    EXPECT_EQ(cadaPagina(w), QStringList{});
}

class TextoInteiro : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        antes = QApplication::font();
        if (GetParam() > 0) {
            QFont f = antes;
            f.setPointSize(GetParam());
            QApplication::setFont(f);
        }
    }
    void TearDown() override { QApplication::setFont(antes); }
    QFont antes;
};

}

TEST_P(TextoInteiro, EveryWindowOfTheMenuShowsItsTextsWhole)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    preenche();
    // what a window shows after a key or a button
    const QHash<QString, std::function<void(QWidget*)>> passos = {
        // the users list as a report (Ctrl+P) and as small icons (Ctrl+P again)
        {"t09", [](QWidget* w) {
             for (int vez = 0; vez < 2; ++vez) {
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
                 EXPECT_EQ(textosCortados(w), QStringList{}) << vez;
             }
         }},
        // the order proposal's scan, the check of the composites' costs and
        // the list of negative stocks
        {"d0306", [](QWidget* w) {
             auto* mapa = qobject_cast<RelStock::WMapaEnc*>(w);
             ASSERT_TRUE(mapa);
             depoisDe(w, mapa->Processar, mapa->ListView1);
         }},
        {"u07", [](QWidget* w) {
             auto* v = qobject_cast<WVePmcComp*>(w);
             ASSERT_TRUE(v);
             depoisDe(w, v->Command2, v->ListView1);
         }},
        {"u08", [](QWidget* w) {
             auto* u = qobject_cast<WUtilSTK*>(w);
             ASSERT_TRUE(u);
             depoisDe(w, u->Command1, u->ListView1);
         }},
        // the lookup of a picker
        {"u04", [](QWidget* w) {
             auto* config = qobject_cast<WConfigura*>(w);
             ASSERT_TRUE(config);
             EXPECT_EQ(naJanelaModal([&] { config->P_A->click(); }), QStringList{});
         }},
    };
    EXPECT_EQ(textosCortados(m), QStringList{});
    for (const Item& i : Itens) {
        if (!*i.janela)
            continue;
        SCOPED_TRACE(i.codigo);
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(i.codigo));
        ASSERT_TRUE(e);
        if (e->modo == Janelas::Modo::Modal) {
            EXPECT_EQ(naJanelaModal([&] { m->item(QString::fromLatin1(i.codigo))->trigger(); }), QStringList{});
        } else if (e->modo == Janelas::Modo::Rotina) {
            // a routine that opens a window of its own beside the main window
            m->item(QString::fromLatin1(i.codigo))->trigger();
            QPointer<QWidget> propria;
            ASSERT_EVENTUALLY((propria = propriaDe(i.janela)));
            EXPECT_EQ(cadaPagina(propria), QStringList{});
            propria->close();
            ASSERT_EVENTUALLY(!propria);
        } else {
            QMdiSubWindow* s = abreItem(m, i.codigo);
            ASSERT_TRUE(s && s->widget());
            EXPECT_EQ(cadaPagina(s->widget()), QStringList{});
            if (passos.contains(i.codigo))
                passos.value(i.codigo)(s->widget());
            QPointer<QMdiSubWindow> fecha = s;
            s->close();
            ASSERT_EVENTUALLY(!fecha);
        }
    }
}

// 0: the default font; then the larger font of a desktop.
INSTANTIATE_TEST_SUITE_P(Letras, TextoInteiro, ::testing::Values(0, 11));


// The windows the program shows of its own, before the main window or over
// a posting: whole, nothing cut off at their bottom.
TEST_P(TextoInteiro, TheLoginPasswordAndTransferWindowsShowTheirTextsWhole)
{
    Programa p;
    ASSERT_TRUE(p.app->mostraLogin());
    WLogin* login = p.app->login();
    ASSERT_TRUE(login);
    ASSERT_EVENTUALLY(login->isActiveWindow());
    EXPECT_EQ(textosCortados(login), QStringList{});
    ASSERT_TRUE(p.login("", "qualquercoisa"));
    const std::function<QWidget*()> janelas[] = {
        [] { return new WPassMov; },
        [] { return new Movimentos::WTransfere; },
    };
    for (const auto& cria : janelas) {
        std::unique_ptr<QWidget> w(cria());
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        ASSERT_EVENTUALLY(w->isActiveWindow());
        EXPECT_EQ(textosCortados(w.get()), QStringList{});
    }
}

// The windows registered to be opened from another one (the counter, the
// frame menu) or from a menu item the sweep above leaves to their own tests,
// opened through the registry on the fresh database.
TEST_P(TextoInteiro, TheWindowsOpenedFromOtherWindowsShowTheirTextsWhole)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    preenche();
    for (const char* codigo :
         {"WMoldMenuBalcao", "WMoldSit", "mnuUtilReduz", "mnuConvEuros", "mnuHorarios", "WProdEnc", "WMolduras"}) {
        SCOPED_TRACE(codigo);
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(codigo));
        ASSERT_TRUE(e);
        if (e->modo == Janelas::Modo::Modal) {
            EXPECT_EQ(naJanelaModal([&] { Janelas::abre(QString::fromLatin1(codigo)); }), QStringList{});
        } else {
            Janelas::abre(QString::fromLatin1(codigo));
            ASSERT_TRUE(janelaAssente(m));
            QMdiSubWindow* s = m->mdi()->activeSubWindow();
            ASSERT_TRUE(s && s->widget());
            EXPECT_EQ(cadaPagina(s->widget()), QStringList{});
            QPointer<QMdiSubWindow> fecha = s;
            s->close();
            ASSERT_EVENTUALLY(!fecha);
        }
    }
}

// The frame order's pickers, "Grupos de Molduras" and the products of the
// group chosen, show the group's and the products' codes whole.
TEST_P(TextoInteiro, TheFrameGroupPickersShowTheirCodesWhole)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    preenche();
    Molduras::WGrupoMold grupos(1);
    Molduras::WGrupoLin produtos(QStringLiteral("001"), QStringLiteral("MOLDURAS DE MADEIRA"), 1);
    for (auto [janela, grelha] : {std::pair<QDialog*, QTableView*>{&grupos, grupos.DBGrid1},
                                  std::pair<QDialog*, QTableView*>{&produtos, produtos.DBGrid1}}) {
        SCOPED_TRACE(janela->objectName().toStdString());
        janela->show();
        ASSERT_EVENTUALLY(janela->isActiveWindow());
        EXPECT_GT(grelha->model()->rowCount(), 0);
        EXPECT_EQ(textosCortados(janela), QStringList{});
        janela->hide();
    }
}

// The question boxes show their caption and every option whole: the frame's
// options after a line, the widest caption the program gives a box, a box of
// one option, the confirmation that shares its key with "&Cancelar".
TEST_P(TextoInteiro, EveryQuestionBoxShowsItsCaptionAndOptionsWhole)
{
    struct Caso {
        const char *titulo, *pergunta, *opcao1, *opcao2;
    };
    const Caso casos[] = {
        {"Lançar", "Opções Disponiveis ?", "Encerrar Moldura", "Inserir Mais Items"},
        {"Não existe material para efectuar o serviço", "Continuar?", "Continuar", ""},
        {"Tipo de Moldura", "Qual o Tipo de Moldura a Encerrar ?", "Encomenda", "Fabrico"},
        {".", "Pretende Guardar os Dados para o Talão Seguinte?", "Sim", ""},
        {"Reduzir", "Confirma a Redução de Movimentos ?", "Confi&rma", ""},
    };
    Programa p;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        Alert a;
        a.Titulo = QString::fromUtf8(c.titulo);
        a.Messa = QString::fromUtf8(c.pergunta);
        a.Opcao1 = QString::fromUtf8(c.opcao1);
        a.Opcao2 = QString::fromUtf8(c.opcao2);
        QStringList cortados{"no question box"};
        EXPECT_TRUE(atende<WAlert>([&] { EXPECT_EQ(mostraWAlert(a), 0); }, [&](WAlert* w) {
            cortados = textosCortados(w);
            w->Command4->click();
        }));
        EXPECT_EQ(cortados, QStringList{});
    }
}

// The lock screen, chosen from the menu, shows the caption of each state whole;
// a wrong password leaves an empty box for the next try.
TEST_P(TextoInteiro, TheLockScreenShowsEachCaptionWholeAndEmptiesItsBoxAfterAWrongPassword)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    QStringList titulos, cortados;
    QString depoisDoErro = "?";
    bool focoNaCaixa = false;
    quando<frmLogin>([&](frmLogin* w) {
        auto escreve = [w](const char* t) {
            QTest::keyClicks(w->txtPassword, t);
            QTest::keyClick(w->txtPassword, Qt::Key_Return);
        };
        for (const char* t : {"segredo", "segredo", "errado"}) {
            titulos << w->windowTitle();
            cortados << textosCortados(w);
            escreve(t);
        }
        depoisDoErro = w->txtPassword->text();
        // the box gets the focus back once the message box has gone and the
        // lock screen is active again, which a loaded machine may delay
        focoNaCaixa = Esperas::espera([w] { return w->txtPassword->hasFocus(); }, "the focus in the password box")
                          .empty();
        w->txtPassword->clear();
        escreve("segredo");
    });
    m->item("bd1")->trigger();
    EXPECT_EQ(titulos, (QStringList{"PassWord de Bloqueio", "Confirme a Password !", "Sistema Bloqueado !"}));
    EXPECT_EQ(cortados, QStringList{});
    EXPECT_EQ(depoisDoErro, "");
    EXPECT_TRUE(focoNaCaixa);
    EXPECT_EQ(p.rec.textos(), QStringList{"PassWord ERRADA !!"});
}

// The customer window, maximised at every activation, is maximised from the
// moment it opens: it keeps one size when the clerk comes back to it, and
// passes its state on to no other window.
TEST(TamanhoFicha, TheCustomerWindowOpensMaximisedAndKeepsItsSize)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    QMdiSubWindow* s = abreItem(m, "f01");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isMaximized());
    const QSize tamanho = s->size();
    // another window and back, as after a notice
    // a window of fixed size opened over it stays as it is
    QMdiSubWindow* outra = abreItem(m, "t02");
    ASSERT_TRUE(outra);
    EXPECT_FALSE(outra->isMaximized());
    m->mdi()->setActiveSubWindow(s);
    ASSERT_TRUE(janelaAssente(m));
    EXPECT_TRUE(s->isMaximized());
    EXPECT_EQ(s->size(), tamanho);
}

// The header line of the customer and supplier search tabs stands over its
// boxes: the first box starts where the first word does (the border between).
TEST(TamanhoFicha, TheSearchBoxesStandUnderTheirHeaderLine)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    for (const char* item : {"f01", "f02"}) {
        SCOPED_TRACE(item);
        QMdiSubWindow* s = abreItem(m, item);
        auto* w = s ? qobject_cast<Fichas::JanelaFicha*>(s->widget()) : nullptr;
        ASSERT_TRUE(w);
        w->SSTab1->setCurrentIndex(1);
        QCoreApplication::processEvents();  // the tab's layout
        QStyleOptionGroupBox o;
        o.initFrom(w->Frame1);
        o.text = w->Frame1->title();
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        o.lineWidth = 1;
        const int titulo =
            w->Frame1->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, w->Frame1).left();
        ASSERT_FALSE(w->filtros.isEmpty());
        const int caixa = w->filtros.first()->mapTo(w->Frame1, QPoint(0, 0)).x();
        EXPECT_GE(caixa, titulo);
        EXPECT_LE(caixa - titulo, 3);
        QPointer<QMdiSubWindow> fecha = s;
        s->close();
        ASSERT_EVENTUALLY(!fecha);
    }
}

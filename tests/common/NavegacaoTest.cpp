/*
 * Sends simulated keys and clicks to real Qt widgets to fix how focus moves on Enter and Esc,
 * which characters reach a field, what the alert box answers, and how containers, windows and
 * lists are set up. NavegaCampos walks by tag: "1" marks a stop, "0" ends the walk forward, and
 * controls without a tag are passed over. FiltraTeclas instead moves as Tab does, from tagged
 * controls. Key tests show and activate their window first, because Qt gives keyboard focus only
 * inside the active window. The alert is one shared object, so its tests set its texts before each
 * use.
 */
#include "common/Alert.h"
#include "common/WAlert.h"
#include "common/Navegacao.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A form: a(1) label(empty) b(1, disabled) c(1) d(untagged) e(1) grid-like f(0) g(1)
struct Form {
    // Parent of the fields below, which Qt deletes with it, so the pointers are valid only as long
    // as this Form.
    QWidget w;
    QLineEdit *a, *b, *c, *d, *e, *f, *g;
    Form()
    {
        auto* l = new QVBoxLayout(&w);
        // A null t leaves the control without any tag, which is not the same as "0": the walk
        // passes over the first and stops at the second.
        auto mk = [&](const char* name, const char* t) {
            auto* x = new QLineEdit(&w);
            x->setObjectName(name);
            if (t)
                setTag(x, QString::fromLatin1(t));
            l->addWidget(x);
            return x;
        };
        a = mk("a", "1");
        l->addWidget(new QLabel("rótulo", &w));
        b = mk("b", "1");
        b->setEnabled(false);
        c = mk("c", "1");
        d = mk("d", nullptr);
        e = mk("e", "1");
        f = mk("f", "0");
        g = mk("g", "1");
        NavegaCampos(&w);
        w.show();
        QApplication::setActiveWindow(&w);
    }
    // Goes to whatever holds the focus at that moment, so successive calls follow the walk. Some
    // widget must have the focus.
    void key(int k)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
    }
};
}

TEST(NavegaCampos, EnterAndEscWalkTheStops)
{
    Form f;
    f.a->setFocus();
    f.key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.c); // label and disabled b passed over
    f.key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.e); // untagged d passed over
    f.key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.e); // f tagged "0" ends the walk
    f.key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), f.c);
    f.key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), f.a);
    f.key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), f.a); // nothing before the first stop
    f.g->setFocus();
    f.key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.a); // from the last control it starts again
    // Ordinary typing must still reach the field the walk arrived at.
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(f.a->text(), "x");
}

TEST(NavegaCampos, EnteringSelectsAndLeavingPads)
{
    Form f;
    // Asks for three places, filled in when the field is left: "7" becomes "007".
    setPreencheZeros(f.c, 3);
    f.c->setText("7");
    f.a->setText("  12 ");
    f.c->setFocus();
    f.key(Qt::Key_Escape);
    // Lets whatever the focus change queued run before the texts and selection are read.
    QApplication::processEvents();
    EXPECT_EQ(f.c->text(), "007");
    // No filling was asked for a, so its blanks stay and are part of the selection.
    EXPECT_EQ(f.a->selectedText(), "  12 ");
}

TEST(NavegaCampos, WindowSeesTheKeyFirst)
{
    Form f;
    int seen = 0;
    // Returning true uses the key up and the walk does not happen. Returning false hands it on to
    // the walk.
    NavegaCampos(&f.w, [&](QWidget* w, int k) {
        if (w == f.a && k == Qt::Key_Return) {
            ++seen;
            return true;
        }
        return false;
    });
    f.a->setFocus();
    f.key(Qt::Key_Return);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.a);
}

TEST(Alert, AnswersAndButtons)
{
    Alert& a = alerta();
    // expected is 1 or 2 for an option and 0 for cancelling or closing. Enter takes the first
    // option that has a text: with the first blank it answers 2, and with both blank 0.
    struct Case { const char* o1; const char* o2; int press; int expected; };
    // press: 1/2/4 a button, 0 Enter at once, -1 Esc then the close box,
    // 5 Space at once, 6 Alt+C, 7 Alt+I
    const Case cases[] = {
        {"Confirma", "", 1, 1}, {"&Ecran", "&Impressora", 2, 2}, {"Confirma", "", 4, 0},
        {"Confirma", "", 0, 1}, {"  ", "Só dois", 0, 2}, {"", " ", 0, 0}, {"A", "B", -1, 0},
        {"  Só um", "", 5, 1}, {"&Ecran", "&Impressora", 6, 0}, {"&Ecran", "&Impressora", 7, 2},
        // an option on the same letter as "&Cancelar" leaves Alt+C to it
        {"&Confirma", "", 6, 0}, {"&Confirma", "", 0, 1}, {"Sim", "&Corrige", 6, 0},
    };
    for (const Case& c : cases) {
        // The same object serves every round, so title, message and both options are set anew each
        // time.
        a.Titulo = "Título";
        a.Messa = "Mensagem";
        a.Opcao1 = QString::fromUtf8(c.o1);
        a.Opcao2 = QString::fromUtf8(c.o2);
        // Still false afterwards if the box never appeared, which would mean that none of the
        // checks inside had run.
        bool checked = false;
        // Must be arranged before DoAlert, which returns only once the box has been answered.
        quando<WAlert>([&](WAlert* w) {
            checked = true;
            EXPECT_EQ(w->windowTitle(), "Título");
            // A text of blanks alone hides the button just as an empty one does.
            EXPECT_EQ(w->Command1->isVisible(), !QString(c.o1).trimmed().isEmpty());
            EXPECT_EQ(w->Command2->isVisible(), !QString::fromUtf8(c.o2).trimmed().isEmpty());
            EXPECT_EQ(w->Command1->text(), QString::fromUtf8(c.o1)); // not trimmed
            switch (c.press) {
            case 1: w->Command1->click(); break;
            case 2: w->Command2->click(); break;
            case 4: w->Command4->click(); break;
            case 0: QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return); break;
            case 5: QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Space); break;
            case 6:
            case 7:
                QTest::keyClick(w, c.press == 6 ? Qt::Key_C : Qt::Key_I, Qt::AltModifier);
                EXPECT_TRUE(Escriturario::botoesSoltos(w));  // an access key presses its button after a moment
                // A box left open would keep DoAlert waiting. Command1 answers 1, which no Alt
                // case expects, so a key without effect shows up as a failure and not as a hang.
                if (w->isVisible())
                    w->Command1->click();  // the key pressed nothing
                break;
            default:
                QTest::keyClick(w, Qt::Key_Escape);
                EXPECT_TRUE(w->isVisible()); // Esc does nothing
                w->close();
            }
        });
        EXPECT_EQ(a.DoAlert(), c.expected) << c.o1 << "/" << c.o2;
        EXPECT_TRUE(checked);
    }
}

TEST(Alert, TestAnswersAreRecorded)
{
    // Holds a single answer, so the first DoAlert takes the 2 and the second, finding none left,
    // gives 0.
    Alert::respostasDeTeste({2});
    alerta().Titulo = "T";
    alerta().Messa = "M";
    EXPECT_EQ(alerta().DoAlert(), 2);
    EXPECT_EQ(alerta().DoAlert(), 0);
    // Both calls are recorded, the one without a prepared answer included.
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos()[0].Messa, "M");
    // Answers and records are kept outside this test and would otherwise reach later ones.
    Alert::limpaTeste();
}

TEST(FiltraTecla, Characters)
{
    // An apostrophe (39) is turned into a grave accent (96).
    EXPECT_EQ(FiltraTecla(39), 96);
    // Zero means the character is dropped. A grave accent typed as such is among them, although
    // the apostrophe is turned into one.
    for (int k : {126, 180, 96, 94, 168})
        EXPECT_EQ(FiltraTecla(k), 0);
    EXPECT_EQ(FiltraTecla('a'), 'a');
}

TEST(NavegaCampos, WrapsOnlyFromTheLastControl)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    QLineEdit* e[4];
    // An empty tag and no tag at all both keep a control out of the walk, so only the first two
    // are stops.
    const char* tags[] = {"1", "1", "", nullptr};
    for (int i = 0; i < 4; ++i) {
        e[i] = new QLineEdit(&w);
        if (tags[i])
            setTag(e[i], tags[i]);
        l->addWidget(e[i]);
    }
    NavegaCampos(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    e[1]->setFocus();
    QTest::keyClick(e[1], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e[1]); // untagged controls after the last stop: it stays
    e[3]->setFocus();
    QTest::keyClick(e[3], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e[0]); // from the very last control it starts again
    QTest::keyClick(e[0], Qt::Key_A);
    EXPECT_EQ(e[0]->text(), "a"); // other keys reach the field
}

TEST(NavegaCampos, DialogOverANavigatedWindowKeepsItsKeys)
{
    Form f;
    // Child of a window that already walks on Enter and Esc. Those keys must still close the
    // dialog and not move the focus underneath.
    QDialog d(&f.w);
    auto* campo = new QLineEdit(&d);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(campo);
    l->addWidget(botoes);
    for (auto [tecla, esperado] : {std::pair{Qt::Key_Escape, int(QDialog::Rejected)},
                                   std::pair{Qt::Key_Return, int(QDialog::Accepted)}}) {
        // A new spy each round, so the count starts at zero although the same dialog is shown
        // twice. The signal's argument is the dialog's result.
        QSignalSpy fim(&d, &QDialog::finished);
        d.show();
        QApplication::setActiveWindow(&d);
        campo->setFocus();
        QTest::keyClick(campo, tecla);
        ASSERT_EQ(fim.count(), 1) << tecla;
        EXPECT_EQ(fim[0][0].toInt(), esperado);
    }
}

TEST(FiltraTecla, WindowFilterCharactersAndTabs)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* a = new QLineEdit(&w);
    auto* b = new QLineEdit(&w); // no tag: Enter and Esc reach it
    auto* c = new QLineEdit(&w);
    auto* d = new QLineEdit(&w);
    setTag(a, "1");
    setTag(c, "0");
    setTag(d, "1");
    c->setEnabled(false); // Tab passes over a disabled control
    for (auto* x : {a, b, c, d})
        l->addWidget(x);
    FiltraTeclas(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    a->setFocus();
    QTest::keyClicks(a, "O'Neil~^`x");
    // The apostrophe arrives as a grave accent, while the typed ~, ^ and grave accent vanish.
    EXPECT_EQ(a->text(), "O`Neilx");
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    // returnPressed comes from the field itself, so it proves that Enter got through to b and was
    // not used up on the way.
    QSignalSpy enter(b, &QLineEdit::returnPressed);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), b);
    d->setFocus();
    // Back from d, the disabled c is passed over and the focus lands on b, though b has no tag.
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), b);

    // the routine itself, from a window's own key handler
    a->setFocus();
    // Blanks around the tag do not count, and 0 tells the caller that the key has been used to
    // move the focus.
    EXPECT_EQ(FiltraTecla(13, " 1 "), 0);
    EXPECT_EQ(QApplication::focusWidget(), b);
    // Tag "0" moves the focus here too, unlike in the NavegaCampos walk, which it ends.
    EXPECT_EQ(FiltraTecla(27, "0"), 0);
    EXPECT_EQ(QApplication::focusWidget(), a);
    // With an empty or unknown tag Enter and Esc come back unchanged and the focus stays where it
    // is.
    EXPECT_EQ(FiltraTecla(13, ""), 13);
    EXPECT_EQ(FiltraTecla(27, "x"), 27);
    EXPECT_EQ(FiltraTecla(39, "1"), 96);
    EXPECT_EQ(QApplication::focusWidget(), a);
}

TEST(ActivaContentor, FramesTabsAndCloseButtons)
{
    QWidget w;
    auto* moldura = new QGroupBox(&w);
    auto* texto = new QLineEdit(moldura);
    auto* fechar = new QPushButton(moldura);
    fechar->setObjectName("cmdFechar");
    auto* interior = new QGroupBox(moldura);
    auto* marca = new QLineEdit(interior);
    auto* fixo = new QLineEdit(moldura);
    setTag(fixo, "0");
    auto* tabs = new QTabWidget(&w);
    auto* pagina = new QWidget;
    auto* naPagina = new QLineEdit(pagina);
    auto* cancelar = new QPushButton(pagina);
    cancelar->setObjectName("CmdCancelar");
    tabs->addTab(pagina, "1");

    // With the last argument false only the frame's own controls are switched off. The inner frame
    // and its content, the closing button and the control tagged "0" stay enabled.
    ActivaContentor(moldura, false, false);
    EXPECT_FALSE(texto->isEnabled());
    EXPECT_TRUE(fechar->isEnabled());
    EXPECT_TRUE(interior->isEnabled());
    EXPECT_TRUE(marca->isEnabled());
    EXPECT_TRUE(fixo->isEnabled());
    // With true the inner frame's controls are switched off as well, but the frame itself stays
    // enabled.
    ActivaContentor(moldura, false, true);
    EXPECT_FALSE(marca->isEnabled());
    EXPECT_TRUE(interior->isEnabled());

    // The controls on a tab's page are reached even with false, and the button named CmdCancelar
    // is spared like cmdFechar above.
    ActivaContentor(tabs, false, false);
    EXPECT_FALSE(naPagina->isEnabled());
    EXPECT_TRUE(cancelar->isEnabled());
    EXPECT_TRUE(tabs->isEnabled());
}

TEST(NavegaCampos, EnterOnACheckBoxMovesOnWithoutTogglingIt)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* cb = new QCheckBox("Bloqueado", &w);
    auto* next = new QLineEdit(&w);
    auto* ok = new QPushButton("OK", &w);
    for (QWidget* x : {static_cast<QWidget*>(cb), static_cast<QWidget*>(next), static_cast<QWidget*>(ok)}) {
        setTag(x, "1");
        l->addWidget(x);
    }
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    NavegaCampos(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    cb->setFocus();
    // Enter on a check box only moves on; on a button, further down, it presses.
    QTest::keyClick(cb, Qt::Key_Return);
    EXPECT_FALSE(cb->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), next);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST(RecusaLetrasComAlt, AnAccessKeyThatNoButtonTakesTypesNothing)
{
    RecusaLetrasComAlt();
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* nome = new QLineEdit(&w);
    auto* novo = new QPushButton("&Novo", &w);
    auto* gravar = new QPushButton("&Gravar", &w);
    l->addWidget(nome);
    l->addWidget(novo);
    l->addWidget(gravar);
    // Leaves Alt+N without a button to take it, so the key could fall through to the text field.
    novo->setEnabled(false);
    int gravados = 0;
    QObject::connect(gravar, &QPushButton::clicked, [&] { ++gravados; });
    w.show();
    QApplication::setActiveWindow(&w);
    nome->setText("ANA");
    nome->setFocus();
    // With everything selected, a single letter slipping through would replace "ANA", so it could
    // not go unnoticed.
    nome->selectAll();

    QTest::keyClick(nome, Qt::Key_N, Qt::AltModifier);  // Novo is disabled
    QTest::keyClick(nome, Qt::Key_X, Qt::AltModifier);  // no such key
    EXPECT_EQ(nome->text(), "ANA");
    QTest::keyClick(nome, Qt::Key_G, Qt::AltModifier);
    // An access key presses its button after a moment, so the count is waited for and not read at
    // once.
    EXPECT_EVENTUALLY(gravados == 1);
    EXPECT_EQ(nome->text(), "ANA");
    // AltGr arrives as Ctrl+Alt on some keyboards and types its character
    nome->deselect();
    // Puts the cursor at the end so that the @ is added after "ANA".
    nome->end(false);
    // Only Alt by itself is refused: with Ctrl held too, the character must be typed.
    QTest::keyClick(nome, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(nome->text(), "ANA@");
}

TEST(RecusaLetrasComAlt, EnterPressesTheFocusedButtonInAWindowWithoutTheWalk)
{
    // A dialog whose default button is OK, and its other buttons walked to
    // with Tab: Enter presses the button that has the focus, and only it.
    RecusaLetrasComAlt();
    struct Caso {
        const char* focado;  // "" for the text field
        Qt::KeyboardModifiers mods;
        const char* premido;  // "" for none
    };
    const Caso casos[] = {
        {"Gravar", Qt::NoModifier, "Gravar"},
        {"Cancelar", Qt::NoModifier, "Cancelar"},
        {"Cancelar", Qt::KeypadModifier, "Cancelar"},
        {"OK", Qt::NoModifier, "OK"},
        {"Cancelar", Qt::ControlModifier, ""},
        {"", Qt::NoModifier, "OK"},  // the text field: the default button, as before
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.focado) + " " + std::to_string(int(c.mods)));
        QDialog d;
        auto* l = new QVBoxLayout(&d);
        auto* campo = new QLineEdit(&d);
        l->addWidget(campo);
        QStringList premidos;
        for (const char* nome : {"OK", "Gravar", "Cancelar"}) {
            auto* b = new QPushButton(QString::fromLatin1(nome), &d);
            b->setObjectName(QString::fromLatin1(nome));
            // In a dialog an auto-default button becomes the default while it has the focus.
            // Switched off, OK stays the default throughout, so only the rule tested here makes
            // Enter press the focused button.
            b->setAutoDefault(false);
            l->addWidget(b);
            // nome is captured by value, because the loop variable is gone by the time a button is
            // clicked.
            QObject::connect(b, &QPushButton::clicked, [&premidos, nome] { premidos << QString::fromLatin1(nome); });
        }
        d.findChild<QPushButton*>("OK")->setDefault(true);
        d.show();
        QApplication::setActiveWindow(&d);
        QWidget* f = *c.focado ? static_cast<QWidget*>(d.findChild<QPushButton*>(c.focado)) : campo;
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Return, c.mods);
        // The list holds each click in order, so a second button pressed, or the same one twice,
        // fails too.
        EXPECT_EQ(premidos, *c.premido ? QStringList{QString::fromLatin1(c.premido)} : QStringList{});
    }

    // a plain window (no dialog, no default button)
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* fechar = new QPushButton("&Fechar", &w);
    l->addWidget(fechar);
    int fechados = 0;
    QObject::connect(fechar, &QPushButton::clicked, [&] { ++fechados; });
    w.show();
    QApplication::setActiveWindow(&w);
    fechar->setFocus();
    // The keypad's Enter is a key code of its own, apart from Return, and must press the button as
    // well.
    QTest::keyClick(fechar, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(fechados, 1);
}

TEST(CentraForm, OverAnotherWindowEachDirectionApart)
{
    QWidget pai;
    pai.setGeometry(100, 200, 500, 900);
    struct Caso {
        QSize janela;
        QPoint esperado;
    };
    // The parent spans 500 by 900 from (100, 200). A 300 by 100 window gets 100 + (500 - 300) / 2
    // = 200 across and 200 + (900 - 100) / 2 = 600 down. Where the window is larger than the
    // parent, that direction takes the parent's edge.
    const Caso casos[] = {
        {{600, 400}, {100, 450}},  // wider than the parent: its left edge; centred in height
        {{300, 1000}, {200, 200}}, // taller: its top; centred in width
        {{300, 100}, {200, 600}},
    };
    for (const Caso& c : casos) {
        QWidget janela;
        janela.resize(c.janela);
        CentraForm(&janela, &pai);
        EXPECT_EQ(janela.frameGeometry().topLeft(), c.esperado) << c.janela.width() << "x" << c.janela.height();
    }
}

TEST(LinhaInteira, TheListSelectsWholeRows)
{
    QTableWidget lista(3, 3);
    LinhaInteira(&lista);
    lista.setCurrentCell(1, 1);
    // One current cell in a table of three columns gives three selected cells, the whole row.
    EXPECT_EQ(lista.selectionModel()->selectedIndexes().size(), 3);
}

#include "common/Alert.h"
#include "common/Navegacao.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A form: a(1) label(empty) b(1, disabled) c(1) d(untagged) e(1) grid-like f(0) g(1)
struct Form {
    QWidget w;
    QLineEdit *a, *b, *c, *d, *e, *f, *g;
    Form()
    {
        auto* l = new QVBoxLayout(&w);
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
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(f.a->text(), "x");
}

TEST(NavegaCampos, EnteringSelectsAndLeavingPads)
{
    Form f;
    setPreencheZeros(f.c, 3);
    f.c->setText("7");
    f.a->setText("  12 ");
    f.c->setFocus();
    f.key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(f.c->text(), "007");
    EXPECT_EQ(f.a->selectedText(), "  12 ");
}

TEST(NavegaCampos, WindowSeesTheKeyFirst)
{
    Form f;
    int seen = 0;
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
    struct Case { const char* o1; const char* o2; int press; int expected; };
    // press: 1/2/4 a button, 0 Enter at once, -1 Esc then the close box
    const Case cases[] = {
        {"Confirma", "", 1, 1}, {"&Ecran", "&Impressora", 2, 2}, {"Confirma", "", 4, 0},
        {"Confirma", "", 0, 1}, {"  ", "Só dois", 0, 2}, {"", " ", 0, 0}, {"A", "B", -1, 0},
    };
    for (const Case& c : cases) {
        a.Titulo = "Título";
        a.Messa = "Mensagem";
        a.Opcao1 = QString::fromUtf8(c.o1);
        a.Opcao2 = QString::fromUtf8(c.o2);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<WAlert*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            checked = true;
            EXPECT_EQ(w->windowTitle(), "Título");
            EXPECT_EQ(w->Command1->isVisible(), !QString(c.o1).trimmed().isEmpty());
            EXPECT_EQ(w->Command2->isVisible(), !QString::fromUtf8(c.o2).trimmed().isEmpty());
            switch (c.press) {
            case 1: w->Command1->click(); break;
            case 2: w->Command2->click(); break;
            case 4: w->Command4->click(); break;
            case 0: QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return); break;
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
    Alert::respostasDeTeste({2});
    alerta().Titulo = "T";
    alerta().Messa = "M";
    EXPECT_EQ(alerta().DoAlert(), 2);
    EXPECT_EQ(alerta().DoAlert(), 0);
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos()[0].Messa, "M");
    Alert::limpaTeste();
}

TEST(FiltraTecla, Characters)
{
    EXPECT_EQ(FiltraTecla(39), 96);
    for (int k : {126, 180, 96, 94, 168})
        EXPECT_EQ(FiltraTecla(k), 0);
    EXPECT_EQ(FiltraTecla('a'), 'a');
}

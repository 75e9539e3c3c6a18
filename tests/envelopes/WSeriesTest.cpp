// The series window and the reorganisation the way a clerk uses them: the
// whole program logged in, each opened from its menu item, keys and clicks.
#include "ProgramaEnvelopes.h"
#include "envelopes/WOrgEnv.h"
#include "envelopes/WSeries.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace Escriturario;

namespace {

// Checks how a new series is entered and how the envelope series are reorganised, in the logged-in
// program. The fixture stores a known last series, opens the window from a menu item and waits
// until it can take input; the tests then type, click and compare messages and tables. A refusal
// or failure must leave the tables as they were and the window open, while a success closes the
// series window. The reorganisation window is driven from a handler armed before its menu item is
// triggered.
int conta(const QString& sql) { return db().scalar(sql).toInt(); }

class WSeriesTest : public ProgramaEnvelopes {
protected:
    void SetUp() override
    {
        ProgramaEnvelopes::SetUp();
        // The known starting value: the window shows it as the last series, and a failed run must
        // leave it in place.
        db().exec("update configura set ultimaserie = '123001'");
    }
    WSeries* abre(const char* item = "u05")
    {
        prog->rec.clear();
        QMdiSubWindow* s = abreDoMenu(m, QString::fromLatin1(item));
        sub = s;
        auto* w = s ? qobject_cast<WSeries*>(s->widget()) : nullptr;
        // Clicks and keys go to the active window, so both the main window and this frame must be
        // active before a test types. A null return means nothing opened or it was another window;
        // callers assert on it.
        if (w)
            EXPECT_EVENTUALLY(QApplication::activeWindow() == m && m->mdi()->activeSubWindow() == s);
        Esperas::assenta();
        return w;
    }
    QPointer<QMdiSubWindow> sub;
};

}

TEST_F(WSeriesTest, ARefusedSeriesKeepsTheWindowAndTheFocusInTheNewSeries)
{
    WSeries* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Ultima->text(), "123001");
    EXPECT_EQ(w->Nova->text(), "");
    struct Caso {
        const char* texto;
        const char* mensagem;
        // The text left in the field after the refusal: letters turn it into 0, a wrong length
        // leaves what was typed.
        const char* fica;
    };
    const Caso casos[] = {
        {"98a001", "O Conteúdo da Nova Série tem que ser numérico !", "0"},
        {"88888", "O Numero da Série tem que ter pelo menos 6 Dígitos", "88888"},
        {"12345678912", "O Numero da Série não pode ter mais de 10 Dígitos", "12345678912"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        prog->rec.clear();
        substitui(w->Nova, QString::fromLatin1(c.texto));
        clica(w->Gravar);
        EXPECT_EQ(prog->rec.textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(w->Nova->text(), QString::fromLatin1(c.fica));
        EXPECT_TRUE(w->Nova->hasFocus());
    }
    prog->rec.clear();
    // Ten digits pass the length check, but 1000 numbers from here run beyond 2147483647, the
    // largest signed 32-bit integer. The run must end in one error with no row stored.
    substitui(w->Nova, "2147483500");
    clica(w->Gravar);
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(conta("select count(*) from seried"), 0);
    EXPECT_TRUE(sub);
}

TEST_F(WSeriesTest, AGoodSeriesIsStoredAndTheWindowCloses)
{
    WSeries* w = abre("Op4");
    ASSERT_TRUE(w);
    // The leading space is dropped: the last series is stored as 777001, along with a block of
    // 1000 numbers.
    substitui(w->Nova, " 777001");
    clica(w->Gravar);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    EXPECT_EQ(conta("select count(*) from seried"), 1000);
    EXPECT_EQ(db().scalar("select ultimaserie from configura").toString(), "777001");
    EXPECT_EVENTUALLY(!sub);
}

TEST_F(WSeriesTest, AFailedSeriesIsReportedAndTheWindowStays)
{
    WSeries* w = abre();
    ASSERT_TRUE(w);
    substitui(w->Nova, "777001");
    {
        // The fault lasts for this block only, so the queries below read the tables normally.
        FalhaPasso f(3);
        clica(w->Gravar);
    }
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, textoBloqueado());
    // Neither part of the 1000 numbers nor the new last series may remain, or the two would
    // disagree.
    EXPECT_EQ(conta("select count(*) from seried"), 0);
    EXPECT_EQ(db().scalar("select ultimaserie from configura").toString(), "123001");
    // Lets pending events run first, since a close still waiting in the queue would make the
    // window look open.
    Esperas::assenta();
    EXPECT_TRUE(sub);
    tecla(Qt::Key_R, Qt::AltModifier);
    EXPECT_EVENTUALLY(!sub);
}

TEST_F(WSeriesTest, TheReorganisationRunsOnTheChosenSeriesAndStaysOpen)
{
    db().exec("insert into seried (Numero, sit, cor) values (5, 0, 16777215)");
    // Number 5 has an envelope but is marked free, and 6 is marked used without one. The run must
    // swap both: 5 becomes -1 with colour 255, 6 becomes 0 with 16777215.
    db().exec("insert into seriea (Numero, sit, cor) values (5, 0, 16777215), (6, -1, 255)");
    db().exec("insert into envelopes (numero, produto, processado) values ('5', '1', 'N')");
    QStringList mensagens;
    bool viuDiarios = false;
    // Armed before the trigger. The locals are captured by reference, so they must outlive the
    // handler, and the checks after the trigger read what it stored.
    quando<WOrgEnv>([&](WOrgEnv* w) {
        viuDiarios = w->Diarios->isChecked();
        escolhe(w->Anteriores);
        clica(w->Actualizar);
        mensagens = prog->rec.textos();
        ASSERT_TRUE(w->isVisible());
        tecla(Qt::Key_C, Qt::AltModifier);
    });
    prog->rec.clear();
    m->item("orgenv")->trigger();
    EXPECT_TRUE(viuDiarios);
    EXPECT_EQ(mensagens, QStringList{"Operação decorrida com sucesso !"});
    EXPECT_EQ(fotografia({"seriea"}),
              (QStringList{"seriea:Numero=5|sit=-1|cor=255", "seriea:Numero=6|sit=0|cor=16777215"}));
    // Number 5 is in seried too, yet keeps its colour, because the other series was chosen.
    EXPECT_EQ(conta("select cor from seried"), 16777215);
}

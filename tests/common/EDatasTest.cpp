/*
 * Checks date entry, first the functions that complete, step and print a date, then the EDatas box
 * built on them. In the box, typed text is completed on leaving, on Enter or through a button's
 * access key, after which Conteudo holds the numeric date and Text1 shows it with the month's
 * name. The results depend on a fixed today, shared by every EDatas, which has to be set before a
 * box is used and cleared afterwards. Message boxes are recorded, so a refusal can be counted as
 * well as seen.
 */
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <functional>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Short entries take their month and year from this day, so the expected dates below hold only for
// June 2005.
const QDate Hoje(2005, 6, 15);

// A date box between two plain ones, so that a test can enter and leave it by moving the focus.
// The fixed today is set before the box is built and cleared by the destructor, since it is static
// and would otherwise reach later tests.
struct Janela {
    QWidget w;
    QLineEdit* antes;
    EDatas* d;
    QLineEdit* depois;
    MsgRecorder rec;
    explicit Janela(bool mostra = true)
    {
        EDatas::fixaHoje(Hoje);
        auto* l = new QVBoxLayout(&w);
        antes = new QLineEdit(&w);
        d = new EDatas(&w);
        depois = new QLineEdit(&w);
        l->addWidget(antes);
        l->addWidget(d);
        l->addWidget(depois);
        if (mostra) {
            w.show();
            // Focus changes reach the boxes only in the active window; without this, leaving the
            // date box would not complete it.
            QApplication::setActiveWindow(&w);
        }
    }
    ~Janela() { EDatas::fixaHoje({}); }
    QWidget* foco() const { return QApplication::focusWidget(); }
    void escreve(const QString& t)
    {
        // Entering the box selects its whole content, so the keys typed next replace the old date
        // instead of adding to it.
        d->setFocus();
        QTest::keyClicks(d->Text1, t);
    }
};
}

TEST(CompletaData, TypedFormsAgainstToday)
{
    struct Case { const char* in; const char* out; }; // out empty: refused
    // The number of digits decides the reading: "7" and "15" are days, "123" is day 12 of month 3,
    // and the fifth digit of "01052" is dropped. With dashes, an unfinished year is dropped too,
    // so "1-05-4" takes 2005, while "01-05-04" has two year digits and gives 2004. Whatever is
    // read must still exist: "3102" is 31 February and is refused.
    const Case cases[] = {
        // no dash
        {"7", "07-06-2005"}, {"15", "15-06-2005"}, {"123", "12-03-2005"}, {"0105", "01-05-2005"},
        {"01052", "01-05-2005"},
        {"01052004", "01-05-2004"}, {"29022004", "29-02-2004"},
        // with a dash
        {"1-05", "01-05-2005"}, {"01-5", "01-05-2005"}, {"1-052", "01-05-2005"}, {"01-05", "01-05-2005"},
        {"1-05-4", "01-05-2005"}, {"01-05-", "01-05-2005"}, {"1-5-2004", "01-05-2004"}, {"01-05-04", "01-05-2004"},
        // read as a date
        {"01-05-2004", "01-05-2004"}, {"2005-06-15", "15-06-2005"}, {"01-mai-2005", "01-05-2005"},
        {"  7  ", "07-06-2005"},
        // refused
        {"1-5", ""}, {"-", ""}, {"1-", ""}, {"01054-", ""}, {"1-05-2004", ""}, {"01-5-2004", ""}, {"1-05-04", ""},
        {"0105200", ""}, {"010520045", ""}, {"45", ""}, {"3102", ""}, {"32", ""}, {"00", ""}, {"29022005", ""},
        {"1--5", ""}, {"0113", ""}, {"01-05-20x4", ""}, {"0105200412", ""},
    };
    for (const Case& k : cases) {
        const Completacao c = CompletaData(QString::fromLatin1(k.in), Hoje);
        // An empty expected text marks an entry that must be refused.
        if (*k.out) {
            EXPECT_EQ(c.resultado, ResultadoData::Valida) << k.in;
            EXPECT_EQ(c.conteudo, QString::fromLatin1(k.out)) << k.in;
        } else {
            EXPECT_EQ(c.resultado, ResultadoData::Recusada) << k.in << " gave " << c.conteudo.toStdString();
        }
    }
    // Only blanks is a result of its own, neither valid nor refused, which lets a box be left
    // empty without a message.
    EXPECT_EQ(CompletaData("   ", Hoje).resultado, ResultadoData::Vazio);
}

// The six-digit form keeps the two typed digits of the year, followed by two
// blanks; the date is read through the two-digit-year window.
TEST(CompletaData, SixDigitsKeepTheYearAsTyped)
{
    struct Case { const char* in; const char* conteudo; QDate data; };
    // The window turns at 30: "29" is read as 2029 and "30" as 1930.
    const Case cases[] = {
        {"010504", "01-05-04  ", QDate(2004, 5, 1)},   {"010599", "01-05-99  ", QDate(1999, 5, 1)},
        {"010530", "01-05-30  ", QDate(1930, 5, 1)},   {"311229", "31-12-29  ", QDate(2029, 12, 31)},
        {" 290200 ", "29-02-00  ", QDate(2000, 2, 29)},
    };
    for (const Case& k : cases) {
        const Completacao c = CompletaData(QString::fromLatin1(k.in), Hoje);
        EXPECT_EQ(c.resultado, ResultadoData::Valida) << k.in;
        EXPECT_EQ(c.conteudo, QString::fromLatin1(k.conteudo)) << k.in;
        EXPECT_EQ(c.data, k.data) << k.in;
        // The kept text, blanks included, must be readable again by LeData, because the box reads
        // it once more when it is next left.
        EXPECT_EQ(LeData(c.conteudo), k.data) << k.in;
    }
    // 2001 is not a leap year, and "013105" would need a month 31, so both are refused although
    // they have six digits.
    EXPECT_EQ(CompletaData("290201", Hoje).resultado, ResultadoData::Recusada);
    EXPECT_EQ(CompletaData("013105", Hoje).resultado, ResultadoData::Recusada);
}

TEST(PassoData, SpinnerOverMonthEnds)
{
    struct Case { const char* de; int dias; const char* para; };
    // 2004 is a leap year and 2005 is not, so a step over the end of February is checked both
    // ways. An empty or unreadable text has no day to step from and gives an empty one.
    const Case cases[] = {
        {"28-02-2004", 1, "29-02-2004"}, {"29-02-2004", 1, "01-03-2004"}, {"01-03-2004", -1, "29-02-2004"},
        {"28-02-2005", 1, "01-03-2005"}, {"01-03-2005", -1, "28-02-2005"}, {"31-12-2004", 1, "01-01-2005"},
        {"01-01-2005", -1, "31-12-2004"}, {"30-04-2005", 1, "01-05-2005"}, {"", 1, ""}, {"abc", -1, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PassoData(QString::fromLatin1(k.de), k.dias), QString::fromLatin1(k.para)) << k.de;
}

TEST(EDatas, DisplayAndWords)
{
    EXPECT_EQ(MostraData(QDate(2004, 5, 1)), "01-mai-2004");
    EXPECT_EQ(MostraData(QDate(2005, 12, 31)), "31-dez-2005");
    EXPECT_EQ(DataPorExtenso("05-05-2004"), "05 de Maio de 2004");
    EXPECT_EQ(DataPorExtenso("01-03-2005"), "01 de Março de 2005");
    EXPECT_EQ(DataPorExtenso(""), "");
}

TEST(EDatas, TypingCompletesOnLeaving)
{
    Janela j;
    j.escreve("0105");
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "01-05-2005");
    EXPECT_EQ(j.d->Text1->text(), "01-mai-2005");
    EXPECT_EQ(j.d->LongData(), "01 de Maio de 2005");
    // entering shows the numeric form, all selected
    j.d->setFocus();
    EXPECT_EQ(j.d->Text1->text(), "01-05-2005");
    EXPECT_EQ(j.d->Text1->selectedText(), "01-05-2005");
    // The selected date is replaced, and the six-digit form is kept with its two blanks while the
    // box shows the full year.
    QTest::keyClicks(j.d->Text1, "010504");
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "01-05-04  ");
    EXPECT_EQ(j.d->Text1->text(), "01-mai-2004");
    EXPECT_EQ(j.d->data(), QDate(2004, 5, 1));
    EXPECT_EQ(j.d->LongData(), "01 de Maio de 2004");
    // entering shows it as kept; leaving reads it again as a date
    j.d->setFocus();
    EXPECT_EQ(j.d->Text1->text(), "01-05-04  ");
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "01-05-2004");
    EXPECT_EQ(j.d->Text1->text(), "01-mai-2004");
    // letters and "/" are not taken
    j.escreve("1a/5-0b5");
    EXPECT_EQ(j.d->Text1->text(), "15-05");
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "15-05-2005");
    // an empty box empties the date
    j.d->setFocus();
    // One Delete clears the whole box because entering it selected everything.
    QTest::keyClick(j.d->Text1, Qt::Key_Delete);
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "");
    EXPECT_TRUE(j.rec.msgs.isEmpty());
}

TEST(EDatas, RefusalEmptiesAndKeepsTheFocus)
{
    Janela j;
    j.escreve("3102");
    // The focus is asked to go on, but the refusal brings it back to the emptied box, so the clerk
    // can type again at once.
    j.depois->setFocus();
    EXPECT_EQ(j.rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(j.foco(), j.d->Text1);
    EXPECT_EQ(j.d->Text1->text(), "");
    EXPECT_EQ(j.d->Conteudo(), "");
    // the box still works after a refusal
    QTest::keyClicks(j.d->Text1, "7");
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "07-06-2005");
    EXPECT_EQ(j.foco(), j.depois);
}

TEST(EDatas, EnterCompletesAndRaisesKeyPressAlsoWhenRefused)
{
    Janela j;
    QStringList vistos;
    // The signal comes after the date is completed, so a slot reads the finished value, and it
    // comes for a refused date as well, with Conteudo empty. That is what the "13:" entry below
    // shows.
    QObject::connect(j.d, &EDatas::keyPress, [&](int k) { vistos << QString::number(k) + ":" + j.d->Conteudo(); });
    j.escreve("0105");
    QTest::keyClick(j.d->Text1, Qt::Key_Return);
    EXPECT_EQ(j.d->Text1->text(), "01-mai-2005");
    EXPECT_EQ(j.foco(), j.d->Text1);
    // leaving after Enter reads the display form back
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "01-05-2005");
    j.escreve("45");
    QTest::keyClick(j.d->Text1, Qt::Key_Return);
    EXPECT_EQ(vistos, (QStringList{"13:01-05-2005", "13:"}));
    EXPECT_EQ(j.rec.textos(), QStringList{"Data Inválida !"});
}

TEST(EDatas, WalksWithNavegaCamposAndARefusedDateStays)
{
    Janela j;
    setTag(j.antes, "1");
    setTag(j.d, "1");
    setTag(j.depois, "1");
    // The three boxes carry the same tag, and Enter then walks from one to the next. The date box
    // must complete its date before the walk moves on, and a refused date must hold the walk where
    // it is.
    NavegaCampos(&j.w);
    int enters = 0;
    QObject::connect(j.d, &EDatas::keyPress, [&] { ++enters; });
    j.antes->setFocus();
    QTest::keyClick(j.antes, Qt::Key_Return);
    ASSERT_EQ(j.foco(), j.d->Text1);
    QTest::keyClicks(j.d->Text1, "32");
    QTest::keyClick(j.d->Text1, Qt::Key_Return);
    EXPECT_EQ(j.foco(), j.d->Text1);
    EXPECT_EQ(j.rec.textos(), QStringList{"Data Inválida !"});
    QTest::keyClicks(j.d->Text1, "0105");
    QTest::keyClick(j.d->Text1, Qt::Key_Return);
    EXPECT_EQ(j.foco(), j.depois);
    EXPECT_EQ(j.d->Conteudo(), "01-05-2005");
    // Only the two Enters pressed inside the date box count, the refused and the accepted one; the
    // Enter in the first box raises nothing here.
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(j.rec.msgs.size(), 1);
}

TEST(EDatas, SpinnerAndConteudo)
{
    Janela j;
    j.d->UpDown1->Cima->click(); // empty: nothing
    EXPECT_EQ(j.d->Conteudo(), "");
    j.d->setConteudo("28-02-2004");
    j.d->UpDown1->Cima->click();
    EXPECT_EQ(j.d->Conteudo(), "29-02-2004");
    EXPECT_EQ(j.d->Text1->text(), "29-fev-2004");
    j.d->UpDown1->Cima->click();
    EXPECT_EQ(j.d->Conteudo(), "01-03-2004");
    j.d->UpDown1->Baixo->click();
    j.d->UpDown1->Baixo->click();
    EXPECT_EQ(j.d->Conteudo(), "28-02-2004");

    // A value set by the program may come in the stored form and is turned to day first. One that
    // cannot be read is reported and empties the box, as if it had been typed, while blanks empty
    // it silently.
    j.d->setConteudo("2005-06-15");
    EXPECT_EQ(j.d->Conteudo(), "15-06-2005");
    EXPECT_EQ(j.d->Text1->text(), "15-jun-2005");
    EXPECT_TRUE(j.rec.msgs.isEmpty());
    j.d->setConteudo("abc");
    EXPECT_EQ(j.rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(j.d->Conteudo(), "");
    EXPECT_EQ(j.d->Text1->text(), "");
    j.d->setConteudo("   ");
    EXPECT_EQ(j.rec.msgs.size(), 1);
}

TEST(EDatas, DataSysTakesTodayWhenShown)
{
    // The window starts hidden so that the show event can be observed: today is taken when the
    // property is set, gives way to a date set later, and is taken again on showing.
    Janela j(false);
    j.d->setDataSys(true);
    EXPECT_EQ(j.d->Conteudo(), "15-06-2005");
    j.d->setConteudo("23-05-2005"); // the stored date of the design
    EXPECT_EQ(j.d->Conteudo(), "23-05-2005");
    j.w.show();
    EXPECT_EQ(j.d->Conteudo(), "15-06-2005");
    EXPECT_EQ(j.d->Text1->text(), "15-jun-2005");
}

TEST(EDatas, DataSysTakesTodayAgainEachTimeTheWindowIsShown)
{
    Janela j;
    j.d->setDataSys(true);
    j.escreve("0105");
    j.depois->setFocus();
    EXPECT_EQ(j.d->Conteudo(), "01-05-2005");
    j.w.hide();
    j.w.show();
    EXPECT_EQ(j.d->Conteudo(), "15-06-2005");
    EXPECT_TRUE(j.rec.msgs.isEmpty());
}

// A date the clerk changed in a box that takes today's date stays while the
// window is only rearranged: another tab and back, the window maximised,
// minimised and restored. Today's date comes back only when the window itself
// is hidden and shown again.
TEST(EDatas, DataSysKeepsTheTypedDateWhileTheWindowIsRearranged)
{
    // The window fixture is not used here, so today is fixed at the start and cleared at the end
    // by hand.
    MsgRecorder rec;
    EDatas::fixaHoje(Hoje);
    QMdiArea area;
    QTabWidget* separadores = new QTabWidget;
    auto* pagina = new QWidget;
    auto* d = new EDatas(pagina);
    (new QVBoxLayout(pagina))->addWidget(d);
    separadores->addTab(pagina, "1");
    separadores->addTab(new QLineEdit, "2");
    d->setDataSys(true);
    QMdiSubWindow* sub = area.addSubWindow(separadores);
    area.show();
    sub->show();
    QApplication::processEvents();

    // A second box in a plain top-level window, since minimising such a window takes another path
    // than minimising a child inside the area.
    QWidget janela;
    auto* outra = new EDatas(&janela);
    (new QVBoxLayout(&janela))->addWidget(outra);
    outra->setDataSys(true);
    janela.show();
    QApplication::processEvents();

    struct Case { const char* accao; std::function<void()> faz; };
    // The cases run in order and share one child window: "child restored" needs the maximised
    // state left by the case before it.
    const Case cases[] = {
        {"another tab and back", [&] { separadores->setCurrentIndex(1); separadores->setCurrentIndex(0); }},
        {"child maximised", [&] { sub->showMaximized(); }},
        {"child restored", [&] { sub->showNormal(); }},
        {"child minimised and restored", [&] { sub->showMinimized(); QApplication::processEvents(); sub->showNormal(); }},
        {"main window minimised and restored",
         [&] { area.showMinimized(); QApplication::processEvents(); area.showNormal(); }},
    };
    for (const Case& k : cases) {
        // The typed date is set anew for each case, so one that loses it does not make the
        // following ones fail.
        d->setConteudo("01-05-2005");
        k.faz();
        QApplication::processEvents();
        EXPECT_EQ(d->Conteudo(), "01-05-2005") << k.accao;
    }
    outra->setConteudo("01-05-2005");
    janela.showMinimized();
    QApplication::processEvents();
    janela.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(outra->Conteudo(), "01-05-2005");
    // An explicit hide and show is the one change here that has to bring today back.
    janela.hide();
    janela.show();
    EXPECT_EQ(outra->Conteudo(), "15-06-2005");
    EXPECT_TRUE(rec.msgs.isEmpty());
    EDatas::fixaHoje({});
}

// A button pressed by its access key while the date is being typed: the date
// is completed (and checked) before the button's action reads it.
TEST(EDatas, AccessKeyOfAButtonCompletesTheDateFirst)
{
    Janela j;
    auto* gravar = new QPushButton(QStringLiteral("&Gravar"), &j.w);
    j.w.layout()->addWidget(gravar);
    gravar->show();
    QStringList lidas;
    QObject::connect(gravar, &QPushButton::clicked, [&] { lidas << j.d->Conteudo(); });

    j.escreve("0105");
    QTest::keyClick(j.d->Text1, Qt::Key_G, Qt::AltModifier);
    // The click may arrive only after further events, so it is waited for instead of being read
    // straight after the key.
    EXPECT_EVENTUALLY(lidas.size() == 1);
    EXPECT_EQ(lidas, QStringList{"01-05-2005"});
    EXPECT_EQ(j.d->Text1->text(), "01-mai-2005");

    // a refused date keeps the focus in the box and the button is not pressed
    j.escreve("3102");
    QTest::keyClick(j.d->Text1, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(j.rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(j.foco(), j.d->Text1);
    EXPECT_TRUE(Escriturario::botoesSoltos(&j.w));
    // The count is still the one from the accepted date: the button's action did not run for the
    // refused one.
    EXPECT_EQ(lidas.size(), 1);
}

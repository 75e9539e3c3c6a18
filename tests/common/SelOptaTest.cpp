/*
 * Exercises the list-driven choice box, the month and weekday combos and the time field, together
 * with the plain functions under them. A list string is cut into key and text pairs, which fill a
 * combo; its key is then set and read back without regard to letter case. The month and weekday
 * boxes turn a number counted from 1 into a row counted from 0. Key presses reach a handler by
 * reference before the combo acts on them, and the time field completes or refuses its text when
 * it is left.
 */
#include "common/Codigos.h"
#include "common/ComboMes.h"
#include "common/EHora.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
const QString Zonas = QString::fromUtf8("A:Açores;M:Madeira;C:Continente;E:Comunidade Europeia;T:Paises Terceiros;");

// Puts a whole list into one string, so that a single comparison covers keys, texts, order and
// count. An empty list gives "".
QString chaves(const QList<OpcaoLista>& o)
{
    QStringList out;
    for (const OpcaoLista& x : o)
        out << x.chave + "=" + x.texto;
    return out.join("|");
}
}

TEST(PartesLista, Pieces)
{
    struct Case { const char* lista; const char* partes; };
    const Case cases[] = {
        {"30:30 mins;60:60 mins;", "30=30 mins|60=60 mins"},
        {"A:Um;B:Dois", "A=Um"},              // the last option lacks its ";"
        {"H:10:30;", "H=10:30"},              // the text keeps further ":"
        {" a : b ;:;", " a = b |="},          // blanks and empty parts as they stand
        {"semseparador", ""},
        {"X;", "X=X"},                        // no ":": key and text alike
        {"", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(chaves(PartesLista(QString::fromUtf8(k.lista))), QString::fromUtf8(k.partes)) << k.lista;
    // Keys match without regard to letter case, so "A" and "a" are one key here and "b" finds row
    // 2. A key that is not in the list gives -1.
    const QList<OpcaoLista> o = PartesLista("A:Um;a:Dois;B:Tres;");
    EXPECT_EQ(ProcuraChave(o, "A"), 0);
    EXPECT_EQ(ProcuraChave(o, "a"), 0); // the first of two equal keys
    EXPECT_EQ(ProcuraChave(o, "b"), 2);
    EXPECT_EQ(ProcuraChave(o, "X"), -1);
}

TEST(SelOpta, ListKeyAndFound)
{
    SelOpta s;
    int clicks = 0;
    QObject::connect(&s, &SelOpta::selClick, [&] { ++clicks; });
    EXPECT_EQ(s.Chave(), "");
    s.setChave("X"); // before any list
    EXPECT_FALSE(s.Found());
    s.setLista("30:30 mins;60:60 mins;");
    EXPECT_EQ(s.Combo1->count(), 2);
    EXPECT_EQ(s.Combo1->currentText(), "30 mins");
    EXPECT_EQ(s.Chave(), "30");
    // One signal in all, counting both the key set on the empty box and the filling of the list,
    // which leaves the first option chosen.
    EXPECT_EQ(clicks, 1);

    s.setLista(Zonas);
    // The key read back is the list's own "M", not the "m" that was asked for.
    s.setChave("m");
    EXPECT_EQ(s.Combo1->currentText(), "Madeira");
    EXPECT_TRUE(s.Found());
    EXPECT_EQ(s.Chave(), "M");
    // An unknown key falls back on the first option, so only Found() tells it from a real match.
    s.setChave("X");
    EXPECT_EQ(s.Combo1->currentText(), QString::fromUtf8("Açores"));
    EXPECT_FALSE(s.Found());

    s.setChave("T");
    // An empty list keeps the options and the choice already there, while a list without one
    // closed option ("nada", below) empties the box.
    s.setLista("");
    EXPECT_EQ(s.Lista(), "");
    EXPECT_EQ(s.Combo1->count(), 5);
    EXPECT_EQ(s.Chave(), "T");

    s.setLista("nada");
    EXPECT_EQ(s.Combo1->count(), 0);
    EXPECT_EQ(s.Chave(), "");
}

TEST(SelOpta, KeyPressSeesTheKeysFirst)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* s = new SelOpta(&w);
    l->addWidget(s);
    w.show();
    QApplication::setActiveWindow(&w);
    s->setLista(Zonas);
    // The handler may change the key: 0 swallows it, and another code takes its place.
    QObject::connect(s, &SelOpta::keyPress, [](int& k) {
        if (k == 'x')
            k = 0;
        else if (k == 'q')
            k = 'C';
    });
    s->setFocus();
    QTest::keyClicks(s->Combo1, "x");
    EXPECT_EQ(s->Chave(), "A");
    QTest::keyClicks(s->Combo1, "q"); // replaced by C: the list goes to Continente
    EXPECT_EQ(s->Chave(), "C");
}

TEST(ComboMes, NumbersAndNames)
{
    struct Case { QVariant v; int pos; };
    // Anything outside 1 to the limit, or not a number, gives row 0: 12 gives 11, but 13, -3 and
    // "abc" give 0.
    const Case cases[] = {{12, 11}, {1, 0}, {0, 0}, {13, 0}, {-3, 0}, {QString("abc"), 0}, {QVariant(), 0},
                          {QString("7"), 6}};
    for (const Case& k : cases)
        EXPECT_EQ(PosicaoNumero(k.v, 12), k.pos) << k.v.toString().toStdString();
    EXPECT_EQ(PosicaoNumero(8, 7), 0);
    // Days run from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek(), which starts at
    // Monday.
    EXPECT_EQ(DiaSemana(QDate(2005, 6, 12)), 1); // a Sunday
    EXPECT_EQ(DiaSemana(QDate(2005, 6, 18)), 7);

    ComboMes m;
    EXPECT_EQ(m.Mes().toInt(), QDate::currentDate().month());
    m.setMes(12);
    EXPECT_EQ(m.DMes(), "Dezembro");
    EXPECT_EQ(m.Mes().toInt(), 12);
    m.setMes(13);
    EXPECT_EQ(m.DMes(), "Janeiro");
    // Setting the name does not move the choice: January stays from the 13 above.
    m.setDMes("Maio");
    EXPECT_EQ(m.DMes(), "Janeiro");
    // With no row chosen the month is an invalid QVariant, not 0.
    m.Combo1->setCurrentIndex(-1);
    EXPECT_FALSE(m.Mes().isValid());
    EXPECT_EQ(m.DMes(), "");
    m.setAcesso(false);
    EXPECT_FALSE(m.isEnabled());

    ComboSem s;
    EXPECT_EQ(s.Dia().toInt(), DiaSemana(QDate::currentDate()));
    s.setDia(7);
    EXPECT_EQ(s.dsemana(), QString::fromUtf8("Sábado"));
    s.setDia(8);
    EXPECT_EQ(s.dsemana(), "Domingo");
    EXPECT_EQ(s.Dia().toInt(), 1);
}

TEST(EHora, LeavingCompletesOrRefuses)
{
    MsgRecorder rec;
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* h = new EHora(&w);
    auto* outro = new QLineEdit(&w);
    l->addWidget(h);
    l->addWidget(outro);
    w.show();
    QApplication::setActiveWindow(&w);
    h->setFocus();
    QTest::keyClicks(h, "1230");
    outro->setFocus();
    EXPECT_EQ(h->text(), "12:30");
    EXPECT_EQ(QApplication::focusWidget(), outro);
    h->setFocus();
    h->clear();
    // Three digits are not completed to a time: the field is emptied and takes the focus back from
    // the other one.
    QTest::keyClicks(h, "930");
    outro->setFocus();
    EXPECT_EQ(rec.textos(), QStringList{"Hora Inválida!"});
    EXPECT_EQ(h->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), h);
}

TEST(ComboMes, KeyPressMaySwallowTheKey)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* m = new ComboMes(&w);
    l->addWidget(m);
    w.show();
    QApplication::setActiveWindow(&w);
    m->setMes(1);
    QList<int> vistas;
    QObject::connect(m, &ComboMes::keyPress, [&](int& k) {
        // Noted before it is zeroed, so the swallowed "d" is in the list too. Only the small
        // letter is swallowed; "D" goes on to Dezembro.
        vistas << k;
        if (k == 'd')
            k = 0;
    });
    m->setFocus();
    QTest::keyClicks(m->Combo1, "d");
    EXPECT_EQ(m->Mes().toInt(), 1);
    QTest::keyClicks(m->Combo1, "D");
    EXPECT_EQ(m->Mes().toInt(), 12);
    EXPECT_EQ(vistas, (QList<int>{'d', 'D'}));
}

TEST(EHora, AccessKeyOfAButtonCompletesTheTimeFirst)
{
    MsgRecorder rec;
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* h = new EHora(&w);
    auto* gravar = new QPushButton(QStringLiteral("&Gravar"), &w);
    l->addWidget(h);
    l->addWidget(gravar);
    w.show();
    QApplication::setActiveWindow(&w);
    QStringList lidas;
    // The text is read inside the click, which shows that the time was complete before the button
    // acted; a look afterwards would not prove the order.
    QObject::connect(gravar, &QPushButton::clicked, [&] { lidas << h->text(); });
    h->setFocus();
    QTest::keyClicks(h, "1230");
    QTest::keyClick(h, Qt::Key_G, Qt::AltModifier);
    EXPECT_EVENTUALLY(lidas.size() == 1);
    EXPECT_EQ(lidas, QStringList{"12:30"});
    EXPECT_TRUE(rec.msgs.isEmpty());
}

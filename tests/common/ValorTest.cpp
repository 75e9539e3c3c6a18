#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Inteiro.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "common/Valor.h"
#include "platform/Relogio.h"
#include "support/Figuras.h"
#include "support/Fixtures.h"
#include "support/Modais.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
Currency cur(const char* s)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(s), &c)) << s;
    return c;
}

// A window with a line edit before and after the control under test. The
// boxes' workings are tried in a shop whose command line gives "," between
// thousands and "." before the decimals; the program's usual pair has a test
// of its own.
template <class C>
struct JanelaValor {
    Separadores separadores;
    QWidget w;
    QLineEdit* antes;
    C* c;
    QLineEdit* depois;
    explicit JanelaValor(const char* milhar = ",", const char* decimal = ".") : separadores(milhar, decimal)
    {
        auto* l = new QVBoxLayout(&w);
        antes = new QLineEdit(&w);
        c = new C(&w);
        depois = new QLineEdit(&w);
        l->addWidget(antes);
        l->addWidget(c);
        l->addWidget(depois);
        w.show();
        QApplication::setActiveWindow(&w);
    }
    QWidget* foco() const { return QApplication::focusWidget(); }
};
}

TEST(FormataCampo, SeparatorsDecimalsAndRounding)
{
    struct Case { const char* valor; int dec; const char* sep; const char* mil; const char* out; };
    const Case cases[] = {
        {"1234.5", 2, ".", ",", "1,234.50"},       {"1234.5", 2, ",", ".", "1.234,50"},
        {"-1234.5", 2, ".", ",", "-1,234.50"},     {"0", 2, ".", ",", "0.00"},
        {"1234.5", 0, "", ",", "1,235"},           {"15", 0, "%", "", "15%"},
        {"123456", 0, "", "", "123 456"},          {"1.2345", 5, ",", "", "1,23450"},
        {"12.5", 2, ",", "", "12,50"},             {"-0.5", 0, "", ",", "-1"},
        {"2.5", 0, "", ",", "3"},                  {"999.995", 2, ".", ",", "1,000.00"},
        {"1234567.891", 2, ".", ",", "1,234,567.89"}, {"-0.001", 2, ".", ",", "0.00"},
        {"12.3456", 4, ".", "", "12.3456"},        {"100", -1, "", ",", "100"},
        {"1234.5", 2, ".,", ",;", "1,234.50"}, // only the first character of a separator
    };
    for (const Case& k : cases) {
        const QString f = FormataCampo(cur(k.valor), 1, k.dec, QString::fromLatin1(k.sep), QString::fromLatin1(k.mil));
        EXPECT_EQ(f.size(), 30) << k.valor;
        EXPECT_EQ(f.trimmed(), QString::fromLatin1(k.out)) << k.valor << " " << k.dec;
        EXPECT_TRUE(f.startsWith(QString::fromLatin1(k.out))) << "left-aligned " << k.valor;
    }
    EXPECT_EQ(FormataCampo(cur("1234.5"), 2, 2, ".", ","), QString(22, ' ') + "1,234.50");
    EXPECT_EQ(FormataCampo(Currency::fromRaw(INT64_MAX), 1, 0, "", ",").trimmed(), "922,337,203,685,478");
    EXPECT_EQ(FormataCampo(Currency::fromRaw(-INT64_MAX), 1, 2, ".", ",").trimmed(), "-922,337,203,685,477.58");
}

// The edit text writes the program's decimal separator, whatever the box's.
TEST(TextoEdicao, FromTheFormattedText)
{
    Separadores s(".", ",");
    EXPECT_EQ(TextoEdicao("1,234.50", ".", ","), "1234,50");
    EXPECT_EQ(TextoEdicao("1.234,50", ",", "."), "1234,50");
    EXPECT_EQ(TextoEdicao("15%", "%", ""), "15");
    EXPECT_EQ(TextoEdicao("12,50", ",", ","), "12,50"); // the decimal character wins
    // the blank that stands for an empty thousands character goes too
    EXPECT_EQ(TextoEdicao("123 456", "", ""), "123456");
    EXPECT_EQ(TextoEdicao("1 234,50", ",", ""), "1234,50");
    Separadores outros(",", ".");
    EXPECT_EQ(TextoEdicao("1.234,50", ",", "."), "1234.50");
}

// With the program's usual separators a box shows "1.234,50", is edited as
// "1234,50", and a "," typed, or the keypad's decimal key, writes ",".
TEST(Valor, TheUsualSeparatorsAreTheBoxsWhileShownAndEdited)
{
    JanelaValor<Valor> j(".", ",");
    Valor* c = j.c;
    QLineEdit* depois = j.depois;
    c->setValor(cur("1234.5"));
    EXPECT_EQ(c->Text1->text(), "1.234,50");
    c->setFocus();
    EXPECT_EQ(c->Text1->text(), "1234,50");
    for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        QTest::keyClicks(c->Text1, "12");
        QTest::keyClick(c->Text1, Qt::Key_Comma, m);
        QTest::keyClicks(c->Text1, "5");
        EXPECT_EQ(c->Text1->text(), "12,5");
        EXPECT_EQ(c->valor(), cur("12.5"));
        depois->setFocus();
        EXPECT_EQ(c->Text1->text(), "12,50");
        c->setFocus();
    }
}

TEST(AceitaTeclaValor, Keys)
{
    EXPECT_TRUE(AceitaTeclaValor("12", '5'));
    EXPECT_TRUE(AceitaTeclaValor("12", '-'));
    EXPECT_TRUE(AceitaTeclaValor("12", '.'));
    EXPECT_TRUE(AceitaTeclaValor("12", 8));
    // any other character goes in, to be read with the whole text
    EXPECT_TRUE(AceitaTeclaValor("12", 'e'));
    EXPECT_TRUE(AceitaTeclaValor("12", 'a'));
    EXPECT_FALSE(AceitaTeclaValor("12345678901", 'a'));
    EXPECT_FALSE(AceitaTeclaValor("12345678901", '1'));
    EXPECT_FALSE(AceitaTeclaValor("12345678901", '-'));
    EXPECT_TRUE(AceitaTeclaValor("12345678901", '.'));
    EXPECT_TRUE(AceitaTeclaValor("12345678901", 8));
    EXPECT_TRUE(AceitaTeclaValor("12345678901", 13));
    EXPECT_TRUE(AceitaTeclaValor("1234567890.1", '1'));
}

TEST(Valor, EnteringShowsTheBareNumberAndLeavingFormats)
{
    JanelaValor<Valor> j;
    j.c->setValor(cur("1234.5"));
    EXPECT_EQ(j.c->Text1->text(), "1,234.50");
    EXPECT_EQ(j.c->Texto(), "1,234.50");
    j.c->setFocus();
    EXPECT_EQ(j.foco(), j.c->Text1);
    EXPECT_EQ(j.c->Text1->text(), "1234.50");
    EXPECT_EQ(j.c->Text1->selectedText(), "1234.50");
    j.depois->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "1,234.50");
    EXPECT_EQ(j.c->valor(), cur("1234.5"));

    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "1234.5678");
    EXPECT_EQ(j.c->valor(), cur("1234.5678"));
    j.depois->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "1,234.57");
    EXPECT_EQ(j.c->Texto(), "1,234.57");
    EXPECT_EQ(j.c->valor(), cur("1234.5678"));
}

TEST(Valor, LengthAndRefusedKeys)
{
    JanelaValor<Valor> j;
    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "123456789012"); // the default length is 10
    EXPECT_EQ(j.c->Text1->text(), "1234567890");

    j.c->setComprimento(15);
    j.c->setValor({});
    j.depois->setFocus();
    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "12345678901");
    QTest::keyClicks(j.c->Text1, "2-x;");
    EXPECT_EQ(j.c->Text1->text(), "12345678901");
    QTest::keyClicks(j.c->Text1, ".25");
    EXPECT_EQ(j.c->Text1->text(), "12345678901.25");
    QTest::keyClick(j.c->Text1, Qt::Key_Backspace);
    EXPECT_EQ(j.c->Text1->text(), "12345678901.2");
    EXPECT_EQ(j.c->valor(), cur("12345678901.2"));
    // a full box takes no decimal point either way
    QTest::keyClicks(j.c->Text1, "34");
    QTest::keyClicks(j.c->Text1, ",");
    QTest::keyClicks(j.c->Text1, ".");
    EXPECT_EQ(j.c->Text1->text(), "12345678901.234");
}

// What the clerk types is read whole: a text that is not a number of the
// box's kind is refused with the box's message when Enter is pressed (the
// text stays, for the clerk to put right) or when the box is left (the box
// goes back to what it held); nothing of it is taken.
TEST(Valor, TheWholeTextIsReadOrRefusedWithTheBoxsMessage)
{
    struct Caso {
        const char* texto;
        int decimais;
        bool naoNegativo;
        const char* valor;  // taken, or, with a notice, none
        const char* aviso;
    };
    const char* const letras = "Valor Inválido !\nO número não pode ter letras.";
    const char* const expoente = "Valor Inválido !\nO número não pode ter expoente: escreva 1000 e não 1e3.";
    const char* const invalido =
        "Valor Inválido !\nO número só pode ter algarismos, o sinal \"-\" à frente e \",\" ou \".\" antes das casas "
        "decimais.";
    const char* const agrupada = "Valor Inválido !\nUm \",\" ou \".\" seguido de três algarismos lê-se como separador "
                                 "de milhares, que a caixa não aceita: escreva 1000 para mil.";
    const char* const milhares =
        "Valor Inválido !\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas decimais.";
    const char* const fraccao = "Valor Inválido !\nO número tem que ser inteiro, sem casas decimais.";
    const char* const negativo = "Valor Inválido !\nO número não pode ser negativo.";
    const Caso casos[] = {
        {"0,4", 2, false, "0.4", nullptr},   {"0.4", 2, false, "0.4", nullptr},  {"7", 2, false, "7", nullptr},
        {"", 2, false, "0", nullptr},        {"-", 2, false, "0", nullptr},      {"-1", 2, false, "-1", nullptr},
        {"0,4x", 2, false, nullptr, letras}, {"1e3", 2, false, nullptr, expoente}, {"1-2", 2, false, nullptr, invalido},
        {"abc", 2, false, nullptr, letras},  {"1.234,5", 2, false, nullptr, milhares},
        // a thousand with its separator, in a box of money or of whole numbers
        {"2,500", 2, false, nullptr, agrupada}, {"1.000", 0, false, nullptr, agrupada},
        {"1,000", 0, false, nullptr, agrupada}, {"2.500", 3, false, "2.5", nullptr},
        {"0,125", 2, false, "0.125", nullptr},
        {"1.2.3", 2, false, nullptr, milhares}, {"0,4", 0, false, nullptr, fraccao}, {"12.", 0, false, "12", nullptr},
        {"-1", 2, true, nullptr, negativo},  {"0", 2, true, "0", nullptr},
    };
    for (const bool sai : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.texto) + (sai ? " left" : " Enter"));
            MsgRecorder rec;
            JanelaValor<Valor> j;
            j.c->setDecimais(c.decimais);
            j.c->setNaoNegativo(c.naoNegativo);
            j.c->setValor(cur("5"));
            int enters = 0, saidas = 0;
            QObject::connect(j.c, &Valor::enter, [&] { ++enters; });
            QObject::connect(j.c, &Valor::saiu, [&] { ++saidas; });
            j.c->setFocus();
            QTest::keyClick(j.c->Text1, Qt::Key_Backspace);
            QTest::keyClicks(j.c->Text1, QString::fromUtf8(c.texto));
            if (sai)
                QTest::keyClick(j.c->Text1, Qt::Key_Tab);
            else
                QTest::keyClick(j.c->Text1, Qt::Key_Return);
            if (c.valor) {
                EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                EXPECT_EQ(j.c->valor(), cur(c.valor));
                EXPECT_EQ(enters + saidas, 1);
                continue;
            }
            EXPECT_EQ(rec.textos(), QStringList{QString::fromUtf8(c.aviso)});
            EXPECT_EQ(j.foco(), j.c->Text1);
            EXPECT_EQ(enters + saidas, 0);
            EXPECT_EQ(j.c->valor(), cur("5"));
            // after Enter the text stays to be put right; once left, the box
            // shows what it held
            EXPECT_EQ(j.c->Text1->text(), sai ? (c.decimais ? QString("5.00") : QString("5"))
                                              : QString::fromUtf8(c.texto).replace(',', '.'));
            EXPECT_EQ(j.c->Text1->selectedText(), j.c->Text1->text());
            // a box left again with what it held goes as usual
            QTest::keyClick(j.c->Text1, Qt::Key_Tab);
            EXPECT_EQ(j.foco(), sai ? j.depois : j.c->Text1);
        }
    }
}

// A click on a button that leaves a box holding a text it refuses: the box
// keeps the focus and the button is not pressed.
TEST(Valor, AClickThatLeavesARefusedTextPressesNothing)
{
    MsgRecorder rec;
    JanelaValor<Valor> j;
    auto* gravar = new QPushButton(QStringLiteral("Gravar"), &j.w);
    j.w.layout()->addWidget(gravar);
    gravar->show();
    QList<Currency> lidos;
    QObject::connect(gravar, &QPushButton::clicked, [&] { lidos << j.c->valor(); });
    j.c->setValor(cur("3"));
    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "1e3");
    QTest::mouseClick(gravar, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.textos(), QStringList{avisoNumero("Valor Inválido !", Leitura::Expoente)});
    EXPECT_TRUE(lidos.isEmpty());
    EXPECT_EQ(j.foco(), j.c->Text1);
    EXPECT_EQ(j.c->valor(), cur("3"));
    // the next click is the clerk's own
    QTest::mouseClick(gravar, Qt::LeftButton);
    EXPECT_EQ(lidos, QList<Currency>{cur("3")});
}

// A clerk in Portugal writes 2,5, and the keypad's decimal key types "," on a
// Portuguese keyboard: both are the decimal point, never a thousands
// character (ten times the amount).
TEST(Valor, ACommaAndTheKeypadsDecimalKeyEnterTheDecimalPoint)
{
    enum Forma { Virgula, TecladoVirgula, TecladoPonto, Ponto };
    const auto tecla = [](QWidget* w, Forma f) {
        switch (f) {
        case Virgula: QTest::keyClick(w, Qt::Key_Comma); break;
        case TecladoVirgula: QTest::keyClick(w, Qt::Key_Comma, Qt::KeypadModifier); break;
        case TecladoPonto: QTest::keyClick(w, Qt::Key_Period, Qt::KeypadModifier); break;
        case Ponto: QTest::keyClick(w, Qt::Key_Period); break;
        }
    };
    struct Case { const char* sep; const char* mil; const char* antes; Forma forma; const char* depois;
                  const char* valor; const char* mostrado; };
    const Case cases[] = {
        {".", ",", "2", Virgula, "5", "2.5", "2.50"},
        {".", ",", "13", TecladoVirgula, "5", "13.5", "13.50"},
        {".", ",", "1234", TecladoPonto, "75", "1234.75", "1,234.75"},
        {",", ".", "2", Virgula, "5", "2.5", "2,50"},
        {",", ".", "1234", TecladoVirgula, "5", "1234.5", "1.234,50"},
        {",", ".", "0", Ponto, "05", "0.05", "0,05"},
        {",", "", "", Virgula, "5", "0.5", "0,50"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.valor);
        JanelaValor<Valor> j;
        j.c->setSeparador(QString::fromLatin1(k.sep));
        j.c->setSepMilhares(QString::fromLatin1(k.mil));
        j.c->setFocus();
        QTest::keyClicks(j.c->Text1, QString::fromLatin1(k.antes));
        tecla(j.c->Text1, k.forma);
        QTest::keyClicks(j.c->Text1, QString::fromLatin1(k.depois));
        EXPECT_EQ(j.c->Text1->text(), QString::fromLatin1(k.antes) + "." + QString::fromLatin1(k.depois));
        EXPECT_EQ(j.c->valor(), cur(k.valor));
        QTest::keyClick(j.c->Text1, Qt::Key_Return);
        EXPECT_EQ(j.c->Text1->text(), QString::fromLatin1(k.mostrado));
        EXPECT_EQ(j.c->valor(), cur(k.valor));
    }
}

// An amount box with no decimals shows the bare integer, without a decimal
// point or comma standing alone after it; a sign of the box's own stays.
TEST(Valor, NoDecimalsShowTheBareInteger)
{
    struct Case { const char* sep; const char* mil; const char* valor; const char* mostrado; };
    const Case cases[] = {
        {".", ",", "5", "5"},         {".", ",", "2.5", "3"},   {".", ",", "1234", "1,234"},
        {",", ".", "1234.4", "1.234"}, {",", ",", "7", "7"},   {"%", "", "15", "15%"},
        {"", "", "123456", "123 456"}, {".", ",", "-0.4", "0"},
    };
    for (const Case& k : cases) {
        JanelaValor<Valor> j;
        j.c->setSepMilhares(QString::fromLatin1(k.mil));
        j.c->setSeparador(QString::fromLatin1(k.sep));
        j.c->setDecimais(0);
        j.c->setValor(cur(k.valor));
        EXPECT_EQ(j.c->Text1->text(), QString::fromLatin1(k.mostrado)) << k.valor << " " << k.sep;
        EXPECT_EQ(j.c->Texto(), QString::fromLatin1(k.mostrado)) << k.valor;
    }
    // typed, entered and left again
    JanelaValor<Valor> j;
    j.c->setDecimais(0);
    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "5");
    QTest::keyClick(j.c->Text1, Qt::Key_Return);
    EXPECT_EQ(j.c->Text1->text(), "5");
    j.depois->setFocus();
    j.c->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "5");
    QTest::keyClicks(j.c->Text1, "12");
    j.depois->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "12");
    EXPECT_EQ(j.c->valor(), cur("12"));
}

TEST(Valor, NoTextReachesTheBoxButThroughItsKeys)
{
    // pasting is refused from the keyboard; the box's menu, the middle button
    // and a drop must not paste "12,50" (read as 12) behind the clerk's back
    JanelaValor<Valor> j;
    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "7");
    QGuiApplication::clipboard()->setText(QStringLiteral("12,50"));
    QTest::keySequence(j.c->Text1, QKeySequence::Paste);
    EXPECT_EQ(j.c->Text1->text(), "7");

    bool colarActivo = true;
    bool menuVisto = false;
    quando<QMenu>([&](QMenu* menu) {
        menuVisto = true;
        for (QAction* a : menu->actions())
            if (a->text().contains(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
                colarActivo = a->isEnabled();
        menu->close();
    });
    QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(2, 2), j.c->Text1->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(j.c->Text1, &direito);
    EXPECT_TRUE(menuVisto);
    EXPECT_FALSE(colarActivo);

    QTest::mouseClick(j.c->Text1, Qt::MiddleButton);
    EXPECT_EQ(j.c->Text1->text(), "7");
    EXPECT_FALSE(j.c->Text1->acceptDrops());
    EXPECT_EQ(j.c->valor(), cur("7"));
}

TEST(Valor, PercentAndDocumentNumberBoxes)
{
    JanelaValor<Valor> j;
    j.c->setDecimais(0);
    j.c->setSeparador("%");
    j.c->setSepMilhares("");
    j.c->setComprimento(3);
    j.c->setValor(cur("15"));
    EXPECT_EQ(j.c->Text1->text(), "15%");
    j.c->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "15");
    j.depois->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "15%");

    j.c->setSeparador("");
    j.c->setComprimento(6);
    j.c->setValor(cur("123456"));
    EXPECT_EQ(j.c->Text1->text(), "123 456");
    j.c->setFocus();
    j.depois->setFocus();
    EXPECT_EQ(j.c->valor(), cur("123456"));
}

TEST(Valor, PropertiesReformatWhenTheySay)
{
    JanelaValor<Valor> j;
    j.c->setValor(cur("1234.5"));
    j.c->setSepMilhares(".");
    EXPECT_EQ(j.c->Text1->text(), "1,234.50"); // shows at the next formatting
    j.c->setSeparador(",");
    EXPECT_EQ(j.c->Text1->text(), "1.234,50");
    j.c->setDecimais(1);
    EXPECT_EQ(j.c->Text1->text(), "1.234,5");
    j.c->setTexto("nada");
    EXPECT_EQ(j.c->Texto(), "1.234,5");
    j.c->setValor(cur("7"));
    EXPECT_EQ(j.c->Texto(), "7,0");
    j.c->setAcesso(false);
    EXPECT_FALSE(j.c->isEnabled());
    EXPECT_GE(j.c->minimumHeight(), AlturaMinimaControlo);
}

TEST(Valor, EnterFormatsRaisesItsEventsAndKeepsTheFocus)
{
    JanelaValor<Valor> j;
    QStringList eventos;
    QObject::connect(j.c, &Valor::enter, [&] { eventos << "Enter:" + j.c->Text1->text(); });
    QObject::connect(j.c, &Valor::keyPress, [&](int k) { eventos << QString("KeyPress:%1").arg(k); });
    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "1234.5");
    QTest::keyClick(j.c->Text1, Qt::Key_Return);
    EXPECT_EQ(eventos, (QStringList{"Enter:1,234.50", "KeyPress:13"}));
    EXPECT_EQ(j.foco(), j.c->Text1);
    EXPECT_EQ(j.c->Text1->text(), "1,234.50");
    EXPECT_EQ(j.c->valor(), cur("1234.5"));
}

TEST(Valor, EditingAfterEnterGoesOnFromTheBareNumber)
{
    // With "." as thousands character, the formatted text read as typed would be 1.234.
    JanelaValor<Valor> j;
    j.c->setSepMilhares(".");
    j.c->setSeparador(",");
    j.c->setFocus();
    QTest::keyClicks(j.c->Text1, "1234.5");
    QTest::keyClick(j.c->Text1, Qt::Key_Return);
    EXPECT_EQ(j.c->Text1->text(), "1.234,50");
    QTest::keyClick(j.c->Text1, Qt::Key_End);
    QTest::keyClicks(j.c->Text1, "99");
    EXPECT_EQ(j.c->Text1->text(), "1234.5099");
    EXPECT_EQ(j.c->valor(), cur("1234.5099"));
    // a click in the box while it is edited keeps its decimal point
    QTest::mouseClick(j.c->Text1, Qt::LeftButton);
    EXPECT_EQ(j.c->Text1->text(), "1234.5099");
    EXPECT_EQ(j.c->Text1->selectedText(), "1234.5099");
}

TEST(Valor, WalksWithNavegaCampos)
{
    JanelaValor<Valor> j;
    setTag(j.antes, "1");
    setTag(j.c, "1");
    setTag(j.depois, "1");
    NavegaCampos(&j.w);
    int enters = 0;
    QObject::connect(j.c, &Valor::enter, [&] { ++enters; });
    j.antes->setFocus();
    QTest::keyClick(j.antes, Qt::Key_Return);
    ASSERT_EQ(j.foco(), j.c->Text1);
    QTest::keyClicks(j.c->Text1, "12.5");
    QTest::keyClick(j.c->Text1, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(j.foco(), j.depois);
    EXPECT_EQ(j.c->Text1->text(), "12.50");
    QTest::keyClick(j.depois, Qt::Key_Escape);
    EXPECT_EQ(j.foco(), j.c->Text1);
    EXPECT_EQ(j.c->Text1->text(), "12.50");
    QTest::keyClick(j.c->Text1, Qt::Key_Escape);
    EXPECT_EQ(j.foco(), j.antes);
    EXPECT_EQ(j.c->valor(), cur("12.5"));
    EXPECT_EQ(enters, 1);
}

TEST(Inteiro, LimitsAndSteps)
{
    struct Case { const char* v; int min, max; const char* limitado; const char* sobe; const char* desce; };
    const Case cases[] = {
        {"25", 0, 10, "10", "10", "10"}, {"-3", 0, 10, "0", "0", "0"},   {"5", 0, 10, "5", "6", "4"},
        {"7", 5, 3, "3", "3", "3"},      {"2.5", 0, 10, "2.5", "3", "2"}, {"-2.5", -5, 5, "-2.5", "-2", "-3"},
        {"10", 0, 10, "10", "10", "9"},  {"0", 0, 10, "0", "1", "0"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(LimitaInteiro(cur(k.v), k.min, k.max), cur(k.limitado)) << k.v;
        EXPECT_EQ(PassoInteiro(cur(k.v), 1, k.min, k.max), cur(k.sobe)) << k.v;
        EXPECT_EQ(PassoInteiro(cur(k.v), -1, k.min, k.max), cur(k.desce)) << k.v;
    }
}

TEST(Inteiro, LimitsApplyWhenTheBoxIsLeft)
{
    JanelaValor<Inteiro> j;
    EXPECT_EQ(j.c->Maximo(), 10);
    EXPECT_EQ(j.c->Minimo(), 0);
    Currency visto;
    int enters = 0;
    QObject::connect(j.c, &Inteiro::keyPress, [&](int k) {
        EXPECT_EQ(k, 13);
        ++enters;
        visto = j.c->valor();
    });
    j.c->setFocus();
    ASSERT_EQ(j.foco(), j.c->Valor1->Text1);
    QTest::keyClicks(j.c->Valor1->Text1, "25");
    QTest::keyClick(j.c->Valor1->Text1, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(visto, cur("25")); // not on Enter
    j.depois->setFocus();
    EXPECT_EQ(j.c->valor(), cur("10"));
    EXPECT_EQ(j.c->Valor1->Text1->text(), "10");

    j.c->setFocus();
    QTest::keyClicks(j.c->Valor1->Text1, "-3");
    j.depois->setFocus();
    EXPECT_EQ(j.c->Valor1->Text1->text(), "0");

    // a fraction is refused, never rounded to another number: the box goes
    // back to what it held, with the focus
    MsgRecorder rec;
    j.c->setValor(cur("4"));
    j.c->setFocus();
    QTest::keyClicks(j.c->Valor1->Text1, "2.5");
    j.depois->setFocus();
    EXPECT_EQ(rec.textos(), QStringList{"Valor Inválido !\nO número tem que ser inteiro, sem casas decimais."});
    EXPECT_EQ(j.foco(), j.c->Valor1->Text1);
    EXPECT_EQ(j.c->Valor1->Text1->text(), "4");
    EXPECT_EQ(j.c->valor(), cur("4"));
    j.depois->setFocus();

    j.c->setValor(cur("1234"));
    EXPECT_EQ(j.c->Valor1->Text1->text(), "1,234"); // shown as set, limits not applied
    j.c->setFocus();
    EXPECT_EQ(j.c->Valor1->Text1->text(), "1234");
    j.depois->setFocus();
    EXPECT_EQ(j.c->Valor1->Text1->text(), "10");
}

TEST(Inteiro, SpinnerStepsWithinTheLimits)
{
    JanelaValor<Inteiro> j;
    j.c->setMaximo(3);
    j.c->setValor(cur("2"));
    j.c->UpDown1->Cima->click();
    EXPECT_EQ(j.c->valor(), cur("3"));
    j.c->UpDown1->Cima->click();
    EXPECT_EQ(j.c->valor(), cur("3"));
    EXPECT_EQ(j.c->Valor1->Text1->text(), "3");
    j.c->UpDown1->Baixo->click();
    EXPECT_EQ(j.c->valor(), cur("2"));
    EXPECT_EQ(j.c->UpDown1->Cima->focusPolicy(), Qt::NoFocus);
}

TEST(Controlos, EnterAndEscWalkOverEveryKindOfControl)
{
    MsgRecorder rec;
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* antes = new QLineEdit(&w);
    auto* inteiro = new Inteiro(&w);
    auto* data = new EDatas(&w);
    auto* opcao = new SelOpta(&w);
    auto* depois = new QLineEdit(&w);
    for (QWidget* x : {static_cast<QWidget*>(antes), static_cast<QWidget*>(inteiro), static_cast<QWidget*>(data),
                       static_cast<QWidget*>(opcao), static_cast<QWidget*>(depois)}) {
        l->addWidget(x);
        setTag(x, "1");
    }
    opcao->setLista("V:Vendas;C:Compras;");
    NavegaCampos(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    auto tecla = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };
    antes->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), inteiro->Valor1->Text1);
    QTest::keyClicks(QApplication::focusWidget(), "25");
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), data->Text1);
    EXPECT_EQ(inteiro->valor(), cur("10")); // left by the walk: held to its limits
    QTest::keyClicks(QApplication::focusWidget(), "0105");
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(opcao->Combo1));
    EXPECT_FALSE(data->Conteudo().isEmpty());
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), depois);
    tecla(Qt::Key_Escape);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), data->Text1);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), inteiro->Valor1->Text1);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST(Valor, LockedBoxTakesTheFocusAndEnterButNoTyping)
{
    JanelaValor<Valor> j;
    j.c->setValor(cur("12.5"));
    j.c->setLocked(true);
    int enters = 0;
    QObject::connect(j.c, &Valor::enter, [&] { ++enters; });
    j.c->setFocus();
    EXPECT_EQ(j.foco(), j.c->Text1);
    QTest::keyClicks(j.c->Text1, "99");
    QTest::keyClick(j.c->Text1, Qt::Key_Backspace);
    QTest::keyClick(j.c->Text1, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    j.depois->setFocus();
    EXPECT_EQ(j.c->valor(), cur("12.5"));
    EXPECT_EQ(j.c->Text1->text(), "12.50");
}

TEST(Controlos, EnterWorksUnderTheKeyFilterToo)
{
    MsgRecorder rec;
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* antes = new QLineEdit(&w);
    auto* valor = new Valor(&w);
    auto* data = new EDatas(&w);
    auto* depois = new QLineEdit(&w);
    for (QWidget* x : {static_cast<QWidget*>(antes), static_cast<QWidget*>(valor), static_cast<QWidget*>(data),
                       static_cast<QWidget*>(depois)}) {
        l->addWidget(x);
        setTag(x, "1");
    }
    FiltraTeclas(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    int enters = 0;
    QObject::connect(valor, &Valor::enter, [&] { ++enters; });
    valor->setFocus();
    QTest::keyClicks(valor->Text1, "1234.5");
    QTest::keyClick(valor->Text1, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(valor->Text1->text(), "1.234,50");
    EXPECT_EQ(QApplication::focusWidget(), data->Text1);
    QTest::keyClicks(data->Text1, "32");
    QTest::keyClick(data->Text1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), data->Text1); // a refused date stays
    QTest::keyClicks(data->Text1, "0105");
    QTest::keyClick(data->Text1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), depois);
    EXPECT_EQ(rec.textos(), QStringList{"Data Inválida !"});
}

// Saving with a button's access key while the number is being typed: the box
// is left for the button first, so the limits hold for what the button reads.
TEST(Inteiro, AccessKeyOfAButtonAppliesTheLimitsFirst)
{
    JanelaValor<Inteiro> j;
    auto* gravar = new QPushButton(QStringLiteral("&Gravar"), &j.w);
    j.w.layout()->addWidget(gravar);
    gravar->show();
    QList<Currency> lidos;
    QObject::connect(gravar, &QPushButton::clicked, [&] { lidos << j.c->valor(); });
    j.c->setFocus();
    QTest::keyClicks(j.c->Valor1->Text1, "25");
    QTest::keyClick(j.c->Valor1->Text1, Qt::Key_G, Qt::AltModifier);
    EXPECT_EVENTUALLY(lidos.size() == 1);
    EXPECT_EQ(lidos, QList<Currency>{cur("10")});
    EXPECT_EQ(j.c->Valor1->Text1->text(), "10");
}

// A job's progress in a label: the first text shown at once, the next ones
// only after a pause (the lines of a long walk would each cost a paint), the
// end (an empty text) shown at once, and the next job's first text too.
TEST(Controlos, ProgressIsShownFirstThenSpacedAndItsEndAtOnce)
{
    // the clock it paces by, moved on by the test alone
    Relogio::defineMilissegundos(5000);
    QLabel rotulo;
    rotulo.show();
    const auto progresso = progressoEspacado(&rotulo);
    progresso("linha 1");
    EXPECT_EQ(rotulo.text(), "linha 1");
    for (int i = 2; i <= 1000; ++i) {
        Relogio::defineMilissegundos(5000 + i / 11);
        progresso(QStringLiteral("linha %1").arg(i));
    }
    EXPECT_EQ(rotulo.text(), "linha 1");  // 90 ms on
    Relogio::defineMilissegundos(5099);
    progresso("linha 1001");
    EXPECT_EQ(rotulo.text(), "linha 1");
    Relogio::defineMilissegundos(5100);
    progresso("linha 1001");
    EXPECT_EQ(rotulo.text(), "linha 1001");
    progresso(QString());
    EXPECT_EQ(rotulo.text(), "");
    progresso("outra 1");
    EXPECT_EQ(rotulo.text(), "outra 1");
    Relogio::defineMilissegundos(-1);
}

// The same in a bar, whose end is the last step of its total: shown at once
// however soon it comes, and the next job's first step too.
TEST(Controlos, BarProgressShowsItsLastStepAtOnce)
{
    QProgressBar barra;
    barra.show();
    const auto progresso = progressoEspacado(&barra);
    Relogio::defineMilissegundos(5000);
    for (int i = 1; i < 1000; ++i)
        progresso(i, 1000);
    EXPECT_EQ(barra.value(), 1);
    progresso(1000, 1000);
    EXPECT_EQ(barra.value(), 1000);
    progresso(1, 5);
    EXPECT_EQ(barra.maximum(), 5);
    EXPECT_EQ(barra.value(), 1);
    Relogio::defineMilissegundos(-1);
}

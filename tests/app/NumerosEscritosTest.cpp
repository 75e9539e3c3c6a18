// Any text a clerk can type, in every number box of every window of the
// menu: at most one notice, the box's message with a line that names its
// cause, the focus kept in the box and nothing of the text taken; a text
// the box takes is its value at once. The notices are the program's own
// boxes, taking the focus as on the clerk's screen. Each window is opened
// from its item; its boxes are tried on every page, then again on a new
// record where it has one.
#include "ProgramaInteiro.h"
#include "common/Inteiro.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "support/AvisosNoEcra.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

using namespace Escriturario;

namespace {

// The texts, and what a box of `decimais` places, taking no negative number
// when `naoNegativo`, makes of each: its value, or the cause of its refusal.
struct Texto {
    QString texto;
    const char* valor;  // taken: the box's value; none: refused
    Leitura causa;
};
QList<Texto> textos(int decimais, bool naoNegativo)
{
    // a thousand with its separator is refused in a box of money or of
    // whole numbers; with three places or more it is decimals
    const bool poucas = decimais < 3;
    return {
        {"1e3", nullptr, Leitura::Expoente},
        {"-3", naoNegativo ? nullptr : "-3", Leitura::Negativa},
        {"12abc", nullptr, Leitura::Letras},
        // an empty box is 0, as the box shows once it is left
        {"", "0", Leitura::Numero},
        {"1.000", poucas ? nullptr : "1", Leitura::Agrupada},
        {"1,000", poucas ? nullptr : "1", Leitura::Agrupada},
        {"2.500", poucas ? nullptr : "2.5", Leitura::Agrupada},
        {QString(300, QLatin1Char('9')), nullptr, Leitura::Grande},
    };
}

// A number box the clerk may type in now.
bool aberta(const Valor* v, const QWidget* janela)
{
    return v->isVisibleTo(janela) && v->isEnabled() && !v->Locked() && v->Text1->isEnabled();
}

// Every modal window but the notices, closed as the clerk would leave it.
class FechaJanelas {
public:
    FechaJanelas()
        : m_fecha(Modais::sempre(
              "a window other than a notice",
              [](QWidget* w) { return qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w); },
              [this](QWidget* w) {
                  vistas << QString::fromLatin1(w->metaObject()->className());
                  Modais::fecha(w);
              }))
    {
    }
    ~FechaJanelas() { Modais::larga(m_fecha); }
    QStringList vistas;

private:
    std::shared_ptr<Modais::Espera> m_fecha;
};

class NumerosEscritos : public ComPrograma {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas)); }
    void TearDown() override
    {
        Alert::limpaTeste();
        prog.reset();
    }
    // The window's own activation back after a notice (offscreen nothing
    // gives it back by itself).
    void activa(QWidget* w)
    {
        QApplication::setActiveWindow(w->window());
        QCoreApplication::processEvents();
    }
    // Each text typed in the box `v` of `w`, the box left by Enter or by Tab.
    void experimenta(QWidget* w, Valor* v)
    {
        const QString mensagem = v->Mensagem();
        for (const bool porEnter : {true, false}) {
            for (const Texto& t : textos(v->Decimais(), v->NaoNegativo())) {
                // Enter on a text the box takes is the window's own step;
                // the long text is left by Tab only
                if (porEnter && (t.valor || t.texto.size() > 20))
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 \"%2\" %3")
                                 .arg(v->objectName(), t.texto.left(12), porEnter ? "Enter" : "Tab")
                                 .toStdString());
                activa(w);
                const Currency antes = v->valor();
                digita(v, t.texto);
                // a box shorter than the text holds its first characters:
                // what they make is the box's own affair (below, only that
                // a refusal says why and takes nothing)
                const bool inteira = v->Text1->text() == QString(t.texto).replace(',', '.');
                // the value the box takes, as it is left (the window's own
                // steps may change it once the focus is elsewhere)
                std::optional<Currency> tomado;
                QString mostrado;
                const auto toma = [&tomado, &mostrado, v] {
                    tomado = v->valor();
                    mostrado = v->Texto();
                };
                const QMetaObject::Connection c1 = QObject::connect(v, &Valor::saiu, toma);
                const QMetaObject::Connection c2 = QObject::connect(v, &Valor::enter, toma);
                AvisosNoEcra avisos(prog->rec);
                FechaJanelas outras;
                tecla(porEnter ? Qt::Key_Return : Qt::Key_Tab);
                QObject::disconnect(c1);
                QObject::disconnect(c2);
                EXPECT_EVENTUALLY(!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
                activa(w);
                EXPECT_LE(avisos.vistos.size(), 1);
                if (!avisos.vistos.isEmpty()) {
                    // the box's message, then the cause on a line of its own
                    const QStringList linhas = avisos.vistos.constFirst().split('\n');
                    EXPECT_EQ(linhas.size(), 2);
                    EXPECT_EQ(linhas.value(0), mensagem);
                    EXPECT_FALSE(linhas.value(1).isEmpty());
                    EXPECT_TRUE(temFoco(v)) << "the focus on " << (foco() ? foco()->objectName().toStdString() : "nothing");
                    EXPECT_EQ(v->valor(), antes);
                }
                if (!inteira)
                    continue;
                if (!t.valor) {
                    EXPECT_EQ(avisos.vistos, QStringList{avisoNumero(mensagem, t.causa)});
                    continue;
                }
                EXPECT_EQ(avisos.vistos, QStringList{});
                // an Inteiro holds its value to its limits once left
                auto* inteiro = qobject_cast<Inteiro*>(v->parentWidget());
                const Currency esperado = LeNumeroEscrito(QString::fromLatin1(t.valor)).valor;
                EXPECT_EQ(tomado, inteiro ? LimitaInteiro(esperado, inteiro->Minimo(), inteiro->Maximo()) : esperado);
                // the box shows what it took (an empty box its 0), and that reads back as the same value
                const NumeroLido lido =
                    LeNumeroEscrito(TextoEdicao(mostrado, v->Separador(), v->SepMilhares()), v->regra());
                EXPECT_TRUE(lido.lido()) << mostrado.toStdString();
                EXPECT_EQ(lido.valor, tomado) << mostrado.toStdString();
            }
        }
    }
};

}

TEST_F(NumerosEscritos, EveryNumberBoxOfTheMenusWindows)
{
    int caixas = 0;
    QStringList vistas;
    const auto fechando = [](const std::function<void()>& f) {
        FechaJanelas fecha;
        f();
    };
    emCadaJanelaDoMenu(m, fechando, [&](const Item& i, const QPointer<QWidget>& w) {
        QSet<Valor*> feitas;
        emCadaPagina(w, fechando, [&] {
            for (Valor* v : w->findChildren<Valor*>()) {
                if (feitas.contains(v) || !aberta(v, w))
                    continue;
                feitas.insert(v);
                const QWidget* caixa = qobject_cast<Inteiro*>(v->parentWidget()) ? v->parentWidget() : v;
                vistas << QString::fromLatin1(i.janela) + '.' + caixa->objectName();
                ++caixas;
                experimenta(w, v);
                if (!w)
                    return;
            }
        });
    });
    // the tables' rates, a family's figures, the configuration, the partners',
    // products', kits', promotions' and planner's figures, the movements...
    EXPECT_GE(caixas, 59) << vistas.join(' ').toStdString();
}

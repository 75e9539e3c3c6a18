#include "common/Janelas.h"
#include "maintenance/Manutencao.h"
#include "maintenance/WCheck.h"
#include "platform/DriveMap.h"
#include "platform/Sessao.h"
#include "shell/AWMain.h"
#include "shell/frmLogin.h"
#include "support/Fixtures.h"
#include "support/Modais.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Whether `cond` comes to hold (a failure saying `oQue` when not).
template <class F>
bool espera(F cond, const char* oQue)
{
    const std::string falta = Esperas::espera(cond, oQue);
    EXPECT_EQ(falta, "");
    return falta.empty();
}

// Runs until `timer` has fired `n` times more: a check of what did not
// happen meanwhile has given it that many chances.
void tiques(QTimer* timer, int n)
{
    int vistos = 0;
    const QMetaObject::Connection c = QObject::connect(timer, &QTimer::timeout, [&vistos] { ++vistos; });
    EXPECT_EVENTUALLY(vistos >= n);
    QObject::disconnect(c);
}

void escreve(const QString& caminho, const QByteArray& conteudo = {})
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem ficheiro>");
}

QList<WCheck*> esperasVisiveis()
{
    QList<WCheck*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<WCheck*>(w); c && c->isVisible())
            out << c;
    return out;
}

// Drive f: on a folder of the test's own.
class WCheckTest : public ::testing::Test {
protected:
    QTemporaryDir f;
    QByteArray antes;
    QString bandeira() const { return f.filePath("acerto.NOR"); }
    void SetUp() override
    {
        antes = qgetenv("LUMORA_DRIVE_F");
        qputenv("LUMORA_DRIVE_F", f.path().toLocal8Bit());
        WCheck::setIntervalo(40);
        sessao().NomePosto = "CAIXA1";
    }
    void TearDown() override
    {
        qputenv("LUMORA_DRIVE_F", antes);
        WCheck::setIntervalo(2000);
        sessao().NomePosto.clear();
    }
};
}

TEST_F(WCheckTest, AcknowledgesWaitsAndClosesWhenTheFlagIsGone)
{
    struct Caso {
        const char* posto;
        const char* ficheiro;
        QByteArray deixado;  // left over from an earlier run ("" none)
    };
    const Caso casos[] = {{"CAIXA1", "CAIXA1.nor", {}}, {"  CX1 ", "CX1.nor", "antigo"}, {"", ".nor", {}}};
    for (const Caso& c : casos) {
        sessao().NomePosto = c.posto;
        const QString conf = f.filePath(c.ficheiro);
        if (!c.deixado.isEmpty())
            escreve(conf, c.deixado);
        escreve(bandeira());
        WCheck w;
        EXPECT_EQ(WCheck::caminhoConfirmacao(), conf);
        EXPECT_EQ(w.windowTitle(), "!");
        EXPECT_EQ(w.Label1->text(), "Aguarde Por Favor !!");
        EXPECT_EQ(w.Label2->text(), "Acerto de Stock em Execução");
        EXPECT_TRUE(w.windowState() & Qt::WindowFullScreen);
        QSignalSpy fim(&w, &QDialog::finished);
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.estadoCriacao(), 2) << c.posto;
        ASSERT_TRUE(QFile::exists(conf)) << c.posto;
        EXPECT_EQ(le(conf), c.deixado) << c.posto;
        // nothing the user does closes it
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.close());
        tiques(w.Timer1, 3);  // several checks with the flag still there
        EXPECT_TRUE(w.isVisible()) << c.posto;
        EXPECT_EQ(le(conf), c.deixado) << c.posto;
        // switching away and back does not acknowledge again
        QFile::remove(conf);
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&w);
        Esperas::assenta();
        EXPECT_FALSE(QFile::exists(conf)) << c.posto;
        escreve(conf, c.deixado);

        QFile::remove(bandeira());
        EXPECT_TRUE(espera([&] { return fim.count() == 1; }, "the wait window to close")) << c.posto;
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(QFile::exists(conf)) << c.posto;
    }
}

TEST_F(WCheckTest, FlagRemovedAtOnceStillWaitsForTheFirstCheck)
{
    escreve(bandeira());
    // a check far off: however slow the machine, none comes before the
    // window is looked at
    WCheck::setIntervalo(60000);
    WCheck w;
    QSignalSpy fim(&w, &QDialog::finished);
    w.show();
    QFile::remove(bandeira());
    Esperas::assenta();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QFile::exists(f.filePath("CAIXA1.nor")));
    // its first check, brought forward, finds the flag gone
    w.Timer1->start(0);
    EXPECT_TRUE(espera([&] { return fim.count() == 1; }, "the wait window to close"));
    EXPECT_FALSE(QFile::exists(f.filePath("CAIXA1.nor")));
}

TEST_F(WCheckTest, DriveThatCannotBeSearchedCountsAsNoFlag)
{
    qputenv("LUMORA_DRIVE_F", f.filePath("nao_existe").toLocal8Bit());
    EXPECT_FALSE(DriveMap::existeFicheiro(DriveMap::BandeiraAcerto));
    WCheck w;
    QSignalSpy fim(&w, &QDialog::finished);
    w.show();
    EXPECT_EQ(w.estadoCriacao(), 1);  // no acknowledgement could be made
    EXPECT_TRUE(espera([&] { return fim.count() == 1; }, "the wait window to close"));
    // a folder named like the flag is no flag either
    qputenv("LUMORA_DRIVE_F", f.path().toLocal8Bit());
    QDir(f.path()).mkdir("acerto.NOR");
    EXPECT_FALSE(DriveMap::existeFicheiro(DriveMap::BandeiraAcerto));
}

// The main window's flag-file timer and the wait window together.
class EsperaNaPrincipal : public WCheckTest {
protected:
    MsgRecorder rec;
    std::unique_ptr<AWMain> m;
    int maximo = 0;        // most wait windows seen at once
    int aberturas = 0;     // times a wait window appeared
    bool confirmado = false;
    bool cobreOEcra = true;  // every wait window seen was modal and full screen
    void SetUp() override
    {
        WCheckTest::SetUp();
        registaJanelasManutencao();
        sessao().defineUtilizador("00", "NORTIK");
        m = std::make_unique<AWMain>();
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        m->show();
    }
    // Runs until `fim` holds, watching each wait window once it is up (and
    // running `aoAbrir` on it); the flag is removed `segura` ms after each
    // one showed, as the other station's stock count ends.
    bool observa(int segura, std::function<bool()> fim, std::function<void(WCheck*)> aoAbrir = {})
    {
        QTimer solta;
        solta.setSingleShot(true);
        QObject::connect(&solta, &QTimer::timeout, [this] { QFile::remove(bandeira()); });
        const SempreQue<WCheck> vigia([&](WCheck* c) {
            ++aberturas;
            maximo = std::max(maximo, int(esperasVisiveis().size()));
            if (!c->isFullScreen() || !c->isModal())
                cobreOEcra = false;
            if (QFile::exists(f.filePath(sessao().NomePosto.trimmed() + ".nor")))
                confirmado = true;
            if (aoAbrir)
                aoAbrir(c);
            solta.start(segura);
        });
        const std::string falta = Esperas::espera(fim, "the wait windows to come and go");
        if (falta.empty())
            return true;
        ADD_FAILURE() << falta;
        QFile::remove(bandeira());  // never leave a station waiting
        return false;
    }
    // Runs until the main window's flag timer has ticked `n` times, no wait
    // window expected meanwhile (one that comes fails the test).
    void soTiques(int n)
    {
        const SempreQue<WCheck> conta([this](WCheck*) { ++aberturas; });
        tiques(m->Timer2, n);
    }
};

TEST_F(EsperaNaPrincipal, FlagOpensExactlyOneWaitWindowUntilItIsGone)
{
    m->Timer2->setInterval(10);
    escreve(bandeira());
    EXPECT_TRUE(observa(300, [&] { return aberturas == 1 && !QFile::exists(bandeira()) && esperasVisiveis().isEmpty(); }));
    EXPECT_EQ(maximo, 1);
    EXPECT_TRUE(confirmado);
    EXPECT_TRUE(cobreOEcra);
    EXPECT_FALSE(QFile::exists(f.filePath("CAIXA1.nor")));
    // ticks after the flag has gone open nothing
    soTiques(10);
    EXPECT_EQ(aberturas, 1);
    // and a new flag holds the station again
    escreve(bandeira());
    EXPECT_TRUE(observa(50, [&] { return aberturas == 2 && esperasVisiveis().isEmpty(); }));
    EXPECT_EQ(maximo, 1);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(EsperaNaPrincipal, StationKindDecidesWhetherItWaits)
{
    m->Timer2->setInterval(10);
    struct Caso {
        const char* posto;
        bool espera;
    };
    const Caso casos[] = {{"SE", false}, {" SE ", false}, {"se", true}};
    for (const Caso& c : casos) {
        aberturas = 0;
        sessao().NomePosto = c.posto;
        escreve(bandeira());
        if (c.espera) {
            EXPECT_TRUE(observa(30, [&] { return aberturas == 1 && esperasVisiveis().isEmpty(); })) << c.posto;
        } else {
            soTiques(15);
            EXPECT_EQ(aberturas, 0) << c.posto;
        }
        QFile::remove(bandeira());
    }
}

TEST_F(EsperaNaPrincipal, UnreachableDriveDoesNotFreezeTheStation)
{
    m->Timer2->setInterval(10);
    qputenv("LUMORA_DRIVE_F", f.filePath("pasta_que_falta").toLocal8Bit());
    soTiques(15);
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EsperaNaPrincipal, WaitWindowOpensOverTheLockScreenAndLeavesItLocked)
{
    m->Timer2->setInterval(10);
    bool bloqueado = false;       // the lock screen was up when the flag came
    bool esperaPorCima = false;   // the wait window took the input over it
    bool bloqueioFicou = false;   // the lock screen was still up afterwards
    quando<frmLogin>([&](frmLogin* bloqueio) {
        bloqueado = true;
        escreve(bandeira());
        // the wait window up (the active window, over everything) with the lock screen under it
        observa(100, [&] { return aberturas == 1 && esperasVisiveis().isEmpty(); },
                [&](WCheck*) { esperaPorCima = bloqueio->isVisible(); });
        bloqueioFicou = bloqueio->isVisible() && QApplication::activeModalWidget() == bloqueio;
        QTest::keyClick(bloqueio->txtPassword, Qt::Key_Escape);
    });
    m->item("bd1")->trigger();
    EXPECT_TRUE(bloqueado);
    EXPECT_TRUE(esperaPorCima);
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(bloqueioFicou);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(QFile::exists(f.filePath("CAIXA1.nor")));
}

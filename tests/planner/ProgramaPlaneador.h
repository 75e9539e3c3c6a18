#pragma once
// The planner's windows in the whole program: started, logged in, the
// planner's windows registered, the clock on the planner's Tuesday; and the
// wait for a modal window the action under test opens.
#include "PlaneadorFixture.h"
#include "planner/Contadores.h"
#include "support/Programa.h"

#include <QApplication>
#include <QTimer>
#include <functional>

// The modal window of class T once it is up (looked for every 10 ms, for at
// most 3 s), made the active window: `f` runs on it and must end it.
template <class T>
void quando(std::function<void(T*)> f, int tentativas = 300)
{
    QTimer::singleShot(tentativas == 300 ? 0 : 10, [f, tentativas] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d) {
            if (tentativas > 0)
                quando<T>(f, tentativas - 1);
            else
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " up";
            return;
        }
        QApplication::setActiveWindow(d);
        QTest::qWait(10);
        f(d);
    });
}

class ProgramaPlaneadorTest : public ::testing::Test {
protected:
    explicit ProgramaPlaneadorTest(QTime hora) : m_hora(hora) {}
    void SetUp() override
    {
        registaJanelasPlaneador();
        prog = std::make_unique<Programa>();
        ASSERT_TRUE(prog->app->mostraLogin() && prog->login("", "qualquercoisa"));
        m = prog->app->principal();
        Relogio::define(QDateTime(QDate(2009, 6, 9), m_hora));
    }
    void TearDown() override
    {
        Relogio::define({});
        if (Db::hasMain())
            db().setFailureHook({});
        prog.reset();
    }
    QStringList avisos() const { return prog->rec.textos(); }

    std::unique_ptr<Programa> prog;
    AWMain* m = nullptr;

private:
    QTime m_hora;
};

#pragma once
// The planner's windows in the whole program: started, logged in, the
// planner's windows registered, the clock on the planner's Tuesday.
#include "PlaneadorFixture.h"
#include "planner/Contadores.h"
#include "support/Programa.h"

#include <QApplication>
#include <QTimer>
#include <functional>

class ProgramaPlaneadorTest : public ComPrograma {
protected:
    explicit ProgramaPlaneadorTest(QTime hora) : m_hora(hora) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasPlaneador));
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

private:
    QTime m_hora;
};

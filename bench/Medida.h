#pragma once
// What the partner benchmarks share: the median time of a few runs of a
// step, and a bare query stepped to its end.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/Impressao.h"
#include "report/WEcran.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace Medida {

// The engine's plan of `sql`, one step a line, indented.
inline void imprimePlano(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery p = db().exec(Sql::planoConsulta(sql), binds);
    while (db().next(p))
        std::printf("    %s\n", qPrintable(p.value(3).toString()));
}

// Milliseconds, the median of `rondas` runs of `f`.
inline double mediana(int rondas, const std::function<void()>& f)
{
    std::vector<double> v;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        v.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The rows of `sql`, stepped to the last.
inline int passa(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = db().exec(sql, binds);
    int n = 0;
    while (db().next(q))
        ++n;
    return n;
}

// The program offscreen over an empty database in a temporary folder, on A4,
// counting the notices instead of showing them.
class Bancada {
public:
    Bancada(int& argc, char** argv) : m_app((preparaEcran(), argc), argv)
    {
        QApplication::setApplicationName(QStringLiteral("Lumora"));
        Db::openMain(m_dir.path());
        sessao().TipoPapel = 3;
        setMsgSink([this](const QString&, const QString&, Icone) { ++avisos; });
    }
    ~Bancada()
    {
        Alert::limpaTeste();
        Db::closeMain();
    }
    int avisos = 0;

private:
    static void preparaEcran()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication m_app;
    QTemporaryDir m_dir;
};

// A listing run to the screen: the question answered "Ecran", the preview
// closed afterwards; the pages it had.
inline int aoEcran(const std::function<void()>& lista)
{
    Alert::respostasDeTeste({1});
    lista();
    const int paginas = estadoImpressao().TotalPaginas;
    if (WEcran* e = WEcran::aberta())
        e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return paginas;
}

}

// Lumora: back office and counter of a photo shop with a framing workshop.
#include "app/Registo.h"
#include "common/Caixas.h"
#include "platform/Db.h"
#include "platform/loja/Manutencao.h"
#include "shell/Aplicacao.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    // Notices and questions in the program's own boxes.
    instalaCaixas();
    carregaTraducoes(&app);
    // The program ends from the login window, not when a window closes between
    // the login and the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    // What each subsystem puts on the main window's menu.
    registaJanelasTodas();

    Aplicacao lumora(QApplication::arguments().mid(1));
    // For the start-up benchmark: end as soon as the login window is up,
    // saying so on the output at that moment (the end takes its own time).
    if (qEnvironmentVariableIsSet("LUMORA_EXIT_WHEN_SHOWN"))
        QObject::connect(&lumora, &Aplicacao::loginMostrado, &app, [] {
            std::fputs("login\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        });
    // For the tests that start the program many times: loaded, it says
    // "carregada" and begins its start on the folder only when a line comes
    // on its input, so the next one loads while the one before works.
    if (qEnvironmentVariableIsSet("LUMORA_ESTACAO_ABRE_A_PEDIDO")) {
        std::fputs("carregada\n", stdout);
        std::fflush(stdout);
        char linha[16];
        if (!std::fgets(linha, sizeof linha, stdin))
            return 1;
    }
    int rc = 1;
    if (lumora.mostraLogin())
        rc = app.exec();
    // Windows and the connection go before the application object does.
    delete lumora.login();
    delete lumora.principal();
    Db::closeMain();
    // The full check of the files, when this station is the last one: after
    // the clerk has gone, never at a start another station's posting waits on.
    Manutencao::terminaSessoes();
    return rc;
}

#include "shell/Aplicacao.h"

#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/FilaEscrita.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Mudanca.h"
#include "platform/Servidor.h"
#include "platform/Sessao.h"
#include "platform/VigiaInstrucao.h"
#include "shell/AWMain.h"
#include "shell/Arranque.h"
#include "shell/Reparacao.h"
#include "shell/WLogin.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <utility>

int carregaTraducoes(QObject* dono)
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Searched last installed first: the Brazilian catalogue only fills in
    // what the European ones lack.
    const std::pair<QLocale, const char*> catalogos[] = {{br, "qtbase"}, {pt, "qtbase"}, {pt, "qt"}};
    int n = 0;
    for (const auto& [lingua, nome] : catalogos) {
        auto* t = new QTranslator(dono);
        if (t->load(lingua, QString::fromLatin1(nome), QStringLiteral("_"), pasta) && !t->isEmpty() &&
            QCoreApplication::installTranslator(t))
            ++n;
        else
            delete t;
    }
    return n;
}

Aplicacao::Aplicacao(const QStringList& argumentos, QObject* parent) : QObject(parent), m_args(argumentos)
{
    // While a save waits for this station's turn to write, and while a
    // statement on the server takes long, the hourglass shows. The latter is
    // shown by the statement's watch, from its own thread, while this one
    // waits in the database driver and does nothing else until it returns.
    const auto ampulheta = [](bool aEsperar) {
        if (aEsperar)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    FilaEscrita::defineAviso(ampulheta);
    VigiaInstrucao::defineAmpulheta(ampulheta);
}

bool Aplicacao::mostraLogin()
{
    // A start's deliberate word (a new shop, a backup put back) works once:
    // the start that begins again after a repair, and the login after a
    // log-out, open the shop as any other, and a later loss is refused again.
    QStringList argumentos = m_args;
    if (const QString opcao = m_args.value(0);
        opcao == QLatin1String(LojaPerdida::OpcaoLojaNova) || opcao == QLatin1String(LojaPerdida::OpcaoRepoeCopia))
        m_args.removeFirst();
    try {
        QString feito;
        arranque(argumentos, &feito);
        if (!feito.isEmpty())
            m_aviso = feito;
    } catch (const ErroUso& e) {
        // The words of the command line: said where it was typed too, and
        // logged nowhere (no working folder was reached).
        std::fprintf(stderr, "lumora: %s\n", e.aviso().toLocal8Bit().constData());
        MsgBox(e.aviso());
        QCoreApplication::exit(1);
        return false;
    } catch (const ErroArranque& e) {
        // the notice names the folder that is not there
        TrataErro(e.numero(), e.descricao(), e.caminho());
        QCoreApplication::exit(1);
        return false;
    } catch (const ErroLigacao& e) {
        // A start from the menu has no terminal: the notice itself says
        // where the server was asked for, its reason and what to look at.
        // The log is on that server: asking it again would only wait as long
        // once more.
        std::fprintf(stderr, "lumora: erro %d: %s\n", e.numero(), e.descricao().toLocal8Bit().constData());
        MsgBox(textoErro(e.numero(), e.descricao()) + QLatin1Char('\n') + e.pormenor());
        QCoreApplication::exit(1);
        return false;
    } catch (const LojaPerdida::ErroPerdida& e) {
        // The notice offers what can bring the shop back; brought back, the
        // start begins again.
        if (RecuperaNoArranque(e))
            return mostraLogin();
        QCoreApplication::exit(1);
        return false;
    } catch (const ErroDanificado& e) {
        // The notice offers the repair; repaired, the start begins again.
        if (ReparaNoArranque(e))
            return mostraLogin();
        QCoreApplication::exit(1);
        return false;
    } catch (const Mudanca::ErroPastaComLoja& e) {
        // Refused for the shop's files it holds: the database on the server
        // is no shop of theirs, and its log is not their log.
        TrataErroDosFicheiros(e);
        QCoreApplication::exit(1);
        return false;
    } catch (const Erro& e) {
        TrataErro(e);
        QCoreApplication::exit(1);
        return false;
    }
    if (!m_aviso.isEmpty())
        MsgBox(std::exchange(m_aviso, QString()));
    m_login = new WLogin;
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_login, &QDialog::accepted, this, &Aplicacao::abrePrincipal);
    connect(m_login, &QDialog::rejected, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_login->show();
    m_login->Text1->setFocus();
    Q_EMIT loginMostrado();
    return true;
}

void Aplicacao::abrePrincipal()
{
    m_main = new AWMain;
    connect(m_main, &AWMain::terminouSessao, this, &Aplicacao::principalFechada);
    m_main->showMaximized();
}

void Aplicacao::principalFechada(bool logout)
{
    if (logout) {
        // The clerk identified by a movement password and the last lookup's
        // row belong to the session that ended: nothing of them is written
        // under the next user's name.
        Sessao& s = sessao();
        s.UtilizadorMov.clear();
        s.RetPesquisa.clear();
        // "Sair ( &5 )": the login again, with the whole start-up.
        QTimer::singleShot(0, this, [this] { mostraLogin(); });
        return;
    }
    QTimer::singleShot(0, this, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != m_main) {
                // Another window is still open: the program ends with the last one.
                QApplication::setQuitOnLastWindowClosed(true);
                return;
            }
        }
        Q_EMIT programaTerminado();
        QCoreApplication::quit();
    });
}

// The harness's check on the windows themselves: any modal window that shows
// while a posting holds the writers' turn fails the test; the notices the
// posting gives show once it has ended.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/WAlert.h"
#include "support/Fixtures.h"
#include "support/Modais.h"
#include "support/VigiaCaixas.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>

namespace {
// Ends the next modal window with `fecha` once it is up; counts it in `vistas`.
void fechaQuando(const std::function<void(QWidget*)>& fecha, QStringList* vistas)
{
    quando<QWidget>([=](QWidget* w) {
        if (vistas)
            *vistas << QString::fromLatin1(w->metaObject()->className());
        fecha(w);
    });
}

void aceita(QWidget* w)
{
    if (auto* a = qobject_cast<WAlert*>(w))
        a->Command1->click();
    else if (auto* m = qobject_cast<QMessageBox*>(w))
        m->buttons().first()->click();
    else if (auto* d = qobject_cast<QDialog*>(w))
        d->accept();
}

void insereUtilizador(const QString& codigo)
{
    db().exec(QStringLiteral("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, 'X', '', ?)"),
              {codigo, codigo});
}
}

class VigiaJanelasTest : public ::testing::Test {
protected:
    TempDb tmp;
};

TEST_F(VigiaJanelasTest, AModalWindowShownWhileAPostingHoldsTheTurnFailsTheTest)
{
    struct Caso {
        const char* nome;
        std::function<void()> abre;
        std::string nomeada;
    };
    const Caso casos[] = {
        {"the question box", [] { Pergunta(QStringLiteral("Transferência"), QStringLiteral("Deseja transferir ?"),
                                           QStringLiteral("&Sim")); },
         "WAlert WAlert|Transferência"},
        {"the yes/no question", [] { PerguntaSimNao(QStringLiteral("Imprime ?"), QStringLiteral("Balcão")); },
         "QMessageBox"},
        {"a dialog of a window", [] {
             QDialog d;
             d.setObjectName(QStringLiteral("Escolha"));
             d.exec();
         },
         "QDialog Escolha|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList vistas;
        {
            Transaction tx;
            insereUtilizador(QStringLiteral("01"));
            fechaQuando(aceita, &vistas);
            EXPECT_NONFATAL_FAILURE(c.abre(), c.nomeada);
        }
        // the same window outside a posting, and inside the connection's own work tables
        fechaQuando(aceita, &vistas);
        c.abre();
        {
            Transaction trabalho(tmp.db(), Transaction::Alcance::Temporarias);
            fechaQuando(aceita, &vistas);
            c.abre();
        }
        EXPECT_EQ(vistas.size(), 3);
    }
    // a window that does not keep the clerk from the program is no matter
    {
        Transaction tx;
        QWidget janela;
        janela.show();
        QCoreApplication::processEvents();
    }
}

// The notice box itself: nothing shows while the posting runs; the box comes
// up once its commit has let the turn go.
TEST_F(VigiaJanelasTest, ANoticeBoxOfAPostingShowsAfterItsCommit)
{
    QStringList vistas;
    bool livreAoMostrar = false;
    fechaQuando(
        [&livreAoMostrar](QWidget* w) {
            livreAoMostrar = !Db::main().seguraVez();
            aceita(w);
        },
        &vistas);
    {
        Transaction tx;
        insereUtilizador(QStringLiteral("01"));
        MsgBox(QStringLiteral("Documento gravado"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(vistas.isEmpty());
        tx.commit();
    }
    EXPECT_EQ(vistas, QStringList{"QMessageBox"});
    EXPECT_TRUE(livreAoMostrar);
}

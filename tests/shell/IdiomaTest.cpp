// The program speaks Portuguese whatever the system's locale: the dates it
// shows and Qt's own texts (edit boxes' menu, print and file dialogs).
#include "common/Codigos.h"
#include "platform/Sessao.h"
#include "shell/AWMain.h"
#include "shell/Aplicacao.h"
#include "support/Fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

namespace {
// Gives the menu's texts in order, without separators and without the shortcut Qt puts after a
// tab: "&Undo\tCtrl+Z" comes out as "&Undo". The menu is built anew at each call, so the texts
// follow the translations loaded at that moment.
QStringList textosDoMenu(QLineEdit& caixa)
{
    // createStandardContextMenu leaves the menu to its caller, which has to delete it.
    std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text().section(QLatin1Char('\t'), 0, 0);
    return out;
}

class IdiomaTest : public DbTest {};
}

TEST(Idioma, QtsOwnTextsArePortugueseOnceTheTranslationsAreLoaded)
{
    QLineEdit caixa;
    const QStringList ingles = textosDoMenu(caixa);
    // Without English texts to begin with, the Portuguese ones found below would prove nothing
    // about the loading.
    ASSERT_TRUE(ingles.contains("&Undo")) << ingles.join('|').toStdString();
    {
        // The end of this block destroys the owner, and the comparison after it depends on that.
        QObject dono;
        EXPECT_GE(carregaTraducoes(&dono), 2);
        const QStringList pt = textosDoMenu(caixa);
        for (const char* t : {"&Desfazer", "Cor&tar", "&Copiar", "Co&lar", "Seleccionar Tudo"})
            EXPECT_TRUE(pt.contains(QString::fromUtf8(t))) << t << " not in " << pt.join('|').toStdString();
        // the print and file dialogs, in European Portuguese where it has them
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Imprimir");
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Abrir");
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), "&Abrir");
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    }
    // the translations go with their owner
    EXPECT_EQ(textosDoMenu(caixa), ingles);
}

TEST_F(IdiomaTest, StatusBarDateIsPortugueseShortFormWhateverTheSystemLocale)
{
    sessao().NomePosto = "SE";
    sessao().defineUtilizador("00", "NORTIK");
    // Taken before the window is made: if midnight passes during the test, the bar may show either
    // day, and both are accepted below.
    const QDate antes = QDate::currentDate();
    AWMain m;
    // The window lives on the stack, so Qt must not delete it when it closes.
    m.setAttribute(Qt::WA_DeleteOnClose, false);
    m.show();
    const QString data = m.painel(3)->text();
    EXPECT_TRUE(QRegularExpression("^\\d\\d-\\d\\d-\\d{4}$").match(data).hasMatch()) << data.toStdString();
    EXPECT_TRUE(data == FormataData(antes) || data == FormataData(QDate::currentDate())) << data.toStdString();
}

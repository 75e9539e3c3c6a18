// The print options dialog and the settings it keeps.
#include "ReportFixture.h"
#include "common/Janelas.h"
#include "report/Report.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace {
// Reads a value back from the settings store rather than from sessao(), so a test can tell what
// was saved from what holds just for the run; a key that was not written comes back as an empty
// string.
QString config(const char* chave)
{
    return GetSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"), QString::fromLatin1(chave));
}
// Goes by the selection because a list can have a current row with no item selected; -1 stands for
// nothing selected.
int linhaEscolhida(const WImpDlg& d) { return d.List1->selectedItems().isEmpty() ? -1 : d.List1->currentRow(); }
}

class ImpDlg : public ReportTest {};

TEST_F(ImpDlg, NoStoredSettingsGiveA4AndTheDialogShowsThem)
{
    // These three values are the opposite of the defaults expected below, so the checks prove that
    // LeDefinicoesPapel wrote each of them.
    sessao().TipoPapel = 1;
    sessao().NaoMostraDlgImp = false;
    sessao().FlagWinNT = true;
    LeDefinicoesPapel();
    EXPECT_EQ(sessao().TipoPapel, 3);
    EXPECT_TRUE(sessao().NaoMostraDlgImp);
    EXPECT_FALSE(sessao().FlagWinNT);

    WImpDlg d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Opções de Impressão"));
    ASSERT_EQ(d.List1->count(), 5);
    EXPECT_EQ(d.List1->item(0)->text(), QStringLiteral("Papel A4"));
    EXPECT_EQ(d.List1->item(1)->text(), QStringLiteral("Papel A4/2"));
    EXPECT_EQ(d.List1->item(2)->text(), QStringLiteral("Papel Contínuo A3"));
    EXPECT_EQ(d.List1->item(3)->text(), QStringLiteral("Papel Contínuo 8,5\" x 12\""));
    EXPECT_EQ(d.List1->item(4)->text(), QStringLiteral("Papel Contínuo 8,5\" x 6\""));
    // Rows do not follow the numbers of the kinds: row 0 is kind 3, row 1 is kind 4 and row 4 is
    // kind 2.
    EXPECT_EQ(linhaEscolhida(d), 0);
    EXPECT_TRUE(d.NaoMostra->isChecked());
    EXPECT_FALSE(d.NT->isChecked());
}

TEST_F(ImpDlg, ContinuarStoresTheKindAndTheNextDocumentUsesIt)
{
    LeDefinicoesPapel();
    WImpDlg d;
    d.show();
    d.activateWindow();
    // Key shortcuts such as Alt+C need an active window, so the test waits for the activation
    // before it sends any key.
    ASSERT_EVENTUALLY((&d)->isActiveWindow());
    // Esc does not leave the dialog
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.List1->setFocus();
    QTest::keyClick(d.List1, Qt::Key_Down);
    EXPECT_EQ(linhaEscolhida(d), 1);
    QTest::keyClick(&d, Qt::Key_C, Qt::AltModifier);
    // a mnemonic presses its button with a short animation
    EXPECT_EVENTUALLY(!d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // MOSTRA holds the state of the NaoMostra box as it stands, "True" when checked, while WINNT
    // is stored as "0" or "1".
    EXPECT_EQ(config("TAMANHOPAPEL"), QStringLiteral("4"));
    EXPECT_EQ(config("MOSTRA"), QStringLiteral("True"));
    EXPECT_EQ(config("WINNT"), QStringLiteral("0"));
    EXPECT_EQ(sessao().TipoPapel, 4);

    usaPdf();
    // Opening and closing an empty document is enough to apply the kind: the page limit and the
    // page size are taken from it.
    InicioImpressao(Destino::Impressora, false);
    FimImpressao(Destino::Impressora);
    EXPECT_EQ(sessao().LimitePagina, 130);
    const QSizeF pts = tamanhoPaginaPontos();  // 11907 x 8420 twips
    // A twip is a twentieth of a point, so the page is 595.35 x 421 points; the tolerance of 0.5
    // allows for a size kept in whole points.
    EXPECT_NEAR(pts.width(), 11907 / 20.0, 0.5);
    EXPECT_NEAR(pts.height(), 8420 / 20.0, 0.5);
}

TEST_F(ImpDlg, LaterShowingsPresentTheLastConfirmedChoices)
{
    LeDefinicoesPapel();
    {
        // The inner scope destroys this dialog before the next one is built, so the later one
        // cannot take its choices from these widgets.
        WImpDlg d;
        d.List1->setCurrentRow(4);
        d.NaoMostra->setChecked(false);
        d.NT->setChecked(true);
        d.Command1->click();
    }
    EXPECT_EQ(config("TAMANHOPAPEL"), QStringLiteral("2"));
    EXPECT_EQ(config("MOSTRA"), QStringLiteral("False"));
    EXPECT_EQ(config("WINNT"), QStringLiteral("1"));
    EXPECT_FALSE(sessao().NaoMostraDlgImp);
    // the NT option counts from the next reading of the settings (login)
    EXPECT_FALSE(sessao().FlagWinNT);

    sessao().TipoPapel = 1;  // a document imposed its own kind meanwhile
    WImpDlg d;
    // The row follows the last confirmed choice, kind 2, and not the kind 1 now in the session.
    EXPECT_EQ(linhaEscolhida(d), 4);
    EXPECT_FALSE(d.NaoMostra->isChecked());
    EXPECT_TRUE(d.NT->isChecked());

    LeDefinicoesPapel();
    EXPECT_EQ(sessao().TipoPapel, 2);
    EXPECT_FALSE(sessao().NaoMostraDlgImp);
    EXPECT_TRUE(sessao().FlagWinNT);
}

TEST_F(ImpDlg, StoredKindFiveSelectsNothingAndStays)
{
    // No row of the dialog stands for kind 5, so it has to be put in the store directly.
    SaveSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"), QStringLiteral("TAMANHOPAPEL"),
                QStringLiteral("5"));
    LeDefinicoesPapel();
    EXPECT_EQ(sessao().TipoPapel, 5);
    WImpDlg d;
    EXPECT_EQ(linhaEscolhida(d), -1);
    // Confirming with nothing selected must keep the kind already in use, not replace it with that
    // of a row.
    d.Command1->click();
    EXPECT_EQ(sessao().TipoPapel, 5);
    EXPECT_EQ(config("TAMANHOPAPEL"), QStringLiteral("5"));
}

TEST_F(ImpDlg, MenuItemU03OpensTheDialogModally)
{
    registaJanelasReport();
    const Janelas::Entrada* e = Janelas::procura(QStringLiteral("u03"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->modo, Janelas::Modo::Modal);
    // The entry's factory hands over a bare pointer, which the unique_ptr owns and deletes when
    // the test ends.
    std::unique_ptr<QWidget> w(e->cria());
    EXPECT_NE(qobject_cast<WImpDlg*>(w.get()), nullptr);
}

TEST_F(ImpDlg, ASettingsStoreThatCannotBeWrittenIsReportedAndTheChoiceHoldsForTheRun)
{
    LeDefinicoesPapel();
    WImpDlg d;
    d.show();
    d.List1->setCurrentRow(1);
    {
        DefinicoesSemEscrita semEscrita;
        d.Command1->click();
        // A confirmation stores three settings, yet the user must see one message and not one for
        // each failed write.
        EXPECT_EQ(rec.textos(), QStringList{"Permissão não concedida. "});
    }
    EXPECT_FALSE(d.isVisible());
    // The session takes kind 4 although the store stays empty: the failed write neither keeps the
    // dialog open nor undoes the choice.
    EXPECT_EQ(sessao().TipoPapel, 4);
    EXPECT_EQ(config("TAMANHOPAPEL"), QString());
}

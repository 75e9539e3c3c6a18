// The order proposal window the way a clerk uses it: opened from its menu
// item, families and the type typed and looked up, the kept inputs, the
// refusals and a run started by its access key.
#include "common/EDatas.h"
#include "common/Valor.h"
#include "janelas/WPesqTabelas.h"
#include "reports/frames/WLisEncBag.h"
#include "reports/frames/ModeloProposta.h"
#include "reports/frames/WLisEncBagPreview.h"
#include "reports/TextosGravados.h"
#include "support/AvisosNoEcra.h"
#include "support/FalhaPasso.h"
#include "EncomendasFixture.h"
#include "JanelasMoldurasTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Escriturario;
using namespace EncomendasFixture;
using RelMolduras::WLisEncBag;
using RelMolduras::WLisEncBagPreview;

namespace {

// The default "<ausente>" tells a key that was not saved apart from one saved empty: a check for
// "" fails if the window stored nothing.
QString definicao(const char* chave)
{
    return GetSetting(QLatin1String(AppNomeDefinicoes), "WLisEncBag", QLatin1String(chave), "<ausente>");
}

class WLisEncBagTest : public JanelaMoldurasTest<WLisEncBag> {
protected:
    // The purchase of 150 is dated inside March 2026, the range the run tests type, and its type
    // is the "CO" they choose. Product 1 has 7.5 in stock and one line in each of the three
    // orders; the proposal figures checked further down rest on these numbers.
    void loja()
    {
        familia("001", "BAGUETES", "F", 20, 2, 6, 25);
        familia("002", "VIDROS", "P");
        familia("004", "MADEIRAS", "P");
        familia("005", "PASSE-PARTOUT", "P");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('CO', 'COMPRAS', 'ST')");
        produto(1, "001");
        produto(2, "002", 5, 12);
        compra(1, "CO", "2026-03-10", 150);
        stock(1, "001", 7.5);
        for (int n = 1; n <= 3; ++n) {
            moldura(n, "2026-04-01", "N");
            linha(n, 1);
        }
    }
    // Enter is what makes the window check the row: it pads the code, looks up the description and
    // moves the focus on. `linha` counts from 0, so row 0 is the first family box.
    void escolhe(int linha, const QString& codigo)
    {
        substitui(w->Fam[linha], codigo);
        tecla(Qt::Key_Return);
    }
    // "&Processar" by its access key; `f` acts on the grid, which is then
    // closed with "&Fechar" if it is still up.
    void naGrelha(const std::function<void(WLisEncBagPreview*)>& f)
    {
        // Set by the callback at its end, so the wait below shows that the grid really came up and
        // `f` was run, not just that the key was pressed.
        bool feito = false;
        // Registered before the key press, because the grid is modal and whatever is done in it
        // has to happen while the run is still going on.
        quando<WLisEncBagPreview>([&feito, f](WLisEncBagPreview* g) {
            g->DBGrid1->setFocus(Qt::OtherFocusReason);
            f(g);
            // `f` may close the grid itself, as the last test does with the access key; the button
            // is then not clicked.
            if (g->isVisible())
                clica(g->cmdFechar);
            feito = true;
        });
        tecla(Qt::Key_P, Qt::AltModifier);
        ASSERT_EVENTUALLY(feito);
        // The closed grid had the activation. It goes back to the main window so that keys and
        // focus checks after this call reach the order window again.
        QApplication::setActiveWindow(m);
        QCoreApplication::processEvents();
    }
};

}

TEST_F(WLisEncBagTest, FamilyRowsPadCheckAndLookUp)
{
    loja();
    abre("mnuImpEncMold");
    EXPECT_EQ(w->windowTitle(), "Listagem de Encomendas");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(w->Data->Conteudo(), "10-05-2026");
    EXPECT_FALSE(w->StockZero->isChecked());
    EXPECT_FALSE(w->evalPercCompras->isEnabled());
    EXPECT_FALSE(w->evalMetros->isEnabled());

    // "4" is padded to the three digits of the file's codes before the lookup. The focus then goes
    // to the next row, which is why the text after it is typed without choosing a box.
    escolhe(2, "4");
    EXPECT_EQ(w->Fam[2]->text(), "004");
    EXPECT_EQ(w->DFam[2]->text(), "MADEIRAS");
    EXPECT_EQ(foco(), w->Fam[3]);

    // An unknown code is refused with one message, the box is emptied and the focus stays, so the
    // clerk can type again at once.
    escreve("55");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Familia Inexistente"});
    EXPECT_EQ(w->Fam[3]->text(), "");
    EXPECT_EQ(foco(), w->Fam[3]);

    // the lookup of families, cancelled: the row as it was
    const QString codigo = w->Fam[2]->text(), descricao = w->DFam[2]->text();
    EXPECT_EQ(cancelaPesquisa(w->BotaoFam[2], m), "Pesquisa da Tabela de Familias de Produtos");
    EXPECT_EQ(w->Fam[2]->text(), codigo);
    EXPECT_EQ(w->DFam[2]->text(), descricao);
    EXPECT_EQ(foco(), w->Fam[2]);
    // Enter goes to this row without a setFocus because the cancelled lookup has just left the
    // focus here; the check above guards that.
    w->Fam[2]->clear();
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DFam[2]->text(), "");

    // rows 2 and 5 only; a row left blank keeps its description, one left empty loses it
    escolhe(1, "2");
    escolhe(4, "5");
    // The codes come in row order with the empty rows skipped: row 2 was cleared and the code in
    // row 3 refused, which leaves only rows 1 and 4.
    EXPECT_EQ(w->familias(), (QStringList{"002", "005"}));
    // A single space is neither looked up nor refused. The description stays on screen, yet the
    // row no longer counts as chosen, as the empty list at the end shows; the description is
    // therefore no sign of a chosen family.
    escolhe(1, " ");
    EXPECT_EQ(w->DFam[1]->text(), "VIDROS");
    w->Fam[4]->setFocus();
    w->Fam[4]->clear();
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DFam[4]->text(), "");
    EXPECT_TRUE(w->familias().isEmpty());
}

// The inputs are written when a run is asked for, before it is checked, and read back when the
// window opens. The test goes round that loop twice: once with the type still on file and once
// after it has been deleted.
TEST_F(WLisEncBagTest, PurchaseInputsAreKeptAndAKeptTypeDeletedSinceIsRefused)
{
    loja();
    abre("mnuImpEncMold");
    w->Tipo->setFocus();
    // Typed in lower case: the box turns it into "CO" and finds the description.
    escreve("co");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Tipo->text(), "CO");
    EXPECT_EQ(w->DTipo->text(), "COMPRAS");
    digita(w->edatDataCompraIni, "01-03-2026");
    tecla(Qt::Key_Return);
    digita(w->edatDataCompraFim, "31-03-2026");
    tecla(Qt::Key_Return);
    // a refused run keeps the inputs all the same
    imprime(1, Qt::Key_P);
    // No family was chosen, so the run stops at its first check and sends the focus to the first
    // family box.
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Tem que selecionar pelo menos uma família!");
    EXPECT_EQ(prog->rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(foco(), w->Fam[0]);
    EXPECT_EQ(definicao("Tipo"), "CO");
    EXPECT_EQ(definicao("edatDataCompraIni"), "01-03-2026");
    EXPECT_EQ(definicao("edatDataCompraFim"), "31-03-2026");
    EXPECT_EQ(definicao("evalPercCompras"), "0");
    EXPECT_EQ(definicao("evalMetros"), "0");

    // The box is disabled when the window opens, so a value cannot be typed there; it is put
    // straight into the settings to see that opening reads it back as 12.5.
    SaveSetting(QLatin1String(AppNomeDefinicoes), "WLisEncBag", "evalPercCompras", "12.5");
    abre("mnuImpEncMold");
    // The kept type is still on file, so reading it back must not raise a message.
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(w->Tipo->text(), "CO");
    EXPECT_EQ(w->DTipo->text(), "COMPRAS");
    EXPECT_EQ(w->edatDataCompraIni->Conteudo(), "01-03-2026");
    EXPECT_EQ(w->edatDataCompraFim->Conteudo(), "31-03-2026");
    EXPECT_EQ(w->evalPercCompras->valor(), Currency::fromDouble(12.5));

    // The setting still says "CO" but the table no longer has it. Opening the window has to notice
    // this, report it once and leave the box empty.
    db().exec("delete from tipo_mov");
    abre("mnuImpEncMold");
    EXPECT_EQ(prog->rec.textos(), QStringList{"Tipo de Movimento Inexistente"});
    EXPECT_EQ(w->Tipo->text(), "");
}

TEST_F(WLisEncBagTest, RefusedRunsChangeNoProduct)
{
    loja();
    // The whole product table is compared after each refusal, so a run that wrote anything before
    // its checks were done would show up here.
    const QStringList antes = fotografia({"produto"});
    struct Caso {
        const char* familia;
        const char* tipo;
        bool semData;
        const char* mensagem;
    };
    // The order matters: the first case leaves "CO" in the settings, so the second opens with the
    // type already filled in and has to empty it, and the third types it again.
    const Caso casos[] = {
        {"", "CO", false, "Tem que selecionar pelo menos uma família!"},
        {"1", "", false, "Tem que selecionar o Tipo de Movimento para as compras"},
        {"1", "CO", true, "Data Inválida !"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensagem);
        abre("mnuImpEncMold");
        if (*k.familia)
            escolhe(0, k.familia);
        substitui(w->Tipo, k.tipo);
        // Replacing the text with an empty one types nothing, so the kept type is removed with
        // Backspace.
        if (!*k.tipo)
            tecla(Qt::Key_Backspace);
        tecla(Qt::Key_Return);
        if (k.semData)
            digita(w->Data, "");
        // The focus leaves the edited boxes before the record is cleared, so whatever leaving them
        // may report is not counted as a message of the run.
        w->cmdProcessar->setFocus();
        prog->rec.clear();
        imprime(1, Qt::Key_P);
        EXPECT_EQ(prog->rec.textos(), QStringList{QString::fromUtf8(k.mensagem)});
        EXPECT_EQ(fotografia({"produto"}), antes);
        // The type is kept even when it is the missing input: the second case expects a stored
        // empty text, not an absent key.
        EXPECT_EQ(definicao("Tipo"), QString::fromUtf8(k.tipo));
    }
    // The last case is the one without a date, and its refusal puts the focus in the date box.
    EXPECT_TRUE(temFoco(w->Data));
}

TEST_F(WLisEncBagTest, ProcessarStoresTheProposalAndAFailureIsReportedOnce)
{
    loja();
    abre("mnuImpEncMold");
    escolhe(0, "1");
    escolhe(1, "2");
    substitui(w->Tipo, "CO");
    tecla(Qt::Key_Return);
    digita(w->edatDataCompraIni, "01-03-2026");
    digita(w->edatDataCompraFim, "31-03-2026");

    // Statements starting with this text fail while the hook is set, which breaks the run where it
    // resets the products' flags. The hook comes off before the second run, which must then
    // succeed on the same inputs.
    db().setFailureHook([](const QString& sql) { return sql.startsWith("update produto set ENCActivo = 0"); });
    // Not through naGrelha: the failing run opens no grid, and that helper would wait for one.
    imprime(1, Qt::Key_P);
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(campo(1, "ENCActivo").toInt(), 0);

    prog->rec.clear();
    naGrelha([](WLisEncBagPreview* g) { EXPECT_EQ(g->DBGrid1->model()->rowCount(), 2); });
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(campo(1, "ENCActivo").toInt(), 1);
    // The need is 25 + 3 x 2 = 31 and the stock is 7.5, so 23.5 is missing, which goes up to 24,
    // the next multiple of 6.
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 24);
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 12);
}

namespace {

// The run's grid: the three products of families 001, 002 and 003 (metres 2,
// none and 4) as a run leaves them.
class GrelhaPropostaTest : public WLisEncBagTest {
protected:
    // Product 5 becomes the third row of the grid; its metres and its multiple of 5 differ from
    // those of product 1, so a recalculation with another row's family would give another figure.
    void loja3()
    {
        loja();
        familia("003", "MOLDURAS LARGAS", "F", 0, 4, 5, 100);
        produto(5, "003");
        stock(5, "001", 2);
        moldura(4, "2026-04-01", "A");
        linha(4, 5);
    }
    // Leaves the window ready but does not start the run, so a test can still set something up
    // before calling naGrelha.
    void preenche()
    {
        abre("mnuImpEncMold");
        escolhe(0, "1");
        escolhe(1, "2");
        escolhe(2, "3");
        substitui(w->Tipo, "CO");
        tecla(Qt::Key_Return);
        digita(w->edatDataCompraIni, "01-03-2026");
        digita(w->edatDataCompraFim, "31-03-2026");
    }
    static QModelIndex actual(WLisEncBagPreview* g) { return g->DBGrid1->currentIndex(); }
    // Typed key by key: the first key opens the cell, the others go into it.
    static void digitaCelula(const QString& texto)
    {
        // The focus is asked for again at each character, because the first key opens an editor
        // that takes it from the grid. The conversion limits the text to Latin-1 characters.
        for (QChar ch : texto) {
            QTest::keyClick(foco(), ch.toLatin1());
            QCoreApplication::processEvents();
        }
    }
};

}

TEST_F(GrelhaPropostaTest, TheRunEndsInTheGridWhereFiguresAreCorrectedAndRecalculated)
{
    loja3();
    preenche();
    naGrelha([this](WLisEncBagPreview* g) {
        EXPECT_EQ(g->windowTitle(), "Encomendas de Baguetes");
        EXPECT_TRUE(g->isModal());
        EXPECT_TRUE(g->isWindow());
        EXPECT_TRUE(g->chkFazContas->isChecked());
        ASSERT_EQ(g->DBGrid1->model()->rowCount(), 3);
        QStringList cabecalhos;
        for (int c = 0; c < g->DBGrid1->model()->columnCount(); ++c)
            cabecalhos << g->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        // The column numbers used below count from 0 along these headers: 1 is the code, 3 the
        // minimum stock, 5 the earlier order and 7 the proposed order.
        EXPECT_EQ(cabecalhos, (QStringList{"Fam", "N/Cod", "Descrição", "Stk.Min.", "Quant", "Enc.Ant.", "Exist.",
                                           "Encomenda"}));
        EXPECT_EQ(actual(g).row(), 0);

        // the code cannot be typed over
        tecla(Qt::Key_Left);
        tecla(Qt::Key_Left);
        ASSERT_EQ(actual(g).column(), 1);
        digitaCelula("9");
        tecla(Qt::Key_Return);
        EXPECT_EQ(g->DBGrid1->model()->index(0, 1).data().toString(), cod(1));
        // The code is the product's key, so the table is checked as well as the cell.
        EXPECT_EQ(db().scalar("select count(*) from produto where Codigo = ?", {cod(1)}).toInt(), 1);

        // 12 on order: need 25 + 3 x 2 = 31, available 19.5, 11.5 -> 12 (a multiple of 6)
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Right);
        ASSERT_EQ(actual(g).column(), 5);
        digitaCelula("12");
        // Moving to another row is what stores the edited one and its recalculated order; the
        // values are read from the database while the grid is still open.
        tecla(Qt::Key_Down);
        EXPECT_EQ(actual(g).row(), 1);
        EXPECT_EQ(campo(1, "EncEncAnterior").toDouble(), 12);
        EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 12);

        // a letter in a figure is refused in the cell
        digitaCelula("x");
        tecla(Qt::Key_Escape);
        EXPECT_EQ(campo(2, "EncEncAnterior").toDouble(), 0);

        // family 003 with its own 4 metres: 3 orders typed, need 12, available 2 -> 10
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Left);
        ASSERT_EQ(actual(g).column(), 4);
        digitaCelula("3");
        // Up leaves the row and so stores it. It also makes row 1 current, product 2, which has
        // not been changed; the button below therefore works on a row the run itself filled in.
        tecla(Qt::Key_Up);
        EXPECT_EQ(campo(5, "EncQuantidade").toDouble(), 3);
        // 3 x 4 = 12 less the 2 in stock is 10, already a multiple of 5, so nothing is rounded.
        EXPECT_EQ(campo(5, "EncEncomenda").toDouble(), 10);

        // "Actualiza" on a row as the run left it stores the run's figure
        const QStringList antes = fotografia({"produto"});
        clica(g->cmdAct);
        EXPECT_EQ(fotografia({"produto"}), antes);
    });
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 12);
}

TEST_F(GrelhaPropostaTest, WithoutTheCalculationATypedOrderIsKeptAndPrinted)
{
    loja3();
    preenche();
    naGrelha([](WLisEncBagPreview* g) {
        // The box is ticked when the grid opens, so this click takes the tick off. It also takes
        // the focus, which has to be given back to the grid before typing.
        marca(g->chkFazContas);
        EXPECT_FALSE(g->chkFazContas->isChecked());
        g->DBGrid1->setFocus(Qt::OtherFocusReason);
        const QStringList antes = fotografia({"produto"});
        digitaCelula("40");  // "Stk.Min." of row 1: no recalculation
        tecla(Qt::Key_Return);
        clica(g->cmdAct);
        g->DBGrid1->setFocus(Qt::OtherFocusReason);
        // Enter closed the cell without moving on, so four steps from column 3 reach column 7, the
        // order itself.
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Right);
        digitaCelula("15");
        tecla(Qt::Key_Return);
        // Nothing is stored yet: Enter and the button leave the row current, and with the
        // calculation off the button writes nothing either.
        EXPECT_EQ(fotografia({"produto"}), antes);
    });
    // written as the grid closed
    EXPECT_EQ(campo(1, "EncStockMinimo").toDouble(), 40);
    // 15 is not a multiple of the family's 6; it is kept as typed and not raised to 18.
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 15);

    // Created before the print so that it catches the pages. Each text read back from it carries
    // its horizontal position after the "@".
    GravadorImpressao g;
    marca(w->chkStockMin);
    marca(w->chkQuant);
    marca(w->chkEncAnt);
    marca(w->chkExiste);
    w->Command1->setFocus();
    imprime(1);
    EXPECT_EQ(textosEm(g, 1, 43), (QStringList{cod(1) + "@5", "MOLDURA@40", "15,00@172"}));
    // The headings show the effect of the four clicks above: minimum, quantity, earlier order and
    // existing stock are gone, and only code, product and order are left.
    EXPECT_EQ(textosEm(g, 1, 35), (QStringList{"N/COD@5", "PRODUTO@40", "Encomenda@170"}));
    EXPECT_EQ(textosEm(g, 1, 20), (QStringList{"BAGUETES, VIDROS, MOLDURAS LARGAS@5"}));

    // the next run opens the grid with the calculation ticked again
    naGrelha([](WLisEncBagPreview* g) { EXPECT_TRUE(g->chkFazContas->isChecked()); });
}

TEST_F(GrelhaPropostaTest, AnEmptyRunAndAFamilyTypedAfterTheRun)
{
    loja3();
    familia("009", "SEM PRODUTOS", "F", 0, 1, 1);
    abre("mnuImpEncMold");
    escolhe(0, "9");
    substitui(w->Tipo, "CO");
    tecla(Qt::Key_Return);
    naGrelha([](WLisEncBagPreview* g) {
        EXPECT_EQ(g->DBGrid1->model()->rowCount(), 0);
        const QStringList antes = fotografia({"produto"});
        // With no current row the button must do nothing, neither fail nor touch a product.
        clica(g->cmdAct);
        EXPECT_EQ(fotografia({"produto"}), antes);
    });
    // family 001 typed after the run: none of its products
    escolhe(1, "1");
    GravadorImpressao g;
    w->Command1->setFocus();
    imprime(1);
    EXPECT_EQ(g.documentos, 1);
    // The line of families is taken from the boxes as they stand when printing, while the products
    // come from the last run. A family typed in between is therefore named without any products,
    // and the page is still printed.
    EXPECT_EQ(textosEm(g, 1, 20), (QStringList{"SEM PRODUTOS, BAGUETES@5"}));
    EXPECT_TRUE(textosEm(g, 1, 43).isEmpty());
}

TEST_F(GrelhaPropostaTest, AFailedRowWriteIsReportedOnceAndTheRowShowsItsStoredValues)
{
    loja3();
    preenche();
    naGrelha([this](WLisEncBagPreview* g) {
        // From column 3 to column 5, the earlier order.
        for (int i = 0; i < 2; ++i)
            tecla(Qt::Key_Right);
        // Matches the statement that stores an edited row, so the run's own updates, already done,
        // are not affected.
        db().setFailureHook([](const QString& sql) { return sql.startsWith("update produto set EncStockMinimo"); });
        digitaCelula("12");
        tecla(Qt::Key_Down);
        db().setFailureHook({});
        EXPECT_EQ(prog->rec.msgs.size(), 1);
        // The typed 12 gives way to the stored 0, and the order goes back to 24 instead of showing
        // the 12 that a successful recalculation would give.
        EXPECT_EQ(g->DBGrid1->model()->index(0, 5).data().toString(), "0,00");
        EXPECT_EQ(g->DBGrid1->model()->index(0, 7).data().toString(), "24,00");
    });
    // Counted again after the grid has closed: closing must not report the failure a second time.
    // The hook is off by then, so the two figures below also show that closing did not store the
    // rejected 12 after all.
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(campo(1, "EncEncAnterior").toDouble(), 0);
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 24);
}

// Any text typed into any figure of the grid, the cell left by Enter, Tab,
// the arrow down or a click on another cell: at most one notice, the box's
// message and its cause, the cell then still open with the text for the
// clerk to put right (Esc brings back its figure) and nothing of it stored;
// a text the cell takes is its figure at once. The notices are the
// program's own boxes, taking the focus as on the clerk's screen.
TEST_F(GrelhaPropostaTest, AnyTextTypedInAFigureGivesAtMostOneNoticeWithItsCause)
{
    using M = RelMolduras::ModeloProposta;
    loja3();
    preenche();
    enum Saida { Enter, Tab, Baixo, Clique };
    struct Texto {
        QString texto;
        Leitura leitura;     // refused with this cause, or Numero
        const char* figura;  // taken: the cell's figure
    };
    // Point and comma are both decimal signs here, not thousands: "1.000" is 1 and "2.500" is 2.5.
    // An empty text counts as 0, and 300 letters are refused for being letters, not for their
    // length.
    const QList<Texto> textos{
        {"1e3", Leitura::Expoente, nullptr},   {"-3", Leitura::Negativa, nullptr},  {"12abc", Leitura::Letras, nullptr},
        {"", Leitura::Numero, "0"},            {"1.000", Leitura::Numero, "1"},     {"1,000", Leitura::Numero, "1"},
        {"2.500", Leitura::Numero, "2.5"},     {"0,4", Leitura::Numero, "0.4"},
        {QString(300, QLatin1Char('9')), Leitura::Grande, nullptr},
        {QString(300, QLatin1Char('x')), Leitura::Letras, nullptr},
    };
    naGrelha([&](WLisEncBagPreview* g) {
        QTableView* grelha = g->DBGrid1;
        // Reads the cell's editing text back into a number, so the comparisons do not depend on
        // how many decimals are shown.
        const auto figura = [grelha](int linha, int coluna) {
            return LeNumeroEscrito(grelha->model()->index(linha, coluna).data(Qt::EditRole).toString()).valor;
        };
        // the box the clerk types in: the cell's open editor
        const auto celulaAberta = [grelha]() -> QLineEdit* {
            auto* e = qobject_cast<QLineEdit*>(foco());
            return e && grelha->isAncestorOf(e) ? e : nullptr;
        };
        for (const Saida saida : {Enter, Tab, Baixo, Clique}) {
            for (int coluna = M::StkMin; coluna <= M::Encomenda; ++coluna) {
                for (const Texto& t : textos) {
                    // The way out is printed as its number: 0 is Enter, 1 Tab, 2 the arrow down
                    // and 3 the click. The text is cut to 12 characters to keep the 300-character
                    // cases readable.
                    SCOPED_TRACE(QStringLiteral("column %1, \"%2\", left by %3")
                                     .arg(coluna)
                                     .arg(t.texto.left(12))
                                     .arg(saida)
                                     .toStdString());
                    grelha->setCurrentIndex(grelha->model()->index(0, coluna));
                    grelha->setFocus(Qt::OtherFocusReason);
                    // Taken anew in each pass, because accepted texts change the row and later
                    // passes start from those figures.
                    const Currency antes = figura(0, coluna);
                    const QStringList guardado = fotografia({"produto"});
                    tecla(Qt::Key_F2);
                    ASSERT_TRUE(celulaAberta());
                    substitui(t.texto);
                    // a stock may be below zero
                    const Leitura esperada =
                        coluna == M::Exist && t.leitura == Leitura::Negativa ? Leitura::Numero : t.leitura;
                    // Starts watching just before the cell is left, so the list holds the notices
                    // of this one exit.
                    AvisosNoEcra avisos(prog->rec);
                    switch (saida) {
                    case Enter: tecla(Qt::Key_Return); break;
                    case Tab: tecla(Qt::Key_Tab); break;
                    case Baixo: tecla(Qt::Key_Down); break;
                    case Clique: {
                        const QRect r = grelha->visualRect(grelha->model()->index(1, coluna));
                        // Item views take mouse events on their viewport, and visualRect gives its
                        // coordinates in that same space.
                        QTest::mouseClick(grelha->viewport(), Qt::LeftButton, {}, r.center());
                        QCoreApplication::processEvents();
                        break;
                    }
                    }
                    if (esperada == Leitura::Numero) {
                        EXPECT_EQ(avisos.vistos, QStringList{});
                        // the cell closed (Tab opens the next one)
                        EXPECT_TRUE(!celulaAberta() || grelha->currentIndex() != grelha->model()->index(0, coluna));
                        // Tab has opened the next cell; it is closed here so that the next pass
                        // does not start with an editor already up.
                        if (celulaAberta())
                            tecla(Qt::Key_Escape);
                        // "-3" has no figure in the list because the other columns refuse it, so
                        // the existing stock needs its expected value given here.
                        const char* lido = coluna == M::Exist && t.texto == "-3" ? "-3" : t.figura;
                        EXPECT_EQ(figura(0, coluna), LeNumeroEscrito(QString::fromLatin1(lido)).valor);
                        continue;
                    }
                    // The grid is modal too, so once the notice is gone the active modal widget is
                    // the grid itself and not null.
                    ASSERT_EVENTUALLY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == g);
                    QApplication::setActiveWindow(g);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(avisos.vistos, QStringList{avisoNumero("Quantidade Inválida !", esperada)});
                    // the cell is still open with what was typed, the focus in it
                    QLineEdit* e = celulaAberta();
                    ASSERT_TRUE(e);
                    EXPECT_EQ(e->text(), t.texto);
                    EXPECT_EQ(grelha->currentIndex(), grelha->model()->index(0, coluna));
                    tecla(Qt::Key_Escape);
                    EXPECT_FALSE(celulaAberta());
                    EXPECT_EQ(figura(0, coluna), antes);
                    EXPECT_EQ(fotografia({"produto"}), guardado);
                }
            }
        }
        // "&Fechar" by its access key leaves a refused cell first: its
        // notice, and the window stays open until the cell is put right
        grelha->setCurrentIndex(grelha->model()->index(1, M::EncAnt));
        grelha->setFocus(Qt::OtherFocusReason);
        tecla(Qt::Key_F2);
        substitui("1e3");
        {
            AvisosNoEcra avisos(prog->rec);
            tecla(Qt::Key_F, Qt::AltModifier);
            ASSERT_EVENTUALLY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == g);
            QApplication::setActiveWindow(g);
            QCoreApplication::processEvents();
            EXPECT_EQ(avisos.vistos, QStringList{avisoNumero("Quantidade Inválida !", Leitura::Expoente)});
        }
        EXPECT_TRUE(g->isVisible());
        ASSERT_TRUE(celulaAberta());
        // The cell is still open with the refused text, so the new figure is typed straight over
        // it without F2.
        substitui("7");
        acesso(Qt::Key_F);
        EXPECT_FALSE(g->isVisible());
    });
    // Accepting the cell and closing with the same key also stores the row: 7 is in the table
    // although the row was not left by moving in the grid.
    EXPECT_EQ(campo(2, "EncEncAnterior").toDouble(), 7);
}

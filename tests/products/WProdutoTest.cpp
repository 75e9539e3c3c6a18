// The product window the way a clerk uses it: the whole program started and
// logged in, the window opened from its menu item "Ficheiro de Produtos",
// offscreen, with typed codes and values, Enter and Esc, checking what was
// stored.
#include "common/Alert.h"
#include "common/Inteiro.h"
#include "common/Janelas.h"
#include "common/PaginaModel.h"
#include "common/Valor.h"
#include "janelas/WPesqTabelas.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/Navegador.h"
#include "products/Produtos.h"
#include "products/WProduto.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "support/Escriturario.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Escriturario;

using Produtos::WProduto;

namespace {

using Estado = WProduto::Estado;

// Starts the program for each test and stores the families, situations, VAT rates and suppliers
// that a product refers to. Products are stored by the tests themselves, before abre, as the
// window shows the first one on opening.
class WProdutoTest : public ComPrograma {
protected:
    void SetUp() override
    {
        // Stops SetUp when the program could not start; the inserts below need its database.
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasProdutos));
        Alert::limpaTeste();
        db().exec("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('001', 'ROLOS', 'P'), "
                  "('002', 'MOLDURAS', 'P')");
        db().exec("insert into situacao (CODIGO, DESCRICAO) values ('1', 'NORMAL'), ('2', 'BLOQUEADO')");
        // The purchase rate C1 is there to be left out: the product's list must offer V1 and V2
        // alone.
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values "
                  "('C1', 'COMPRA NORMAL', 23, 'C'), ('V1', 'VENDA NORMAL', 23, 'V'), ('V2', 'VENDA REDUZIDA', 6, 'V')");
        // Supplier codes have eight places, so "7" typed in the box has to become 00000007 to be
        // found.
        db().exec("insert into fornecedor (CODIGO, NOME) values ('00000007', 'FOTO LDA'), ('00000009', 'VIDROS SA')");
    }
    void TearDown() override
    {
        // The window is closed while the program still runs; the menu handler and the failure hook
        // are then removed, so the next test does not meet them.
        fecha();
        Alert::limpaTeste();
        Janelas::setBDireito({});
        // After a failed SetUp there may be no main database, and TearDown runs all the same.
        if (Db::hasMain())
            db().setFailureHook({});
        prog.reset();
    }

    // A product as another part of the program stores it.
    void produto(const QString& codigo, const QString& nome, const QString& extra = {}, const QString& valores = {})
    {
        // Extra columns and their values are spliced in as SQL text: extra "pvenda1" with valores
        // "2" gives "Contador, pvenda1" and "0, 2". Both lists need the same length, and a text
        // among the values needs its own quotes. Code and name are bound, so an apostrophe in a
        // name does no harm.
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, "
                                 "Contador%1) values (?, ?, '001', '1', '00000007', 'V1', 0%2)")
                      .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra,
                           valores.isEmpty() ? QString() : QStringLiteral(", ") + valores),
                  {codigo, nome});
    }

    // Ficheiro de Produtos in the main window's menu.
    void abre()
    {
        // Closes the window of a previous case, which makes abre usable inside a loop; the
        // messages recorded so far go too.
        fecha();
        prog->rec.clear();
        sub = abreDoMenu(m, QStringLiteral("f03"));
        ASSERT_TRUE(sub);
        w = qobject_cast<WProduto*>(sub->widget());
        ASSERT_TRUE(w);
    }
    // Works with no window open as well; the pointers are then already null.
    void fecha()
    {
        EXPECT_TRUE(fechaFilha(sub));
        sub = nullptr;
        w = nullptr;
    }

    QWidget* foco() const { return QApplication::focusWidget(); }
    // The name of the control that has the focus (a number box, not its inner box).
    QString nomeFoco() const
    {
        // Climbs from the focused widget to the window and stops at the first one that the window
        // knows under its own name. The edit inside a number box is not such a control, so its box
        // is found instead; with no match the name is empty.
        for (QWidget* f = foco(); f && f != w; f = f->parentWidget())
            if (w->controlo(f->objectName()) == f)
                return f->objectName();
        return {};
    }
    // The clerk clicks into the box and types over its text.
    void substitui(QWidget* campo, const QString& texto)
    {
        QWidget* alvo = campo;
        // A composite control passes its focus on to an inner widget; the keys have to go to the
        // last one in that chain.
        while (alvo->focusProxy())
            alvo = alvo->focusProxy();
        alvo->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        if (auto* le = qobject_cast<QLineEdit*>(alvo)) {
            le->selectAll();
            // The old text is removed before typing, so an empty texto leaves the box empty. Tests
            // use that to clear a value.
            QTest::keyClick(le, Qt::Key_Backspace);
        }
        escreve(texto);
    }
    // The designation, family, situation, supplier and VAT rate, typed the way
    // a clerk does from the designation on.
    void preenche(const QString& nome = QStringLiteral("ROLO 36"))
    {
        // Expects the focus on the designation, where a new entry starts. A test that moved the
        // focus must put it back there first.
        ASSERT_EQ(nomeFoco(), "Nome");
        escreve(nome);
        tecla(Qt::Key_Return);
        ASSERT_EQ(nomeFoco(), "DBFamilia");
        // Nothing is chosen in a new entry, so one Down takes the first family, 001 ROLOS; the
        // situation below works alike and gives 1.
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
        ASSERT_EQ(nomeFoco(), "DBSituacao");
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
        ASSERT_EQ(nomeFoco(), "FornExt");
        escreve("7");
        tecla(Qt::Key_Return);
        ASSERT_EQ(nomeFoco(), "EncMin");
        // Leaving the supplier box filled the code to eight places and brought the name from the
        // table.
        EXPECT_EQ(w->FornExt->text(), "00000007");
        EXPECT_EQ(w->NomeFor->text(), "FOTO LDA");
        // Goes straight to the VAT list, past the boxes between; Down takes the first sale rate,
        // V1.
        w->DBIvaVend->setFocus(Qt::MouseFocusReason);
        tecla(Qt::Key_Down);
    }
    // Reads one column of a stored product. The column name is put into the SQL as it is, since a
    // name cannot be bound; the code is bound.
    QVariant campo(const QString& codigo, const char* nome)
    {
        return db().scalar(QStringLiteral("select %1 from produto where Codigo = ?").arg(QLatin1String(nome)), {codigo});
    }
    // All the codes in order, so that one comparison shows both what was added and what was
    // removed.
    QStringList codigos()
    {
        QStringList out;
        QSqlQuery q = db().exec("select Codigo from produto order by Codigo");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList avisos() const { return prog->rec.textos(); }

    QPointer<QMdiSubWindow> sub;
    // Null once the window is destroyed, so a test can wait for the closing.
    QPointer<WProduto> w;
};

TEST_F(WProdutoTest, OpensFromItsMenuItemMaximisedOnTheFirstProduct)
{
    // Stored before the product with the lower code, so opening on 000000000000001 shows that the
    // code decides and not the order of storing.
    produto("000000000000002", "SEGUNDO", "COMPOSTO", "-1");
    produto("000000000000001", "PRIMEIRO", "pvenda1, PTab, COEFCompras2, stkmaximo, repeticoes, filmes, UltTransf",
            "12.3456, 10, 2.5, 40, -1, 0, 6");
    abre();
    EXPECT_EQ(w->objectName(), "WProduto");
    EXPECT_EQ(w->windowTitle(), "TABELA DE PRODUTOS");
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(w->L_controlo->text(), "0");
    EXPECT_FALSE(w->L_controlo->isVisible());
    QStringList tabs;
    for (int i = 0; i < w->SSTab1->count(); ++i)
        tabs << w->SSTab1->tabText(i);
    // The ampersands mark the access keys that later tests press, such as Alt+P for the searches.
    EXPECT_EQ(tabs, (QStringList{"Página &1", "&Pesquisas", "Composição", "Existências"}));
    EXPECT_TRUE(w->SSTab1->isTabEnabled(1));
    EXPECT_FALSE(w->SSTab1->isTabEnabled(2));  // not a composite product
    EXPECT_TRUE(w->SSTab1->isTabEnabled(3));

    EXPECT_EQ(w->Codigo->text(), "000000000000001");
    EXPECT_EQ(w->Nome->text(), "PRIMEIRO");
    EXPECT_EQ(w->Label5->text(), "PRIMEIRO");
    EXPECT_EQ(w->DBFamilia->currentText(), "ROLOS");
    EXPECT_EQ(w->DBSituacao->currentText(), "NORMAL");
    EXPECT_EQ(w->FornExt->text(), "00000007");
    EXPECT_EQ(w->NomeFor->text(), "FOTO LDA");
    // the VAT list holds the sale rates only
    EXPECT_EQ(w->DBIvaVend->count(), 2);
    EXPECT_EQ(w->DBIvaVend->currentText(), "VENDA NORMAL");
    // Raw amounts count ten-thousandths, so 123456 is 12.3456: the box keeps all four places and
    // shows just two of them, 12,35.
    EXPECT_EQ(w->PV1->valor(), Currency::fromRaw(123456));
    EXPECT_EQ(w->PV1->Texto().trimmed(), "12,35");
    EXPECT_EQ(w->PTab->Texto().trimmed(), "10,000");
    EXPECT_EQ(w->evalCOEFCompras2->Texto().trimmed(), "2,500");
    EXPECT_EQ(w->StkMax->valor(), Currency::fromInt(40));
    EXPECT_EQ(w->PV2->valor(), Currency());  // empty shows 0
    // Options are stored as -1 for on and 0 for off.
    EXPECT_TRUE(w->Repeticoes->isChecked());
    EXPECT_FALSE(w->Filmes->isChecked());
    EXPECT_EQ(w->UltTransf->text(), "6");
    EXPECT_EQ(w->Contador->text(), "0");
    EXPECT_EQ(foco(), w->Codigo);
    // While browsing, the entry controls are locked and the code, the browse bar and the action
    // buttons are open; these two lists check both sides.
    for (QWidget* c : std::initializer_list<QWidget*>{w->Nome, w->DBFamilia, w->FornExt, w->Pesq1, w->PV1, w->PTab,
                                                      w->cmdCalculaPVP, w->Composto, w->Alerta, w->UltTransf,
                                                      w->Actualizar, w->Cancelar, w->Contador})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w->Codigo, w->DProdutos, w->Novo, w->Alterar, w->Eliminar,
                                                      w->Fechar})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->Actualizar->text(), "Actuali&zar");
    EXPECT_EQ(w->Fechar->text(), "&Sair");
    EXPECT_EQ(w->Cancela->text(), "Command3");

    // the browse bar walks the products in code order
    clica(w->DProdutos->Seguinte);
    EXPECT_EQ(w->Codigo->text(), "000000000000002");
    EXPECT_EQ(w->Label5->text(), "SEGUNDO");
    EXPECT_EQ(w->NomeFor->text(), "FOTO LDA");
    // The second product was stored without a price; the 0 shows that nothing of the first one's
    // 12.3456 stays in the box.
    EXPECT_EQ(w->PV1->valor(), Currency());
    EXPECT_TRUE(w->SSTab1->isTabEnabled(2));  // composite
    clica(w->DProdutos->Primeiro);
    EXPECT_EQ(w->Codigo->text(), "000000000000001");

    // another tab leaves only Sair; the record tab gives the buttons back
    w->SSTab1->setCurrentIndex(3);
    QCoreApplication::processEvents();
    // Actualizar and Cancelar are in this list too, so no button but Sair works outside the record
    // tab.
    for (QWidget* b : std::initializer_list<QWidget*>{w->Novo, w->Alterar, w->Eliminar, w->Actualizar, w->Cancelar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->Fechar->isEnabled());
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    for (QWidget* b : std::initializer_list<QWidget*>{w->Novo, w->Alterar, w->Eliminar, w->Fechar})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Coming back restores the buttons of the browsing state and does not simply enable them all.
    EXPECT_FALSE(w->Actualizar->isEnabled());
    EXPECT_EQ(foco(), w->Codigo);

    // a right click on the record tab offers the main window's pop-up menu
    int menus = 0;
    // The handler just counts its calls, so the test needs no real menu, which would wait for a
    // choice.
    Janelas::setBDireito([&menus](const QPoint&) { ++menus; });
    QWidget* pagina = w->SSTab1->widget(0);
    QTest::mouseClick(pagina, Qt::RightButton, {}, QPoint(pagina->width() - 3, pagina->height() - 3));
    EXPECT_EQ(menus, 1);

    // Sair closes it
    QPointer<QMdiSubWindow> s = sub;
    // A copy of the pointer in s is watched, as the frame is destroyed by the event loop some time
    // after the click.
    clica(w->Fechar);
    ASSERT_EVENTUALLY(!s);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
}

// Covers the empty table, a step to more digits (999 to 1000), a larger number, and a code with
// letters, which takes no part in finding the highest: 123 and ABC give 124.
TEST_F(WProdutoTest, NovoProposesTheCodeAfterTheHighestAndTheSaveStoresIt)
{
    const struct {
        QStringList existentes;
        const char* proposta;
    } casos[] = {
        {{}, "000000000000001"},
        {{"000000000000999", "000000000000010"}, "000000000001000"},
        {{"000000000070000"}, "000000000070001"},
        {{"000000000000123", "000000000000ABC"}, "000000000000124"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.proposta);
        // Each case needs a table holding its own codes and no others; the product saved by the
        // case before would otherwise be the highest.
        db().exec("delete from produto");
        for (const QString& e : c.existentes)
            produto(e, QStringLiteral("EXISTENTE"));
        abre();
        clica(w->Novo);
        EXPECT_EQ(w->estado(), Estado::Novo);
        // This label carries the state as a figure: 0 while browsing, 1 in a new entry and 2 in a
        // change, as the tests check.
        EXPECT_EQ(w->L_controlo->text(), "1");
        EXPECT_EQ(w->Codigo->text(), QLatin1String(c.proposta));
        // The proposed code cannot be typed over, and the browse bar and the other tabs are closed
        // until the entry is saved or cancelled.
        EXPECT_FALSE(w->Codigo->isEnabled());
        EXPECT_FALSE(w->DProdutos->isEnabled());
        for (int i = 1; i < 4; ++i)
            EXPECT_FALSE(w->SSTab1->isTabEnabled(i)) << i;
        for (QWidget* b : std::initializer_list<QWidget*>{w->Novo, w->Alterar, w->Eliminar, w->Fechar})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QWidget* b : std::initializer_list<QWidget*>{w->Actualizar, w->Cancelar, w->Pesq1, w->cmdCalculaPVP})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // No product's values are carried into the new entry, also when one was on the screen.
        EXPECT_EQ(w->Nome->text(), "");
        EXPECT_EQ(w->NomeFor->text(), "");
        EXPECT_EQ(w->PV1->valor(), Currency());
        // what the save will store: a product for films
        EXPECT_TRUE(w->Filmes->isChecked());
        preenche("NOVO");
        clica(w->Actualizar);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
        EXPECT_EQ(w->estado(), Estado::Consulta);
        EXPECT_EQ(w->L_controlo->text(), "0");
        const QString codigo = QLatin1String(c.proposta);
        EXPECT_EQ(campo(codigo, "NOME").toString(), "NOVO");
        EXPECT_EQ(campo(codigo, "FAMILIA").toString(), "001");
        EXPECT_EQ(campo(codigo, "SITUACAO").toString(), "1");
        EXPECT_EQ(campo(codigo, "FORNEC_EXT").toString(), "00000007");
        EXPECT_EQ(campo(codigo, "IVA_VEND_TAB").toString(), "V1");
        // The counter starts at 0 though the clerk never enters it.
        EXPECT_EQ(campo(codigo, "Contador").toDouble(), 0.0);
        EXPECT_EQ(campo(codigo, "filmes").toInt(), -1);
        EXPECT_EQ(campo(codigo, "repeticoes").toInt(), 0);
        // the saved product is shown, in browse
        EXPECT_EQ(w->Codigo->text(), codigo);
        EXPECT_EQ(w->Label5->text(), "NOVO");
        EXPECT_TRUE(w->Codigo->isEnabled());
        EXPECT_TRUE(w->SSTab1->isTabEnabled(1));
        EXPECT_TRUE(w->SSTab1->isTabEnabled(3));
        EXPECT_EQ(foco(), w->Codigo);
    }
}

// Three outcomes of Enter on a code: found, not found and declined, not found and created. The
// question is answered by what was queued beforehand.
TEST_F(WProdutoTest, EnterOnACodeFindsItOrAsksToCreateIt)
{
    produto("000000000000001", "PRIMEIRO");
    produto("000000000000007", "SETIMO");
    abre();
    w->Codigo->selectAll();
    // Replaced through the selection: the typed 7 is filled with zeros to fifteen places when
    // Enter is pressed.
    escreve("7");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "000000000000007");
    EXPECT_EQ(w->Nome->text(), "SETIMO");
    EXPECT_EQ(foco(), w->Codigo);
    // A code that exists must not bring up the question at all.
    EXPECT_TRUE(Alert::pedidos().isEmpty());

    // declined: the first product again
    Alert::respostasDeTeste({0});
    w->Codigo->selectAll();
    escreve("58");
    tecla(Qt::Key_Return);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Mensagem");
    // The question names the code already filled to fifteen places, the form in which it would be
    // stored.
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Este Código Não Existe! Pretende Criá-lo ?\n(000000000000058)");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Cria&r");
    EXPECT_TRUE(Alert::pedidos()[0].Opcao2.trimmed().isEmpty());
    EXPECT_EQ(w->estado(), Estado::Consulta);
    // Declining goes to the first product of the file, not back to 000000000000007, which was
    // shown before.
    EXPECT_EQ(w->Codigo->text(), "000000000000001");
    EXPECT_EQ(w->Nome->text(), "PRIMEIRO");
    EXPECT_EQ(foco(), w->Codigo);

    // Criar: a new product under the code typed
    Alert::limpaTeste();
    // The previous question and answer are cleared first, so the 1 is what this attempt receives.
    Alert::respostasDeTeste({1});
    w->Codigo->selectAll();
    escreve("58");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(w->Codigo->text(), "000000000000058");
    // The code was fixed by the question, so it is locked just like a proposed one, and the other
    // tabs are closed.
    EXPECT_FALSE(w->Codigo->isEnabled());
    EXPECT_FALSE(w->SSTab1->isTabEnabled(1));
    EXPECT_EQ(w->Nome->text(), "");
    preenche("CINQUENTA E OITO");
    clica(w->Actualizar);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
    EXPECT_EQ(codigos(), (QStringList{"000000000000001", "000000000000007", "000000000000058"}));
    EXPECT_EQ(campo("000000000000058", "NOME").toString(), "CINQUENTA E OITO");
    EXPECT_EQ(campo("000000000000058", "Contador").toDouble(), 0.0);
    EXPECT_EQ(w->Codigo->text(), "000000000000058");
}

// A product is saved for films unless Repetições is chosen: from the moment
// an entry begins, the option shows it, whatever way the entry began.
TEST_F(WProdutoTest, TheFilmsOptionShowsWhatTheSaveStores)
{
    // The three ways in which an entry can begin; the codes in the table below are those the save
    // is expected to use.
    enum Entrada { Novo, Criar, Alterar };
    const struct {
        Entrada entrada;
        const char* codigo;
    } casos[] = {{Novo, "000000000000008"}, {Criar, "000000000000058"}, {Alterar, "000000000000007"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Leaves one product, 000000000000007, in each case, so the code proposed by Novo is
        // certain to be 000000000000008.
        db().exec("delete from produto");
        // stored elsewhere with neither kind
        produto("000000000000007", "SETIMO", "filmes, repeticoes", "0, 0");
        abre();
        // Browsing shows the product as stored, with neither option; the option changes when the
        // entry begins.
        EXPECT_FALSE(w->Filmes->isChecked());
        EXPECT_FALSE(w->Repeticoes->isChecked());
        if (c.entrada == Novo) {
            clica(w->Novo);
        } else if (c.entrada == Criar) {
            Alert::respostasDeTeste({1});
            w->Codigo->selectAll();
            escreve("58");
            tecla(Qt::Key_Return);
        } else {
            clica(w->Alterar);
        }
        EXPECT_TRUE(w->Filmes->isChecked());
        EXPECT_FALSE(w->Repeticoes->isChecked());
        // The stored product already has its family, situation, supplier and rate, so a new name
        // is enough; a new entry needs all of them.
        if (c.entrada == Alterar) {
            substitui(w->Nome, "SETIMO ROLO");
        } else {
            preenche("NOVO");
        }
        clica(w->Actualizar);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
        // The clerk never touched the option: -1 comes from what the entry showed at its start.
        EXPECT_EQ(campo(QLatin1String(c.codigo), "filmes").toInt(), -1);
        EXPECT_EQ(campo(QLatin1String(c.codigo), "repeticoes").toInt(), 0);
        EXPECT_TRUE(w->Filmes->isChecked());
        Alert::limpaTeste();
    }
}

// Each case fills one more field than the one before, so the message moves on by one. It shows the
// order of the checks and that the first gap found ends the save.
TEST_F(WProdutoTest, TheSaveChecksTheKeyFieldsInTurn)
{
    abre();
    const struct {
        int preenchidos;  // designation, family, situation, supplier in that order
        const char* aviso;
        const char* foco;
    } casos[] = {
        {0, "Deve preencher a designação!", "Nome"},
        {1, "Deve preencher a família!", "DBFamilia"},
        {2, "Deve preencher a Situação!", "DBSituacao"},
        {3, "Deve preencher o Código do Fornecedor!", "FornExt"},
        {4, "Deve preencher o IVA!", "DBIvaVend"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.aviso);
        // Cancelar at the end of the case before emptied the entry, so the fields are filled again
        // from the designation on.
        clica(w->Novo);
        if (c.preenchidos >= 1)
            substitui(w->Nome, "ROLO");
        if (c.preenchidos >= 2) {
            w->DBFamilia->setFocus(Qt::MouseFocusReason);
            tecla(Qt::Key_Down);
        }
        if (c.preenchidos >= 3) {
            w->DBSituacao->setFocus(Qt::MouseFocusReason);
            tecla(Qt::Key_Down);
        }
        if (c.preenchidos >= 4)
            substitui(w->FornExt, "7");
        // Messages from filling the fields are dropped, leaving those of the save.
        prog->rec.clear();
        clica(w->Actualizar);
        EXPECT_EQ(avisos(), QStringList{QString::fromUtf8(c.aviso)});
        // The focus goes to the field that is missing, so the clerk can type at once; the entry
        // stays open and nothing is stored.
        EXPECT_EQ(nomeFoco(), QLatin1String(c.foco));
        EXPECT_EQ(w->estado(), Estado::Novo);
        EXPECT_TRUE(codigos().isEmpty());
        clica(w->Cancelar);
    }
    // on an empty table Cancelar leaves browse with nothing shown
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(w->Codigo->text(), "");
    EXPECT_EQ(w->Nome->text(), "");
    EXPECT_EQ(foco(), w->Codigo);
    // and Alterar has nothing to change
    prog->rec.clear();
    // With no product in the table the window must not enter the changing state.
    clica(w->Alterar);
    EXPECT_EQ(avisos(), QStringList{"Não existe Movimentos!"});
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

// The three frame kinds exclude one another, and Molduras clears some of them when it is unticked.
// The test follows what is ticked on the screen into the stored columns.
TEST_F(WProdutoTest, OptionsAndFrameKindsAsStored)
{
    abre();
    clica(w->Novo);
    preenche();
    // Repetições chosen
    clica(w->Repeticoes);
    // COMPRIM. ticked, then Molduras ticked and unticked: no kind left
    w->L_CalcComp->setFocus(Qt::MouseFocusReason);
    // The space key ticks the box that has the focus, as a click would.
    tecla(Qt::Key_Space);
    EXPECT_TRUE(w->L_CalcComp->isChecked());
    w->L_Molduras->setFocus(Qt::MouseFocusReason);
    tecla(Qt::Key_Space);
    // The second press unticks Molduras and takes COMPRIM. with it.
    tecla(Qt::Key_Space);
    EXPECT_FALSE(w->L_Molduras->isChecked());
    EXPECT_FALSE(w->L_CalcComp->isChecked());
    clica(w->Actualizar);
    const QString c = "000000000000001";
    EXPECT_EQ(campo(c, "repeticoes").toInt(), -1);
    EXPECT_EQ(campo(c, "filmes").toInt(), 0);
    // Each column holds -1 or 0, so a sum of 0 means that none of the three is set.
    EXPECT_EQ(campo(c, "CALCAREA").toInt() + campo(c, "CALCCOMP").toInt() + campo(c, "CALCUNI").toInt(), 0);

    // ÁREA survives unticking Molduras; UNIDADE then replaces it
    clica(w->Alterar);
    w->L_CalcArea->setFocus(Qt::MouseFocusReason);
    tecla(Qt::Key_Space);
    w->L_Molduras->setFocus(Qt::MouseFocusReason);
    tecla(Qt::Key_Space);
    tecla(Qt::Key_Space);
    // The same two presses as above, but this kind stays ticked.
    EXPECT_TRUE(w->L_CalcArea->isChecked());
    // Choosing Filmes has to clear Repetições, as the stored 0 and -1 show after the save.
    clica(w->Filmes);
    clica(w->Actualizar);
    EXPECT_EQ(campo(c, "CALCAREA").toInt(), -1);
    EXPECT_EQ(campo(c, "repeticoes").toInt(), 0);
    EXPECT_EQ(campo(c, "filmes").toInt(), -1);
    clica(w->Alterar);
    w->L_CalcUni->setFocus(Qt::MouseFocusReason);
    tecla(Qt::Key_Space);
    // Ticking UNIDADE unticks ÁREA, and the save must write both columns: 0 for the old kind and
    // -1 for the new.
    EXPECT_FALSE(w->L_CalcArea->isChecked());
    clica(w->Actualizar);
    EXPECT_EQ(campo(c, "CALCAREA").toInt(), 0);
    EXPECT_EQ(campo(c, "CALCUNI").toInt(), -1);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
}

// The calculated price holds more places than its box shows. Saved untouched it keeps them; after
// a key in the box the shown value counts.
TEST_F(WProdutoTest, SalePriceOneProposedKeepsFourPlacesUntilAKeyInItsBox)
{
    produto("000000000000001", "MOLDURA");
    abre();
    EXPECT_FALSE(w->cmdCalculaPVP->isEnabled());
    clica(w->Alterar);
    EXPECT_EQ(w->L_controlo->text(), "2");
    substitui(w->PTab, "12.5");
    substitui(w->evalCOEFCompras1, "20");
    substitui(w->evalCOEFCompras2, "3");
    substitui(w->evalCOEFCompras3, "23");
    substitui(w->evalCOEFCompras4, "35");
    clica(w->cmdCalculaPVP);
    // The figures agree with 12.5 less 20 %, then plus 3 %, 23 % and 35 %: 10, 10.3, 12.669,
    // 17.10315, kept at four places as 17.1032.
    EXPECT_EQ(w->PV1->valor(), Currency::fromRaw(171032));
    EXPECT_EQ(nomeFoco(), "PV1");
    clica(w->Actualizar);
    // The full 17.1032 is stored, though the focus was already in the box when Actualizar was
    // pressed.
    EXPECT_DOUBLE_EQ(campo("000000000000001", "pvenda1").toDouble(), 17.1032);
    EXPECT_DOUBLE_EQ(campo("000000000000001", "PTab").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(campo("000000000000001", "COEFCompras4").toDouble(), 35);

    // a key released in the box: the value as shown, two places
    clica(w->Alterar);
    substitui(w->PTab, "12.51");
    clica(w->cmdCalculaPVP);
    // By the same steps 12.51 gives 17.11683, which is 17.1168 at four places.
    EXPECT_EQ(w->PV1->valor().toString(4), "17.1168");
    // End alters no digit, yet its release makes the box read its own text again, 17,12, and the
    // places beyond it are lost.
    tecla(Qt::Key_End);
    EXPECT_EQ(w->PV1->valor().toString(4), "17.1200");
    clica(w->Actualizar);
    EXPECT_DOUBLE_EQ(campo("000000000000001", "pvenda1").toDouble(), 17.12);
    // The calculation is open during an entry alone; the save has ended it.
    EXPECT_FALSE(w->cmdCalculaPVP->isEnabled());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
}

// The table gives the start, the key and the control expected next. Starting each case by setting
// the focus keeps the cases independent of one another.
TEST_F(WProdutoTest, EnterFollowsTheRecordTabsOrderAndKeysAreFiltered)
{
    abre();
    clica(w->Novo);
    const struct {
        const char* de;
        int tecla;
        const char* para;
    } casos[] = {
        {"Nome", Qt::Key_Return, "DBFamilia"},
        {"FornExt", Qt::Key_Return, "EncMin"},
        {"StkMax", Qt::Key_Return, "PV1"},
        {"PV1", Qt::Key_Return, "PV2"},
        {"PV3", Qt::Key_Return, "PTab"},
        {"PTab", Qt::Key_Return, "DBIvaVend"},
        {"DBIvaVend", Qt::Key_Return, "PMC"},
        {"UltPreCus", Qt::Key_Return, "Composto"},
        {"evalCOEFCompras1", Qt::Key_Return, "evalCOEFCompras2"},
        {"evalCOEFCompras4", Qt::Key_Return, "PV1"},
        {"L_CalcUni", Qt::Key_Return, "Actualizar"},
        // no tag: Enter does not move
        {"Alerta", Qt::Key_Return, "Alerta"},
        {"UltTransf", Qt::Key_Return, "UltTransf"},
        {"Repeticoes", Qt::Key_Return, "Repeticoes"},
        // Esc: back in tab order
        {"PTab", Qt::Key_Escape, "StkMax"},
        {"PV1", Qt::Key_Escape, "evalCOEFCompras4"},
        {"DBFamilia", Qt::Key_Escape, "Nome"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.de) + (c.tecla == Qt::Key_Return ? " Enter" : " Esc"));
        // Looked up by name, which also proves that the control is known under it; a misspelt name
        // stops the test here.
        QWidget* de = w->controlo(QLatin1String(c.de));
        ASSERT_TRUE(de);
        de->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        // Makes sure the control took the focus; a disabled one would refuse it and the key would
        // go elsewhere.
        ASSERT_EQ(nomeFoco(), QLatin1String(c.de));
        tecla(c.tecla);
        EXPECT_EQ(nomeFoco(), QLatin1String(c.para));
    }
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();

    // an apostrophe is typed as a back-quote; the accents on their own are refused
    w->Nome->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Eight characters are typed and six remain: the apostrophe is replaced, the tilde and the
    // circumflex are dropped.
    preenche("D'OURO~^");
    EXPECT_EQ(w->Nome->text(), "D`OURO");
    clica(w->Actualizar);
    // The stored name has the back-quote as well, so the replacement is not just on the screen.
    EXPECT_EQ(campo("000000000000001", "NOME").toString(), "D`OURO");
}

// The code is checked when the box is left with Tab as well as with Enter, and the lookup fills
// the same two boxes.
TEST_F(WProdutoTest, TheSupplierCodeIsLookedUpWhenLeftOrChosenInTheLookup)
{
    abre();
    clica(w->Novo);
    // No supplier 00000005 was stored.
    substitui(w->FornExt, "5");
    tecla(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(avisos(), QStringList{"Fornecedor Inexistente!"});
    // The box is emptied and takes the focus back, so the entry cannot go on with an unknown
    // supplier by way of Tab.
    EXPECT_EQ(w->FornExt->text(), "");
    EXPECT_EQ(nomeFoco(), "FornExt");

    prog->rec.clear();
    escreve("9");
    tecla(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
    EXPECT_EQ(w->FornExt->text(), "00000009");
    EXPECT_EQ(w->NomeFor->text(), "VIDROS SA");

    // the lookup, sorted by name: FOTO LDA first
    bool vista = false;
    // Set up before the click, because the lookup is opened and answered while the click on Pesq1
    // is still being handled.
    quando<WPesqTabelas>([&vista](WPesqTabelas* p) {
        vista = p->windowTitle() == "Pesquisa de Fornecedores";
        // Enter takes the row the list starts on, which is the first by name: 00000007, replacing
        // the 00000009 chosen before.
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    clica(w->Pesq1);
    // Offscreen the main window does not become active again by itself, and the focus check needs
    // it active.
    QApplication::setActiveWindow(m);  // back from the lookup
    QCoreApplication::processEvents();
    EXPECT_TRUE(vista);
    EXPECT_EQ(w->FornExt->text(), "00000007");
    EXPECT_EQ(w->NomeFor->text(), "FOTO LDA");
    EXPECT_EQ(nomeFoco(), "FornExt");

    // cancelled: both as they were
    quando<WPesqTabelas>([](WPesqTabelas* p) {
        p->Cancelar->click();
    });
    // The lookup was set to be cancelled; the values left by the previous choice must still be
    // there.
    clica(w->Pesq1);
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->FornExt->text(), "00000007");
    EXPECT_EQ(w->NomeFor->text(), "FOTO LDA");
    EXPECT_EQ(nomeFoco(), "FornExt");
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
}

// P is shown; another station's direct stock entry stores a new sale price 1
// and coefficient, a purchase a new cost, and sales count; a change of the
// name keeps them all, whether they came before Alterar or during the change.
TEST_F(WProdutoTest, AChangeOfTheNameKeepsWhatOtherStationsStored)
{
    // The two rounds differ in the moment at which the other station writes: before the window
    // reads the product for the change, or after it.
    for (bool duranteAlteracao : {false, true}) {
        SCOPED_TRACE(duranteAlteracao ? "during the change" : "before Alterar");
        db().exec("delete from produto");
        produto("000000000000005", "ROLO", "pvenda1, COEFCompras2, prec_medio", "5, 2, 3");
        abre();
        const auto outraEstacao = [] {
            // A second connection to the same database directory under a name of its own, closed
            // again when the lambda ends, stands for the other station.
            Db outra(Db::main().dir(), QStringLiteral("outra_estacao_produto"));
            outra.exec("update produto set pvenda1 = 9.99, COEFCompras2 = 7.5, prec_medio = 4.25, Contador = 3");
        };
        if (!duranteAlteracao)
            outraEstacao();
        // In the first round the window still shows the old price 5 at this point; what is shown
        // must not be written back.
        clica(w->Alterar);
        if (duranteAlteracao)
            outraEstacao();
        // The name is the one field the clerk touches, so it is the one column that may differ
        // from what the other station left.
        substitui(w->Nome, "ROLO 36");
        clica(w->Actualizar);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
        const QString c = "000000000000005";
        EXPECT_EQ(campo(c, "NOME").toString(), "ROLO 36");
        // The price is on the screen during the change and is the likeliest to be overwritten with
        // the old 5; the counter is compared as well.
        EXPECT_DOUBLE_EQ(campo(c, "pvenda1").toDouble(), 9.99);
        EXPECT_DOUBLE_EQ(campo(c, "COEFCompras2").toDouble(), 7.5);
        EXPECT_DOUBLE_EQ(campo(c, "prec_medio").toDouble(), 4.25);
        EXPECT_DOUBLE_EQ(campo(c, "Contador").toDouble(), 3);
    }
}

// The transfer threshold "Transfere" read whole, "," or "." before its
// decimals: a text that is not a number stops the save with the focus on it.
TEST_F(WProdutoTest, TheTransferThresholdIsReadWholeOrTheSaveStops)
{
    // Stored as 4 so that the first accepted case is a real change.
    produto("000000000000005", "ROLO", "UltTransf", "4");
    abre();
    const QString c = "000000000000005";
    struct Caso {
        const char* texto;
        QVariant guardado;  // what is stored, or the value kept when refused
        const char* aviso;  // when refused
    };
    // The order matters: the cases work on the same product, and the refused ones expect the 2.25
    // that the second case stored.
    const Caso casos[] = {
        {"1,5", 1.5, nullptr},
        {"2.25", 2.25, nullptr},
        {"2x", 2.25, "Quantidade Inválida!\nO número não pode ter letras."},
        {"1e3", 2.25, "Quantidade Inválida!\nO número não pode ter expoente: escreva 1000 e não 1e3."},
        {"1,5,0", 2.25,
         "Quantidade Inválida!\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas "
         "decimais."},
        // a threshold below zero has no meaning
        {"-1", 2.25, "Quantidade Inválida!\nO número não pode ser negativo."},
        {"", QVariant(), nullptr},
        {"7", 7, nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        prog->rec.clear();
        // Each case begins a change of its own; the refused ones are cancelled below, so the
        // button is available again.
        clica(w->Alterar);
        substitui(w->UltTransf, QString::fromUtf8(k.texto));
        clica(w->Actualizar);
        // Read before Cancelar, so it shows what the refused save itself left in the table.
        const QVariant v = campo(c, "UltTransf");
        if (k.aviso) {
            EXPECT_EQ(avisos(), QStringList{QString::fromUtf8(k.aviso)});
            EXPECT_EQ(nomeFoco(), "UltTransf");
            // A refusal keeps the change open with the text in its box, instead of saving the
            // product without the threshold.
            EXPECT_EQ(w->estado(), Estado::Alterar);
            clica(w->Cancelar);
        } else {
            EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
            EXPECT_EQ(w->estado(), Estado::Consulta);
        }
        // Null and 0 are told apart: an emptied box is stored as null, and a 0 would fail here.
        EXPECT_EQ(v.isNull(), k.guardado.isNull());
        if (!k.guardado.isNull()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), k.guardado.toDouble());
        }
    }
}

// Another station may take a code while the entry is open. A proposed code may give way to the
// next one; a code that the clerk chose may not.
TEST_F(WProdutoTest, ACodeStoredMeanwhileByAnotherStation)
{
    produto("000000000000001", "PRIMEIRO");
    abre();
    // the proposal is taken again when the save stores it: the next free code
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "000000000000002");
    // Takes the proposed code after the window has shown it and before the save.
    produto("000000000000002", "DE OUTRA ESTACAO");
    preenche("MEU");
    clica(w->Actualizar);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
    // The save moved on to 000000000000003, and the other station's row was left alone.
    EXPECT_EQ(campo("000000000000003", "NOME").toString(), "MEU");
    EXPECT_EQ(w->Codigo->text(), "000000000000003");

    // a code typed and created is stored as typed: refused, the entry kept
    Alert::respostasDeTeste({1});
    w->Codigo->selectAll();
    escreve("58");
    tecla(Qt::Key_Return);
    ASSERT_EQ(w->estado(), Estado::Novo);
    // Stored after the question was answered, so the code was still free when the entry began.
    produto("000000000000058", "DE OUTRA ESTACAO");
    preenche("TAMBEM MEU");
    clica(w->Actualizar);
    // Not renumbered this time: the database's refusal is told, and the typed fields below are
    // still there.
    EXPECT_EQ(avisos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(w->Nome->text(), "TAMBEM MEU");
    EXPECT_EQ(w->FornExt->text(), "00000007");
    EXPECT_EQ(campo("000000000000058", "NOME").toString(), "DE OUTRA ESTACAO");
    clica(w->Cancelar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    // Cancelling shows the first product, since the code that was typed belongs to somebody else.
    EXPECT_EQ(w->Codigo->text(), "000000000000001");
}

}

// ---------------------------------------------------------------- search, composition, stock, deletion

namespace {

// Adds what the other tabs need: clicks on tabs and readers of their lists. Its abre hides the one
// of WProdutoTest, so tests of this class use the stricter opening.
class WProdutoAbasTest : public WProdutoTest {
protected:
    // The window opened once the main window is active: its activation
    // (which puts the focus on the code) is over before the clerk's keys.
    void abre()
    {
        // Were the main window activated later, the focus would be put on the code again in the
        // middle of the typing.
        ASSERT_EVENTUALLY(m->isActiveWindow());
        WProdutoTest::abre();
        // the window active with the focus on the code
        ASSERT_EVENTUALLY(m->mdi()->activeSubWindow() == sub && foco() == w->Codigo);
        Esperas::assenta();  // the steps the activation left for after it
    }
    // A click on a tab of the window, as the clerk chooses it.
    void aba(int i)
    {
        // Clicks the tab itself rather than setting the index, so a disabled tab cannot be
        // reached; the check before the click gives a clear failure in that case.
        QTabBar* b = w->SSTab1->findChild<QTabBar*>();
        ASSERT_TRUE(b);
        ASSERT_TRUE(w->SSTab1->isTabEnabled(i));
        QTest::mouseClick(b, Qt::LeftButton, {}, b->tabRect(i).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(w->SSTab1->currentIndex(), i);
    }
    // Reads the search list as one text per row, its columns joined by "|".
    QStringList lista() const
    {
        QStringList out;
        PaginaModel* m = w->pesquisa();
        // The model loads its rows in portions, so all of them are fetched before counting;
        // otherwise a long list would look shorter than it is.
        while (m->canFetchMore())
            m->fetchMore();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->linha(i).join(QLatin1Char('|'));
        return out;
    }
    // The same form for a tree list: the texts of all its columns joined by "|", one entry per
    // line.
    QStringList itens(QTreeWidget* l) const
    {
        QStringList out;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            QStringList c;
            for (int k = 0; k < l->columnCount(); ++k)
                c << l->topLevelItem(i)->text(k);
            out << c.join(QLatin1Char('|'));
        }
        return out;
    }
    // The clerk empties a box.
    void apaga(QLineEdit* e)
    {
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    // Types a code over the present one and presses Enter; a short code is enough, since the
    // window fills it with zeros.
    void codigo(const QString& c)
    {
        substitui(w->Codigo, c);
        tecla(Qt::Key_Return);
    }
};

// A threshold stored below the box's places (four) shows at them and is read
// back at them: the box never shows "4e-05", which its reader would refuse,
// and the product is saved.
TEST_F(WProdutoAbasTest, AThresholdStoredBelowTheBoxsPlacesIsShownAndReadAtThem)
{
    // At four places 0.00004 becomes 0 and 1.23456 becomes 1.2346, so the two cases cover a value
    // that vanishes and one that is rounded up.
    produto("000000000000006", "ROLO", "UltTransf", "0.00004");
    produto("000000000000007", "FOLHA", "UltTransf", "1.23456");
    abre();
    for (const auto& [c, mostrado, guardado] : {std::tuple{"000000000000006", "0", 0.0},
                                                 {"000000000000007", "1,2346", 1.2346}}) {
        SCOPED_TRACE(c);
        prog->rec.clear();
        // The last digit alone is typed: "6" finds 000000000000006.
        codigo(QString::fromLatin1(c).right(1));
        EXPECT_EQ(w->UltTransf->text(), mostrado);
        clica(w->Alterar);
        // Saved without touching the box: the text shown is read back, so the column ends up with
        // the rounded value.
        clica(w->Actualizar);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
        EXPECT_EQ(w->estado(), Estado::Consulta);
        EXPECT_DOUBLE_EQ(campo(QString::fromLatin1(c), "UltTransf").toDouble(), guardado);
    }
}

// Follows a clerk through the search tab: the whole file, the boxes, wildcards, a service letter
// that matches nothing, all again, and back to the record.
TEST_F(WProdutoAbasTest, TheSearchTabFiltersByTheBoxesAndTakesTheClerkToTheRecord)
{
    produto("000000000000003", "C ROLO 10_", "SERVICO", "-1");
    produto("000000000000001", "B ROLO 10A");
    produto("000000000000002", "A MOLDURA");
    // Both changed codes contain 45, at different places, while A MOLDURA keeps 00000007; the
    // search for "45" must find the two.
    db().exec("update produto set FORNEC_EXT = '00000045' where Codigo = '000000000000003'");
    db().exec("update produto set FORNEC_EXT = '00004512' where Codigo = '000000000000001'");
    abre();
    // The access key of the tab "&Pesquisas".
    acesso(Qt::Key_P);
    ASSERT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_EQ(foco(), w->Chave_Pesqui);
    EXPECT_TRUE(w->Pesq2X->isChecked());
    EXPECT_FALSE(w->Novo->isEnabled());
    EXPECT_FALSE(w->Eliminar->isEnabled());
    // the whole file by code
    EXPECT_EQ(lista(), (QStringList{"000000000000001|B ROLO 10A|001|1|N|00004512",
                                    "000000000000002|A MOLDURA|001|1|N|00000007",
                                    "000000000000003|C ROLO 10_|001|1|S|00000045"}));
    // Enter walks the boxes; in the supplier's it searches
    escreve("rolo");
    // One Enter for each box in turn; the search starts with the Enter in the last one, after "45"
    // is typed there.
    for (const char* para : {"FamiliaX", "SituacaoX", "ServicoX", "FornecedorX"}) {
        tecla(Qt::Key_Return);
        EXPECT_EQ(nomeFoco(), QLatin1String(para));
    }
    escreve("45");
    tecla(Qt::Key_Return);
    // Both conditions apply together: "rolo" in the name whatever its case, and 45 in the
    // supplier.
    EXPECT_EQ(lista(), (QStringList{"000000000000001|B ROLO 10A|001|1|N|00004512",
                                    "000000000000003|C ROLO 10_|001|1|S|00000045"}));
    EXPECT_EQ(foco(), w->Chave_Pesqui);
    // the wildcards typed stand for themselves; the service box takes its letter
    apaga(w->FornecedorX);
    // As a wildcard "_" would also match the A of B ROLO 10A; taken literally it leaves one
    // product.
    substitui(w->Chave_Pesqui, "10_");
    acesso(Qt::Key_R);
    EXPECT_EQ(lista(), QStringList{"000000000000003|C ROLO 10_|001|1|S|00000045"});
    apaga(w->Chave_Pesqui);
    substitui(w->ServicoX, "n");
    acesso(Qt::Key_R);
    // Sorted by name here, so A MOLDURA comes before B ROLO 10A although its code is higher. The
    // small "n" counts as N.
    EXPECT_EQ(lista(), (QStringList{"000000000000002|A MOLDURA|001|1|N|00000007",
                                    "000000000000001|B ROLO 10A|001|1|N|00004512"}));
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
    // Neither S nor N: the list is emptied and the clerk is told, rather than the letter being
    // ignored.
    substitui(w->ServicoX, "x");
    acesso(Qt::Key_R);
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_EQ(avisos(), QStringList{"Não existe qualquer registo que contemple aquela condição ! "});
    prog->rec.clear();

    // "Ver Todos" empties only the name box
    substitui(w->Chave_Pesqui, "ZZZ");
    clica(w->Command3);
    EXPECT_TRUE(w->Chave_Pesqui->text().isEmpty());
    EXPECT_EQ(w->ServicoX->text(), "x");
    EXPECT_TRUE(w->Pesq1X->isChecked());
    ASSERT_EQ(lista().size(), 3);

    // nothing chosen: the product stays
    acesso(Qt::Key_I);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->Codigo->text(), "000000000000001");
    EXPECT_EQ(foco(), w->Codigo);
    aba(1);
    // The third row is product 000000000000003; choosing it makes the same key load it in the
    // record tab.
    clicaLinha(w->ListView1, 2);
    acesso(Qt::Key_I);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->Codigo->text(), "000000000000003");
    EXPECT_EQ(w->Nome->text(), "C ROLO 10_");
    EXPECT_TRUE(w->Alterar->isEnabled());
    EXPECT_TRUE(w->Eliminar->isEnabled());
    EXPECT_EQ(foco(), w->Codigo);
}

// The file is emptied while its two products are on the list, to tell the two searches apart.
TEST_F(WProdutoAbasTest, AnEmptyFileIsToldByBothSearchesAndADoubleClickOpensTheRecord)
{
    produto("000000000000001", "ROLO");
    produto("000000000000002", "MOLDURA");
    abre();
    acesso(Qt::Key_P);
    ASSERT_EQ(lista().size(), 2);
    // another station empties the file: "Ver Todos" keeps the list, "Pesquisar" empties it
    db().exec("delete from produto");
    // Tells that there are no products but leaves the old two rows listed.
    clica(w->Command3);
    EXPECT_EQ(lista().size(), 2);
    acesso(Qt::Key_R);
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_EQ(avisos(), (QStringList{"Não existe Registos", "Não existe Registos!"}));
    EXPECT_EQ(foco(), w->Chave_Pesqui);
    // No wait cursor may be left over after a search that found nothing.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    produto("000000000000002", "MOLDURA");
    clica(w->Command3);
    ASSERT_EQ(lista().size(), 1);
    const QRect r = w->ListView1->visualRect(w->pesquisa()->index(0, 0));
    QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    // A double click comes after a first click on the same place, so both are sent, to the
    // viewport, where the list takes its mouse events.
    QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->Nome->text(), "MOLDURA");
}

// Follows a composition from the first component to the stored cost, then the refusals, the
// removal and the filter.
TEST_F(WProdutoAbasTest, TheCompositionTabAddsRemovesAndStoresTheComposedCost)
{
    produto("000000000000009", "KIT", "COMPOSTO", "-1");
    // The cost 3.3333 halved is 1.66665, one place more than an amount holds, which makes the
    // rounding of the sum visible.
    produto("000000000000001", "PAPEL", "prec_medio", "3.3333");
    produto("000000000000002", "TINTA", "prec_medio", "3.3333");
    abre();
    codigo("9");
    ASSERT_EQ(w->Nome->text(), "KIT");
    aba(2);
    // the candidates: the products that are not composite, by name
    ASSERT_EQ(w->candidatos()->rowCount(), 2);
    EXPECT_EQ(w->candidatos()->texto(0, 1), "PAPEL");
    // The grid shows the cost at two places, while the lines below are reckoned from the full
    // 3.3333.
    EXPECT_EQ(w->candidatos()->data(w->candidatos()->index(0, 3)).toString(), "3,33");
    EXPECT_EQ(w->QuantRef->text(), "0,000000");

    for (int linha : {0, 1}) {
        clicaLinha(w->DBGrid1, linha);
        substitui(w->QuantRef, "0.5");
        tecla(Qt::Key_Return);
        // Enter puts the quantity in its form with six decimals and moves on to the button.
        EXPECT_EQ(foco(), w->Inserir);
        EXPECT_EQ(w->QuantRef->text(), "0,500000");
        clica(w->Inserir);
    }
    EXPECT_EQ(itens(w->ListView2), (QStringList{"000000000000001|PAPEL|0,500000|1,666650",
                                                "000000000000002|TINTA|0,500000|1,666650"}));
    // Agrees with each line counting as 1.6666 at four places: together 3.3332, not the 3.3333
    // that the unrounded halves would give.
    EXPECT_EQ(w->PMC_Comp->valor(), Currency::fromRaw(33332));
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();

    // the same component again, and a quantity above 1
    clica(w->Inserir);
    // Just above the limit, to show that a small excess is refused too.
    substitui(w->QuantRef, "1.0001");
    clica(w->Inserir);
    EXPECT_EQ(avisos(), (QStringList{"Este Produto Já existe na Composição !",
                                     "A Quantidade tem que ser Percentual.\nTem que ser Inferior a 1"}));
    EXPECT_EQ(db().scalar("select count(*) from composicao").toInt(), 2);

    clica(w->Command2);
    // The button writes the composed cost into the product's own prec_medio; adding components
    // alone is not checked to do so.
    EXPECT_DOUBLE_EQ(campo("000000000000009", "prec_medio").toDouble(), 3.3332);

    // Retirar: nothing selected, nothing removed; then the selected component
    w->ListView2->clearSelection();
    clica(w->Retirar);
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 2);
    w->ListView2->setCurrentItem(w->ListView2->topLevelItem(0));
    clica(w->Retirar);
    EXPECT_EQ(itens(w->ListView2), QStringList{"000000000000002|TINTA|0,500000|1,666650"});
    // scalar reads a single value; PAPEL was removed, so TINTA's row is what is left in the table.
    EXPECT_EQ(db().scalar("select produtoref from composicao").toString(), "000000000000002");

    // "P. Q.Parte" lists the composite products too; a typed "_" stands for itself
    substitui(w->Text1, "I");
    clica(w->PQParte);
    EXPECT_EQ(w->candidatos()->rowCount(), 2);  // KIT and TINTA
    substitui(w->Text1, "_");
    clica(w->PQParte);
    EXPECT_EQ(w->candidatos()->rowCount(), 0);
    // no current candidate: nothing stored
    clica(w->Inserir);
    EXPECT_EQ(db().scalar("select count(*) from composicao").toInt(), 1);
}

// The quantity typed in "Quant." and "Inserir" pressed: read whole, "," as
// well as "." before the decimals; a text that is not a number is refused
// and stores nothing (never its leading digits, "0,4" as 0).
TEST_F(WProdutoAbasTest, TheCompositionQuantityIsReadWholeWithACommaOrAPoint)
{
    // A composite product and one component costing 2, so that the expected cost is simply twice
    // the quantity.
    produto("000000000000009", "KIT", "COMPOSTO", "-1");
    produto("000000000000001", "PAPEL", "prec_medio", "2");
    abre();
    codigo("9");
    ASSERT_EQ(w->Nome->text(), "KIT");
    aba(2);
    // Either aviso is given and nothing is stored, or it is null and guardado is the stored
    // quantity.
    struct Caso {
        const char* texto;
        const char* mostrado;  // once the box is left
        const char* aviso;     // or, none, what is stored
        double guardado;
    };
    // Text that reads as a number gets six decimals on leaving the box, even the negative one,
    // which Inserir then refuses; other text stays as typed. The limit includes 1: "1" is stored
    // and "1.5" is not.
    const Caso casos[] = {
        {"0,4", "0,400000", nullptr, 0.4},
        {"abc", "abc", "Quantidade Inválida!\nO número não pode ter letras.", 0},
        {"0.4", "0,400000", nullptr, 0.4},
        {"1", "1,000000", nullptr, 1},
        {"1.5", "1,500000", "A Quantidade tem que ser Percentual.\nTem que ser Inferior a 1", 0},
        {"0,4x", "0,4x", "Quantidade Inválida!\nO número não pode ter letras.", 0},
        {"1e3", "1e3", "Quantidade Inválida!\nO número não pode ter expoente: escreva 1000 e não 1e3.", 0},
        {"-0,5", "-0,500000", "Quantidade Inválida!\nO número não pode ser negativo.", 0},
        {"1.234,5", "1.234,5",
         "Quantidade Inválida!\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas "
         "decimais.",
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Removes the component of the case before, which would otherwise be refused as already in
        // the composition.
        db().exec("delete from composicao");
        prog->rec.clear();
        clicaLinha(w->DBGrid1, 0);
        substitui(w->QuantRef, QString::fromUtf8(c.texto));
        tecla(Qt::Key_Return);
        // Enter moves on even from a text that is not a number; the refusal comes with the button.
        EXPECT_EQ(foco(), w->Inserir);
        EXPECT_EQ(w->QuantRef->text(), QString::fromUtf8(c.mostrado));
        clica(w->Inserir);
        const QVariant q = db().scalar("select quantref from composicao where produtobase = '000000000000009'");
        if (c.aviso) {
            EXPECT_EQ(avisos(), QStringList{QString::fromUtf8(c.aviso)});
            // An invalid value means that no row was found, so not even a 0 was stored.
            EXPECT_FALSE(q.isValid());
        } else {
            EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
            ASSERT_TRUE(q.isValid());
            EXPECT_DOUBLE_EQ(q.toDouble(), c.guardado);
            // The last column is the cost 2 times the quantity: 0.4 gives "0,800000". The
            // replacement turns the points of both figures into commas.
            EXPECT_EQ(itens(w->ListView2),
                      QStringList{QStringLiteral("000000000000001|PAPEL|%1|%2")
                                      .arg(c.guardado, 0, 'f', 6)
                                      .arg(2 * c.guardado, 0, 'f', 6)
                                      .replace('.', ',')});
        }
    }
    // refused: the box keeps the text, for the clerk to correct
    EXPECT_EQ(foco(), w->QuantRef);
}

// The component rows hang on the product being composite, so the option can be switched off for a
// product without any and not for one that has them.
TEST_F(WProdutoAbasTest, UntickingCompositeIsRefusedWhileComponentsRemain)
{
    // Both products are composite, but just the first gets a component, so the same click has two
    // outcomes.
    produto("000000000000001", "KIT", "COMPOSTO", "-1");
    produto("000000000000002", "OUTRO KIT", "COMPOSTO", "-1");
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('000000000000001', "
              "'000000000000002', 0.5)");
    abre();
    clica(w->Alterar);
    clica(w->Composto);
    // The click is undone at once, during the change, and not first when saving.
    EXPECT_TRUE(w->Composto->isChecked());
    EXPECT_EQ(avisos(), QStringList{"Este Produto Já tem composição!\nPara desligar esta opção tem que primeiro "
                                    "eliminar toda a composição!"});
    clica(w->Cancelar);
    prog->rec.clear();
    // The second product has no component of its own; being a component of the first does not hold
    // the option on.
    codigo("2");
    clica(w->Alterar);
    clica(w->Composto);
    EXPECT_FALSE(w->Composto->isChecked());
    EXPECT_TRUE(avisos().isEmpty());
}

// Stock is qea less qsa, and its value is that times the average cost 4: 7.5 - 2.25 = 5.25 and 21,
// then 10 - 4 = 6 and 24.
TEST_F(WProdutoAbasTest, TheStockTabShowsEachWarehouseValuedAtTheAverageCost)
{
    produto("000000000000001", "ROLO", "prec_medio", "4");
    db().exec("insert into armazem (CODIGO, DESCRICAO) values ('002', 'LOJA')");
    // Warehouse 777 is not in the table armazem: its stock must still be listed, with a blank
    // description.
    db().exec("insert into proacu (produto, armazem, qea, qsa) values ('000000000000001', '002', 7.5, 2.25), "
              "('000000000000001', '777', 10, 4)");
    abre();
    aba(3);
    EXPECT_EQ(itens(w->ListView3),
              (QStringList{"002|LOJA|7,50000000000000|2,25000000000000|5,250000|21,000000",
                           "777| |10,00000000000000|4,00000000000000|6,000000|24,000000"}));
}

// Covers a refused deletion, a composite deleted with its composition, and the file deleted down
// to nothing.
TEST_F(WProdutoAbasTest, EliminarDeletesACompositeWithItsCompositionAndShowsTheLowestCode)
{
    produto("000000000000005", "KIT", "COMPOSTO", "-1");
    produto("000000000000007", "PAPEL", "pvenda1", "2");
    produto("000000000000008", "TINTA", "pvenda1", "3");
    // TINTA is a component of KIT, so it cannot go before KIT does.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('000000000000005', "
              "'000000000000008', 0.5)");
    abre();
    ASSERT_EQ(w->Codigo->text(), "000000000000005");
    // the candidates are read when their tab is first shown, not as the window opens
    EXPECT_EQ(w->candidatos()->rowCount(), 0);
    aba(2);
    // Two plain products are read now, PAPEL and TINTA; the composite KIT is not among them.
    ASSERT_EQ(w->candidatos()->rowCount(), 2);
    aba(0);
    // a component of another product is refused
    codigo("8");
    // Queued for the whole sequence; the count checked further down shows how many questions it
    // took.
    Alert::respostasDeTeste({1, 1});
    acesso(Qt::Key_E);
    EXPECT_EQ(avisos(), QStringList{"Este Produto Faz parte Da Composição de Outros Produtos. \nImpossivel Eliminar !"});
    EXPECT_EQ(codigos().size(), 3);
    prog->rec.clear();
    codigo("5");
    // The access key of Eliminar, this time on the composite itself.
    acesso(Qt::Key_E);
    // Counts both attempts together: two questions in all, as many as the answers queued.
    EXPECT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(codigos(), (QStringList{"000000000000007", "000000000000008"}));
    // The component row went with KIT, which also frees TINTA for the deletions below.
    EXPECT_EQ(db().scalar("select count(*) from composicao").toInt(), 0);
    // The lowest code left is shown with its own price 2, so the fields were loaded again after
    // the deletion.
    EXPECT_EQ(w->Codigo->text(), "000000000000007");
    EXPECT_EQ(w->PV1->valor(), Currency::fromInt(2));
    EXPECT_EQ(foco(), w->Codigo);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();

    // the last products: the prices and stock limits show 0; the candidates follow
    Alert::limpaTeste();
    // One answer for each of the two plain products still in the file.
    Alert::respostasDeTeste({1, 1});
    acesso(Qt::Key_E);
    acesso(Qt::Key_E);
    EXPECT_TRUE(codigos().isEmpty());
    // The list of candidates was filled earlier and must not keep showing products that are gone.
    EXPECT_EQ(w->candidatos()->rowCount(), 0);
    EXPECT_EQ(w->PV1->valor(), Currency());
    EXPECT_TRUE(w->Codigo->text().isEmpty());
}

}

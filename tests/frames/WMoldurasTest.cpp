// The frame menu and the order window the way a clerk uses them: the menu
// opened from its item "Lançamento de Molduras" inside the main window, the
// order window from its buttons, offscreen, with typed numbers and codes, the
// question boxes answered and the movement password given.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "frames/Encomenda.h"
#include "frames/Frames.h"
#include "frames/WFabrico.h"
#include "frames/WMoldEdit.h"
#include "frames/WMoldMenu.h"
#include "common/Inteiro.h"
#include "report/GravadorImpressao.h"
#include "frames/WMolduras.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "tables/WEnvObs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

using namespace Escriturario;
using namespace Molduras;

namespace {

// Stores an order for customer 00000005. A null `entrega`, the default, is written as SQL null,
// which the window must load as an order without a deadline; the 12.5 in valorca is read back in
// the loading test.
void ordem(qint64 numero, const char* situacao = "N", const QString& entrega = {})
{
    db().exec(QStringLiteral("insert into molduras (numero, data, cliente, nomecli, situacao, dataentrega, valorca) "
                             "values (?, '2026-03-02', '00000005', 'ANA', ?, ?, 12.5)"),
              {numero, QString::fromLatin1(situacao), entrega.isNull() ? QVariant() : QVariant(entrega)});
}

// Returns the key of the new row, with which the deletion test asks whether that very line is
// gone.
qint64 linha(qint64 numero, const char* produto)
{
    return db().execInsert(QStringLiteral("insert into moldlin (numero, produto, pdescricao, tipocalc) values (?, ?, 'L', 'A')"),
                           {numero, QString::fromLatin1(produto)});
}

// Gives one "observa/Accao/Nome" string for each row in the order written. Tests compare the whole
// list, so an extra row fails them as much as a missing one.
QStringList historico()
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select observa, Accao, Nome from History order by rowid"));
    while (q.next())
        out << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
    return out;
}

// Keeps a standing handler for each modal window that the order window or the menu may raise.
// Tests steer the handlers through fields instead of replacing them: aoMenu, replicas and
// senhaAceite choose the reply, while pickers, fechos and senhas count how often each was asked.
class WMoldurasTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasMolduras));
        Alert::limpaTeste();
        Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(10, 30)));
        // The date used by EDatas is fixed apart from the clock, so both are set to the same day;
        // otherwise a stored date and its time stamp could disagree.
        EDatas::fixaHoje(QDate(2026, 3, 10));
        // Tests compare the full history, so rows left by the start of the program would break
        // them.
        db().exec(QStringLiteral("delete from History"));
        // This makes 00000009 the miscellaneous customer, the one a new order proposes and whose
        // name does not replace a typed one.
        db().exec(QStringLiteral("update configura set CodCliDiv = '00000009'"));
        db().exec(QStringLiteral("insert into clientes (codigo, nome, Morada, Telefone_1) values "
                                 "('00000005', 'ANA', 'RUA A', '222'), ('00000009', 'DIVERSOS', 'X', 'Y')"));
        // the modal boxes the window opens: the work-type picker cancelled
        respondeMenu.emplace([this](WMoldMenu* menu) {
            // The action is moved out and the field emptied before it is called. An empty aoMenu
            // thus tells the waiting test that the menu came up, and one action answers one
            // showing only. With none set, the menu is left as it is.
            if (aoMenu) {
                auto f = std::move(aoMenu);
                aoMenu = nullptr;
                f(menu);
            }
        });
        respondeReplica.emplace([this](WReplicate* r) {
            // A negative count stands for the cancel button. Zero is a real entry: it is typed and
            // confirmed with Continuar.
            if (replicas < 0) {
                r->Command1->click();
            } else {
                r->Quant->setValor(Currency::fromInt(replicas));
                r->Continuar->click();
            }
        });
        respondeEdicao.emplace([this](WMoldEdit* d) {
            // Counts the closing windows and cancels each one, so no test here closes an order
            // through it.
            ++fechos;
            d->reject();
        });
        respondeObs.emplace([this](WMoldObs* d) {
            ++pickers;
            d->reject();
        });
    }
    void TearDown() override
    {
        // The handlers go first, so that none of them reacts to a window that appears while the
        // order window and the program are being closed.
        respondeMenu.reset();
        respondeReplica.reset();
        respondeEdicao.reset();
        respondeObs.reset();
        // The pointer empties itself when the window is destroyed, as happens in tests that close
        // it themselves.
        if (w)
            w->close();
        Alert::limpaTeste();
        Relogio::define({});
        EDatas::fixaHoje({});
        sessao().UtilizadorMov.clear();
        prog.reset();
    }

    // "Lançamento de Molduras", then `f` on the menu while it is up.
    void menu(std::function<void(WMoldMenu*)> f)
    {
        // Set before the item is triggered, since the menu is modal and its handler must find the
        // action ready.
        aoMenu = std::move(f);
        m->item(QStringLiteral("m09"))->trigger();
        // The handler empties aoMenu as it takes the action, so this waits until the menu has
        // really been shown.
        ASSERT_EVENTUALLY(!aoMenu);
    }
    // The order window in mode `modo` from the menu.
    void abre(const char* modo)
    {
        // "1" opens the window for new orders through Command1; any other mode goes through
        // Command3 to the orders already stored.
        menu([modo](WMoldMenu* d) { (QString::fromLatin1(modo) == "1" ? d->Command1 : d->Command3)->click(); });
        ASSERT_EVENTUALLY(WMolduras::instancia() && WMolduras::instancia()->isVisible());
        w = WMolduras::instancia();
        // Stands in for the password box. Each request is counted, accepted or not, but only an
        // accepted one sets UtilizadorMov, the name later found in the order and its history.
        w->pedePassMov = [this] {
            if (senhaAceite)
                sessao().UtilizadorMov = QStringLiteral("MARIA");
            ++senhas;
            return senhaAceite;
        };
        Esperas::assenta();
    }
    // Types the number and leaves the field with Enter, which is what makes the window look the
    // order up; setting the value alone would not do as the clerk does.
    void saiDoNumero(qint64 n)
    {
        digita(w->Numero, QString::number(n));
        tecla(Qt::Key_Return);
    }
    QString campo(const char* c, qint64 n)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, while the
        // number is bound. A null column reads as "", so null and empty look the same to the
        // tests.
        return db().scalar(QStringLiteral("select %1 from molduras where numero = ?").arg(QString::fromLatin1(c)), {n}).toString();
    }

    std::optional<SempreQue<WMoldMenu>> respondeMenu;
    std::optional<SempreQue<WReplicate>> respondeReplica;
    std::optional<SempreQue<WMoldEdit>> respondeEdicao;
    std::optional<SempreQue<WMoldObs>> respondeObs;
    std::function<void(WMoldMenu*)> aoMenu;
    QPointer<WMolduras> w;
    int pickers = 0;
    int replicas = 0;
    int fechos = 0;
    bool senhaAceite = true;
    int senhas = 0;
};

TEST_F(WMoldurasTest, TheCountersMenuHidesTheMissingProductsAndTheMenusNextShowingHasIt)
{
    // Starts as true, so the check for false can pass only if the handler ran and found the button
    // hidden.
    bool visivel = true;
    aoMenu = [&](WMoldMenu* d) {
        // isVisibleTo asks whether the button would show with the menu, so the answer does not
        // depend on the menu being on the screen yet.
        visivel = d->Command5->isVisibleTo(d);
        d->Command4->click();
    };
    Janelas::abre(QStringLiteral("WMoldMenuBalcao"));
    ASSERT_EVENTUALLY(!aoMenu);
    EXPECT_FALSE(visivel);
    // The ordinary menu must show the button again: hiding it for the counter may not carry over
    // to the next showing.
    menu([&](WMoldMenu* d) {
        visivel = d->Command5->isVisibleTo(d);
        EXPECT_EQ(d->windowTitle(), "Selector de Molduras");
        d->Command4->click();
    });
    EXPECT_TRUE(visivel);

    // "Produtos em Falta" opens over the menu, which stays
    bool aberta = false;
    bool menuPorBaixo = false;
    // A routine takes the place of the real window, so that it can note which modal window is
    // active at the moment of opening.
    Janelas::registaRotina(QStringLiteral("WProdEnc"), [&] {
        aberta = true;
        menuPorBaixo = qobject_cast<WMoldMenu*>(QApplication::activeModalWidget()) != nullptr;
    });
    // Command4 is clicked on the same menu after Command5, which works only if the menu stayed
    // open, and then closes it.
    menu([](WMoldMenu* d) { d->Command5->click(); d->Command4->click(); });
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(menuPorBaixo);
}

TEST_F(WMoldurasTest, ANewOrderIsRegisteredWithItsDeadlineTheClerkAndItsHistoryThenTheLinePrompt)
{
    abre("1");
    EXPECT_EQ(w->windowTitle(), "Encomenda de Molduras");
    EXPECT_EQ(w->numero(), 1);
    EXPECT_EQ(w->PCliente->text(), "00000009");
    EXPECT_TRUE(temFoco(w->Numero));
    // Registering is possible only after the number has been left with Enter and found free.
    EXPECT_FALSE(w->RegistarMoldura->isEnabled());
    tecla(Qt::Key_Return);  // the number is free
    EXPECT_TRUE(w->RegistarMoldura->isEnabled());
    w->Prazo->setChecked(true);
    EXPECT_TRUE(w->DataEntrega->isEnabled());
    w->DataEntrega->setConteudo("20-03-2026");
    w->TipoTrabalho->setText("MOLDURA");
    // The 1 confirms the registration and the 0 cancels the line prompt that follows it, so the
    // order is stored without lines.
    Alert::respostasDeTeste({1, 0});
    clica(w->RegistarMoldura);
    EXPECT_EQ(campo("situacao", 1), "N");
    EXPECT_EQ(campo("data", 1), "2026-03-10");
    EXPECT_EQ(campo("dataentrega", 1), "2026-03-20");
    EXPECT_EQ(campo("cliente", 1), "00000009");
    EXPECT_EQ(campo("utilizador", 1), "MARIA");
    EXPECT_EQ(campo("datahora", 1), "2026-03-10 10:30:00");
    EXPECT_EQ(campo("tipotrabalho", 1), "MOLDURA");
    EXPECT_EQ(historico(), QStringList{"Mold.1/Registo/MARIA"});
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma o Registo dos Dados do Cliente na Nota de Encomenda ?");
    EXPECT_EQ(Alert::pedidos()[1].Messa, "Tipo de Lançamento ?");
    EXPECT_FALSE(w->RegistarMoldura->isEnabled());
    EXPECT_TRUE(temFoco(w->ListView1));

    // the next one, without a deadline; a number stored meanwhile by another station
    Alert::respostasDeTeste({1});  // "Sim": kept for the next ticket
    // In this mode the button does not leave the window: it starts the next order, with number 2
    // and the same customer.
    clica(w->Fechar);
    EXPECT_EQ(w->numero(), 2);
    EXPECT_EQ(w->PCliente->text(), "00000009");
    tecla(Qt::Key_Return);
    w->Prazo->setChecked(false);
    // Number 2 was free when it was left and is taken only now, so the clash can be found only
    // while registering. The same click then warns and stores the order as 3.
    db().exec(QStringLiteral("insert into molduras (numero, data, cliente, situacao) values (2, '2026-03-10', '1', 'N')"));
    prog->rec.clear();
    Alert::respostasDeTeste({1, 0});
    clica(w->RegistarMoldura);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Este Numero de Moldura já foi utilizado por outro Utilizador ! Vai ser "
                                              "Proposto o Numero Seguinte"});
    EXPECT_EQ(w->numero(), 3);
    EXPECT_EQ(campo("dataentrega", 3), "");
    EXPECT_EQ(campo("situacao", 3), "N");
}

// "Orçamento ( 6 )", or the closing from "Opções Locais ( 1 )", before the
// order is registered: the clerk is told that, and the step that registers
// it; nothing is asked and nothing stored (never "O registo foi eliminado por
// outro posto.").
TEST_F(WMoldurasTest, ABudgetOrAClosingBeforeTheOrderIsRegisteredSaysToRegisterItFirst)
{
    abre("1");
    tecla(Qt::Key_Return);  // the number is free
    ASSERT_TRUE(w->RegistarMoldura->isEnabled());
    int orcamentos = 0;
    // Counts the calls in place of opening the budget, so the test can tell a refused request from
    // one that went through.
    w->orcamento = [&] { ++orcamentos; };
    const QStringList aviso{
        "A Moldura N.º 1 ainda não foi Registada !\nRegiste-a primeiro com \"Registar Moldura ( 3 )\"."};
    prog->rec.clear();
    clica(w->Command1);
    EXPECT_EQ(prog->rec.textos(), aviso);
    EXPECT_EQ(orcamentos, 0);
    // The refusal has to come before the password, so that the clerk does not give it for nothing.
    EXPECT_EQ(senhas, 0);
    EXPECT_TRUE(temFoco(w->RegistarMoldura));
    // "Encerrar Moldura" in the options
    prog->rec.clear();
    Alert::respostasDeTeste({1});
    clica(w->MenuExiste);
    EXPECT_EQ(prog->rec.textos(), aviso);
    EXPECT_EQ(senhas, 0);
    EXPECT_EQ(db().scalar("select count(*) from molduras").toInt(), 0);
    // registered, the budget is priced
    Alert::respostasDeTeste({1, 0});
    clica(w->RegistarMoldura);
    EXPECT_EQ(campo("situacao", 1), "N");
    // The same button as before, now with order 1 stored, reaches the budget.
    clica(w->Command1);
    EXPECT_EQ(orcamentos, 1);
}

TEST_F(WMoldurasTest, ARefusedPasswordStoresNothing)
{
    abre("1");
    tecla(Qt::Key_Return);
    senhaAceite = false;
    clica(w->RegistarMoldura);
    EXPECT_EQ(prog->rec.textos(), QStringList{"O Processamento foi cancelado por falta de Password"});
    EXPECT_FALSE(haMolduras());
    // a number already there is refused as soon as it is left
    ordem(1);
    prog->rec.clear();
    saiDoNumero(1);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Este Numero de Moldura já existe !"});
    // With order 1 stored, the window puts the next free number in place of the refused one.
    EXPECT_EQ(w->numero(), 2);
}

TEST_F(WMoldurasTest, TheCustomerIsFilledFromItsCodeAndTheWorkTypeFollowsTheTelephone)
{
    abre("1");
    // The short code is filled with zeros to eight digits before the lookup, so "5" finds
    // 00000005.
    digita(w->PCliente, "5");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->PCliente->text(), "00000005");
    EXPECT_EQ(w->DCliente->text(), "ANA");
    EXPECT_EQ(w->Morada->text(), "RUA A");
    EXPECT_EQ(w->Telefone->text(), "222");
    EXPECT_TRUE(temFoco(w->DCliente));

    // the miscellaneous customer keeps the typed name
    digita(w->DCliente, "JOAO");
    digita(w->PCliente, "9");
    tecla(Qt::Key_Return);
    // Code 9 is the miscellaneous customer, whose stored name "DIVERSOS" must not overwrite
    // "JOAO".
    EXPECT_EQ(w->DCliente->text(), "JOAO");

    // unknown: both emptied
    digita(w->PCliente, "77");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Cliente Inexistente !"});
    EXPECT_EQ(w->PCliente->text(), "");
    EXPECT_EQ(w->DCliente->text(), "");
    EXPECT_TRUE(temFoco(w->PCliente));

    // leaving the telephone opens the work types; a cancel empties the work type
    w->TipoTrabalho->setText("ANTES");
    digita(w->Telefone, "999");
    tecla(Qt::Key_Return);
    EXPECT_EVENTUALLY(pickers == 1);
    Esperas::assenta();
    // Checked again once the events have settled, to catch a picker that opens a second time.
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(w->TipoTrabalho->text(), "");
}

TEST_F(WMoldurasTest, AnExistingOrderLoadsWithTheRightsOfTheUser)
{
    ordem(4, "N", "2026-03-20");
    ordem(5, "P");
    ordem(6, "A");
    linha(5, "P1");
    linha(5, "P2");
    sessao().NomeUtilizador = QStringLiteral("JOANA");
    abre("3");
    int opcoes = 0;
    // Replaces the options menu with a counter; loading an order in "N" or "A" would otherwise
    // open it and wait for an answer.
    w->menuOpcoes = [&] { ++opcoes; };
    // a clerk cannot change the header
    EXPECT_FALSE(w->PCliente->isEnabled());
    EXPECT_FALSE(w->RegistarMoldura->isEnabled());
    EXPECT_FALSE(w->Frame4->isEnabled());

    // unknown: the lowest number
    saiDoNumero(50);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Moldura Inexistente !"});
    // The number falls back to the lowest stored, 4, but that order's options are not opened yet:
    // the count is still 1 after it is left below.
    EXPECT_EQ(w->numero(), 4);

    saiDoNumero(4);
    EXPECT_TRUE(w->Prazo->isChecked());
    EXPECT_EQ(w->DataEntrega->Conteudo(), "20-03-2026");
    EXPECT_EQ(w->DCliente->text(), "ANA");
    EXPECT_EQ(w->ValOrca->valor(), Currency::fromDouble(12.5));
    EXPECT_EQ(opcoes, 1);

    // "P": no deadline unticks; a clerk loses the line actions
    saiDoNumero(5);
    EXPECT_FALSE(w->Prazo->isChecked());
    EXPECT_FALSE(w->DataEntrega->isEnabled());
    EXPECT_FALSE(w->Eliminar->isEnabled());
    EXPECT_FALSE(w->MenuExiste->isEnabled());
    EXPECT_FALSE(w->Frame8->isEnabled());
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 2);
    // The first line becomes the current one, so the line buttons have something to act on as soon
    // as the order is loaded.
    EXPECT_EQ(w->ListView1->currentItem(), w->ListView1->topLevelItem(0));
    // Unchanged from order 4: an order in "P" does not open the options for a clerk.
    EXPECT_EQ(opcoes, 1);

    // "A" gives them back and opens the options
    saiDoNumero(6);
    // The buttons were disabled for order 5, so the rights must be worked out anew for each order
    // loaded.
    EXPECT_TRUE(w->Eliminar->isEnabled());
    EXPECT_TRUE(w->MenuExiste->isEnabled());
    EXPECT_TRUE(w->Frame8->isEnabled());
    EXPECT_EQ(opcoes, 2);
    // Order 6 has no lines, so the two of order 5 must have been removed from the list.
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(WMoldurasTest, TheMaintenanceLoginHasNoSupervisorRightsHere)
{
    ordem(5, "P");
    // Both names load the same order in "P", where a plain clerk loses the line actions. NORTIK
    // gets extra buttons in the situation window but is treated as a clerk in this one.
    for (const char* nome : {"NORTIK", "SUPERVISOR"}) {
        SCOPED_TRACE(nome);
        sessao().NomeUtilizador = QString::fromLatin1(nome);
        abre("3");
        saiDoNumero(5);
        const bool sup = QString::fromLatin1(nome) == "SUPERVISOR";
        EXPECT_EQ(w->PCliente->isEnabled(), sup);
        EXPECT_EQ(w->Eliminar->isEnabled(), sup);
        w->close();
        // The next turn takes its window from WMolduras::instancia(), so the old one must be
        // hidden or destroyed first, or it would be picked up again.
        ASSERT_EVENTUALLY(!w || !w->isVisible());
    }
}

TEST_F(WMoldurasTest, AHeaderSavedWithoutTheDeadlineLoadsWithoutIt)
{
    ordem(4, "N", "2026-03-20");
    sessao().NomeUtilizador = QStringLiteral("SUPERVISOR");
    abre("3");
    w->menuOpcoes = [] {};
    saiDoNumero(4);
    ASSERT_TRUE(w->Prazo->isChecked());
    w->Prazo->setChecked(false);
    w->TipoTrabalho->setText("OUTRO");
    Alert::respostasDeTeste({1});
    clica(w->RegistarMoldura);
    EXPECT_EQ(Alert::pedidos().last().Messa, "Confirma a Alteração dos Dados da Nota de Encomenda ?");
    EXPECT_EQ(campo("dataentrega", 4), "");
    EXPECT_EQ(campo("tipotrabalho", 4), "OUTRO");
    EXPECT_EQ(campo("situacao", 4), "N");
    // Changing the header of a stored order writes no history, unlike registering it.
    EXPECT_TRUE(historico().isEmpty());
    // Ticked by hand before the order is loaded again, so that the empty box afterwards can come
    // only from the stored null date.
    w->Prazo->setChecked(true);
    saiDoNumero(4);
    EXPECT_FALSE(w->Prazo->isChecked());
}

TEST_F(WMoldurasTest, DeletingALineAsksThenThePasswordAndMovesNoStock)
{
    ordem(5, "N");
    const qint64 r1 = linha(5, "P1");
    linha(5, "P2");
    db().exec("insert into proacu (produto, armazem, qea, qsa) values ('P1', '001', 5, 1)");
    abre("3");
    w->menuOpcoes = [] {};
    clica(w->Eliminar);
    // the number left first: the proposal is no order
    EXPECT_EQ(prog->rec.textos(), (QStringList{"Moldura Inexistente !", "Não Existem Linhas para Eliminar !"}));

    saiDoNumero(5);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
    // declined: no password asked
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    // The question comes before the password, so declining it costs the clerk nothing.
    EXPECT_EQ(senhas, 0);
    // a refused password keeps the line
    senhaAceite = false;
    prog->rec.clear();
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Processamento cancelado por falta de password !"});
    EXPECT_EQ(linhasEcra(5).size(), 2);
    // deleted
    senhaAceite = true;
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(linhasEcra(5).size(), 1);
    EXPECT_FALSE(existeLinhaMold(r1));
    EXPECT_EQ(historico(), QStringList{"Mold.5/Eli.Linha/MARIA"});
    // The stock row still has the qsa of 1 it was stored with, so deleting the line has left it
    // alone.
    EXPECT_EQ(db().scalar("select qsa from proacu where produto = 'P1'").toDouble(), 1);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);

    // a line deleted elsewhere only reloads the list
    db().exec("delete from moldlin");
    senhas = 0;
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    // The missing line is noticed after the question but before the password; nothing is deleted
    // and the list is only brought up to date.
    EXPECT_EQ(senhas, 0);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(WMoldurasTest, TheOptionsMenuAddsItemsOrClosesAsAnOrderAndACancelledClosingMakesNothing)
{
    ordem(12, "N");
    sessao().NomeUtilizador = QStringLiteral("SUPERVISOR");
    abre("3");
    // "Inserir Mais Items", the prompt cancelled: the menu again, then cancelled
    Alert::respostasDeTeste({2, 0, 0});
    saiDoNumero(12);
    QStringList perguntas;
    for (const Alert::Pedido& p : Alert::pedidos())
        perguntas << p.Messa;
    EXPECT_EQ(perguntas, (QStringList{"Opções Disponiveis ?", "Tipo de Lançamento ?", "Opções Disponiveis ?"}));
    EXPECT_TRUE(temFoco(w->ListView1));

    // "Encerrar Moldura", the closing window cancelled, then "Fabrico": nothing written
    Alert::limpaTeste();
    // The 1 chooses to close the order and the 2 "Fabrico", which opens the closing window; the
    // fixture's handler rejects that window, and the order has to stay in "N".
    Alert::respostasDeTeste({1, 2});
    prog->rec.clear();
    clica(w->MenuExiste);
    EXPECT_EQ(fechos, 1);
    EXPECT_EQ(prog->rec.textos(), QStringList{" Operação Cancelada !"});
    EXPECT_EQ(campo("situacao", 12), "N");

    // "Encomenda": the close question
    Alert::limpaTeste();
    // The three answers are closing, "Encomenda" and a yes to keeping the data for the next
    // ticket.
    Alert::respostasDeTeste({1, 1, 1});
    clica(w->MenuExiste);
    EXPECT_EQ(Alert::pedidos().last().Messa, "Pretende Guardar os Dados para o Talão Seguinte?");
}

TEST_F(WMoldurasTest, DuplicatesPrintTheOrderAndStoredCopiesOfIt)
{
    // Order 70 is there so that the copies have to be numbered from the highest order, as 71
    // onwards, and not from 13.
    ordem(70, "N");
    ordem(12, "P");
    for (const char* p : {"A", "B", "C"})
        linha(12, p);
    sessao().NomeUtilizador = QStringLiteral("SUPERVISOR");
    abre("3");
    saiDoNumero(12);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 3);
    GravadorImpressao g;
    replicas = 0;
    clica(w->Command2);
    EXPECT_EQ(g.documentos, 0);
    replicas = -1;
    clica(w->Command2);
    EXPECT_EQ(g.documentos, 0);
    replicas = 1;
    clica(w->Command2);
    // One order gives three documents. This does not come from its three lines: the order with a
    // single line in the next test gives three as well.
    EXPECT_EQ(g.documentos, 3);
    EXPECT_FALSE(existeMoldura(71));
    replicas = 4;
    clica(w->Command2);
    // Four prints are the order itself and three stored copies, at three documents each: 12 more
    // on top of the first 3.
    EXPECT_EQ(g.documentos, 15);
    for (qint64 n : {71, 72, 73}) {
        EXPECT_EQ(linhasEcra(n).size(), 3);
        EXPECT_EQ(campo("dataenc", n), "");
    }
    // The print of a copy carries the copy's own number and not that of order 12.
    EXPECT_TRUE(g.procura("ENCOMENDA DE MOLDURA N.º:  73"));

    // an order not stored is refused
    db().exec("delete from molduras where numero = 12");
    prog->rec.clear();
    clica(w->Command2);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Moldura Inexistente !"});
}

TEST_F(WMoldurasTest, TheDigitKeysOfThePrintButtonsPrint)
{
    ordem(12, "P");
    linha(12, "A");
    sessao().NomeUtilizador = QStringLiteral("SUPERVISOR");
    abre("3");
    saiDoNumero(12);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    GravadorImpressao g;
    replicas = 1;
    // "&Imprimir ( &4 )" and "&Imprimir Com Duplic. ( &7 )" show their digit too
    struct Caso {
        Qt::Key tecla;
        int documentos;
    };
    for (const Caso& c : {Caso{Qt::Key_4, 3}, Caso{Qt::Key_7, 3}}) {
        SCOPED_TRACE(c.tecla);
        // Set back to zero for each key, so both turns expect the same count of three.
        g.documentos = 0;
        // The focus is put in a field, so the print comes from the shortcut and not from a button
        // that holds the focus.
        w->Numero->setFocus();
        tecla(c.tecla, Qt::AltModifier);
        EXPECT_EVENTUALLY(g.documentos == c.documentos);
        Esperas::assenta();
        // A second look after the events have settled, in case one key press prints twice.
        EXPECT_EQ(g.documentos, c.documentos);
    }
}

TEST_F(WMoldurasTest, CancelarShowsTheMenuAgain)
{
    abre("1");
    bool voltou = false;
    // Set directly and not through menu(), because this time the menu is brought back by the
    // Fechar button and not by the main window's item.
    aoMenu = [&](WMoldMenu* d) {
        voltou = true;
        d->Command4->click();
    };
    Alert::respostasDeTeste({0});
    clica(w->Fechar);
    EXPECT_EVENTUALLY(voltou);
    // The pointer becomes null only when the window is destroyed, so hiding it would not be
    // enough.
    EXPECT_EVENTUALLY(!w);
}

// ---------------------------------------------------------------------------
// The database failing at each statement of the registration and the line deletion.

enum class AccaoMolduras { Regista, EliminaLinha };

// One starting state for the failure runs, built anew each time: order 7 with one line, the order
// window shown directly without the menu, and the action to try. The database and the window must
// be the same at each run, or the states before and after could not be compared between failing
// steps.
class CenaMolduras {
public:
    explicit CenaMolduras(AccaoMolduras a) : accao(a)
    {
        db().exec("insert into molduras (numero, data, cliente, situacao) values (7, '2026-03-02', '1', 'N')");
        db().exec("insert into moldlin (numero, produto, pdescricao, tipocalc) values (7, 'P1', 'L', 'A')");
        w = std::make_unique<WMolduras>();
        // loading order 7 would open its options menu
        w->menuOpcoes = [] {};
        w->pedePassMov = [] {
            sessao().UtilizadorMov = QStringLiteral("MARIA");
            return true;
        };
        w->show();
        QApplication::setActiveWindow(w.get());
        w->Opcao->setText(a == AccaoMolduras::Regista ? "1" : "3");
        // Order 7 is taken, so 8 is a free number for the registration; the line deletion goes
        // back to 7 below.
        w->Numero->setValor(Currency::fromInt(8));
        w->DCliente->setText("ANA");
        if (a == AccaoMolduras::EliminaLinha)
            w->CarregaLinhas(7), w->Numero->setValor(Currency::fromInt(7));
        // the clerk is at the buttons
        w->Fechar->setFocus(Qt::OtherFocusReason);
        // Lets the events from showing the window and moving the focus run now, so they do not mix
        // with the action under test.
        QCoreApplication::processEvents();
    }
    ~CenaMolduras()
    {
        w.reset();
        // A run that fails early may leave answers unused, and they must not reach the next scene.
        Alert::limpaTeste();
    }
    // (a History row that cannot be written is passed over: the action stays)
    static QStringList dados() { return fotografia({"molduras", "moldlin"}); }
    void faz()
    {
        // The registration uses both answers, a yes and then a cancel of the line prompt; the
        // deletion asks one question and needs only the yes.
        Alert::respostasDeTeste({1, 0});
        if (accao == AccaoMolduras::Regista)
            w->registar();
        else
            w->eliminarLinha();
    }
    AccaoMolduras accao;
    std::unique_ptr<WMolduras> w;
};

TEST(FalhaPassoMolduras, RegistrationAndLineDeletionStoreAllOrNothing)
{
    Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(10, 30)));
    EDatas::fixaHoje(QDate(2026, 3, 10));
    for (AccaoMolduras a : {AccaoMolduras::Regista, AccaoMolduras::EliminaLinha}) {
        SCOPED_TRACE(int(a));
        // For both actions it is given how to build the scene, how to act, what must hold when
        // nothing fails and what must hold after a failure. The run without a failure may not give
        // a message.
        EmCadaPasso<CenaMolduras>(
            [a] { return std::make_unique<CenaMolduras>(a); }, [](CenaMolduras& c) { c.faz(); },
            [](CenaMolduras&, MsgRecorder& rec) { ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString(); },

            [](CenaMolduras& c, const Passo& p) {
                // the entries stay; the list shows what is stored
                if (c.accao == AccaoMolduras::Regista)
                    EXPECT_EQ(c.w->DCliente->text(), "ANA");
                else
                    EXPECT_EQ(c.w->ListView1->topLevelItemCount(), linhasEcra(7).size());
                // When the tables are as before, nothing was stored and the clerk must have been
                // told. A failed history insert is the exception, since the action goes on without
                // that row.
                if (p.depois == p.antes && !p.falha.sql().startsWith("insert into History")) {
                    EXPECT_FALSE(p.rec.msgs.isEmpty());
                }
            },
            30);
    }
    // This test has no fixture to tidy up after it, so it gives back the clock and the date
    // itself.
    Relogio::define({});
    EDatas::fixaHoje({});
}

}

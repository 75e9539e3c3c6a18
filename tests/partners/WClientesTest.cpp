// The customer file the way a clerk uses it: offscreen, with the buttons,
// typed codes and Enter/Esc, checking what was stored and what was asked.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/Inteiro.h"
#include "common/Janelas.h"
#include "common/SelOpta.h"
#include "common/Valor.h"
#include "partners/Parceiros.h"
#include "partners/WClientes.h"
#include "partners/WFornecedor.h"
#include "JanelaFichaTeste.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace Fichas;

namespace {

// Seeds the clientes table directly, then drives a WClientes window through clicks and keys and
// compares both the controls and the stored rows. The base class gets the table name and a factory
// for the window, so a plain abre() opens this form, while tests that need another window pass
// their own factory. Rows usually go in before abre(), because the window loads a record as it
// opens; rows added later stand for changes made by other stations.
class WClientesTest : public FichasTeste::JanelaFichaTest {
protected:
    WClientesTest() : JanelaFichaTest(QStringLiteral("clientes"), [] { return new WClientes; }) {}

    // The row goes in without passing through the form, so a test can seed values the form would
    // store differently, such as a lower-case TipoCli or an empty one.
    void cliente(const QString& codigo, const QString& nome, const QVariantMap& outros = {})
    {
        FichasTeste::insereRegisto(QStringLiteral("clientes"), codigo, nome, outros);
    }

    // Gives the audit trail as "observa/Accao" strings in record order, so one list comparison
    // checks the texts, their order and that no extra row was written.
    QStringList historico()
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select observa, Accao from History order by record"));
        while (q.next())
            out << q.value(0).toString() + '/' + q.value(1).toString();
        return out;
    }
};

}

TEST_F(WClientesTest, OpensOnTheRecordTabInBrowseShowingTheLowestCode)
{
    // The higher code goes in first, so opening on 00000001 proves the choice is made by code and
    // not by order of insertion.
    cliente("00000002", "SEGUNDO");
    cliente("00000001", "PRIMEIRO", {{"DEFERENCIA", "Exmo."}});
    abre();
    EXPECT_EQ(w->objectName(), "WClientes");
    EXPECT_EQ(w->windowTitle(), "TABELA DE CLIENTES");
    EXPECT_EQ(w->Modo->objectName(), "T_Controlo");
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->SSTab1->tabText(1), "Pes&quisas");
    EXPECT_EQ(w->Codigo->text(), "00000001");
    EXPECT_EQ(caixa("Nome")->text(), "PRIMEIRO");
    EXPECT_EQ(caixa("Deferencia")->text(), "Exmo.");
    EXPECT_EQ(foco(), "Codigo");
    EXPECT_EQ(w->navegador->objectName(), "DClientes");
    EXPECT_EQ(w->navegador->toolTip(), "Permite movimentar-se nas Fichas dos Clientes");
    EXPECT_FALSE(caixa("Nome")->isEnabled());
    EXPECT_FALSE(w->Gravar->isEnabled());
    EXPECT_FALSE(w->Cancelar->isEnabled());
    EXPECT_EQ(w->Gravar->objectName(), "Aceitar");
    EXPECT_TRUE(w->isMaximized());

    QTest::mouseClick(w->navegador->Seguinte, Qt::LeftButton);
    EXPECT_EQ(w->Codigo->text(), "00000002");
    // Customer 2 was stored without DEFERENCIA. The box has to go blank here, since keeping
    // "Exmo." would show the previous customer's value.
    EXPECT_EQ(caixa("Deferencia")->text(), "");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WClientesTest, NovoProposesTheCodeAfterTheHighestAndAceitarStoresIt)
{
    // Each case gives the codes present and the proposal expected. An empty table gives 1 and a
    // highest code of 123 gives 124. 99999999 has no successor in eight digits, so it is passed
    // over and the 5 below it gives 00000006.
    const struct {
        QStringList existentes;
        const char* proposta;
    } casos[] = {
        {{}, "00000001"},
        {{"00000005", "00000123"}, "00000124"},
        {{"00000005", "99999999"}, "00000006"},  // a code typed at the top of the range
    };
    for (const auto& c : casos) {
        // The three cases share one database. Without emptying both tables, codes from the round
        // before would change the proposal, and the one-entry comparison of the audit trail would
        // fail.
        db().exec("delete from clientes");
        db().exec("delete from History");
        for (const QString& e : c.existentes)
            cliente(e, "X");
        abre();
        clica(w->Novo);
        EXPECT_EQ(modo(), "1");
        EXPECT_EQ(w->Codigo->text(), c.proposta);
        EXPECT_FALSE(w->Codigo->isEnabled());
        EXPECT_EQ(foco(), "Nome");
        EXPECT_EQ(caixa("Deferencia")->text(), "Exmº. Senhor");
        EXPECT_FALSE(w->Fechar->isEnabled());
        EXPECT_FALSE(w->SSTab1->isTabEnabled(1));
        EXPECT_FALSE(w->navegador->isEnabled());
        // The audit row is checked before Gravar is clicked: it is written by pressing Novo, not
        // by storing the record.
        EXPECT_EQ(historico(), QStringList{"Cri.Ficheiro Clientes/Criação"});
        escreve("NOVO CLIENTE");
        clica(w->Gravar);
        EXPECT_EQ(modo(), "0");
        EXPECT_EQ(campo(c.proposta, "NOME").toString(), "NOVO CLIENTE");
        EXPECT_EQ(campo(c.proposta, "DEFERENCIA").toString(), "Exmº. Senhor");
        // The payment terms were left untouched, and a new record stores them as 0.
        EXPECT_EQ(campo(c.proposta, "Cond_Pagam").toInt(), 0);
        EXPECT_EQ(w->Codigo->text(), c.proposta);
        EXPECT_EQ(foco(), "Codigo");
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WClientesTest, APastedLineFeedOrTabIsStoredAsTheBlankTheBoxShows)
{
    // Each control character becomes one blank. The pair \r\n therefore gives two blanks in the
    // address, and the line feed that opens the tax number stays as a leading blank instead of
    // being trimmed.
    const struct {
        const char* controlo;
        const char* campo;
        QString colado, mostrado;
    } casos[] = {
        {"Nome", "NOME", "ANA\nSILVA", "ANA SILVA"},
        {"Morada", "MORADA", "RUA A\r\nN.º 5", "RUA A  N.º 5"},
        {"Telefone_1", "TELEFONE_1", "21\t555", "21 555"},
        {"Contribuinte", "CONTRIBUINTE", "\n123", " 123"},
    };
    abre();
    clica(w->Novo);
    // The code is read while the new record is still open, because it is the key used to find the
    // stored row after Gravar.
    const QString codigo = w->Codigo->text();
    for (const auto& c : casos) {
        // The local variable hides the fixture's method of the same name, so the call needs
        // this->.
        QLineEdit* caixa = this->caixa(c.controlo);
        ASSERT_NE(caixa, nullptr) << c.controlo;
        caixa->setFocus();
        // The text goes through the clipboard because paste() is the path under test; setText() on
        // the box would bypass it.
        QGuiApplication::clipboard()->setText(c.colado);
        caixa->paste();
        EXPECT_EQ(caixa->text(), c.mostrado) << c.controlo;
        // Both are compared because a line edit may draw a blank where its text still holds a
        // control character. The value held has to contain the blank itself, since that is what
        // gets stored.
        EXPECT_EQ(caixa->displayText(), c.mostrado) << c.controlo;
    }
    clica(w->Gravar);
    EXPECT_EQ(modo(), "0");
    for (const auto& c : casos)
        EXPECT_EQ(campo(codigo, c.campo).toString(), c.mostrado) << c.campo;
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WClientesTest, AnUnknownCodeAsksAndCriarStoresThatCodeWithoutAnAuditRow)
{
    cliente("00000005", "CINCO");
    abre();
    // The answer has to be queued before procura, because the question comes up while that call is
    // running. Here 1 picks the first option, Criar, and 0 declines.
    Alert::respostasDeTeste({1});
    procura("123");
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const Alert::Pedido p = Alert::pedidos().first();
    EXPECT_EQ(p.Titulo, "Mensagem");
    // The typed 123 is filled to eight digits before the lookup, and the question quotes the
    // filled code on a second line.
    EXPECT_EQ(p.Messa, QString("Este Código Não Existe! Pretende Criá-lo ?") + QChar(10) + "(00000123)");
    EXPECT_EQ(p.Opcao1, "Cria&r");
    EXPECT_TRUE(p.Opcao2.trimmed().isEmpty());

    EXPECT_EQ(modo(), "1");
    EXPECT_EQ(w->Codigo->text(), "00000123");
    EXPECT_FALSE(w->Codigo->isEnabled());
    EXPECT_EQ(foco(), "Nome");
    EXPECT_EQ(caixa("Deferencia")->text(), "Exmº. Senhor");
    for (const char* n : {"txtCartao", "Validade", "evalPercCartao"})
        EXPECT_TRUE(w->controlo(n)->isEnabled()) << n;
    EXPECT_FALSE(w->Fechar->isEnabled());
    escreve("CENTO E VINTE E TRES");
    clica(w->Gravar);
    EXPECT_EQ(campo("00000123", "NOME").toString(), "CENTO E VINTE E TRES");
    EXPECT_EQ(campo("00000123", "DEFERENCIA").toString(), "Exmº. Senhor");
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(w->Codigo->text(), "00000123");
    EXPECT_TRUE(w->Fechar->isEnabled());
    // Creating by typed code differs from Novo here: the record is stored the same way, yet
    // History stays empty.
    EXPECT_TRUE(historico().isEmpty()) << historico().join('|').toStdString();
}

TEST_F(WClientesTest, AKnownCodeIsShownAndDecliningACreationShowsTheLowestCode)
{
    // The codes go in out of order, so the lowest code is neither the first row inserted nor the
    // record on screen when the creation is declined.
    cliente("00000007", "SETE");
    cliente("00000003", "TRES");
    abre();
    procura("7");
    EXPECT_EQ(w->Codigo->text(), "00000007");
    EXPECT_EQ(caixa("Nome")->text(), "SETE");
    EXPECT_EQ(foco(), "Codigo");
    EXPECT_TRUE(Alert::pedidos().isEmpty());

    // Customer 7 is showing at this point. Declining the creation of 50 moves to the lowest code,
    // 00000003, and does not go back to 7.
    Alert::respostasDeTeste({0});
    procura("50");
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(w->Codigo->text(), "00000003");
    EXPECT_EQ(caixa("Nome")->text(), "TRES");
    EXPECT_TRUE(w->SSTab1->isTabEnabled(1));
    EXPECT_EQ(foco(), "Codigo");
    EXPECT_EQ(total(), 2);

    // leaving the code field fills it
    w->Codigo->selectAll();
    // No Enter is sent here: the Tab that leaves the field is what turns 7 into 00000007.
    escreve("7");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(w->Codigo->text(), "00000007");
}

TEST_F(WClientesTest, ACodeThatIsNotANumberOrIsZeroIsRefusedAndNothingIsCreated)
{
    cliente("00000045", "QUARENTA E CINCO");
    abre();
    procura("45");
    EXPECT_EQ(caixa("Nome")->text(), "QUARENTA E CINCO");
    // "12A" starts with digits but must not be read as 12. An empty field counts as zero and gets
    // the same notice as "0".
    const struct {
        const char* texto;
        const char* aviso;
    } casos[] = {
        {"12A", "O Código tem que ser numérico !"},
        {"AB", "O Código tem que ser numérico !"},
        {"0", "O Código não pode ser zero !"},
        {"", "O Código não pode ser zero !"},
    };
    for (const auto& c : casos) {
        rec.clear();
        // An accepting answer is queued although no question is expected. If a question did come
        // up, it would be accepted, and the row created would show in the count after the loop.
        Alert::respostasDeTeste({1});
        procura(c.texto);
        EXPECT_EQ(rec.textos(), QStringList{c.aviso}) << c.texto;
        EXPECT_TRUE(Alert::pedidos().isEmpty()) << c.texto;
        EXPECT_EQ(modo(), "0") << c.texto;
        EXPECT_EQ(foco(), "Codigo") << c.texto;
        // Drops the answer that was not used, so it cannot be taken by the next case.
        Alert::limpaTeste();
    }
    EXPECT_EQ(total(), 1);
    // An invalid QVariant means no such row exists, so neither "0" nor the empty field was stored
    // as code 00000000.
    EXPECT_EQ(campo("00000000", "NOME"), QVariant());
}

TEST_F(WClientesTest, ValidityDateCardAndPaymentTermsAreStoredAndShownAgain)
{
    cliente("00000001", "PRIMEIRO");
    // The second customer gives the test somewhere to go and come back from, so the values
    // compared at the end were read from the table and are not left over in the boxes.
    cliente("00000002", "SEGUNDO");
    abre();
    clica(w->Alterar);
    EXPECT_EQ(modo(), "2");
    // As with Novo, the audit row is there once the button is pressed, before anything is saved.
    EXPECT_EQ(historico(), QStringList{"Alt.Ficheiro Clientes/Alteração"});
    focaEm(w->controlo("Validade"));
    // The date passes through three forms: typed as 31122024 without separators, stored as
    // 2024-12-31, and shown again as 31-12-2024.
    escreve("31122024");
    focaEm(w->controlo("CondPagam"));
    // 40000 is above what the box accepts. Enter brings it down to 32000 without a notice, and
    // that is also the value stored.
    escreve("40000");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "Desconto");
    EXPECT_EQ(w->controlo<Inteiro>("CondPagam")->valor(), Currency::fromInt(32000));
    // Focus came to Desconto with the Enter above. The decimal point typed here is shown as a
    // comma later, with three decimals for the discount (2,500) and two for the card percentage
    // (7,25).
    escreve("2.5");
    focaEm(w->controlo("evalPercCartao"));
    escreve("7.25");
    clica(w->Gravar);
    EXPECT_EQ(campo("00000001", "Validade").toString(), "2024-12-31");
    EXPECT_EQ(campo("00000001", "Cond_Pagam").toInt(), 32000);
    EXPECT_DOUBLE_EQ(campo("00000001", "Desconto").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(campo("00000001", "perccartao").toDouble(), 7.25);

    QTest::mouseClick(w->navegador->Seguinte, Qt::LeftButton);
    // Customer 2 has no validity date, so the box must be empty and not keep 2024 from customer 1.
    EXPECT_EQ(w->controlo<EDatas>("Validade")->Conteudo(), "");
    QTest::mouseClick(w->navegador->Primeiro, Qt::LeftButton);
    EXPECT_EQ(w->controlo<EDatas>("Validade")->Conteudo(), "31-12-2024");
    EXPECT_EQ(w->controlo<Valor>("Desconto")->Texto(), "2,500");
    EXPECT_EQ(w->controlo<Valor>("evalPercCartao")->Texto(), "7,25");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

// The discount box takes 20 characters: with the point typed first, more whole
// digits than money holds can be typed. Such a number is refused with the
// box's message and its cause, the focus kept in the box, and nothing stored.
TEST_F(WClientesTest, ADiscountLargerThanMoneyHoldsIsRefusedAndNothingStored)
{
    cliente("00000001", "PRIMEIRO");
    // The stored discount is read beforehand, so the last check does not depend on what the column
    // holds when a row is inserted without it.
    const QVariant antes = campo("00000001", "Desconto");
    abre();
    clica(w->Alterar);
    focaEm(w->controlo("Desconto"));
    w->controlo<Valor>("Desconto")->Text1->selectAll();
    // The point takes one of the 20 characters. Home then puts the cursor before it, so the 19
    // digits that follow all count as whole digits and fill the box exactly.
    escreve(".");
    tecla(Qt::Key_Home);
    escreve("9999999999999999999");
    // The number is checked when the box is left, so moving the focus is what triggers the
    // refusal.
    focaEm(w->controlo("evalPercCartao"));
    const QString avisos = rec.textos().join('|');
    EXPECT_TRUE(avisos.contains("Valor Inválido !")) << avisos.toStdString();
    EXPECT_TRUE(avisos.contains("demasiado grande")) << avisos.toStdString();
    // Valor is a composite control, so the keyboard focus sits on its inner line edit Text1 and
    // not on the Valor itself.
    EXPECT_EQ(QApplication::focusWidget(), w->controlo<Valor>("Desconto")->Text1);
    EXPECT_EQ(campo("00000001", "Desconto"), antes);
}

TEST_F(WClientesTest, OptionListsShowTheStoredKeyAndAnEmptyTypeIsStoredAsAmador)
{
    // The two rows cover the keys that need care. An empty type shows as Amador and a lower-case
    // "r" as Retalho; a rounding of "9" matches no entry and falls back to zero decimals, while
    // "3" is a regular key.
    cliente("00000001", "UM", {{"TipoCli", ""}, {"Arredondamento", "3"}});
    cliente("00000002", "DOIS", {{"TipoCli", "r"}, {"Arredondamento", "9"}});
    abre();
    auto texto = [&](const char* n) { return w->controlo<SelOpta>(n)->Combo1->currentText(); };
    EXPECT_EQ(texto("Arredondamento"), "Três casas decimais");
    EXPECT_EQ(texto("TipoCli"), "Amador");
    // Nothing is edited between Alterar and Gravar, so the save writes back the key of the entry
    // shown: the empty type becomes "A" and the rounding stays "3".
    clica(w->Alterar);
    clica(w->Gravar);
    EXPECT_EQ(campo("00000001", "TipoCli").toString(), "A");
    EXPECT_EQ(campo("00000001", "Arredondamento").toString(), "3");

    QTest::mouseClick(w->navegador->Seguinte, Qt::LeftButton);
    EXPECT_EQ(texto("TipoCli"), "Retalho");
    EXPECT_EQ(texto("Arredondamento"), "Zero casas decimais");
    // The same round trip normalises the second row: "r" is stored as "R", and the unknown "9" is
    // replaced by "0".
    clica(w->Alterar);
    clica(w->Gravar);
    EXPECT_EQ(campo("00000002", "TipoCli").toString(), "R");
    EXPECT_EQ(campo("00000002", "Arredondamento").toString(), "0");
}

TEST_F(WClientesTest, ACustomerCreatedAtTheCounterShowsNoCardValuesOfTheRecordBefore)
{
    // The first customer has a value in the fields that the second leaves out, so a box that is
    // not cleared on moving would show it.
    cliente("00000001", "COM CARTAO",
            {{"perccartao", 5.0}, {"Cartao", "C1"}, {"Validade", "2030-01-31"}, {"DESCOFAM", 2.0},
             {"TELEFONE_2", "219"}, {"TELEMOVEL", "91"}, {"OBS2", "NOTA"}, {"Desconto", 3.0}, {"Cond_Pagam", 30},
             {"TipoCli", "P"}});
    // the counter's quick creation leaves these fields without value
    cliente("00000002", "DO BALCAO",
            {{"MORADA", "RUA"}, {"DEFERENCIA", "Exmº. Senhor"}, {"TipoCli", "A"}, {"Desconto", 0},
             {"Cond_Pagam", 0}, {"Arredondamento", "0"}, {"OBS1", "Criado no balcão"}});
    abre();
    EXPECT_EQ(w->controlo<Valor>("evalPercCartao")->Texto(), "5,00");
    QTest::mouseClick(w->navegador->Seguinte, Qt::LeftButton);
    EXPECT_EQ(caixa("Nome")->text(), "DO BALCAO");
    // The number and its text are checked separately, because a column without value has to give a
    // real zero as well as the display "0,00".
    EXPECT_EQ(w->controlo<Valor>("evalPercCartao")->valor(), Currency());
    EXPECT_EQ(w->controlo<Valor>("evalPercCartao")->Texto(), "0,00");
    for (const char* n : {"txtCartao", "Telefone_2", "Telemovel", "Obs2"})
        EXPECT_EQ(caixa(n)->text(), "") << n;
    EXPECT_EQ(w->controlo<EDatas>("Validade")->Conteudo(), "");
    EXPECT_EQ(w->controlo<Valor>("L_DESCOFAM")->valor(), Currency());
    // The control takes part in loading and saving even though it is not shown for this customer.
    // Asking relative to the window tells its own hidden state from that of the window around it.
    EXPECT_FALSE(w->controlo("L_DESCOFAM")->isVisibleTo(w.get()));

    // stored back, the record keeps none of the first customer's card
    clica(w->Alterar);
    clica(w->Gravar);
    EXPECT_DOUBLE_EQ(campo("00000002", "perccartao").toDouble(), 0.0);
    EXPECT_EQ(campo("00000002", "Validade").toString(), "");
    EXPECT_DOUBLE_EQ(campo("00000002", "DESCOFAM").toDouble(), 0.0);
}

TEST_F(WClientesTest, TheEnterChainWalksTheFieldsToAceitarWhichStores)
{
    abre();
    clica(w->Novo);
    // Novo left the focus in Nome, which is why the chain below starts with the field after it.
    escreve("EM CADEIA");
    const QStringList cadeia{"Familia",    "Situacao",  "Contribuinte", "TipoCli",   "Arredondamento",
                             "CondPagam",  "Desconto",  "Morada",       "T_Local",   "CodPost",
                             "Telefone_1", "Telefone_2", "Telemovel",   "txtCartao", "Fax",
                             "Obs1",       "Obs2",      "Aceitar"};
    // Enter is sent before each check, so the last round only brings the focus to Aceitar. The
    // store happens with the further Enter sent after the loop.
    for (const QString& n : cadeia) {
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), n);
    }
    // Deferencia is not a stop in the chain above, but Enter in it still leads into the chain, at
    // Obs1.
    focaEm(caixa("Deferencia"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "Obs1");
    // The member is called Gravar while its object name is Aceitar, so this is the same button the
    // chain ended on.
    focaEm(w->Gravar);
    tecla(Qt::Key_Return);
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(campo("00000001", "NOME").toString(), "EM CADEIA");
}

TEST_F(WClientesTest, LookupsStoreTheCodeShowThePostalCodeAndAreReadAgainOnActivation)
{
    db().exec("insert into fam_cliente (COD_FAM, DES_FAM) values ('001', 'PARTICULARES')");
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('1000', 'LISBOA')");
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('4000', 'PORTO')");
    // Status 2 goes in before status 1, so finding NORMAL first in the list shows that the list is
    // sorted and does not follow insertion.
    db().exec("insert into situacao (CODIGO, DESCRICAO) values ('2', 'BLOQUEADO')");
    db().exec("insert into situacao (CODIGO, DESCRICAO) values ('1', 'NORMAL')");
    cliente("00000001", "COM POSTAL", {{"CODPOST", "4000"}, {"FAMILIA", "009"}, {"SITUACAO", "2"}});
    abre();
    // Text1 is the read-only companion of CodPost: the combo shows the description, PORTO, and
    // this box the code, 4000.
    EXPECT_EQ(caixa("Text1")->text(), "4000");
    EXPECT_FALSE(caixa("Text1")->isEnabled());
    EXPECT_EQ(w->controlo<QComboBox>("CodPost")->currentText(), "PORTO");
    EXPECT_EQ(w->controlo<QComboBox>("Familia")->currentText(), "");  // 009 is no family
    auto* situacao = w->controlo<QComboBox>("Situacao");
    EXPECT_EQ(situacao->currentText(), "BLOQUEADO");
    EXPECT_EQ(situacao->count(), 1);  // the row shown; the list is read when dropped
    deixaCair("Situacao");
    ASSERT_EQ(situacao->count(), 2);
    EXPECT_EQ(situacao->itemText(0), "NORMAL");  // in code order
    EXPECT_EQ(situacao->currentText(), "BLOQUEADO");

    // A family added behind the window's back. activada() makes the list be read again, so the
    // next drop finds two entries.
    db().exec("insert into fam_cliente (COD_FAM, DES_FAM) values ('002', 'EMPRESAS')");
    w->activada();
    deixaCair("Familia");
    EXPECT_EQ(w->controlo<QComboBox>("Familia")->count(), 2);

    clica(w->Alterar);
    focaEm(w->controlo("CodPost"));
    tecla(Qt::Key_Up);  // LISBOA, the row before PORTO in description order
    EXPECT_EQ(caixa("Text1")->text(), "1000");
    focaEm(situacao);
    // The status list is in code order, so one step up from BLOQUEADO (2) reaches NORMAL (1).
    tecla(Qt::Key_Up);
    clica(w->Gravar);
    EXPECT_EQ(campo("00000001", "CODPOST").toString(), "1000");
    EXPECT_EQ(campo("00000001", "SITUACAO").toString(), "1");
    EXPECT_EQ(campo("00000001", "FAMILIA").toString(), "009");  // not chosen again: kept as stored
}

TEST_F(WClientesTest, APostalCodeAmongAWholeCountrysIsShownChosenByItsLettersAndStored)
{
    {
        // One transaction covers the 3000 inserts, so they are committed together, and the block
        // closes it before the window opens.
        Transaction tx;
        // Multiples of 3 become PORTO and the rest LISBOA, with code 1000000 + i. Row 2997 is a
        // multiple of 3, so it is PORTO 2997 with code 1002997. Rows 2998 and 2999 are LISBOA and
        // sort before it, which makes it the last in description order.
        for (int i = 0; i < 3000; ++i)
            db().exec("insert into postais (CODIGO, DESCRICAO) values (?, ?)",
                      {QString::number(1000000 + i), QStringLiteral("%1 %2").arg(i % 3 ? "LISBOA" : "PORTO").arg(i, 4, 10, QChar('0'))});
        tx.commit();
    }
    cliente("00000001", "LONGE", {{"CODPOST", "1002997"}});
    abre();
    auto* postal = w->controlo<Fichas::CaixaConsulta>("CodPost");
    ASSERT_NE(postal, nullptr);
    EXPECT_EQ(postal->currentText(), "PORTO 2997");  // the last row of the list
    EXPECT_EQ(postal->modelo()->lidas(), 1);  // shown by its code; the list is read when dropped
    deixaCair("CodPost");
    EXPECT_EQ(postal->currentText(), "PORTO 2997");
    // The row chosen is at the far end of 3000, so staying under 1000 rows read means the list
    // reached it without loading everything before it.
    EXPECT_LT(postal->modelo()->lidas(), 1000);  // the list is not read whole

    clica(w->Alterar);
    focaEm(postal);
    // Row 0 is PORTO 0000, so the first LISBOA is number 0001, and its code 1000001 has to appear
    // in Text1 as well.
    escreve("L");  // the first row that begins with it, from the top
    EXPECT_EQ(postal->currentText(), "LISBOA 0001");
    EXPECT_EQ(caixa("Text1")->text(), "1000001");
    tecla(Qt::Key_Up);  // nothing before the first row
    tecla(Qt::Key_End);
    // The PORTO rows are three apart, so one step up from PORTO 2997 is PORTO 2994.
    tecla(Qt::Key_Up);
    EXPECT_EQ(postal->currentText(), "PORTO 2994");
    clica(w->Gravar);
    EXPECT_EQ(campo("00000001", "CODPOST").toString(), "1002994");

    // read again at the activation: a row added before it moves the one shown
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('0000001', 'AAA')");
    // AAA sorts before every LISBOA, so the chosen row is now one place further down. It has to be
    // found again by its code, since keeping the old position would select a different town.
    w->activada();
    EXPECT_EQ(postal->currentText(), "PORTO 2994");
    EXPECT_EQ(postal->modelo()->lidas(), 1);
    EXPECT_EQ(caixa("Text1")->text(), "1002994");
}

TEST_F(WClientesTest, SearchTabListsEveryoneAndTheFiltersFindTheirTextLiterally)
{
    cliente("00000001", "DA SILVA");
    cliente("00000002", "JOANA D'ARC");
    cliente("00000003", "DESCONTO 50%");
    cliente("00000004", "500 GRAMAS");
    cliente("00000005", "SILVA MANUEL", {{"FAMILIA", "002"}});
    abre();
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The order is by name: 500 GRAMAS, DA SILVA, DESCONTO 50%, JOANA D'ARC, SILVA MANUEL.
    EXPECT_EQ(lista(), (QStringList{"00000004", "00000001", "00000003", "00000002", "00000005"}));
    // Alterar and Eliminar act on the record shown in the other tab, so they are off here, while
    // Novo remains available.
    EXPECT_FALSE(w->Alterar->isEnabled());
    EXPECT_FALSE(w->Eliminar->isEnabled());
    EXPECT_TRUE(w->Novo->isEnabled());
    EXPECT_EQ(foco(), "Chave_Pesquisa");

    // SILVA is found anywhere in the name, and adding family 002 narrows it to one. The apostrophe
    // in D'ARC is part of the text. The % in "50%" must not act as a wildcard, or 500 GRAMAS would
    // be listed too.
    const struct {
        const char* chave;
        const char* familia;
        QStringList esperado;
    } casos[] = {
        {"SILVA", "", {"00000001", "00000005"}},
        {"SILVA", "002", {"00000005"}},
        {"D'ARC", "", {"00000002"}},
        {"50%", "", {"00000003"}},
    };
    for (const auto& c : casos) {
        focaEm(w->filtros[0]);
        w->filtros[0]->selectAll();
        escreve(c.chave);
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), "FamiliaX");
        // The filter texts stay after a search, so the 002 of the second case would go on
        // restricting the third and hide JOANA D'ARC.
        w->filtros[1]->clear();
        escreve(c.familia);
        for (const char* n : {"SituacaoX", "ContribuinteX", "Telefone1X", "Telefone2X"}) {
            tecla(Qt::Key_Return);
            EXPECT_EQ(foco(), n);
        }
        tecla(Qt::Key_Return);  // in Telefone2X: Pesquisar
        EXPECT_EQ(lista(), c.esperado) << c.chave;
        EXPECT_EQ(w->filtros[0]->text(), c.chave);  // the filter texts stay
        EXPECT_EQ(foco(), "Chave_Pesquisa");
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();

    // setText replaces the key of the last case, and PNome starts the same search as Enter in the
    // last filter did.
    w->filtros[0]->setText("NINGUEM");
    w->filtros[1]->clear();
    clica(w->PNome);
    EXPECT_EQ(rec.textos(), QStringList{"Não existe qualquer registo que contemple aquela condição ! "});
    // A search without a match empties the list; the rows of the search before do not stay under
    // the notice.
    EXPECT_TRUE(lista().isEmpty());
}

TEST_F(WClientesTest, VerTodosWithAKeyListsTheNamesThatBeginWithItOrContainIt)
{
    cliente("00000001", "DA SILVA");
    cliente("00000002", "SILVA MANUEL");
    cliente("00000003", "MARIA");
    abre();
    w->SSTab1->setCurrentIndex(1);
    w->filtros[0]->setText("SILVA");
    // Before Pesq2 is chosen the key must be at the start of the name, so SILVA MANUEL is listed
    // and DA SILVA is not.
    clica(w->VerTodos);
    EXPECT_EQ(lista(), QStringList{"00000002"});
    // VerTodos uses the key once and clears it, which is why it is set again below and why the
    // third press lists everyone.
    EXPECT_EQ(w->filtros[0]->text(), "");
    w->filtros[0]->setText("SILVA");
    // Pesq2 switches the comparison to "contains", which brings in DA SILVA as well.
    clica(w->Pesq2);
    clica(w->VerTodos);
    EXPECT_EQ(lista(), (QStringList{"00000001", "00000002"}));
    clica(w->VerTodos);
    EXPECT_EQ(lista(), (QStringList{"00000001", "00000003", "00000002"}));

    // Novo brings the record tab back first
    clica(w->Novo);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(modo(), "1");
    EXPECT_EQ(w->Codigo->text(), "00000004");
}

TEST_F(WClientesTest, AChosenItemOpensItsRecordAndHeaderClicksFlipOneSortSwitch)
{
    cliente("00000001", "BEATRIZ");
    cliente("00000002", "ANA");
    cliente("00000003", "CARLOS");
    abre();
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(lista(), (QStringList{"00000002", "00000001", "00000003"}));
    QHeaderView* h = w->ListView1->horizontalHeader();
    // The click is aimed five pixels inside the section, at the header's viewport, which is the
    // widget that receives mouse events in a Qt item view.
    auto clicaCabecalho = [&](int coluna) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, 5));
        QCoreApplication::processEvents();
    };
    clicaCabecalho(1);
    EXPECT_EQ(lista(), (QStringList{"00000003", "00000001", "00000002"}));
    clicaCabecalho(1);
    EXPECT_EQ(lista(), (QStringList{"00000002", "00000001", "00000003"}));
    clicaCabecalho(1);
    // One switch serves both columns. After three clicks on the name it stands at descending, so
    // this fourth click sorts ascending. A switch kept per column would start afresh and sort
    // descending, as the very first click did.
    clicaCabecalho(0);  // another column after one click: ascending
    EXPECT_EQ(lista(), (QStringList{"00000001", "00000002", "00000003"}));

    // With the list in ascending code order, row 2 is 00000003, CARLOS. Its position on screen is
    // taken after the last sort.
    const QRect r = w->ListView1->visualRect(w->lista->index(2, 1));
    QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->Codigo->text(), "00000003");
    EXPECT_EQ(caixa("Nome")->text(), "CARLOS");
    EXPECT_TRUE(w->Alterar->isEnabled());
    EXPECT_TRUE(w->Eliminar->isEnabled());
    EXPECT_EQ(foco(), "Codigo");
}

TEST_F(WClientesTest, TheSortSwitchLastsTheWindowsLifeAcrossSearchesAndVerTodos)
{
    cliente("00000001", "BEATRIZ");
    cliente("00000002", "ANA");
    cliente("00000003", "CARLOS");
    abre();
    w->SSTab1->setCurrentIndex(1);
    QHeaderView* h = w->ListView1->horizontalHeader();
    auto clicaCabecalho = [&](int coluna) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, 5));
        QCoreApplication::processEvents();
    };
    const QStringList porNome{"00000002", "00000001", "00000003"};
    clicaCabecalho(1);  // the first click in the window's life: descending
    EXPECT_EQ(lista(), (QStringList{"00000003", "00000001", "00000002"}));

    // each refill lists by name; the next click goes on from the switch as it was
    const struct {
        const char* como;
        QStringList depois;
    } casos[] = {
        {"VerTodos", {"00000001", "00000002", "00000003"}},  // switch back to 0: ascending
        {"PNome", {"00000003", "00000002", "00000001"}},     // to 1: descending
        {"separador", {"00000001", "00000002", "00000003"}},
    };
    for (const auto& c : casos) {
        // "separador" is not a button: leaving the search tab and coming back is itself a refill.
        // The other two names are looked up as object names of buttons.
        if (QString(c.como) == "separador") {
            w->SSTab1->setCurrentIndex(0);
            w->SSTab1->setCurrentIndex(1);
            QCoreApplication::processEvents();
        } else {
            clica(w->findChild<QPushButton*>(c.como));
        }
        EXPECT_EQ(lista(), porNome) << c.como;
        // After a refill the rows are in name order whatever was clicked before, so an arrow left
        // on a header would be wrong.
        EXPECT_FALSE(h->isSortIndicatorShown()) << c.como;
        // The code column is clicked because neither 1, 2, 3 nor 3, 2, 1 can be mistaken for the
        // name order 2, 1, 3.
        clicaCabecalho(0);
        EXPECT_EQ(lista(), c.depois) << c.como;
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WClientesTest, AfterAlterarEndsTheSearchTabAndVerTodosAreAvailableAgain)
{
    cliente("00000001", "BEATRIZ");
    cliente("00000002", "ANA");
    abre();
    // Saving and cancelling are the two ways out of an edit, and both have to unlock the search
    // tab.
    for (QPushButton* fim : {w->Gravar, w->Cancelar}) {
        clica(w->Alterar);
        EXPECT_FALSE(w->SSTab1->isTabEnabled(1));
        clica(fim);
        EXPECT_EQ(modo(), "0") << fim->objectName().toStdString();
        EXPECT_TRUE(w->SSTab1->isTabEnabled(1)) << fim->objectName().toStdString();
        w->SSTab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->SSTab1->currentIndex(), 1);
        EXPECT_EQ(lista(), (QStringList{"00000002", "00000001"}));
        clica(w->VerTodos);
        EXPECT_EQ(lista(), (QStringList{"00000002", "00000001"}));
        // The next round starts with Alterar, which is disabled while the search tab is showing.
        w->SSTab1->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }
}

TEST_F(WClientesTest, DeletingTheOnlyRecordEmptiesTheFieldsAndADeclinedDeleteIsStillAudited)
{
    cliente("00000001", "UNICO",
            {{"CONTRIBUINTE", "123"}, {"MORADA", "RUA"}, {"DEFERENCIA", "Exmo."}, {"Cond_Pagam", 30},
             {"Desconto", 5.0}, {"OBS1", "A"}, {"OBS2", "B"}});
    abre();
    // The first press is declined, yet it already leaves a History row, because the audit is
    // written whether or not the deletion is confirmed. The confirmed press then brings the count
    // to two.
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Eliminação");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a Eliminação do Registo ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confi&rma");
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(historico(), QStringList{"Ficheiro Clientes ELI/Eliminação"});

    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(total(), 0);
    // With no record left to move to, the boxes must be emptied, or the deleted customer would
    // seem to be still there.
    for (const char* n : {"Nome", "Contribuinte", "Morada", "Deferencia", "Obs1", "Obs2"})
        EXPECT_EQ(caixa(n)->text(), "") << n;
    EXPECT_EQ(w->controlo<Inteiro>("CondPagam")->valor(), Currency());
    EXPECT_EQ(w->controlo<Valor>("Desconto")->valor(), Currency());
    EXPECT_EQ(historico().size(), 2);
    EXPECT_EQ(foco(), "Codigo");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();

    // an empty table: the notice, no question, no audit row
    Alert::limpaTeste();
    clica(w->Eliminar);
    EXPECT_EQ(rec.textos(), QStringList{"Não exintem movimentos!"});
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    clica(w->Alterar);
    // The notice from Eliminar is still in the recorder, so the last message is the one to
    // compare.
    EXPECT_EQ(rec.msgs.last().texto, "Não existem Registos para Alterar!!!");
    EXPECT_EQ(rec.msgs.last().titulo, "Aviso");
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(historico().size(), 2);

    // searching an empty table
    rec.clear();
    // Opening the tab on an empty table is quiet. Only the explicit search below gives a notice,
    // and its text differs from the one for a search that finds no match.
    w->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_TRUE(rec.msgs.isEmpty());
    clica(w->PNome);
    EXPECT_EQ(rec.textos(), QStringList{"Não existe Registos!"});
}

TEST_F(WClientesTest, ASaveRefusedByACodeFromAnotherStationIsReportedAndKeepsTheEntries)
{
    cliente("00000001", "PRIMEIRO");
    abre();
    criaPeloCodigo("2");
    EXPECT_EQ(w->Codigo->text(), "00000002");
    escreve("ESTE POSTO");
    focaEm(caixa("Morada"));
    escreve("RUA NOVA");
    // A second connection plays the other station. Its row arrives after the typed code was found
    // to be free, so the clash first shows when Gravar inserts.
    auto outra = tmp.outraEstacao();
    outra->exec("insert into clientes (CODIGO, NOME) values ('00000002', 'OUTRO POSTO')");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(modo(), "1");
    // the code field cannot be changed: the next free code is proposed instead
    EXPECT_EQ(w->Codigo->text(), "00000003");
    EXPECT_FALSE(w->Codigo->isEnabled());
    // The refusal changes the code alone: the typed entries stay, so the clerk can press Gravar
    // again without typing them anew.
    EXPECT_EQ(caixa("Nome")->text(), "ESTE POSTO");
    EXPECT_EQ(caixa("Morada")->text(), "RUA NOVA");
    EXPECT_TRUE(w->Gravar->isEnabled());
    EXPECT_EQ(campo("00000002", "NOME").toString(), "OUTRO POSTO");
    EXPECT_EQ(total(), 2);
    // A refused save must also close its transaction; one left open would enclose whatever this
    // connection writes next.
    EXPECT_EQ(db().transactionDepth(), 0);

    clica(w->Cancelar);
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(w->Codigo->text(), "00000001");
    EXPECT_TRUE(w->Fechar->isEnabled());
}

TEST_F(WClientesTest, ARetryAfterAnotherStationTookTheCodeStoresTheEntries)
{
    cliente("00000001", "PRIMEIRO");
    abre();
    criaPeloCodigo("2");
    ASSERT_EQ(w->Codigo->text(), "00000002");
    escreve("ESTE POSTO");
    focaEm(caixa("Morada"));
    escreve("RUA NOVA");
    auto outra = tmp.outraEstacao();
    outra->exec("insert into clientes (CODIGO, NOME) values ('00000002', 'OUTRO POSTO')");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    // Clears the notice of the refused attempt, so the check below speaks for the second save
    // alone.
    rec.clear();
    clica(w->Gravar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(modo(), "0");
    // The retry uses the code proposed after the refusal, 00000003, and the other station's
    // 00000002 is left as it was.
    EXPECT_EQ(campo("00000003", "NOME").toString(), "ESTE POSTO");
    EXPECT_EQ(campo("00000003", "Morada").toString(), "RUA NOVA");
    EXPECT_EQ(campo("00000002", "NOME").toString(), "OUTRO POSTO");
    EXPECT_EQ(total(), 3);
}

// Two stations, or two windows of one station, press Novo on the same
// highest code and both save: each stores its entry, under consecutive codes.
TEST_F(WClientesTest, TheProposalShownIsTakenAgainInsideTheSaveSoTwoSavesStoreTwoCodes)
{
    cliente("00000001", "PRIMEIRO");

    // another station's save of the same proposal comes first
    abre();
    clica(w->Novo);
    ASSERT_EQ(w->Codigo->text(), "00000002");
    escreve("ESTE POSTO");
    {
        // The block ends the other station's connection before this window saves.
        auto outra = tmp.outraEstacao();
        // The other station works out its proposal in the same way: the highest code plus one,
        // filled with zeros to eight digits, here 1 + 1 as 00000002.
        const QString proposta = QStringLiteral("%1").arg(
            outra->scalar("select max(CODIGO) from clientes").toString().toInt() + 1, 8, 10, QLatin1Char('0'));
        ASSERT_EQ(proposta, "00000002");
        outra->exec("insert into clientes (CODIGO, NOME) values (?, 'OUTRO POSTO')", {proposta});
    }
    // No duplicate-key notice is expected here, unlike after a code typed by the clerk. A code
    // from Novo is worked out again inside the save, so the entry moves on to 00000003.
    clica(w->Gravar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(campo("00000002", "NOME").toString(), "OUTRO POSTO");
    EXPECT_EQ(campo("00000003", "NOME").toString(), "ESTE POSTO");
    // the record stored is the one shown
    EXPECT_EQ(w->Codigo->text(), "00000003");
    EXPECT_EQ(caixa("Nome")->text(), "ESTE POSTO");
    EXPECT_EQ(historico(), QStringList{"Cri.Ficheiro Clientes/Criação"});

    // two windows of this station, both in new on the proposal 00000004
    std::unique_ptr<JanelaFicha> segunda(new WClientes);
    segunda->show();
    // Both windows press Novo before either saves. The highest code stored is 3, so both show
    // 00000004.
    clica(w->Novo);
    caixa("Nome")->setText("PRIMEIRA JANELA");
    QTest::mouseClick(segunda->Novo, Qt::LeftButton);
    ASSERT_EQ(segunda->Codigo->text(), "00000004");
    ASSERT_EQ(w->Codigo->text(), "00000004");
    segunda->controlo<QLineEdit>("Nome")->setText("SEGUNDA JANELA");
    // The second window saves first and keeps 00000004; this one then finds it taken and stores
    // under 00000005.
    QTest::mouseClick(segunda->Gravar, Qt::LeftButton);
    clica(w->Gravar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(campo("00000004", "NOME").toString(), "SEGUNDA JANELA");
    EXPECT_EQ(campo("00000005", "NOME").toString(), "PRIMEIRA JANELA");
    EXPECT_EQ(total(), 5);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(WClientesTest, EscDuringAnEditShowsTheRecordTabAndKeepsTheEditPending)
{
    cliente("00000001", "ANTES");
    abre();
    clica(w->Alterar);
    caixa("Nome")->selectAll();
    escreve("DEPOIS");
    focaEm(caixa("Morada"));
    // Esc does not cancel an edit: the mode stays 2 and the typed name remains, with the focus
    // moved to Nome. The Gravar that follows shows the edit could still be stored.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(modo(), "2");
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(foco(), "Nome");
    EXPECT_EQ(caixa("Nome")->text(), "DEPOIS");
    clica(w->Gravar);
    EXPECT_EQ(campo("00000001", "NOME").toString(), "DEPOIS");

    // in browse, Esc on the search tab brings the record tab back
    w->SSTab1->setCurrentIndex(1);
    // Lets the tab change settle, so the Esc below goes to the search tab.
    QCoreApplication::processEvents();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(foco(), "Codigo");
    EXPECT_TRUE(w->Alterar->isEnabled());
}

TEST_F(WClientesTest, MenuItemF01OpensTheCustomerFileAndTheRightButtonShowsThePopup)
{
    registaJanelasParceiros();
    // The entry is looked up with a lower-case key although the menu item is F01.
    const Janelas::Entrada* e = Janelas::procura("f01");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->modo, Janelas::Modo::NaoModal);
    // The entry's factory returns a more general type, so it is cast to the form type that abre
    // expects. The window is therefore built the way the menu would build it.
    abre([e] { return static_cast<JanelaFicha*>(e->cria()); });
    EXPECT_EQ(w->objectName(), "WClientes");

    int vezes = 0;
    Janelas::setBDireito([&](const QPoint&) { ++vezes; });
    QWidget* pagina = w->SSTab1->widget(0);
    // The point lies two pixels in from the lower left corner, so that the click lands on the page
    // itself and not on a field.
    QTest::mouseClick(pagina, Qt::RightButton, {}, QPoint(2, pagina->height() - 2));
    EXPECT_EQ(vezes, 1);
}

// A member made the way the supplier file departs from the customer file:
// a refused store goes back to browse without the entry, no audit rows, and
// the code field reads 00000000 once the last record is deleted.
TEST_F(WClientesTest, AMemberThatGoesOnAfterARefusedStoreReturnsToBrowseWithoutTheEntry)
{
    cliente("00000001", "PRIMEIRO");
    // The changes are made to a local copy of the customer description, so they apply to this
    // window alone.
    abre([] {
        DescricaoFicha d = descricaoClientes();
        d.falhaGravacao = FalhaGravacao::Continua;
        d.auditoria = {};
        d.codigoSemRegistos = QStringLiteral("00000000");
        return new JanelaFicha(d);
    });
    criaPeloCodigo("2");
    escreve("RECUSADO");
    auto outra = tmp.outraEstacao();
    outra->exec("insert into clientes (CODIGO, NOME) values ('00000002', 'OUTRO POSTO')");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(modo(), "0");
    // The check says that the refused entry is gone from the boxes and leaves open which stored
    // record takes its place.
    EXPECT_NE(caixa("Nome")->text(), "RECUSADO");
    EXPECT_EQ(db().scalar("select count(*) from clientes where NOME = 'RECUSADO'").toInt(), 0);

    // Removes the other station's row, so the deletion that follows takes the last record and the
    // field falls back to codigoSemRegistos.
    db().exec("delete from clientes where CODIGO = '00000002'");
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(w->Codigo->text(), "00000000");
    // With an empty auditoria not even the deletion leaves a row, whereas the standard customer
    // window writes one for each press of Eliminar.
    EXPECT_TRUE(historico().isEmpty());
}

TEST_F(WClientesTest, ANewCustomerNeverTakesTheCardPercentageOfTheRecordShownBefore)
{
    cliente("00000001", "COM CARTAO", {{"perccartao", 5.0}, {"Cartao", "C1"}});
    // Both ways into a new record are tried, Novo and a typed code. The second round finds the
    // customer stored by the first, but still opens on 00000001 with its 5,00.
    for (const bool peloCodigo : {false, true}) {
        abre();
        EXPECT_EQ(w->controlo<Valor>("evalPercCartao")->Texto(), "5,00");
        if (peloCodigo) {
            Alert::respostasDeTeste({1});
            procura("9");
        } else {
            clica(w->Novo);
        }
        ASSERT_EQ(modo(), "1");
        const QString codigo = w->Codigo->text();
        // Checked before anything is typed: the percentage has to be cleared on entering the new
        // record, because Gravar stores whatever the box holds.
        EXPECT_EQ(w->controlo<Valor>("evalPercCartao")->valor(), Currency()) << peloCodigo;
        escreve("SEM CARTAO");
        clica(w->Gravar);
        EXPECT_EQ(campo(codigo, "NOME").toString(), "SEM CARTAO");
        EXPECT_DOUBLE_EQ(campo(codigo, "perccartao").toDouble(), 0.0) << peloCodigo;
    }
}

TEST_F(WClientesTest, NavigationButtonsAtTheEndsAndOnAnEmptyTableKeepTheWindowQuiet)
{
    abre();
    for (QToolButton* b : {w->navegador->Primeiro, w->navegador->Anterior, w->navegador->Seguinte, w->navegador->Ultimo}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(modo(), "0");
        EXPECT_EQ(caixa("Nome")->text(), "");
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();

    auto outra = tmp.outraEstacao();
    outra->exec("insert into clientes (CODIGO, NOME) values ('00000001', 'UM')");
    outra->exec("insert into clientes (CODIGO, NOME) values ('00000002', 'DOIS')");
    // The window opened on an empty table and holds no record, so Seguinte has to look at the
    // table again and start with the first row.
    QTest::mouseClick(w->navegador->Seguinte, Qt::LeftButton);
    EXPECT_EQ(caixa("Nome")->text(), "UM");
    QTest::mouseClick(w->navegador->Anterior, Qt::LeftButton);
    EXPECT_EQ(caixa("Nome")->text(), "UM");
    QTest::mouseClick(w->navegador->Ultimo, Qt::LeftButton);
    // A second step past the last record stays on it, just as Anterior stayed on the first.
    QTest::mouseClick(w->navegador->Seguinte, Qt::LeftButton);
    EXPECT_EQ(caixa("Nome")->text(), "DOIS");
    EXPECT_EQ(w->Codigo->text(), "00000002");

    // the record shown is deleted and another changed by another station
    outra->exec("delete from clientes where CODIGO = '00000002'");
    outra->exec("update clientes set NOME = 'UM MUDADO' where CODIGO = '00000001'");
    // The record held, 00000002, no longer exists, so the move has to work from its code. It
    // arrives at 00000001 and reads the row afresh, which brings the new name.
    QTest::mouseClick(w->navegador->Anterior, Qt::LeftButton);
    EXPECT_EQ(caixa("Nome")->text(), "UM MUDADO");
    outra->exec("delete from clientes");
    // Moving on a table emptied by another station gives no notice; the one message recorded comes
    // from Alterar.
    QTest::mouseClick(w->navegador->Primeiro, Qt::LeftButton);
    clica(w->Alterar);
    EXPECT_EQ(rec.textos(), QStringList{"Não existem Registos para Alterar!!!"});
    EXPECT_EQ(modo(), "0");
}

TEST_F(WClientesTest, AlterarOnARecordDeletedOrChangedElsewhereEditsWhatIsStored)
{
    cliente("00000001", "ANTES", {{"Desconto", 1.0}});
    cliente("00000002", "OUTRO");
    abre();
    auto outra = tmp.outraEstacao();
    outra->exec("update clientes set NOME = 'MUDADO LA', Desconto = 4 where CODIGO = '00000001'");
    // Alterar reads the row again before the edit starts. Editing the copy loaded at opening would
    // put the old name and discount back over the other station's change.
    clica(w->Alterar);
    EXPECT_EQ(caixa("Nome")->text(), "MUDADO LA");
    EXPECT_EQ(w->controlo<Valor>("Desconto")->valor(), Currency::fromDb(4));
    clica(w->Cancelar);

    clica(w->Alterar);
    // This time the row disappears after Alterar has read it, so it is Gravar that finds nothing
    // to update.
    outra->exec("delete from clientes where CODIGO = '00000001'");
    caixa("Nome")->selectAll();
    escreve("PERDIDO");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos().size(), 1);
    // One row is left, OUTRO: the failed save did not bring the deleted customer back as a new
    // record.
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(caixa("Nome")->text(), "PERDIDO");
    clica(w->Cancelar);
    EXPECT_EQ(modo(), "0");
    // The record being edited is gone, so cancelling moves to the lowest code that remains.
    EXPECT_EQ(caixa("Nome")->text(), "OUTRO");
}

// A code typed in the code field without Enter is not looked up: the record
// that Eliminar asks about and deletes is the one the window holds, and the
// code field shows that record's code while the question is up.
TEST_F(WClientesTest, EliminarAsksAboutTheRecordHeldNotACodeTypedWithoutEnter)
{
    // The same steps run on the customer and the supplier window, since the rule holds for both.
    const struct {
        const char* tabela;
        std::function<JanelaFicha*()> cria;
    } membros[] = {
        {"clientes", [] { return new WClientes; }},
        {"fornecedor", [] { return new WFornecedor; }},
    };
    for (const auto& m : membros) {
        SCOPED_TRACE(m.tabela);
        for (const char* codigo : {"00000001", "00000002", "00000003"})
            FichasTeste::insereRegisto(m.tabela, codigo, QStringLiteral("NOME ") + codigo);
        auto codigos = [&] {
            QStringList out;
            QSqlQuery q = db().exec(QStringLiteral("select CODIGO from %1 order by CODIGO").arg(m.tabela));
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        abre(m.cria);
        ASSERT_EQ(w->Codigo->text(), "00000001");
        // The cases build on one another. "3" is declined, so all three rows stay. "2" is accepted
        // while 00000001 is held, so 1 goes and 2 remains. "ABC" is accepted while 00000002 is
        // held and leaves 3. Had the typed code been used, the second case would have deleted 2.
        const struct {
            const char* digitado;
            int resposta;
            QStringList ficam;
        } casos[] = {
            {"3", 0, {"00000001", "00000002", "00000003"}},
            {"2", 1, {"00000002", "00000003"}},
            {"ABC", 1, {"00000003"}},
        };
        for (const auto& c : casos) {
            const QString mostrado = caixa("Nome")->text();
            focaEm(w->Codigo);
            w->Codigo->selectAll();
            escreve(c.digitado);  // no Enter
            Alert::limpaTeste();
            Alert::respostasDeTeste({c.resposta});
            clica(w->Eliminar);
            ASSERT_EQ(Alert::pedidos().size(), 1) << c.digitado;
            // After a refusal the typed 3 is gone from the code field, which again shows the code
            // of the record held.
            if (c.resposta == 0) {
                EXPECT_EQ(w->Codigo->text(), "00000001") << c.digitado;
                EXPECT_EQ(caixa("Nome")->text(), mostrado) << c.digitado;
            }
            EXPECT_EQ(codigos(), c.ficam) << c.digitado;
            // After a deletion the window moves to the lowest code left, and that is the record
            // the next case is about.
            EXPECT_EQ(w->Codigo->text(), c.ficam.first()) << c.digitado;
        }
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        // Closes this window before the next one is opened on the other table.
        w.reset();
        Alert::limpaTeste();
    }
}

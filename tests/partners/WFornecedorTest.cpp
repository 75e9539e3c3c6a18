// The supplier file the way a clerk uses it: offscreen, with the buttons,
// typed codes and Enter/Esc, checking what was stored and what was asked.
#include "common/Alert.h"
#include "common/Inteiro.h"
#include "common/Janelas.h"
#include "common/SelOpta.h"
#include "partners/Parceiros.h"
#include "partners/WFornecedor.h"
#include "JanelaFichaTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Fichas;

namespace {

// Hands the base fixture the table name and a factory for the window. The tests store their rows
// first and call abre() afterwards, because the window shows the first record as soon as it is
// open.
class WFornecedorTest : public FichasTeste::JanelaFichaTest {
protected:
    WFornecedorTest() : JanelaFichaTest(QStringLiteral("fornecedor"), [] { return new WFornecedor; }) {}

    void fornecedor(const QString& codigo, const QString& nome, const QVariantMap& outros = {})
    {
        FichasTeste::insereRegisto(QStringLiteral("fornecedor"), codigo, nome, outros);
    }

    // Sorted as text, which is number order here because the codes are padded with zeros to eight
    // digits: 00000002 comes before 00000010.
    QStringList codigos()
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select CODIGO from fornecedor order by CODIGO"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    SelOpta* opcoes(const char* nome) const { return w->controlo<SelOpta>(QLatin1String(nome)); }
    // Read as Currency, so that the checks compare amounts, with Currency() for zero, and do not
    // depend on how the control formats them.
    Currency condPag() const { return w->controlo<Inteiro>("CondPag")->valor(); }
};

}

TEST_F(WFornecedorTest, MenuItemF02OpensTheSupplierFileInBrowseWithItsOwnTexts)
{
    // Stored in reverse order, so that finding 00000001 on opening shows that the window goes by
    // code and not by order of entry.
    fornecedor("00000002", "SEGUNDO");
    fornecedor("00000001", "PRIMEIRO", {{"LOCAL", "BRAGA"}, {"cond_pagam", 60}});
    registaJanelasParceiros();
    const Janelas::Entrada* e = Janelas::procura("f02");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->modo, Janelas::Modo::NaoModal);
    // The window is built by the entry's own cria() and not by the fixture's factory, so the test
    // covers what the menu opens. The static_cast holds only while that entry creates a
    // JanelaFicha.
    abre([e] { return static_cast<JanelaFicha*>(e->cria()); });

    EXPECT_EQ(w->objectName(), "WFornecedor");
    EXPECT_EQ(w->windowTitle(), "TABELA DE FORNECEDORES");
    EXPECT_EQ(w->Modo->objectName(), "L_Controlo");
    // The mode is read as text throughout these tests: 0 in browse, 1 while a new record is
    // entered, 2 while one is altered.
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->SSTab1->tabText(0), "&Página 1");
    EXPECT_EQ(w->SSTab1->tabText(1), "Pes&quisa");
    EXPECT_EQ(w->navegador->objectName(), "DFornecedor");
    EXPECT_EQ(w->navegador->Legenda->text(), QString(23, ' ') + "Navegar nos Registos");
    EXPECT_TRUE(w->navegador->toolTip().isEmpty());
    EXPECT_EQ(w->Gravar->objectName(), "Actualizar");
    EXPECT_EQ(w->Gravar->text(), "Actuali&zar");
    EXPECT_EQ(w->Fechar->text(), "&Fechar");
    EXPECT_EQ(w->PNome->text(), "Persquisa&r");
    EXPECT_EQ(w->Command1->text(), "&Ir para a Ficha do Fornecedor Selecionado");
    EXPECT_EQ(w->Pesq1->text(), "Pesquisar INICIO Chave (Nome)");
    EXPECT_TRUE(w->Pesq1->isChecked());
    EXPECT_EQ(w->Pesq2->text(), "Pesquisa toda a chave");
    EXPECT_FALSE(w->Cancela->isVisible());

    EXPECT_EQ(w->Codigo->text(), "00000001");
    EXPECT_EQ(caixa("Nome")->text(), "PRIMEIRO");
    EXPECT_EQ(caixa("Local1")->text(), "BRAGA");
    EXPECT_EQ(condPag(), Currency::fromInt(60));
    EXPECT_EQ(foco(), "Codigo");
    for (const char* n : {"Nome", "Familia", "TipoFornece", "TipArred", "CondPag", "Local1", "CodPost", "Obs2"})
        EXPECT_FALSE(w->controlo(n)->isEnabled()) << n;
    EXPECT_FALSE(w->Gravar->isEnabled());
    EXPECT_FALSE(w->Cancelar->isEnabled());
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WFornecedorTest, NovoProposesTheCodeAfterTheHighestKeepingItsTypeAndRounding)
{
    // The proposal is the highest code plus one: 123 gives 124, and the gap after 5 is not filled.
    // An empty table gives 1. The last case passes 32767, the top of a signed 16-bit number, so
    // the count must be done in a wider type.
    const struct {
        QStringList existentes;
        const char* proposta;
    } casos[] = {
        {{}, "00000001"},
        {{"00000005", "00000123"}, "00000124"},
        {{"00000001", "00032767"}, "00032768"},
    };
    for (const auto& c : casos) {
        // The cases share one database, so the rows of the case before have to go, among them the
        // record it saved.
        db().exec("delete from fornecedor");
        // D, 2 and 90 differ from what an empty table yields (C, 0 and 0), so the checks below can
        // tell a carried value from a default.
        for (const QString& e : c.existentes)
            fornecedor(e, "X", {{"tipofor", "D"}, {"arredondamento", "2"}, {"cond_pagam", 90}});
        abre();
        clica(w->Novo);
        EXPECT_EQ(modo(), "1");
        EXPECT_EQ(w->Codigo->text(), c.proposta);
        EXPECT_FALSE(w->Codigo->isEnabled());
        EXPECT_FALSE(w->Fechar->isEnabled());
        EXPECT_FALSE(w->SSTab1->isTabEnabled(1));
        EXPECT_FALSE(w->navegador->isEnabled());
        // Payment terms start at zero even where the record shown before had 90; they are not
        // carried over as type and rounding are.
        EXPECT_EQ(condPag(), Currency());
        EXPECT_EQ(foco(), "Nome");
        escreve("NOVO FORNECEDOR");
        clica(w->Gravar);
        EXPECT_EQ(modo(), "0");
        EXPECT_EQ(w->Codigo->text(), c.proposta);
        EXPECT_EQ(caixa("Nome")->text(), "NOVO FORNECEDOR");
        EXPECT_EQ(campo(c.proposta, "NOME").toString(), "NOVO FORNECEDOR");
        EXPECT_EQ(campo(c.proposta, "cond_pagam").toInt(), 0);
        // the type and rounding of the supplier with the highest code, unchanged
        const bool vazia = c.existentes.isEmpty();
        EXPECT_EQ(campo(c.proposta, "tipofor").toString(), vazia ? "C" : "D") << c.proposta;
        EXPECT_EQ(campo(c.proposta, "arredondamento").toString(), vazia ? "0" : "2") << c.proposta;
    }
    EXPECT_TRUE(db().scalar("select count(*) from History").toInt() == 0);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WFornecedorTest, AnUnknownCodeShowsItsNumberWhileAskingAndCriarStoresItFilled)
{
    fornecedor("00000010", "DEZ", {{"tipofor", "D"}, {"arredondamento", "3"}, {"cond_pagam", 30}});
    abre();

    // the real question box: what the code field shows while it is up
    focaEm(w->Codigo);
    escreve("45");
    QString duranteAPergunta;
    // The handler is set before Enter is pressed, because the box is answered while that key press
    // is still being handled; tecla() returns after the box has closed.
    quando<QWidget>([&](QWidget* caixaAlert) {
        // Kept for the check after the box has closed: the field still holds the typed 45, though
        // the question already names the padded 00000045.
        duranteAPergunta = w->Codigo->text();
        EXPECT_EQ(caixaAlert->windowTitle(), "Mensagem");
        EXPECT_EQ(caixaAlert->findChild<QLabel*>("Label1")->text(),
                  QString("Este Código Não Existe! Pretende Criá-lo ?") + QChar(10) + "(00000045)");
        auto* criar = caixaAlert->findChild<QPushButton*>("Command1");
        EXPECT_EQ(criar->text(), "Cria&r");
        EXPECT_FALSE(caixaAlert->findChild<QPushButton*>("Command2")->isVisible());
        criar->click();
    });
    tecla(Qt::Key_Return);
    QApplication::setActiveWindow(w.get());  // back from the box
    QCoreApplication::processEvents();
    EXPECT_EQ(duranteAPergunta, "45");

    EXPECT_EQ(modo(), "1");
    EXPECT_FALSE(w->Codigo->isEnabled());
    EXPECT_EQ(w->Codigo->text(), "00000045");
    EXPECT_EQ(foco(), "Nome");
    EXPECT_EQ(condPag(), Currency());
    EXPECT_EQ(opcoes("TipoFornece")->Chave(), "D");  // as shown for the record before
    for (QWidget* b : {static_cast<QWidget*>(w->Novo), static_cast<QWidget*>(w->Alterar),
                       static_cast<QWidget*>(w->Eliminar), static_cast<QWidget*>(w->Fechar)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    escreve("QUARENTA E CINCO");
    clica(w->Gravar);
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(w->Codigo->text(), "00000045");
    EXPECT_EQ(caixa("Nome")->text(), "QUARENTA E CINCO");
    EXPECT_EQ(campo("00000045", "NOME").toString(), "QUARENTA E CINCO");
    EXPECT_EQ(campo("00000045", "tipofor").toString(), "D");
    EXPECT_EQ(campo("00000045", "arredondamento").toString(), "3");
    EXPECT_EQ(campo("00000045", "cond_pagam").toInt(), 0);
    EXPECT_TRUE(w->Fechar->isEnabled());
    EXPECT_EQ(foco(), "Codigo");
    EXPECT_EQ(db().scalar("select count(*) from History").toInt(), 0);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WFornecedorTest, ACodeThatIsNotANumberIsRefusedAfterALookUpAndNothingIsCreated)
{
    fornecedor("00000007", "SETE");
    abre();
    // Queues the clerk's answer in place of a visible box: 0 declines, 1 accepts. The question is
    // then found in Alert::pedidos().
    Alert::respostasDeTeste({0});
    procura("45");  // looked up, not there, declined: the number 45 was read
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(w->Codigo->text(), "00000007");  // the lowest code shown again
    EXPECT_EQ(modo(), "0");

    // "4 5" holds digits but is not a number, and must not be read as 45, the code that the
    // look-up above accepted. Zero is a number, so it gets a notice of its own.
    const struct {
        const char* texto;
        const char* aviso;
    } casos[] = {
        {"AB", "O Código tem que ser numérico !"},
        {"4 5", "O Código tem que ser numérico !"},
        {"0", "O Código não pode ser zero !"},
    };
    for (const auto& c : casos) {
        // Notices and questions are cleared for each text, so that the checks see just its own.
        rec.clear();
        Alert::limpaTeste();
        // Acceptance is queued on purpose: a question asked by mistake would be answered with yes,
        // and the new record would show in the final list of codes.
        Alert::respostasDeTeste({1});
        procura(c.texto);
        EXPECT_EQ(rec.textos(), QStringList{c.aviso}) << c.texto;
        EXPECT_TRUE(Alert::pedidos().isEmpty()) << c.texto;
        EXPECT_EQ(modo(), "0") << c.texto;
        EXPECT_TRUE(w->Codigo->isEnabled()) << c.texto;
        EXPECT_EQ(foco(), "Codigo") << c.texto;
    }
    EXPECT_EQ(codigos(), QStringList{"00000007"});
}

TEST_F(WFornecedorTest, OptionValuesShowTheirTextAndAreStoredBackAsAKeyOfTheList)
{
    // in code order, each shown after the one before
    const struct {
        const char* codigo;
        // A QVariant and not text, so that one case can store no value at all.
        QVariant guardado;
        const char* mostra;
        // What saving writes back without a change by the clerk. Q is not a key of the list, shows
        // as Crédito and is stored as C; the lower-case d is taken for D and stored as D.
        const char* gravado;
    } casos[] = {
        {"00000001", "Q", "Crédito", "C"},
        {"00000002", "d", "Dinheiro", "D"},
        {"00000003", QVariant(), "Crédito", "C"},  // without value: not the type of the supplier before
        {"00000004", "D", "Dinheiro", "D"},
    };
    for (const auto& c : casos)
        fornecedor(c.codigo, "X", {{"tipofor", c.guardado}, {"arredondamento", "4"}});
    abre();
    // The order matters: the record without a value comes right after one that shows Dinheiro, so
    // a list left as it was would be caught.
    for (const auto& c : casos) {
        procura(c.codigo);
        EXPECT_EQ(opcoes("TipoFornece")->Combo1->currentText(), c.mostra) << c.codigo;
        EXPECT_EQ(opcoes("TipArred")->Combo1->currentText(), "Quatro casas decimais");
        clica(w->Alterar);
        clica(w->Gravar);
        EXPECT_EQ(campo(c.codigo, "tipofor").toString(), c.gravado) << c.codigo;
        EXPECT_EQ(campo(c.codigo, "arredondamento").toString(), "4");
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

// Three saves fail in turn: a new record the database refuses, a typed code taken by another
// station, and an alteration. After each, the window is in browse again and the table holds none
// of the refused data.
TEST_F(WFornecedorTest, ARefusedStoreIsReportedLeavesNoTraceAndReturnsToBrowse)
{
    fornecedor("00000001", "PRIMEIRO", {{"MORADA", "RUA VELHA"}});
    abre();

    // new: refused by the database
    clica(w->Novo);
    escreve("RECUSADO");
    // The hook makes a statement fail when it returns true; here just the insert of the supplier
    // does, while the others run.
    db().setFailureHook([](const QString& sql) { return sql.startsWith("insert into \"fornecedor\""); });
    clica(w->Gravar);
    // Removed at once, or the next new record would fail for the same reason.
    db().setFailureHook({});
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(modo(), "0");
    EXPECT_TRUE(w->Codigo->isEnabled());
    EXPECT_FALSE(w->Gravar->isEnabled());
    EXPECT_TRUE(w->Fechar->isEnabled());
    EXPECT_TRUE(w->SSTab1->isTabEnabled(1));
    EXPECT_EQ(w->Codigo->text(), "00000001");
    EXPECT_EQ(caixa("Nome")->text(), "PRIMEIRO");
    EXPECT_EQ(codigos(), QStringList{"00000001"});
    EXPECT_EQ(db().transactionDepth(), 0);

    // new: a code typed by the clerk that another station took meanwhile
    rec.clear();
    // A code the clerk chose is kept for the save and is not replaced by the next free one, as a
    // proposed code would be, so it can collide.
    criaPeloCodigo("2");
    escreve("ESTE POSTO");
    // The other connection stores 00000002 after this window has settled on it and before Gravar,
    // which is the moment the test is about.
    tmp.outraEstacao()->exec("insert into fornecedor (CODIGO, NOME) values ('00000002', 'OUTRO POSTO')");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(db().scalar("select count(*) from fornecedor where NOME = 'ESTE POSTO'").toInt(), 0);
    EXPECT_EQ(campo("00000002", "NOME").toString(), "OUTRO POSTO");

    // alter: the change is dropped and the record shows what is stored
    rec.clear();
    QTest::mouseClick(w->navegador->Primeiro, Qt::LeftButton);
    clica(w->Alterar);
    focaEm(caixa("Morada"));
    caixa("Morada")->selectAll();
    escreve("RUA NOVA");
    db().setFailureHook([](const QString& sql) { return sql.startsWith("update \"fornecedor\""); });
    clica(w->Gravar);
    db().setFailureHook({});
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(campo("00000001", "MORADA").toString(), "RUA VELHA");
    // The box is filled from the table again; RUA NOVA must not stay on screen as if it had been
    // stored.
    EXPECT_EQ(caixa("Morada")->text(), "RUA VELHA");
    EXPECT_EQ(foco(), "Codigo");
}

// The supplier file drops the entry of a refused save: the code it proposed,
// taken again inside the save, is never refused because another station
// stored the same proposal first.
TEST_F(WFornecedorTest, AnotherStationsSaveOfTheSameProposalNeverLosesTheEntry)
{
    fornecedor("00000001", "PRIMEIRO");
    abre();
    clica(w->Novo);
    ASSERT_EQ(w->Codigo->text(), "00000002");
    escreve("ESTE POSTO");
    tmp.outraEstacao()->exec("insert into fornecedor (CODIGO, NOME) values ('00000002', 'OUTRO POSTO')");
    clica(w->Gravar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(modo(), "0");
    // At the save the highest code is 2, so this entry gets 2 + 1 = 3 and the other station's row
    // stays as it was.
    EXPECT_EQ(codigos(), (QStringList{"00000001", "00000002", "00000003"}));
    EXPECT_EQ(campo("00000003", "NOME").toString(), "ESTE POSTO");
    // The code on screen is the one stored, not the one first proposed.
    EXPECT_EQ(w->Codigo->text(), "00000003");
}

TEST_F(WFornecedorTest, DeletingTheOnlySupplierShowsNoCodeAndNoPaymentTermsWithoutAnError)
{
    // The fields checked below have a value here, so an empty box afterwards can only come from
    // the deletion.
    fornecedor("00000003", "UNICO",
               {{"CONTRIBUINTE", "123"}, {"MORADA", "RUA"}, {"LOCAL", "PORTO"}, {"FAX", "22"}, {"cond_pagam", 30},
                {"OBS1", "A"}, {"OBS2", "B"}, {"tipofor", "D"}, {"arredondamento", "2"}});
    // documents of the supplier stay
    db().exec("insert into movfor (Fornecedor) values ('00000003')");
    abre();
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Eliminação");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a eliminação de Registo ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confi&rma");
    EXPECT_TRUE(Alert::pedidos()[0].Opcao2.trimmed().isEmpty());
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(foco(), "Codigo");

    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(total(), 0);
    // With no record left the code reads as eight zeros, not as an empty field; this is the value
    // that the steps below try to delete and to enter.
    EXPECT_EQ(w->Codigo->text(), "00000000");
    for (const char* n : {"Nome", "Contribuinte", "Morada", "Local1", "Fax", "Obs1", "Obs2"})
        EXPECT_EQ(caixa(n)->text(), "") << n;
    EXPECT_EQ(condPag(), Currency());
    EXPECT_EQ(opcoes("TipoFornece")->Chave(), "D");  // the lists keep what they showed
    EXPECT_EQ(opcoes("TipArred")->Chave(), "2");
    EXPECT_EQ(foco(), "Codigo");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(db().scalar("select count(*) from movfor").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from History").toInt(), 0);

    // the empty table: the notice, no question; 00000000 is never looked up or created
    Alert::limpaTeste();
    clica(w->Eliminar);
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "Não foi selecionado o registo a eliminar !");
    EXPECT_EQ(rec.msgs[0].titulo, "Aviso");
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(foco(), "Codigo");
    rec.clear();
    // An acceptance is queued so that, if 00000000 led to a question, the record would be created
    // and total() would show it.
    Alert::respostasDeTeste({1});
    focaEm(w->Codigo);
    tecla(Qt::Key_Return);
    EXPECT_EQ(rec.textos(), QStringList{"O Código não pode ser zero !"});
    EXPECT_EQ(total(), 0);
    // Creating starts from the table, not from the zeros on screen, so the first code is 1.
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "00000001");
}

TEST_F(WFornecedorTest, EnteringTheSearchTabAgainListsEverySupplierByName)
{
    // SILVA stands inside the first name and at the start of the second, which tells a search for
    // the beginning from one for any part.
    fornecedor("00000001", "DA SILVA", {{"FAMILIA", "002"}, {"SITUACAO", "1"}});
    fornecedor("00000002", "SILVA E FILHOS");
    fornecedor("00000003", "MARTINS 50%");
    fornecedor("00000004", "ANTUNES");
    abre();
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // By name: ANTUNES, DA SILVA, MARTINS 50%, SILVA E FILHOS, hence codes 4, 1, 3, 2.
    const QStringList todos{"00000004", "00000001", "00000003", "00000002"};
    EXPECT_EQ(lista(), todos);
    EXPECT_EQ(foco(), "Chave_Pesquisa");
    EXPECT_FALSE(w->Alterar->isEnabled());
    EXPECT_FALSE(w->Eliminar->isEnabled());
    EXPECT_EQ(w->lista->headerData(2, Qt::Horizontal).toString(), "Família");
    EXPECT_EQ(w->lista->data(w->lista->index(1, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_EQ(w->lista->data(w->lista->index(1, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // AlignCenter is the horizontal and vertical centre bits together; masking with it leaves just
    // the vertical bit, so the name is not centred across its column.
    EXPECT_EQ(w->lista->data(w->lista->index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignCenter,
              Qt::AlignVCenter);

    // a search with the name key, the filter walk ending in Pesquisar
    escreve("SILVA");
    for (const char* n : {"FamiliaX", "SituacaoX", "ContribuinteX", "Telefone1X", "Telefone2X"}) {
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), n);
    }
    tecla(Qt::Key_Return);
    EXPECT_EQ(lista(), (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(w->filtros[0]->text(), "SILVA");
    w->filtros[0]->setText("50%");
    clica(w->PNome);
    EXPECT_EQ(lista(), QStringList{"00000003"});

    // the record tab and back: the key is emptied and every supplier listed
    w->filtros[0]->setText("SILVA");
    w->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->Alterar->isEnabled());
    EXPECT_TRUE(w->Eliminar->isEnabled());
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->filtros[0]->text(), "");
    EXPECT_EQ(lista(), todos);

    // Ver Todos with a key, as the customer file: names that begin with it, or contain it
    w->filtros[0]->setText("SILVA");
    clica(w->VerTodos);
    EXPECT_EQ(lista(), QStringList{"00000002"});
    w->filtros[0]->setText("SILVA");
    clica(w->Pesq2);
    clica(w->VerTodos);
    EXPECT_EQ(lista(), (QStringList{"00000001", "00000002"}));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();

    // opening a chosen item
    w->ListView1->setCurrentIndex(w->lista->index(1, 0));
    clica(w->Command1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->Codigo->text(), "00000002");
    EXPECT_EQ(foco(), "Codigo");
}

TEST_F(WFornecedorTest, LookupsAreInDescriptionOrderAndStoreTheirCode)
{
    // In each of the three tables the row that comes first by description is stored last, so a
    // list in order of storing would fail. Families and situations would fail in code order too:
    // TINTAS is 001 but comes after MOLDURAS, 002.
    db().exec("insert into fam_fornece (COD_FAM, DES_FAM) values ('001', 'TINTAS')");
    db().exec("insert into fam_fornece (COD_FAM, DES_FAM) values ('002', 'MOLDURAS')");
    db().exec("insert into situacao (CODIGO, DESCRICAO) values ('1', 'NORMAL')");
    db().exec("insert into situacao (CODIGO, DESCRICAO) values ('2', 'BLOQUEADO')");
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('4000', 'PORTO')");
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('1000', 'LISBOA')");
    fornecedor("00000001", "COM LISTAS", {{"FAMILIA", "001"}, {"SITUACAO", "1"}, {"CODPOST", "4000"}});
    abre();
    auto* familia = w->controlo<QComboBox>("Familia");
    auto* situacao = w->controlo<QComboBox>("Situacao");
    auto* postal = w->controlo<QComboBox>("CodPost");
    for (const char* c : {"Familia", "Situacao", "CodPost"})
        deixaCair(c);
    EXPECT_EQ(familia->itemText(0), "MOLDURAS");
    EXPECT_EQ(situacao->itemText(0), "BLOQUEADO");
    EXPECT_EQ(postal->itemText(0), "LISBOA");
    EXPECT_EQ(familia->currentText(), "TINTAS");
    EXPECT_EQ(caixa("Text1")->text(), "4000");

    clica(w->Alterar);
    focaEm(familia);
    // One step up from TINTAS is MOLDURAS, so 002 is stored; in the same way PORTO, 4000, becomes
    // LISBOA, 1000.
    tecla(Qt::Key_Up);
    focaEm(postal);
    tecla(Qt::Key_Up);
    EXPECT_EQ(caixa("Text1")->text(), "1000");
    clica(w->Gravar);
    EXPECT_EQ(campo("00000001", "FAMILIA").toString(), "002");
    EXPECT_EQ(campo("00000001", "CODPOST").toString(), "1000");
    EXPECT_EQ(campo("00000001", "SITUACAO").toString(), "1");
}

TEST_F(WFornecedorTest, EnterWalksTheChainAndStillReachesTheFieldItLeaves)
{
    abre();
    clica(w->Novo);
    escreve("EM CADEIA");
    // The window moves the focus on Enter; the spy makes sure that the name field still gets the
    // key and emits its own signal, once.
    QSignalSpy nomeRecebeu(caixa("Nome"), &QLineEdit::returnPressed);
    const QStringList cadeia{"Familia",   "Situacao",   "Contribuinte", "TipoFornece", "TipArred", "CondPag",
                             "Morada",    "Local1",     "CodPost",      "Telefone_1",  "Telefone_2",
                             "Telemovel", "Fax",        "Obs1",         "Obs2",        "Actualizar"};
    for (const QString& n : cadeia) {
        if (n == "Morada")
            escreve("40000");  // typed in CondPag
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), n);
        if (n == "Familia") {
            EXPECT_EQ(nomeRecebeu.count(), 1);
        }
    }
    // 40000 is brought down to 32000, the value that is stored as well.
    EXPECT_EQ(condPag(), Currency::fromInt(32000));
    EXPECT_EQ(modo(), "1");  // reaching the button does not press it
    tecla(Qt::Key_Return);
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(campo("00000001", "NOME").toString(), "EM CADEIA");
    EXPECT_EQ(campo("00000001", "cond_pagam").toInt(), 32000);
}

TEST_F(WFornecedorTest, EscGoesToTheNameFromTheListsOnlyAndCancelaMovesTheFocusOnly)
{
    fornecedor("00000001", "ANTES");
    abre();
    clica(w->Alterar);
    // The focus is put on the list anew each time, since the Esc before it moved to Nome.
    for (const char* n : {"TipoFornece", "TipArred", "CodPost"}) {
        focaEm(w->controlo(n));
        tecla(Qt::Key_Escape);
        EXPECT_EQ(foco(), "Nome") << n;
    }
    focaEm(caixa("Morada"));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), "Morada");
    EXPECT_EQ(modo(), "2");

    // Cancela is not visible, so it is pressed through click() and not with the mouse.
    w->Cancela->click();
    EXPECT_EQ(foco(), "Nome");
    EXPECT_EQ(modo(), "2");
    // Cancelar is what ends the alteration; the part below needs the window in browse.
    clica(w->Cancelar);

    // in browse on the search tab, Cancela leaves the tab as it is
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    w->Cancela->click();
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_EQ(modo(), "0");
}

// The direct account entry the way a clerk uses it: the program started and
// logged in, "Directamente em Clientes" and "Directamente em Fornecedores"
// chosen from the menu, the fields typed and left with Enter, the document
// stored with "Lancar o &Documento".
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/PaginaModel.h"
#include "common/Valor.h"
#include "movements/Movimentos.h"
#include "movements/WMovConta.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "ProgramaMovimentos.h"
#include "support/Programa.h"
#include "support/SemImpressora.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Escriturario;
using Movimentos::WMovConta;

namespace {

// Reference rows for both windows; needs an open database. ANA pays at 30 days, RUI has no term,
// the supplier has 60. Of the types, CR touches customers alone, while VD touches customers and
// stock, which the entry refuses. The VAT codes differ in tipo_compvend, V for sales and C for
// purchases, which decides the window that takes them.
void fixture()
{
    db().exec("insert into clientes (CODIGO, NOME, Cond_Pagam) values ('00000007', 'ANA', 30), "
              "('00000031', 'RUI', NULL)");
    db().exec("insert into fornecedor (CODIGO, NOME, Cond_Pagam) values ('00000009', 'FOTO LDA', 60)");
    db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_for, afecta_stk) values "
              "('CR', 'CREDITO', 'CL', 'C+', 'NA', 'NA'), ('VD', 'VENDA', 'CL', 'D+', 'NA', 'S+'), "
              "('FF', 'FACTURA FORN', 'FO', 'NA', 'C+', 'NA'), ('ND', 'NOTA DEBITO', 'FO', 'NA', 'D+', 'NA')");
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values "
              "('06', 'VENDA REDUZIDA', 6, 'V'), ('0B', 'VENDA B', 13, 'V'), ('C6', 'COMPRA REDUZIDA', 6, 'C')");
}

class WMovContaTest : public ProgramaMovimentos<WMovConta> {
protected:
    void SetUp() override
    {
        ProgramaMovimentos::SetUp();
        fixture();
    }
    // Shows the entry tab, where the party gets the focus. `escreve` types into whatever has the
    // focus, so tests call this first. A failed ASSERT leaves just this helper, and the test goes
    // on.
    void entrada()
    {
        w->SSTab1->setCurrentIndex(1);
        assenta();
        ASSERT_TRUE(temFoco(w->Parceiro));
    }
};

}

TEST_F(WMovContaTest, TheMenuOpensEachWindowOnItsSearchTabAndTheEntryTabFocusesTheParty)
{
    db().exec("insert into movcli (Cliente, Data, Tipo, Numero) values ('00000031', '2026-02-03', 'FT', "
              "'0000000005'), ('00000031', '2026-01-20', 'RB', '0000000002')");
    for (const char* item : {"M01", "M02"}) {
        SCOPED_TRACE(item);
        abre(item);
        EXPECT_EQ(w->objectName(), item == QLatin1String("M01") ? "WMovcli" : "WMovFor");
        EXPECT_EQ(w->windowTitle(),
                  item == QLatin1String("M01") ? "Movimentos em Clientes" : "Entrada De Movimentos de Fornecedores");
        EXPECT_EQ(w->SSTab1->currentIndex(), 0);
        EXPECT_EQ(w->SSTab1->tabText(0), "Pesquisar Movimentos");
        EXPECT_EQ(w->SSTab1->tabText(1), "Entrada de Lançamentos");
        EXPECT_TRUE(sub->isMaximized());
        entrada();
        EXPECT_FALSE(w->DescV->isEnabled() || w->Ivat->isEnabled() || w->Ivav->isEnabled() || w->Total->isEnabled());
        clica(w->Fechar);
        assenta();
        ASSERT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
        // The window just closed must not be closed again by TearDown.
        sub = nullptr;
    }
    abre("M01");
    EXPECT_EQ(w->grelha()->rowCount(), 2);
    EXPECT_EQ(w->grelha()->texto(0, 3), "0000000002");
    EXPECT_EQ(w->grelha()->texto(1, 1), "03-02-2026");
}

TEST_F(WMovContaTest, FieldsArePaddedCheckedAndRefusedAsTheyAreLeft)
{
    abre("M01");
    entrada();
    // an unknown customer is emptied with its notice, the focus back
    escreve("8");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Cliente Inexistente !"});
    EXPECT_EQ(w->Parceiro->text(), "");
    EXPECT_TRUE(temFoco(w->Parceiro));
    prog->rec.clear();
    escreve("7");
    enter();
    EXPECT_EQ(w->Parceiro->text(), "00000007");
    EXPECT_EQ(w->ParceiroD->text(), "ANA");
    ASSERT_TRUE(temFoco(w->Tipo));

    // types of another module or with another effect are refused in turn
    const struct {
        // Each case gets past the check that stops the one before: zz is not on file, ff exists
        // but belongs to suppliers, vd is a customer type but also moves stock.
        const char* tipo;
        QString texto;
    } recusados[] = {
        {"zz", "Tipo de Movimento Inexistente!"},
        {"ff", "Este Tipo de Movimento Não Pertence a este Módulo"},
        {"vd", "Atenção! Este Tipo é de Afectação Multipla. Impossivel Lançar.\n"
               "Só pode lançar Tipos de Movimento com afectação em Clientes"},
    };
    for (const auto& r : recusados) {
        SCOPED_TRACE(r.tipo);
        escreve(r.tipo);
        enter();
        EXPECT_EQ(msgs(), QStringList{r.texto});
        EXPECT_EQ(w->Tipo->text(), "");
        EXPECT_TRUE(temFoco(w->Tipo));
        prog->rec.clear();
    }
    // The last CR stored is 41, so 42 is proposed; it is shown plain and padded to ten digits once
    // left.
    db().exec("insert into movcli (Tipo, Numero) values ('CR', '0000000041')");
    escreve("cr");
    enter();
    EXPECT_EQ(w->Tipo->text(), "CR");
    EXPECT_EQ(w->TipoD->text(), "CREDITO");
    EXPECT_EQ(w->Numero->text(), "42");
    ASSERT_TRUE(temFoco(w->Numero));
    enter();
    EXPECT_EQ(w->Numero->text(), "0000000042");

    // another year: today, the focus back; a date of the year: the due date
    ASSERT_TRUE(temFoco(w->Data));
    // A date of 2025 is refused and replaced by the clock's 15-03-2026.
    substitui("01012025");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Ano Inválido !"});
    EXPECT_EQ(w->Data->Conteudo(), "15-03-2026");
    EXPECT_TRUE(temFoco(w->Data));
    prog->rec.clear();
    // 28 February plus ANA's 30 days is 30 March, as 2026 has no 29 February. The due date is
    // filled in and passed over: the focus lands in Valor.
    substitui("28022026");
    enter();
    EXPECT_EQ(w->DataVenc->Conteudo(), "30-03-2026");

    ASSERT_TRUE(temFoco(w->Valor));
    // 250 less 4 % is a discount of 10, which leaves 240 to be taxed. With code 06 that makes 14.4
    // of VAT and a total of 254.4 at the end.
    substitui("250");
    enter();
    substitui("4");
    enter();
    ASSERT_TRUE(temFoco(w->Ivac));
    EXPECT_EQ(w->DescV->valor(), Currency::fromInt(10));
    // VAT "b" becomes "0B", "6" becomes "06"; a purchase code is refused and keeps the rate
    escreve("b");
    enter();
    EXPECT_EQ(w->Ivac->text(), "0B");
    EXPECT_EQ(w->Ivat->valor(), Currency::fromInt(13));
    tecla(Qt::Key_Escape);
    assenta();
    ASSERT_TRUE(temFoco(w->Ivac));
    substitui("c6");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Este Tipo de Iva não é de Vendas. Impossivel Lançar com este Código"});
    EXPECT_EQ(w->Ivac->text(), "");
    // The refusal empties the code but not the rate, which stays at the 13 of 0B until a good code
    // replaces it.
    EXPECT_EQ(w->Ivat->valor(), Currency::fromInt(13));
    prog->rec.clear();
    escreve("6");
    enter();
    EXPECT_EQ(w->Ivac->text(), "06");
    EXPECT_EQ(w->IvaD->text(), "VENDA REDUZIDA");
    EXPECT_EQ(w->Ivav->valor(), Currency::fromDouble(14.4));
    EXPECT_EQ(w->Total->valor(), Currency::fromDouble(254.4));
    EXPECT_TRUE(temFoco(w->Obs));
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join('|').toStdString();
}

TEST_F(WMovContaTest, TheSupplierWindowTakesSupplierTypesAndPurchaseVat)
{
    abre("M02");
    entrada();
    escreve("9");
    enter();
    EXPECT_EQ(w->ParceiroD->text(), "FOTO LDA");
    // CR belongs to module CL, so the supplier window turns it down. FF then gets number 1, as
    // movfor has no rows.
    escreve("CR");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Este Tipo de Movimento Não Pertence a este Módulo"});
    prog->rec.clear();
    escreve("FF");
    enter();
    EXPECT_EQ(w->Numero->text(), "1");
    w->Ivac->setFocus();
    escreve("06");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Este Tipo de Iva não é de Compras. Impossivel Lançar com este Código"});
}

TEST_F(WMovContaTest, ImprimirPrintsTheGridsCurrentSupplierDocumentTwice)
{
    db().exec("update fornecedor set MORADA = 'Rua C', CODPOST = '4000', CONTRIBUINTE = '501' where CODIGO = '00000009'");
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('4000', 'Porto')");
    db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('NC', 'Nota de Credito', 'FO')");
    // One document per case, in date order, so grid row 1 is the NC of July and row 2 that of
    // supplier 00000055, who has no record.
    db().exec("insert into movfor (Fornecedor, Data, Tipo, Numero, TotalDoc, Obs) values "
              "('00000009', '2026-01-05', 'FF', '0000000001', 10, 'primeira'), "
              "('00000009', '2026-07-01', 'NC', '0000000012', 98765.43, 'Devolucao'), "
              "('00000055', '2026-08-01', 'FF', '0000000002', 5, '')");
    abre("M02");
    w->verTodos();
    // Set to 3 so that the 2 left by the printing shows.
    sessao().TipoPapel = 3;
    // The recorder is in place before the button is pressed, and it goes on counting documents
    // over the three prints: 2, 4, 6.
    GravadorImpressao g;
    // Gives the text printed at exactly this y and x of page 1. The marker for nothing found is
    // not an empty text, so a blank printed there would not pass for an absent line.
    auto em = [&g](double y, double x) {
        for (const auto& i : g.daPagina(1))
            if (i.op.tipo == OperacaoImp::Texto && i.op.y == y && i.op.x == x)
                return i.op.texto;
        return QStringLiteral("<none>");
    };
    clicaLinha(w->DBGrid1, 1);
    clica(w->Command2);
    EXPECT_EQ(g.documentos, 2);
    EXPECT_EQ(g.terminados, 2);
    EXPECT_EQ(g.paginas, 1);
    EXPECT_EQ(sessao().TipoPapel, 2);
    EXPECT_EQ(em(50, 5), "Nota de Credito          N.º 0000000012            Data: 01-07-2026");
    // The amount is set flush right in 14 characters: 5 spaces before the 9 of 98.765,43, and 10
    // before the 4 of 0,00 further down.
    EXPECT_EQ(em(80, 110), QString(5, ' ') + "98.765,43");
    EXPECT_EQ(em(13, 120), "Exmo(s) Senhor(es)");
    EXPECT_EQ(em(18, 120), "FOTO LDA");
    EXPECT_EQ(em(32, 130), "Porto");
    EXPECT_EQ(em(40, 0), "Codigo do Fornecedor:00000009");
    EXPECT_EQ(em(40, 120), "Número de Contribuinte..:501");
    EXPECT_EQ(em(100, 20), "Devolucao");

    // a supplier no longer on file: no block, no code line
    clicaLinha(w->DBGrid1, 2);
    clica(w->Command2);
    EXPECT_EQ(g.documentos, 4);
    EXPECT_EQ(em(13, 120), "Exmo(s) Senhor(es)");
    EXPECT_EQ(em(18, 120), "<none>");
    EXPECT_EQ(em(40, 0), "<none>");

    // an empty grid: the body alone, with a zero total
    w->TNumero->click();
    // No document has this number, and the click on TNumero turned the filter on, so the grid is
    // empty and there is no current row to print from.
    w->PNumero->setText("9999999999");
    w->pesquisar();
    ASSERT_EQ(w->grelha()->rowCount(), 0);
    clica(w->Command2);
    EXPECT_EQ(g.documentos, 6);
    EXPECT_EQ(em(0, 0), "<none>");
    EXPECT_EQ(em(80, 110), QString(10, ' ') + "0,00");
    EXPECT_EQ(em(90, 20), "( zero euros )");
    EXPECT_EQ(em(135, 0), "Processado por Computador");
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join("|").toStdString();
}

namespace {
// Types a whole customer document, up to the button.
void documentoCompleto(WMovConta* w)
{
    // Starts in the party whatever has the focus; after that each Enter moves on and the next text
    // goes to the field reached. The order is thus the window's: party, type, number, date,
    // amount, discount, VAT code, note. The entry tab must be showing and customer 00000007 on
    // file.
    substitui(w->Parceiro, "7");
    enter();
    escreve("CR");
    enter();
    enter();  // the number proposed
    substitui("28022026");
    enter();
    substitui("250");
    enter();
    substitui("4");
    enter();
    escreve("6");
    enter();
    escreve("AVISO");
    enter();
}
}

TEST_F(WMovContaTest, WithoutAPrinterBothCopiesOfTheSupplierDocumentEndInThePdfWithOneNotice)
{
    if (const QString porque = SemImpressora::naoCorre(); !porque.isEmpty())
        GTEST_SKIP() << porque.toStdString();
    db().exec("insert into movfor (Fornecedor, Data, Tipo, Numero, TotalDoc, Obs) values "
              "('00000009', '2026-01-05', 'FF', '0000000001', 10, 'primeira')");
    const QString pdf = SemImpressora::ficheiro();
    // Removes an earlier run's PDF, so the two pages counted are this run's.
    QFile::remove(pdf);
    abre("M02");
    w->verTodos();
    clicaLinha(w->DBGrid1, 0);
    clica(w->Command2);
    EXPECT_EQ(SemImpressora::paginas(pdf), 2);
    EXPECT_EQ(msgs(), QStringList{SemImpressora::aviso()});
    QFile::remove(pdf);
}

TEST_F(WMovContaTest, TheButtonChecksInOrderAsksAndStoresTheDocument)
{
    abre("M01");
    entrada();
    // the checks, each with its field's focus
    clica(w->Lancar);
    EXPECT_EQ(msgs(), QStringList{"Tem que preencher o Cliente"});
    EXPECT_TRUE(temFoco(w->Parceiro));
    prog->rec.clear();
    substitui(w->Parceiro, "7");
    enter();
    clica(w->Lancar);
    EXPECT_EQ(msgs(), QStringList{"Tem que preecher o Tipo de Movimento"});
    EXPECT_TRUE(temFoco(w->Tipo));
    prog->rec.clear();

    documentoCompleto(w);
    // declined: nothing stored, the number kept padded
    Alert::respostasDeTeste({0});
    clica(w->Lancar);
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos().at(0).Titulo, "Lançar");
    EXPECT_EQ(Alert::pedidos().at(0).Messa, "Confirma o Lançamento do Documento");
    EXPECT_EQ(db().scalar("select count(*) from movcli").toInt(), 0);
    EXPECT_EQ(w->Numero->text(), "0000000001");

    Alert::respostasDeTeste({1});
    clica(w->Lancar);
    assenta();
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join('|').toStdString();
    // Joining with || gives NULL as soon as one column is NULL, so this one comparison also checks
    // that each column was filled. 254.4 is 240 plus 6 % VAT; the final 30 is ANA's term.
    EXPECT_EQ(db().scalar("select Cliente || '|' || Tipo || '|' || Numero || '|' || Data || '|' || TotalDoc || '|' || "
                          "Afecta || '|' || DataVenc || '|' || Obs || '|' || CondPag from movcli")
                  .toString(),
              "00000007|CR|0000000001|2026-02-28|254.4|C+|2026-03-30|AVISO|30");
    EXPECT_EQ(historicoEscrito(), QStringList{"Lançamento CR  0000000001/Criação"});
    // the grid shows it, the entry is cleared but for the dates, the focus in the party
    EXPECT_EQ(w->grelha()->rowCount(), 1);
    EXPECT_EQ(w->Parceiro->text(), "");
    EXPECT_EQ(w->Tipo->text(), "");
    EXPECT_EQ(w->Total->valor(), Currency());
    EXPECT_EQ(w->Data->Conteudo(), "28-02-2026");
    EXPECT_EQ(w->DataVenc->Conteudo(), "30-03-2026");
    EXPECT_TRUE(temFoco(w->Parceiro));

    // a typed number already in use is refused and the fields are kept
    documentoCompleto(w);
    // Replaces the number proposed without the field being typed in and left, so the padding seen
    // below comes with the button. CR 0000000001 is already stored, and the new row fails on the
    // key.
    w->Numero->setText("1");
    Alert::respostasDeTeste({1});
    clica(w->Lancar);
    EXPECT_EQ(msgs().size(), 1);
    EXPECT_TRUE(msgs().value(0).startsWith("Chave duplicada no indexado.")) << msgs().join('|').toStdString();
    EXPECT_EQ(w->Parceiro->text(), "00000007");
    EXPECT_EQ(w->Numero->text(), "0000000001");
    EXPECT_EQ(db().scalar("select count(*) from movcli").toInt(), 1);
}

namespace {
// One complete scene for the sweep: the reference rows, a supplier window outside the program and
// an entry ready to store. The sweep is given a function that builds a new one, so nothing typed
// in one run is carried to the next.
class CenaConta {
public:
    // The window comes up through `janelaSolta`, which makes it active, as the typing depends on
    // the focus. Number and discount are passed with a bare Enter, so the total is 100 plus 6 %
    // VAT, 106.
    CenaConta()
    {
        fixture();
        w = janelaSolta(std::make_unique<WMovConta>(Movimentos::contaFornecedores()));
        w->SSTab1->setCurrentIndex(1);
        assenta();
        substitui(w->Parceiro, "9");
        enter();
        escreve("FF");
        enter();
        enter();
        substitui("10032026");
        enter();
        substitui("100");
        enter();
        enter();
        escreve("C6");
        enter();
    }
    ~CenaConta()
    {
        w.reset();
        Alert::limpaTeste();
    }
    // What the sweep compares: the documents and the history. A table left out here could keep
    // half a posting unnoticed.
    static QStringList dados() { return fotografia({"movfor", "History"}); }
    // Prepares its own answer on each call, because it runs again for the repeat after a failure.
    void faz()
    {
        Alert::respostasDeTeste({1});
        clica(w->Lancar);
        assenta();
    }
    std::unique_ptr<WMovConta> w;
};
}

TEST(WMovContaFalha, AFailureAtEachStatementOfTheStoreIsReportedOnceAndKeepsTheFields)
{
    Relogio::define(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    sessao().AnoAberto = 2026;
    EmCadaPasso<CenaConta>(
        [] { return std::make_unique<CenaConta>(); }, [](CenaConta& c) { c.faz(); },
        [](CenaConta& c, MsgRecorder& rec) {
            // The good run must give no notice and clear the party, the field that afterwards
            // shows whether the entry was kept.
            ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            ASSERT_EQ(c.w->Parceiro->text(), "");
        },
        [](CenaConta& c, const Passo& p) {
            // The party is the key field here. The function runs just when nothing was stored: it
            // first makes sure the total is still 106, then presses the button again without
            // retyping.
            verificaLancamento(p, c.w->Parceiro, "00000009", [&] {
                EXPECT_EQ(c.w->Total->valor(), Currency::fromInt(106));
                c.faz();
                return c.dados();
            });
        },
        10);
    Relogio::define({});
}

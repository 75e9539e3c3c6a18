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
#include "ProgramaMovimentos.h"
#include "support/Programa.h"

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
        sub = nullptr;
    }
    abre("M01");
    EXPECT_EQ(w->grelha()->rowCount(), 2);
    EXPECT_EQ(w->grelha()->texto(0, 4), "0000000002");
    EXPECT_EQ(w->grelha()->texto(1, 2), "03-02-2026");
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
    substitui("01012025");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Ano Inválido !"});
    EXPECT_EQ(w->Data->Conteudo(), "15-03-2026");
    EXPECT_TRUE(temFoco(w->Data));
    prog->rec.clear();
    substitui("28022026");
    enter();
    EXPECT_EQ(w->DataVenc->Conteudo(), "30-03-2026");

    ASSERT_TRUE(temFoco(w->Valor));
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

namespace {
// Types a whole customer document, up to the button.
void documentoCompleto(WMovConta* w)
{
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
class CenaConta {
public:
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
    static QStringList dados() { return fotografia({"movfor", "History"}); }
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
            ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            ASSERT_EQ(c.w->Parceiro->text(), "");
        },
        [](CenaConta& c, const Passo& p) {
            verificaLancamento(p, c.w->Parceiro, "00000009", [&] {
                EXPECT_EQ(c.w->Total->valor(), Currency::fromInt(106));
                c.faz();
                return c.dados();
            });
        },
        10);
    Relogio::define({});
}

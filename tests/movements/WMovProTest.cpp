// The direct stock entry the way a clerk uses it: "Directamente em Stocks"
// chosen from the menu, a purchase typed field by field with Enter, the
// refusals of its fields, and the posting checked in the tables.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/PaginaModel.h"
#include "common/Valor.h"
#include "movements/Movimentos.h"
#include "movements/WMovPro.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "ProgramaMovimentos.h"
#include "support/Programa.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Escriturario;
using Movimentos::WMovPro;

namespace {

// Each row serves a particular check. Product 7 starts with Contador 2, an average of 10 and
// supplier 00000009, which the purchase figures are worked from; product 8 is the composite one
// that gets refused. FT belongs to module FC and V1 to sales, so both exist and are still turned
// down by this window.
void fixturePro()
{
    db().exec("insert into produto (Codigo, NOME, PTab, ultprectab, prec_medio, Contador, FORNEC_EXT, pvenda1) values "
              "('000000000000007', 'ROLO T', 11, 10.5, 10, 2, '00000009', 30), "
              "('000000000000008', 'KIT', 0, 0, 0, 0, '', 0)");
    db().exec("update produto set COMPOSTO = -1 where Codigo = '000000000000008'");
    db().exec("insert into fornecedor (CODIGO, NOME) values ('00000009', 'FOTO LDA')");
    db().exec("insert into armazem (CODIGO, DESCRICAO) values ('002', 'ARMAZEM')");
    db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_for, afecta_stk) values "
              "('CO', 'COMPRA', 'ST', 'NA', 'NA', 'E+'), ('A-', 'ACERTO -', 'ST', 'NA', 'NA', 'S+'), "
              "('FT', 'FACTURA', 'FC', 'D+', 'NA', 'S+')");
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values "
              "('06', 'COMPRA REDUZIDA', 6, 'C'), ('V1', 'VENDA', 23, 'V')");
}

// A purchase of 4 at `ptabela`, typed from the product field to the discount.
void ateAoDesconto(WMovPro* w, const QString& ptabela)
{
    // Apart from this first field, the keys go to whichever field has the focus, so each Enter
    // must land on the next one or the later values slip a field. Short entries are completed on
    // leaving: 7 becomes 000000000000007, co becomes CO and 2 becomes 002.
    substitui(w->Produto, "7");
    enter();
    escreve("co");
    enter();
    enter();  // the product's supplier
    enter();  // the number, locked
    escreve("F77");
    enter();
    substitui("02032026");
    enter();
    escreve("2");
    enter();
    substitui("4");
    enter();
    substitui(ptabela);
    enter();
    // ASSERT_TRUE returns only from this helper, not from its caller. After a failure here compra
    // goes on typing, and the errors that follow are consequences of this one.
    ASSERT_TRUE(temFoco(w->DescT));
}

// The purchase of the example, typed from the product field to the remarks.
void compra(WMovPro* w)
{
    ateAoDesconto(w, "12.5");
    substitui("5");
    enter();
    ASSERT_TRUE(temFoco(w->DescV));
    for (int i = 0; i < 7; ++i)
        enter();  // discount, cost, the four coefficients, the new price
    ASSERT_TRUE(temFoco(w->chkActPrecos));
    // The box starts checked. Taken off here, the posting leaves pvenda1 at the 30 of the fixture;
    // left on, as in the test of the typed values below, the new sale price is stored.
    w->chkActPrecos->setChecked(false);
    enter();
    escreve("6");
    enter();
    ASSERT_TRUE(temFoco(w->Obs));
}

class WMovProTest : public ProgramaMovimentos<WMovPro> {
protected:
    void SetUp() override
    {
        ProgramaMovimentos::SetUp();
        fixturePro();
        abre("M03");
    }
};

}

TEST_F(WMovProTest, APurchaseTypedFromTheMenuPostsItsLineStockCounterAndPrices)
{
    EXPECT_EQ(w->windowTitle(), "Entrada de Movimentos de Stocks");
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(temFoco(w->Produto));
    EXPECT_TRUE(w->chkActPrecos->isChecked());
    EXPECT_FALSE(w->chkDesbloqueia->isChecked());
    compra(w);
    EXPECT_EQ(w->ProdutoD->text(), "ROLO T");
    EXPECT_EQ(w->FornecedorD->text(), "FOTO LDA");
    EXPECT_EQ(w->Tipo->text(), "CO");
    EXPECT_EQ(w->Numero->text(), "0000000001");
    EXPECT_EQ(w->ArmazemC->text(), "002");
    EXPECT_EQ(w->ArmazemD->text(), "ARMAZEM");
    EXPECT_EQ(w->DescV->valor(), Currency::fromDouble(2.5));
    // Four at 12.5 make 50, less 5 % is 47.5. Tax is taken on that net: 6 % of 47.5 is 2.85, and
    // the total 50.35.
    EXPECT_EQ(w->Ivav->valor(), Currency::fromDouble(2.85));
    EXPECT_EQ(w->Total->valor(), Currency::fromDouble(50.35));
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join('|').toStdString();

    Alert::respostasDeTeste({1});
    clica(w->Lancar);
    assenta();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos().at(0).Messa, "Confirma o Lançamento do Documento?");
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join('|').toStdString();
    // The unit cost is 12.5 less 5 %, 11.875, and four of them make 47.5 before tax. A null
    // cliente comes back as a dash through coalesce, which tells it apart from an empty string.
    EXPECT_EQ(linhaTexto("select pcusto, ivai, totalcusto, totalnormal, afecta, armazem, numforn, data, "
                         "coalesce(cliente, '-') from movpro",
                         "|"),
              "11.875|47.5|50.35|50.35|E+|002|F77|2026-03-02|-");
    EXPECT_EQ(db().scalar("select qea from proacu where produto = '000000000000007' and armazem = '002'").toDouble(), 4);
    // Contador goes from 2 to 6. The average 10.9375 is halfway between the old 10 and the new
    // cost 11.875. The former PTab, 11, moves to ultprectab and 12.5 takes its place even with the
    // price box off, while pvenda1 stays at 30.
    EXPECT_EQ(linhaTexto("select Contador, prec_medio, ultprectab, PTab, pvenda1 from produto "
                         "where Codigo = '000000000000007'",
                         "|"),
              "6|10.9375|11|12.5|30");
    // the grid shows the line; the entry is cleared but for the date and the boxes
    EXPECT_EQ(w->grelha()->rowCount(), 1);
    EXPECT_EQ(w->Produto->text(), "");
    EXPECT_EQ(w->PMC->valor(), Currency());
    EXPECT_EQ(w->Data->Conteudo(), "02-03-2026");
    EXPECT_FALSE(w->chkActPrecos->isChecked());
    EXPECT_TRUE(temFoco(w->Produto));
}

TEST_F(WMovProTest, EnterWalksTheFieldsInTheOrderTheyReadOnTheScreen)
{
    const QList<QWidget*> ordem{w->Produto,          w->Tipo,          w->Fornecedor,       w->Numero,
                                w->NumFact,          w->Data,          w->ArmazemC,         w->Quantidade,
                                w->PTabela,          w->DescT,         w->DescV,            w->PMC,
                                w->evalCOEFCompras1, w->evalCOEFCompras2, w->evalCOEFCompras3, w->evalCOEFCompras4,
                                w->PV1Novo,          w->chkActPrecos,  w->Ivac,             w->Obs,
                                w->Total,            w->Lancar};
    const auto lugar = [this](QWidget* c) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); };
    ASSERT_TRUE(temFoco(w->Produto));
    // Starts at 1 because Produto already has the focus. Nothing is typed, so the walk also shows
    // that blank fields let Enter through without a notice, and that reaching Lancar does not
    // press it.
    for (int i = 1; i < ordem.size(); ++i) {
        SCOPED_TRACE(ordem[i]->objectName().toStdString());
        enter();
        ASSERT_TRUE(temFoco(ordem[i])) << (foco() ? foco()->objectName().toStdString() : "");
        // the next stop reads after the one before: lower down, or further right on its row
        const QRect antes = lugar(ordem[i - 1]), agora = lugar(ordem[i]);
        // Two pixels of overlap are allowed between rows: a field with top 100 and height 20 has
        // its bottom at 119, so a next top of 117 still counts as below.
        const bool abaixo = agora.top() >= antes.bottom() - 2;
        // Fields on one row may differ in height, so the row is judged by the centres, which must
        // lie less than half the former field's height apart.
        const bool aDireita = qAbs(agora.center().y() - antes.center().y()) < antes.height() / 2
                              && agora.left() > antes.right();
        EXPECT_TRUE(abaixo || aDireita) << ordem[i - 1]->objectName().toStdString();
    }
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join('|').toStdString();
}

// A purchase at table price 5.00 with the sale price made of 23 % and 50 %:
// each value typed on the walk stays in its own field and is stored from it;
// what is typed at the cost and the discount value, shown only, goes nowhere.
TEST_F(WMovProTest, EachValueTypedOnTheWalkLandsInItsOwnFieldAndIsStoredSo)
{
    ateAoDesconto(w, "5");
    enter();
    ASSERT_TRUE(temFoco(w->DescV));
    escreve("9");
    enter();
    ASSERT_TRUE(temFoco(w->PMC));
    escreve("9");
    enter();
    // The coefficients are taken in turn on the table price: 5 with 0, 0, 23 and 50 % is 5 x 1.23
    // x 1.5 = 9.225, shown as 9,23 in the new price.
    for (auto [campo, valor] : {std::pair{w->evalCOEFCompras1, "0"}, std::pair{w->evalCOEFCompras2, "0"},
                                std::pair{w->evalCOEFCompras3, "23"}, std::pair{w->evalCOEFCompras4, "50"}}) {
        ASSERT_TRUE(temFoco(campo)) << campo->objectName().toStdString();
        substitui(QString::fromLatin1(valor));
        enter();
    }
    ASSERT_TRUE(temFoco(w->PV1Novo));
    EXPECT_EQ(w->PV1Novo->Texto().trimmed(), "9,23");
    enter();
    ASSERT_TRUE(temFoco(w->chkActPrecos));
    enter();
    ASSERT_TRUE(temFoco(w->Ivac));
    escreve("6");
    enter();
    ASSERT_TRUE(temFoco(w->Obs));
    EXPECT_EQ(w->Ivac->text(), "06");
    EXPECT_EQ(w->IvaD->text(), "COMPRA REDUZIDA");
    EXPECT_EQ(w->DescV->valor(), Currency());
    EXPECT_EQ(w->PMC->valor(), Currency::fromInt(10));
    EXPECT_EQ(w->evalCOEFCompras1->valor(), Currency());
    EXPECT_EQ(w->evalCOEFCompras3->valor(), Currency::fromInt(23));
    EXPECT_EQ(w->Total->valor(), Currency::fromDouble(21.2));  // 20 + 6 %
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join('|').toStdString();

    Alert::respostasDeTeste({1});
    clica(w->Lancar);
    assenta();
    EXPECT_TRUE(msgs().isEmpty()) << msgs().join('|').toStdString();
    EXPECT_EQ(linhaTexto("select ivac, ivat, descv, ptabela, quant from movpro", "|"), "06|6|0|5|4");
    EXPECT_EQ(linhaTexto("select COEFCompras1, COEFCompras2, COEFCompras3, COEFCompras4 from produto "
                         "where Codigo = '000000000000007'",
                         "|"),
              "0|0|23|50");
    // The tolerance takes in both 9.225 and the rounded 9.23, which are 0.005 apart.
    EXPECT_NEAR(db().scalar("select pvenda1 from produto where Codigo = '000000000000007'").toDouble(), 9.23, 0.006);
}

TEST_F(WMovProTest, RefusedFieldsAreEmptiedWithTheirNotice)
{
    const struct {
        const char* tipo;
        QString texto;
        QString titulo;
    } tipos[] = {
        {"tk-", "Este Tipo de Movimento está reservado à transferência Automática entre armazens ", ""},
        {"R-", "Não pode Utilizar este tipo de Movimento.!\nUtilize A+ ou A-", "ERRO"},
        {"ft", "Este Tipo de Movimento Não Pertence a este Módulo", ""},
        {"zz", "Tipo de Movimento Inexistente!", ""},
    };
    substitui(w->Produto, "8");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Não Pode Mazer Movimentos Directos em Produtos Compostos !"});
    EXPECT_EQ(w->Produto->text(), "");
    prog->rec.clear();
    substitui(w->Produto, "7");
    enter();
    for (const auto& t : tipos) {
        SCOPED_TRACE(t.tipo);
        // Each refusal must leave the focus in Tipo, as the next type is typed straight into the
        // focused field. Clearing the recorder at the end of each round keeps the exact comparison
        // to one notice.
        ASSERT_TRUE(temFoco(w->Tipo));
        escreve(t.tipo);
        enter();
        ASSERT_EQ(msgs(), QStringList{t.texto});
        if (!t.titulo.isEmpty()) {
            EXPECT_EQ(prog->rec.msgs.at(0).titulo, t.titulo);
        }
        EXPECT_EQ(w->Tipo->text(), "");
        prog->rec.clear();
    }
    substitui(w->Ivac, "v1");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Este Tipo de Iva não é de Compras. Impossivel Lançar com este Código"});
    prog->rec.clear();
    substitui(w->ArmazemC, "9");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Armazem Inexistente !"});
    prog->rec.clear();
    // Unlike the other refused fields, the date is not emptied: one outside the open year goes
    // back to 15-03-2026.
    Escriturario::digita(w->Data, "01012025");
    enter();
    EXPECT_EQ(msgs(), QStringList{"Ano diferente do Ano em Aberto !"});
    EXPECT_EQ(w->Data->Conteudo(), "15-03-2026");
}

TEST_F(WMovProTest, ABlankDateOrAZeroQuantityStoresNothingAndKeepsTheFields)
{
    compra(w);
    w->Data->setConteudo("");
    clica(w->Lancar);
    EXPECT_EQ(msgs(), QStringList{"Data de lançamento inválida!"});
    // The date is checked before the confirmation, so nothing is asked. For the zero quantity
    // below an answer is queued, so that the refusal is seen whether or not the question comes
    // first.
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    prog->rec.clear();
    w->Data->setConteudo("02-03-2026");
    w->Quantidade->setValor(Currency());
    Alert::respostasDeTeste({1});
    clica(w->Lancar);
    EXPECT_EQ(msgs().size(), 1) << msgs().join('|').toStdString();
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 0);
    EXPECT_EQ(db().scalar("select Contador from produto where Codigo = '000000000000007'").toDouble(), 2);
    EXPECT_EQ(w->Produto->text(), "000000000000007");
    EXPECT_EQ(w->Tipo->text(), "CO");
}

namespace {
class CenaStock {
public:
    // A new window on new rows for each scene, opened without going through the menu. The purchase
    // is typed here in the constructor, so that faz holds the posting alone.
    CenaStock()
    {
        fixturePro();
        w = janelaSolta(std::make_unique<WMovPro>());
        compra(w.get());
        // compra took the box off; with it on again the posting also stores the sale price, so the
        // run covers that write too.
        w->chkActPrecos->setChecked(true);
    }
    ~CenaStock()
    {
        w.reset();
        Alert::limpaTeste();
    }
    static QStringList dados() { return fotografia({"movpro", "proacu", "produto"}); }
    void faz()
    {
        Alert::respostasDeTeste({1});
        clica(w->Lancar);
        assenta();
    }
    std::unique_ptr<WMovPro> w;
};
}

TEST(WMovProFalha, AFailureAtEachStatementIsReportedOnceAndKeepsTheFields)
{
    // There is no fixture class here, so the clock and the open year are set by hand; the purchase
    // is dated 2026, and another open year would have its date refused.
    Relogio::define(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    sessao().AnoAberto = 2026;
    EmCadaPasso<CenaStock>(
        [] { return std::make_unique<CenaStock>(); }, [](CenaStock& c) { c.faz(); },
        [](CenaStock& c, MsgRecorder& rec) {
            ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            ASSERT_EQ(c.w->Produto->text(), "");
        },
        [](CenaStock& c, const Passo& p) {
            // The lambda is the second attempt: the total must still be on the screen, and faz
            // posts it without typing anything again. What it returns is the state of the tables
            // after that.
            verificaLancamento(p, c.w->Produto, "000000000000007", [&] {
                EXPECT_EQ(c.w->Total->valor(), Currency::fromDouble(50.35));
                c.faz();
                return c.dados();
            });
        },
        20);
    Relogio::define({});
}

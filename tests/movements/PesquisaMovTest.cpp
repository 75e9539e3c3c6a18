// The search tab, the lookups and the deletion of the movement windows, the
// way a clerk uses them from the menu.
#include "ProgramaMovimentos.h"
#include "common/PaginaModel.h"
#include "common/Valor.h"
#include "janelas/WPesqTabelas.h"
#include "movements/WMovConta.h"
#include "movements/WMovPro.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace Escriturario;
using Movimentos::WMovConta;

namespace {

// Acts on the lookup window once it is up, while it lives: `passo` gets it
// and closes it.
class NaPesquisa {
public:
    // Build it before the click that opens the lookup: the wait is registered here, and the tests
    // read `feito()` or the row count straight after that click. The static_cast holds because the
    // predicate has already matched the type. `onde` is a default argument, so it names the test's
    // own line, not this one.
    explicit NaPesquisa(std::function<void(WPesqTabelas*)> passo,
                        std::source_location onde = std::source_location::current())
        : m_espera(Modais::espera(
              "WPesqTabelas", [](QWidget* w) { return qobject_cast<WPesqTabelas*>(w) != nullptr; },
              [passo = std::move(passo)](QWidget* w) { passo(static_cast<WPesqTabelas*>(w)); }, 0, onde))
    {
    }
    // Ends the wait with the block. The steps capture locals by reference, such as `linhas`, which
    // is declared before the object and so outlives it.
    ~NaPesquisa() { Modais::larga(m_espera); }
    bool feito() const { return Modais::feita(m_espera); }

private:
    std::shared_ptr<Modais::Espera> m_espera;
};

class PesquisaMov : public ProgramaMovimentos<WMovConta> {
protected:
    // The rows go in after the base has started the program and before `abre`, because the first
    // test expects them listed without a search.
    void SetUp() override
    {
        ProgramaMovimentos::SetUp();
        // Stored out of date order, with two rows on 2026-02-03 where FT comes before DB. The
        // window is expected to list RB2, DB1, FT5, so insertion order would not pass. Customer
        // 00000044 gets no record in clientes.
        db().exec("insert into movcli (Data, Tipo, Numero, Cliente) values ('2026-02-03', 'FT', '0000000005', "
                  "'00000031'), ('2026-01-20', 'RB', '0000000002', '00000031'), ('2026-02-03', 'DB', '0000000001', "
                  "'00000044')");
        db().exec("insert into clientes (CODIGO, NOME) values ('00000031', 'RUI')");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_for, afecta_stk) values "
                  "('RB', 'RECIBO', 'CL', 'C+', 'NA', 'NA'), ('FF', 'FACT FORN', 'FO', 'NA', 'C+', 'NA'), "
                  "('ND', 'NOTA DEB', 'FO', 'NA', 'D+', 'NA'), ('CO', 'COMPRA', 'ST', 'NA', 'NA', 'E+')");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values "
                  "('V1', 'VENDA', 13, 'V'), ('C1', 'COMPRA', 23, 'C')");
        abre("M01");
    }
    QStringList listados() const
    {
        // Type plus the last digit of the number, so 'RB' and '0000000002' give RB2. Numbers
        // ending alike would look the same.
        QStringList out;
        for (int i = 0; i < w->grelha()->rowCount(); ++i)
            out << w->grelha()->texto(i, 2) + w->grelha()->texto(i, 3).right(1);
        return out;
    }
    // Leaves the focused filter box for the next control.
    static void sai()
    {
        tecla(Qt::Key_Tab);
        assenta();
    }
};

}

TEST_F(PesquisaMov, TheWindowOpensListingEveryRowWithTheFiltersOff)
{
    EXPECT_EQ(listados(), (QStringList{"RB2", "DB1", "FT5"}));
    // The boxes work in opposite senses: ticked TTipo and TParte mean all types and all customers,
    // ticked TNumero means search by number.
    EXPECT_TRUE(w->TTipo->isChecked() && w->TParte->isChecked() && !w->TNumero->isChecked());
    EXPECT_EQ(w->TParte->text(), "Todos os Clientes");
    for (QWidget* c : {static_cast<QWidget*>(w->PTipo), static_cast<QWidget*>(w->PParte),
                       static_cast<QWidget*>(w->PNumero), static_cast<QWidget*>(w->P1), static_cast<QWidget*>(w->P2)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(PesquisaMov, TheSearchAppliesTheFiltersThatAreOn)
{
    // Unticking turns the type filter on and moves the focus to its box, which is why the text can
    // be typed without a click there.
    clica(w->TTipo);
    ASSERT_TRUE(temFoco(w->PTipo));
    escreve("rb");
    sai();
    EXPECT_EQ(w->PTipo->text(), "RB");
    EXPECT_EQ(w->DTipo->text(), "RECIBO");
    clica(w->Pesquisar);
    EXPECT_EQ(listados(), QStringList{"RB2"});

    clica(w->TTipo);
    clica(w->TParte);
    ASSERT_TRUE(temFoco(w->PParte));
    escreve("31");
    sai();
    EXPECT_EQ(w->PParte->text(), "00000031");
    EXPECT_EQ(w->DParte->text(), "RUI");
    clica(w->Pesquisar);
    EXPECT_EQ(listados(), (QStringList{"RB2", "FT5"}));
    // PTipo still holds RB from before, so both filters apply: of customer 31's RB2 and FT5 just
    // RB2 is left.
    clica(w->TTipo);
    clica(w->Pesquisar);
    EXPECT_EQ(listados(), QStringList{"RB2"});

    // "Ver Todos" lists all and keeps the filters; a box turned off is ignored
    clica(w->VerTodos);
    EXPECT_EQ(listados().size(), 3);
    EXPECT_FALSE(w->TTipo->isChecked());
    EXPECT_EQ(w->PTipo->text(), "RB");
    clica(w->TTipo);
    clica(w->TParte);
    EXPECT_EQ(w->PParte->text(), "00000031");
    clica(w->Pesquisar);
    EXPECT_EQ(listados().size(), 3);

    // a number asked with an empty box, a type box left empty, an apostrophe: nothing found, no message
    clica(w->TNumero);
    ASSERT_TRUE(temFoco(w->PNumero));
    sai();
    EXPECT_EQ(w->PNumero->text(), "0000000000");
    clica(w->Pesquisar);
    EXPECT_TRUE(listados().isEmpty());
    clica(w->TNumero);
    clica(w->TTipo);
    w->PTipo->clear();
    clica(w->Pesquisar);
    EXPECT_TRUE(listados().isEmpty());
    clica(w->TTipo);
    clica(w->TParte);
    // A quote put raw into the SQL text would break the statement and add an error notice, so the
    // exact list of notices below also shows that none came.
    w->PParte->setText("3'1");
    clica(w->Pesquisar);
    EXPECT_TRUE(listados().isEmpty());
    // no error: only the notice of a customer that does not exist
    EXPECT_EQ(msgs(), QStringList{"Cliente Inexistente !"});
}

TEST_F(PesquisaMov, TheLookupsFillTheFieldAndItsLabelAndOfferTheWindowsModule)
{
    w->SSTab1->setCurrentIndex(1);
    assenta();
    auto* pi = w->findChild<QPushButton*>("P_I");
    ASSERT_TRUE(pi);
    w->Ivac->setText("V1");
    w->IvaD->setText("VENDA");
    w->Ivat->setValor(Currency::fromInt(13));
    {
        NaPesquisa p([](WPesqTabelas* l) { l->cancela(); });
        clica(pi);
        EXPECT_TRUE(p.feito());
    }
    // cancelled: the field, its label and its rate as they were
    EXPECT_EQ(w->Ivac->text(), "V1");
    EXPECT_EQ(w->IvaD->text(), "VENDA");
    EXPECT_EQ(w->Ivat->valor(), Currency::fromInt(13));
    {
        int linhas = -1;
        NaPesquisa p([&](WPesqTabelas* l) {
            linhas = l->modelo()->rowCount();
            l->ListView1->selectRow(0);
            l->escolhe();
        });
        clica(pi);
        EXPECT_EQ(linhas, 1);  // sale codes only
    }
    EXPECT_EQ(w->Ivac->text(), "V1");
    EXPECT_EQ(w->Ivat->valor(), Currency::fromInt(13));
    // the main window active again, as the window system makes it once the lookup has closed
    QApplication::setActiveWindow(m);
    EXPECT_EVENTUALLY(temFoco(w->Ivac));

    // `abre` overwrites `sub` and `w`, and TearDown closes just the last window, so the customer
    // window has to be closed here.
    EXPECT_TRUE(fechaFilha(sub));
    abre("M02");
    w->SSTab1->setCurrentIndex(1);
    assenta();
    // The order matters: P_T is used on the entry tab, then the loop goes back to the search tab
    // for P1, which is disabled until TTipo is unticked. P_T offers the types of the supplier
    // module, FF and ND; P1 offers all four.
    for (const auto& [botao, total] : {std::pair{"P_T", 2}, std::pair{"P1", 4}}) {
        auto* b = w->findChild<QPushButton*>(botao);
        if (QLatin1String(botao) == "P1") {
            w->SSTab1->setCurrentIndex(0);
            clica(w->TTipo);
        }
        int linhas = -1;
        NaPesquisa p([&](WPesqTabelas* l) {
            linhas = l->modelo()->rowCount();
            l->cancela();
        });
        clica(b);
        EXPECT_EQ(linhas, total) << botao;
    }
}

TEST_F(PesquisaMov, DeletingTakesTheCurrentRowAloneAfterTheQuestion)
{
    // Row 1 is DB1. FT5 has the same date, so its survival shows that the row is not picked by
    // date alone.
    clicaLinha(w->DBGrid1, 1);
    Alert::respostasDeTeste({0});
    clica(w->Command1);
    EXPECT_EQ(listados().size(), 3);
    Alert::respostasDeTeste({1});
    clica(w->Command1);
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos().at(1).Messa, "Confirma a Eliminação do Movimento ?");
    EXPECT_EQ(listados(), (QStringList{"RB2", "FT5"}));
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 0);
    db().exec("delete from movcli");
    // The grid is read again first, so the button finds it empty and gives a notice instead of a
    // question.
    clica(w->VerTodos);
    clica(w->Command1);
    EXPECT_EQ(msgs(), QStringList{"Não Existem Registos Para Eliminar!"});
}

// The card promotions window the way a clerk uses it: the whole program
// started and logged in, the window opened from its menu item "Tabela de
// Promoções" beside the main window, with typed dates, amounts and codes,
// checking what was stored.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "products/Produtos.h"
#include "janelas/WPesqTabelas.h"
#include "products/WPromocoes.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Escriturario;

namespace {

using Estado = WPromocoes::Estado;

// Writes a row straight into the table, past the window's checks. The code must therefore be given
// in full, fifteen digits, and the dates as year-month-day text.
void promocao(const QString& produto, const QString& ini, const QString& fim, double preco, double desconto)
{
    db().exec(QStringLiteral("insert into promocoes (produto, dataini, datafim, preco, desconto) values (?, ?, ?, ?, ?)"),
              {produto, ini, fim, preco, desconto});
}

// Each row becomes one string, in date order. The price has two decimals and the discount only as
// many as it needs: 7.99 and 15 end as "7.99|15". An empty date or code leaves nothing between its
// bars.
QStringList promocoes()
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select dataini, datafim, produto, preco, desconto from promocoes "
                                           "order by dataini, datafim, produto"));
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           QString::number(q.value(3).toDouble(), 'f', 2), QString::number(q.value(4).toDouble())}
                   .join(QLatin1Char('|'));
    return out;
}

class WPromocoesTest : public ComPrograma {
protected:
    // A fatal failure in a helper only returns from that helper, so the start is wrapped to end
    // the set-up too; otherwise the inserts would go on after a program that did not start.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasProdutos));
        Alert::limpaTeste();
        db().exec("insert into produto (Codigo, NOME, Contador) values ('000000000004567', 'ROLO 36', 0), "
                  "('000000000000001', 'ALBUM', 0)");
    }
    // The window goes before the program it works in; w is already null if it deleted itself on
    // closing. The failure hook is cleared for a test that stopped before clearing its own, and
    // only if a database is open, since the start may have failed.
    void TearDown() override
    {
        if (w)
            delete w.data();
        Alert::limpaTeste();
        if (Db::hasMain())
            db().setFailureHook({});
        prog.reset();
    }

    // "Tabela de Promoções" in the main window's menu.
    void abre()
    {
        if (w)
            delete w.data();
        // Cleared before the menu item is used, so a message given while the window opens still
        // counts in the test.
        prog->rec.clear();
        QAction* a = m->item(QStringLiteral("t15"));
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        // The menu item hands back no pointer, so the window is looked for among the visible
        // top-level widgets.
        const auto aberta = [] {
            WPromocoes* v = nullptr;
            for (QWidget* j : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<WPromocoes*>(j); p && p->isVisible())
                    v = p;
            return v;
        };
        ASSERT_EVENTUALLY((w = aberta()));
        ASSERT_TRUE(w->isWindow());
        // active, and its activation done: the grid has the focus
        ASSERT_EVENTUALLY(QApplication::activeWindow() == w && w->DBGrid1->hasFocus());
        Esperas::assenta();  // a second activation, when the window system sends one, is done too
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    // A new promotion typed field by field, Enter passing from one to the
    // next, then accepted with Enter on "Acei&tar".
    void nova(const QString& ini, const QString& fim, const QString& preco, const QString& desconto,
              const QString& produto)
    {
        clica(w->Novo);
        ASSERT_EQ(w->estado(), Estado::Novo);
        // The pairs stand in the order Enter visits the fields. The typing helpers take no field
        // and go to whatever has the focus, so it is checked before each one; a wrong order then
        // fails with the field's name, not with misplaced data.
        for (const auto& [campo, texto] : {std::pair<QWidget*, QString>{w->DataIni, ini}, {w->DataFim, fim},
                                           {w->Preco, preco}, {w->Desconto, desconto}, {w->ProIni, produto}}) {
            ASSERT_TRUE(temFoco(campo)) << campo->objectName().toStdString();
            substitui(texto);
            tecla(Qt::Key_Return);
        }
        ASSERT_TRUE(temFoco(w->Aceitar));
        tecla(Qt::Key_Return);
    }

    QPointer<WPromocoes> w;
};

TEST_F(WPromocoesTest, PriceAndDiscountAreNeverStoredTogether)
{
    abre();
    // A price of 7.99 with a discount of 15 is refused at Aceitar: one message, the focus back on
    // Preco and no row written.
    nova("01-03-2027", "31-03-2027", "7.99", "15", "4567");
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não pode utilizar preço e desconto ao mesmo tempo!"});
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_TRUE(temFoco(w->Preco));
    EXPECT_TRUE(promocoes().isEmpty());
    // Esc walks back
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(temFoco(w->DataFim));
    // Only the discount is corrected. The dates, 7.99 and the code survive from the refused
    // attempt, as the first stored row shows.
    digita(w->Desconto, "0");
    clica(w->Aceitar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    // Both at zero is accepted: the rule bars two amounts together but does not ask for one.
    nova("01-04-2027", "30-04-2027", "0", "0", "1");
    EXPECT_EQ(promocoes(), (QStringList{"2027-03-01|2027-03-31|000000000004567|7.99|0",
                                        "2027-04-01|2027-04-30|000000000000001|0.00|0"}));
    EXPECT_EQ(prog->rec.msgs.size(), 1);
}

TEST_F(WPromocoesTest, ADateIsStoredAsYearMonthDayAndShownBack)
{
    abre();
    // 29 February exists because 2028 is a leap year. The second date catches a swap: 01-03 read
    // month first would be stored as 2028-01-03.
    nova("29-02-2028", "01-03-2028", "0", "10", "4567");
    EXPECT_EQ(promocoes(), QStringList{"2028-02-29|2028-03-01|000000000004567|0.00|10"});
    EXPECT_EQ(w->DataIni->Conteudo(), "29-02-2028");
    EXPECT_EQ(w->DataFim->Conteudo(), "01-03-2028");
    EXPECT_EQ(w->DBGrid1->model()->index(0, 0).data().toString(), "2028-02-29");
}

TEST_F(WPromocoesTest, ATypedCodeIsFilledAndItsNameShownAndAMissingOneRefused)
{
    abre();
    // Typed while browsing, without Novo: leaving the field pads 4567 with zeros to fifteen digits
    // and looks up its name.
    digita(w->ProIni, "4567");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(w->ProIni->text(), "000000000004567");
    EXPECT_EQ(w->DProIni->text(), "ROLO 36");
    // No product has code 999, so leaving the field gives the message, empties it and brings the
    // focus back. The name label is not touched.
    digita(w->ProIni, "999");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->ProIni->text(), "");
    EXPECT_TRUE(temFoco(w->ProIni));
    // a blank code leaves the name shown
    tecla(Qt::Key_Tab);
    EXPECT_EQ(w->DProIni->text(), "ROLO 36");
}

TEST_F(WPromocoesTest, TheLookupFillsTheCodeAndNameAndACancelLeavesThem)
{
    abre();
    clica(w->Novo);
    // sorted by name: ALBUM first
    bool vista = false;
    // The handler is set before the click that opens the lookup, since it has to act while that
    // window is up. Because vista is set inside it, the test also fails if the lookup has another
    // title or does not appear.
    quando<WPesqTabelas>([&vista](WPesqTabelas* p) {
        vista = p->windowTitle() == "Pesquisa de Produtos";
        // Return takes the row the list starts on. ALBUM was inserted second but sorts before ROLO
        // 36, so getting code 1 proves the order by name.
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    clica(w->P1);
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(vista);
    EXPECT_EQ(w->ProIni->text(), "000000000000001");
    EXPECT_EQ(w->DProIni->text(), "ALBUM");

    quando<WPesqTabelas>([](WPesqTabelas* p) {
        p->Cancelar->click();
    });
    clica(w->P1);
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    // cancelled: both as they were
    EXPECT_EQ(w->ProIni->text(), "000000000000001");
    EXPECT_EQ(w->DProIni->text(), "ALBUM");
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}

TEST_F(WPromocoesTest, AfterASaveTheEarliestPromotionIsCurrent)
{
    promocao("000000000000001", "2027-01-01", "2027-01-31", 2, 0);
    abre();
    EXPECT_EQ(w->DataIni->Conteudo(), "01-01-2027");
    // The June row sorts after the January one, so January in the fields proves that the save went
    // back to the first row and did not stay on the one just stored.
    nova("01-06-2027", "30-06-2027", "3", "0", "4567");
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(w->DataIni->Conteudo(), "01-01-2027");
    EXPECT_EQ(w->ProIni->text(), "000000000000001");
    EXPECT_EQ(w->DProIni->text(), "ALBUM");
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(w->DBGrid1->model()->index(1, 3).data().toString(), "3,00");

    // a change of the current one
    clica(w->Alterar);
    digita(w->Preco, "2.5");
    clica(w->Aceitar);
    EXPECT_EQ(promocoes().first(), "2027-01-01|2027-01-31|000000000000001|2.50|0");
}

TEST_F(WPromocoesTest, APromotionOfADeletedProductEmptiesTheFieldAndKeepsTheRow)
{
    promocao("000000000000001", "2027-01-01", "2027-01-31", 2, 0);
    promocao("000000000000555", "2027-02-01", "2027-02-28", 0, 5);
    abre();
    prog->rec.clear();
    // Choosing the row looks up its product, and 555 is not on file. The field is emptied on
    // screen only; the stored row must still hold the code.
    clicaLinha(w->DBGrid1, 1);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->ProIni->text(), "");
    EXPECT_EQ(promocoes().at(1), "2027-02-01|2027-02-28|000000000000555|0.00|5");
}

TEST_F(WPromocoesTest, DeletingTheLastPromotionEmptiesTheFields)
{
    promocao("000000000000001", "2027-01-01", "2027-01-31", 2, 0);
    abre();
    // the menu item again brings the same window forward
    QPointer<WPromocoes> primeira = w;
    m->item(QStringLiteral("t15"))->trigger();
    QCoreApplication::processEvents();
    // Hidden windows are counted as well, so one means that no second window was made; primeira
    // still being set means that the first was not replaced either.
    int abertas = 0;
    for (QWidget* j : QApplication::topLevelWidgets())
        abertas += qobject_cast<WPromocoes*>(j) != nullptr;
    EXPECT_EQ(abertas, 1);
    EXPECT_TRUE(primeira);
    clica(w->Alterar);
    clica(w->Cancelar);
    clica(w->Eliminar);
    EXPECT_TRUE(promocoes().isEmpty());
    EXPECT_EQ(w->DataIni->Conteudo(), "");
    EXPECT_EQ(w->ProIni->text(), "");
    EXPECT_EQ(w->DProIni->text(), "");
    EXPECT_EQ(w->Preco->valor(), Currency());
    // an empty list: Eliminar and Alterar do nothing
    clica(w->Eliminar);
    clica(w->Alterar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    clica(w->Fechar);
    // The window deletes itself on closing, perhaps after the click has returned, so the pointer
    // is polled until it is null.
    EXPECT_EVENTUALLY(!w);
}

TEST_F(WPromocoesTest, ASaveTheDatabaseRefusesIsReportedAndStaysInEdit)
{
    abre();
    clica(w->Novo);
    digita(w->DataIni, "01-03-2027");
    digita(w->Preco, "4");
    // Only statements beginning with lower-case "insert" fail, so the reads around the save still
    // work and the refusal comes from the write alone.
    db().setFailureHook([](const QString& sql) { return sql.startsWith(QLatin1String("insert")); });
    clica(w->Aceitar);
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.textos(), QStringList{textoBloqueado()});
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_TRUE(promocoes().isEmpty());
    // With the hook gone, the same typed values are accepted. No end date or product was given,
    // hence the two empty places in the stored row.
    clica(w->Aceitar);
    EXPECT_EQ(promocoes(), QStringList{"2027-03-01|||4.00|0"});
}

// ---------------------------------------------------------------------------
// The database failing at each statement of "Acei&tar" and "&Eliminar".

enum class AccaoPromocoes { Nova, Altera, Elimina };

// The starting point for a failing run: one product, one promotion and the window made directly,
// without the main window's menu. The rows go in before the window is made, so that it opens on a
// promotion that can be changed or deleted.
class CenaPromocoes {
public:
    CenaPromocoes()
    {
        db().exec("insert into produto (Codigo, NOME, Contador) values ('000000000004567', 'ROLO 36', 0)");
        promocao("000000000004567", "2027-01-01", "2027-01-31", 2, 0);
        w = std::make_unique<WPromocoes>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    static QStringList dados() { return fotografia({QStringLiteral("promocoes")}); }
    void faz(AccaoPromocoes a)
    {
        switch (a) {
        case AccaoPromocoes::Nova:
            clica(w->Novo);
            digita(w->DataIni, QStringLiteral("01-05-2027"));
            digita(w->Desconto, QStringLiteral("5"));
            digita(w->Preco, QStringLiteral("0"));
            clica(w->Aceitar);
            break;
        case AccaoPromocoes::Altera:
            clica(w->Alterar);
            if (w->estado() != Estado::Alterar)
                return;  // the promotion could not be read again: still browsing
            digita(w->Preco, QStringLiteral("3"));
            clica(w->Aceitar);
            break;
        case AccaoPromocoes::Elimina:
            clica(w->Eliminar);
            break;
        }
    }
    std::unique_ptr<WPromocoes> w;
};

TEST(FalhaPassoPromocoes, EachActionFailingAtEachStatementIsReportedAndLeavesAllOrNothing)
{
    for (AccaoPromocoes a : {AccaoPromocoes::Nova, AccaoPromocoes::Altera, AccaoPromocoes::Elimina}) {
        SCOPED_TRACE(QStringLiteral("accao %1").arg(int(a)).toStdString());
        EmCadaPasso<CenaPromocoes>(
            [] { return std::make_unique<CenaPromocoes>(); }, [a](CenaPromocoes& c) { c.faz(a); },
            [](CenaPromocoes& c, MsgRecorder& rec) {
                ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                ASSERT_EQ(c.w->estado(), Estado::Consulta);
            },
            [a](CenaPromocoes& c, const Passo& p) {
                if (p.depois == p.esperado)
                    return;  // stored; a read after it failed
                ASSERT_FALSE(p.rec.msgs.isEmpty());
                EXPECT_EQ(p.rec.textos().at(0), textoBloqueado());
                if (a == AccaoPromocoes::Elimina)
                    return;
                p.rec.clear();
                // Browsing after a failure is expected only for Altera, when the window did not
                // enter its edit state. Then faz returned before typing anything, so it is run
                // whole again.
                if (c.w->estado() == Estado::Consulta) {
                    // Alterar refused: done again, it is stored
                    ASSERT_EQ(a, AccaoPromocoes::Altera);
                    c.faz(a);
                } else {
                    // still editing what was typed: accepted again, it is stored
                    clica(c.w->Aceitar);
                }
                EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
                EXPECT_EQ(c.dados(), p.esperado);
                EXPECT_EQ(c.w->estado(), Estado::Consulta);
            },
            30);
        // An ASSERT inside a lambda only leaves that lambda, so the loop itself has to stop before
        // the next action.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

}


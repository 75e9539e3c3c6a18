// Names in the order a Portuguese reader gives, in the customer and supplier
// search reached from the menu and in the lookup window; a name changed at
// another station takes its place in that order.
#include "janelas/WPesqTabelas.h"
#include "partners/Parceiros.h"
#include "partners/WClientes.h"
#include "partners/WFornecedor.h"
#include "common/PaginaModel.h"
#include "support/Programa.h"

#include <QTabWidget>

namespace {

// Stores one set of names and checks that each list shows it in the same alphabetical order. SetUp
// starts the program and writes the names to both tables under rising codes, so a list left in
// code order would show Nomes and not PorNome. The tests then open a window, read the names from
// its list model and compare the whole sequence.
const QStringList Nomes{"Zulmira", "Álvaro", "alberto", "Óscar", "Olga", "Çara", "Carla", "Ângela"};
// Accents and case give way to the letters: "Álvaro" stands between "alberto" and "Ângela", and
// "Çara" precedes "Carla" because a comes before l. Ordering by character code would put "Zulmira"
// ahead of "alberto" and the accented names last.
const QStringList PorNome{"alberto", "Álvaro", "Ângela", "Çara", "Carla", "Olga", "Óscar", "Zulmira"};

class OrdemNomesUiTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasParceiros));
        for (const char* tabela : {"clientes", "fornecedor"}) {
            // Numbering restarts for each table, so both hold codes 00000001 to 00000008.
            int n = 0;
            for (const QString& nome : Nomes)
                db().exec(QStringLiteral("insert into %1 (CODIGO, NOME) values (?, ?)").arg(tabela),
                          {QString::number(++n).rightJustified(8, '0'), nome});
        }
    }
    void TearDown() override { prog.reset(); }
    // The names the search tab lists after Ver Todos, in their order.
    static QStringList pesquisa(Fichas::JanelaFicha* w)
    {
        // Changing to this tab is the only step taken before the list is read; no button is
        // pressed.
        w->SSTab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QStringList out;
        for (int i = 0; i < w->lista->total(); ++i)
            out << w->lista->texto(i, 1);
        return out;
    }
};

}

TEST_F(OrdemNomesUiTest, TheCustomerAndSupplierSearchesListNamesInPortugueseOrder)
{
    for (const char* item : {"f01", "f02"}) {
        SCOPED_TRACE(item);
        QMdiSubWindow* sub = abreDoMenu(m, item);
        ASSERT_TRUE(sub);
        auto* w = qobject_cast<Fichas::JanelaFicha*>(sub->widget());
        ASSERT_TRUE(w);
        EXPECT_EQ(pesquisa(w), PorNome);
        EXPECT_TRUE(fechaFilha(sub));
    }
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}

TEST_F(OrdemNomesUiTest, ANameChangedAtAnotherStationTakesItsPlace)
{
    QMdiSubWindow* sub = abreDoMenu(m, "f01");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<Fichas::JanelaFicha*>(sub->widget());
    ASSERT_TRUE(w);
    // Checked before the change, so that the second reading proves the names moved.
    ASSERT_EQ(pesquisa(w), PorNome);
    {
        // The block closes the second connection before the list is read again.
        Db outra(db().dir(), "outra_estacao_nomes");
        outra.exec("update clientes set NOME = 'Ábaco' where NOME = 'Zulmira'");
        outra.exec("update clientes set NOME = 'Pedro' where NOME = 'alberto'");
    }
    // Leaving the tab matters: setting the index it already has would signal no change, and the
    // list would not be read again.
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(pesquisa(w), (QStringList{"Ábaco", "Álvaro", "Ângela", "Çara", "Carla", "Olga", "Óscar", "Pedro"}));
    EXPECT_TRUE(fechaFilha(sub));
}

TEST_F(OrdemNomesUiTest, TheLookupWindowListsNamesInPortugueseOrder)
{
    WPesqTabelas w(2, "Clientes", {}, {"CODIGO", "NOME"}, {"Código", "Nome"}, {1200, 3000}, "clientes", m);
    ASSERT_TRUE(w.abre());
    QStringList nomes;
    for (int i = 0; i < w.modelo()->total(); ++i)
        nomes << w.modelo()->texto(i, 1);
    // The names are in column 1 of the model, while ordenaColuna below takes 2 for the same
    // column.
    EXPECT_EQ(nomes, PorNome);
    // a click on the name heading: the same order, and then backwards
    w.ordenaColuna(2);
    QStringList outra;
    for (int i = 0; i < w.modelo()->total(); ++i)
        outra << w.modelo()->texto(i, 1);
    QStringList inversa = PorNome;
    std::reverse(inversa.begin(), inversa.end());
    // Either direction is accepted, but the sequence must be complete: one name out of place fails
    // both comparisons.
    EXPECT_TRUE(outra == PorNome || outra == inversa) << outra.join(' ').toStdString();
}

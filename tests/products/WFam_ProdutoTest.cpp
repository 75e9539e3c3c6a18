// The product families window the way a clerk uses it: offscreen, with the
// buttons, typed codes and values and Enter/Esc, checking what was stored.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "products/Produtos.h"
#include "products/WFam_Produto.h"
#include "support/Fixtures.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace Escriturario;

namespace {

using Estado = WFam_Produto::Estado;

// Drives the families window with clicks and key presses and compares its controls, its messages
// and the rows of fam_produto with what is expected. Rows are stored with insere before abre,
// since the window shows what it reads on opening. Input then goes through the buttons and the
// focused control, and guardadas reads the table directly, independent of what the window shows.
// Numbers stay QVariant there so that NULL can be told from zero. Some tests write through a
// second connection to change rows the window has already read.
struct Familia {
    QString codigo, descricao;
    QVariant perc, metros, encMin, maxStkMin, tipo;
};

class WFam_ProdutoTest : public DbTest {
protected:
    // The prepared Alert answers and the right-click handler are static state and would reach the
    // next test if left. The handler must go in any case, since one test's handler refers to a
    // local variable of that test.
    void TearDown() override
    {
        w.reset();
        Alert::limpaTeste();
        Janelas::setBDireito({});
        db().setFailureHook({});
    }

    // Called again within a test, it replaces the window by a new one that reads the table afresh.
    // Without an active window focusWidget() would give nothing, and the events are processed so
    // that showing and focusing are done before the first check.
    void abre()
    {
        w = std::make_unique<WFam_Produto>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    // The defaults give a family with zero parameters that is controlled by the product ("P"), so
    // tests about codes and order need to name just the code and description.
    void insere(const QString& codigo, const QString& descricao = QStringLiteral("X"), const QVariant& perc = 0,
                const QVariant& metros = 0, const QVariant& encMin = 0, const QVariant& maxStkMin = 0,
                const QVariant& tipo = QStringLiteral("P"))
    {
        db().exec(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, perc, NumMetros, EncMin, MaxStkMin, "
                                 "TipoEncomenda) values (?, ?, ?, ?, ?, ?, ?)"),
                  {codigo, descricao, perc, metros, encMin, maxStkMin, tipo});
    }
    // Sorted by code whatever order the window shows, so index 1 is the second code and not the
    // second row of the grid.
    QList<Familia> guardadas()
    {
        QList<Familia> out;
        QSqlQuery q = db().exec(QStringLiteral("select COD_FAM, DES_FAM, perc, NumMetros, EncMin, MaxStkMin, "
                                               "TipoEncomenda from fam_produto order by COD_FAM"));
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2), q.value(3), q.value(4), q.value(5),
                        q.value(6)});
        return out;
    }
    // The families as "code:description".
    QStringList codigos()
    {
        QStringList out;
        for (const Familia& f : guardadas())
            out << f.codigo + QLatin1Char(':') + f.descricao;
        return out;
    }
    // A click on an option's round button.
    void escolheLinha(int linha)
    {
        // The click goes to the middle of the row's first cell. visualRect counts from the
        // viewport, so the viewport is what must receive it.
        const QRect r = w->DBGrid1->visualRect(w->DBGrid1->model()->index(linha, 0));
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    QWidget* foco() const { return QApplication::focusWidget(); }
    // The focused control, a Valor counting as itself.
    QWidget* focoControlo() const
    {
        // A Valor keeps the focus in a child widget, so the parent is returned for it. With no
        // focus at all the result is null.
        QWidget* f = foco();
        return f && qobject_cast<Valor*>(f->parentWidget()) ? f->parentWidget() : f;
    }
    QString gradeCodigo(int linha) const { return w->DBGrid1->model()->index(linha, 0).data().toString(); }
    // In the order percentage, metres, minimum order, maximum stock. The first two are given with
    // two places, the others as whole numbers, with a point for decimals where the control itself
    // shows a comma.
    QStringList valores() const
    {
        return {w->evalPercCompras->valor().toString(2), w->evalMetros->valor().toString(2),
                w->evalEncMin->valor().toString(0), w->evalMaxStkMin->valor().toString(0)};
    }

    std::unique_ptr<WFam_Produto> w;
};

TEST_F(WFam_ProdutoTest, OpensInBrowseAtTheCornerWithTheFirstFamily)
{
    // Stored in reverse, so that 001 coming first shows the order by code and not the order of
    // insertion.
    insere("002", "SEGUNDA", 5, 1, 2, 3, "F");
    insere("001", "PRIMEIRA", 15.5, 3, 10, 40, "P");
    abre();
    EXPECT_EQ(w->windowTitle(), "TABELA DE FAMILIAS DE PRODUTOS");
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(foco(), w->DBGrid1);
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(w->Descricao->text(), "PRIMEIRA");
    EXPECT_EQ(valores(), (QStringList{"15.50", "3.00", "10", "40"}));
    EXPECT_TRUE(w->optProduto->isChecked());
    for (QWidget* c : std::initializer_list<QWidget*>{w->Codigo, w->Descricao, w->evalPercCompras, w->optFamilia,
                                                      w->Aceitar, w->Cancelar})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w->Novo, w->Alterar, w->Eliminar, w->Fechar, w->Imprimir,
                                                      w->optCodigo, w->optDescricao, w->DBGrid1})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->Fechar->text(), "Cancela&r");
    EXPECT_EQ(w->Aceitar->text(), "Acei&tar");
    escolheLinha(1);
    EXPECT_EQ(w->Codigo->text(), "002");
    EXPECT_EQ(valores(), (QStringList{"5.00", "1.00", "2", "3"}));
    EXPECT_TRUE(w->optFamilia->isChecked());
}

TEST_F(WFam_ProdutoTest, EmptyTableProposesOneFilledWhenTheFieldIsLeft)
{
    abre();
    EXPECT_TRUE(w->optProduto->isChecked());
    clica(w->Novo);
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(foco(), w->Codigo);
    // The proposal appears as a bare number, selected so that typing replaces it. The zeros are
    // added when the field is left, as the Enter below shows.
    EXPECT_EQ(w->Codigo->text(), "1");
    EXPECT_EQ(w->Codigo->selectedText(), "1");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(foco(), w->Descricao);
    // typing stops at the widths of code and description
    escreve(QString(30, QLatin1Char('D')));
    EXPECT_EQ(w->Descricao->text(), QString(25, QLatin1Char('D')));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->Codigo);
    // Coming back with Esc selects the "001" already there, so the digits replace it and stop at
    // three characters.
    escreve("12345");
    EXPECT_EQ(w->Codigo->text(), "123");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WFam_ProdutoTest, ProposalFromTheHighestCodeAndTypedCodesPadded)
{
    // The proposal is the leading number of the highest code in text order, plus one. "AB1" sorts
    // after "003" and has no leading digits, giving 0 + 1 = 1, while "12A" gives 12 + 1 = 13. An
    // emptied code field is not refused: it is padded to "000".
    const struct {
        QStringList existentes;
        const char* proposta;
        const char* typed;  // nullptr: the proposal is kept
        const char* guardado;
    } casos[] = {
        {{"001", "007"}, "8", nullptr, "008"},
        {{"003", "AB1"}, "1", nullptr, "001"},
        {{"003", "12A"}, "13", nullptr, "013"},
        {{}, "1", "7", "007"},
        {{}, "1", "", "000"},
    };
    for (const auto& c : casos) {
        db().exec(QStringLiteral("delete from fam_produto"));
        for (const QString& e : c.existentes)
            insere(e);
        // A new window for each case, because the rows were changed behind the old one.
        abre();
        rec.clear();
        clica(w->Novo);
        EXPECT_EQ(w->Codigo->text(), QLatin1String(c.proposta));
        if (c.typed) {
            w->Codigo->clear();
            escreve(QLatin1String(c.typed));
        }
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->Codigo->text(), QLatin1String(c.guardado));
        escreve("NOVA");
        clica(w->Aceitar);
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        EXPECT_TRUE(codigos().contains(QLatin1String(c.guardado) + QStringLiteral(":NOVA"))) << c.guardado;
        EXPECT_EQ(w->estado(), Estado::Consulta);
        EXPECT_EQ(foco(), w->DBGrid1);
    }
}

TEST_F(WFam_ProdutoTest, AnEmptyDescriptionIsRefusedAndBlanksAreAccepted)
{
    abre();
    clica(w->Novo);
    // The refusal moves the focus to the description and leaves the window in Novo, so the clerk
    // can go on typing at once. The check is for an empty text alone: three blanks pass and are
    // stored untrimmed.
    clica(w->Aceitar);
    EXPECT_EQ(rec.textos(), QStringList{"Falta preencher a Descrição!!!"});
    EXPECT_EQ(rec.msgs[0].titulo, AppTitulo());
    EXPECT_EQ(foco(), w->Descricao);
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_TRUE(guardadas().isEmpty());
    rec.clear();
    escreve("   ");
    clica(w->Aceitar);
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_EQ(codigos(), QStringList{"001:   "});
}

TEST_F(WFam_ProdutoTest, TypedValuesAndTheFamilyOptionAreStored)
{
    abre();
    clica(w->Novo);
    // Each Enter moves one stop on, from code through description and the four numbers to the
    // options and Aceitar. The typing below relies on this order, because it goes to whichever
    // control has the focus.
    tecla(Qt::Key_Return);
    escreve("MOLDURAS");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focoControlo(), w->evalPercCompras);
    escreve("15.5");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focoControlo(), w->evalMetros);
    escreve("3");
    tecla(Qt::Key_Return);
    escreve("10");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focoControlo(), w->evalMaxStkMin);
    escreve("40");
    tecla(Qt::Key_Return);
    // the two options are one stop: the chosen one, a blank family's being the family
    EXPECT_EQ(foco(), w->optFamilia);
    // The arrows move the choice within the pair without leaving it. Ending on Down leaves the
    // family chosen, which is the "F" read back below.
    tecla(Qt::Key_Up);
    EXPECT_TRUE(w->optProduto->isChecked());
    tecla(Qt::Key_Down);
    EXPECT_TRUE(w->optFamilia->isChecked());
    EXPECT_EQ(foco(), w->optFamilia);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Aceitar);
    tecla(Qt::Key_Return);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    const QList<Familia> f = guardadas();
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].codigo, "001");
    EXPECT_EQ(f[0].descricao, "MOLDURAS");
    EXPECT_EQ(f[0].perc.toDouble(), 15.5);
    EXPECT_EQ(f[0].metros.toDouble(), 3.0);
    EXPECT_EQ(f[0].encMin.toDouble(), 10.0);
    EXPECT_EQ(f[0].maxStkMin.toDouble(), 40.0);
    EXPECT_EQ(f[0].tipo.toString(), "F");

    // Esc walks back through the same stops
    clica(w->Alterar);
    EXPECT_EQ(foco(), w->Descricao);
    w->evalMetros->setFocus();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(focoControlo(), w->evalPercCompras);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->Descricao);
}

TEST_F(WFam_ProdutoTest, TheRepositionRuleShowsZeroForMissingValuesAndFamilyUnlessP)
{
    // An exact "P" means controlled by the product; an empty text, NULL and a small "p" all show
    // the family. The first row has values other than zero so that anything left over from it
    // would show when the empty row is selected.
    insere("001", "CHEIA", 12, 2, 5, 50, "P");
    insere("002", "VAZIA", QVariant(), QVariant(), QVariant(), QVariant(), "");
    insere("003", "OUTRA", 1, 1, 1, 1, QVariant());
    insere("004", "MINUSCULA", 1, 1, 1, 1, "p");
    abre();
    EXPECT_TRUE(w->optProduto->isChecked());
    escolheLinha(1);
    // nothing of the previous family stays
    EXPECT_EQ(valores(), (QStringList{"0.00", "0.00", "0", "0"}));
    EXPECT_TRUE(w->optFamilia->isChecked());
    // Going back to the "P" family first makes sure the option is set by the next row and not
    // merely left from the one before.
    escolheLinha(0);
    EXPECT_TRUE(w->optProduto->isChecked());
    escolheLinha(2);
    EXPECT_TRUE(w->optFamilia->isChecked());
    escolheLinha(3);
    EXPECT_TRUE(w->optFamilia->isChecked());

    // saving the family with an empty reorder kind writes "F"
    escolheLinha(1);
    // Saving without typing anything still rewrites the row: the NULL numbers become the zeros
    // shown and the empty kind becomes "F".
    clica(w->Alterar);
    EXPECT_TRUE(w->optFamilia->isChecked());
    clica(w->Aceitar);
    const QList<Familia> f = guardadas();
    EXPECT_EQ(f[1].tipo.toString(), "F");
    EXPECT_EQ(f[1].perc.toDouble(), 0.0);
    EXPECT_FALSE(f[1].perc.isNull());
    // the changed family stays current
    EXPECT_EQ(w->Codigo->text(), "002");
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 1);
}

TEST_F(WFam_ProdutoTest, NovoStartsABlankFamilyControlledByTheFamily)
{
    // The current family has values and the kind "P", so blank fields and the family option cannot
    // be carried over from it.
    insere("001", "CHEIA", 12, 2, 5, 50, "P");
    abre();
    clica(w->Novo);
    EXPECT_EQ(w->Descricao->text(), "");
    EXPECT_EQ(valores(), (QStringList{"0.00", "0.00", "0", "0"}));
    EXPECT_TRUE(w->optFamilia->isChecked());
    EXPECT_TRUE(w->optProduto->isEnabled());
    EXPECT_FALSE(w->DBGrid1->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{w->Novo, w->Alterar, w->Eliminar, w->Fechar, w->Imprimir})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(WFam_ProdutoTest, AfterASaveThePreviouslyCurrentFamilyIsCurrentAgain)
{
    insere("001", "A");
    insere("002", "B");
    insere("003", "C");
    abre();
    // Row 1 is family 002, neither the first nor the last, so finding it current after the save
    // cannot be the effect of a plain jump to either end. The new family 004 is stored but does
    // not become current.
    escolheLinha(1);
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "4");
    tecla(Qt::Key_Return);
    escreve("D");
    clica(w->Aceitar);
    EXPECT_EQ(codigos(), (QStringList{"001:A", "002:B", "003:C", "004:D"}));
    EXPECT_EQ(w->Codigo->text(), "002");
    EXPECT_EQ(w->Descricao->text(), "B");
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 1);

    // Cancelar goes back to it as well
    escolheLinha(2);
    // The typed 9 is dropped with the rest of the entry, and the row count stays at four.
    clica(w->Novo);
    escreve("9");
    clica(w->Cancelar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(w->Codigo->text(), "003");
    EXPECT_EQ(foco(), w->DBGrid1);
    EXPECT_EQ(guardadas().size(), 4);
}

TEST_F(WFam_ProdutoTest, DeletionAsksAndCancelDeletesNothing)
{
    insere("001", "A");
    insere("002", "B");
    abre();
    escolheLinha(1);
    // The answer is prepared before the click because the question is asked while the click is
    // being handled. 0 stands for cancelling and 1 for confirming.
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const Alert::Pedido p = Alert::pedidos().at(0);
    EXPECT_EQ(p.Titulo, "Eliminação");
    EXPECT_EQ(p.Messa, "Confirma a Eliminação do Registo ?");
    EXPECT_EQ(p.Opcao1, "&Confirma");
    EXPECT_EQ(p.Opcao2.trimmed(), "");
    EXPECT_EQ(codigos(), (QStringList{"001:A", "002:B"}));
    EXPECT_EQ(w->Codigo->text(), "002");

    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(codigos(), QStringList{"001:A"});
    // With the last row gone, the family that remains becomes current and its fields are shown.
    EXPECT_EQ(w->Codigo->text(), "001");

    // the last family: the fields are emptied and Novo proposes 1 again
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_TRUE(guardadas().isEmpty());
    EXPECT_EQ(w->Codigo->text(), "");
    EXPECT_EQ(w->Descricao->text(), "");
    EXPECT_TRUE(w->optProduto->isChecked());
    EXPECT_EQ(foco(), w->DBGrid1);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "1");
}

TEST_F(WFam_ProdutoTest, OrderByDescriptionMakesTheFirstRowCurrent)
{
    // The names run against the codes, so each order is the reverse of the other. Family 002 is
    // the middle row in both; the current row being 0 after the change therefore shows that the
    // selection was moved to the top.
    insere("001", "PAPEL");
    insere("002", "MOLDURAS");
    insere("003", "ALBUNS");
    abre();
    escolheLinha(1);
    escolhe(w->optDescricao);
    EXPECT_EQ((QStringList{gradeCodigo(0), gradeCodigo(1), gradeCodigo(2)}), (QStringList{"003", "002", "001"}));
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(w->Codigo->text(), "003");
    EXPECT_EQ(w->Descricao->text(), "ALBUNS");
    escolhe(w->optCodigo);
    EXPECT_EQ((QStringList{gradeCodigo(0), gradeCodigo(1), gradeCodigo(2)}), (QStringList{"001", "002", "003"}));
    EXPECT_EQ(w->Codigo->text(), "001");
}

TEST_F(WFam_ProdutoTest, ReorderingKeepsAPendingChange)
{
    insere("001", "PAPEL");
    insere("002", "MOLDURAS");
    insere("003", "ALBUNS");
    abre();
    escolheLinha(0);
    // A change of order reads the grid again, which in browse would load the first row into the
    // fields. During an edit the typed text and the set value must survive this, and the save must
    // still go to 001 although 003 is now on top.
    clica(w->Alterar);
    w->Descricao->selectAll();
    escreve("PAPEIS");
    w->evalEncMin->setValor(Currency::fromInt(6));
    escolhe(w->optDescricao);
    EXPECT_EQ(gradeCodigo(0), "003");
    EXPECT_EQ(w->estado(), Estado::Alterar);
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(w->Descricao->text(), "PAPEIS");
    EXPECT_EQ(w->evalEncMin->valor(), Currency::fromInt(6));
    clica(w->Aceitar);
    EXPECT_EQ(codigos(), (QStringList{"001:PAPEIS", "002:MOLDURAS", "003:ALBUNS"}));
    EXPECT_EQ(guardadas()[0].encMin.toDouble(), 6.0);
    // the changed family is current again, in the order now shown
    EXPECT_EQ(w->Codigo->text(), "001");
    // By description the order is ALBUNS, MOLDURAS, PAPEIS, so the renamed family is found at row
    // 2.
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 2);

    // a pending new family as well
    clica(w->Novo);
    tecla(Qt::Key_Return);
    escreve("BOLSAS");
    escolhe(w->optCodigo);
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(w->Codigo->text(), "004");
    EXPECT_EQ(w->Descricao->text(), "BOLSAS");
    clica(w->Aceitar);
    EXPECT_EQ(codigos().size(), 4);
    // As after any new family, the one current before Novo comes back, here 001.
    EXPECT_EQ(w->Codigo->text(), "001");
}

TEST_F(WFam_ProdutoTest, ReorderingWhileAlteringStillRefusesAFamilyThatTookTheIdOfTheOneInEdit)
{
    // The database hands the id of a deleted last row to the next row stored:
    // the grid read again for the new order holds that other family under it.
    const QList<QList<QRadioButton* WFam_Produto::*>> ordens = {
        {&WFam_Produto::optDescricao}, {&WFam_Produto::optDescricao, &WFam_Produto::optCodigo}};
    for (const auto& cliques : ordens) {
        db().exec(QStringLiteral("delete from fam_produto"));
        insere("001", "PAPEL");
        insere("002", "MOLDURAS", 5, 1, 2, 3, "P");
        abre();
        rec.clear();
        escolheLinha(1);
        clica(w->Alterar);
        w->Descricao->selectAll();
        escreve("MOLDURAS NOVAS");
        // A second connection replaces 002 while its edit is open in the window, so the save meets
        // a different family in its place.
        auto outra = tmp.outraEstacao();
        outra->exec(QStringLiteral("delete from fam_produto where COD_FAM = '002'"));
        outra->exec(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('003', 'VIDROS', 'F')"));
        for (auto opcao : cliques)
            escolhe(w.get()->*opcao);
        clica(w->Aceitar);
        EXPECT_EQ(rec.textos().size(), 1) << cliques.size();
        EXPECT_EQ(codigos(), (QStringList{"001:PAPEL", "003:VIDROS"})) << cliques.size();
        // The family in edit has the kind "P". Still finding "F" here shows that the save did not
        // write over 003.
        EXPECT_EQ(guardadas().value(1).tipo.toString(), "F") << cliques.size();
        EXPECT_EQ(w->estado(), Estado::Alterar);
        EXPECT_EQ(w->Descricao->text(), "MOLDURAS NOVAS");
        // The refused save must leave no transaction open, or later writes would end up inside it.
        EXPECT_EQ(db().transactionDepth(), 0);
        clica(w->Cancelar);
    }
}

TEST_F(WFam_ProdutoTest, ACodeTooLongIsRefusedAndTheNewFamilyKept)
{
    // The proposal after 999 is 1000, one character too many. It is shown whole and refused by the
    // save, not cut to a code that might belong to another family.
    insere("999", "ULTIMA");
    abre();
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "1000");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "1000");
    escreve("NOVA");
    clica(w->Aceitar);
    EXPECT_EQ(rec.textos(), QStringList{textoErro(ErrNo::CampoPequeno, descricaoErro(ErrNo::CampoPequeno))});
    EXPECT_EQ(codigos(), QStringList{"999:ULTIMA"});
    EXPECT_EQ(w->estado(), Estado::Novo);
    // The focus goes to the code, the field to correct, and the description stays, so a new code
    // is all that has to be typed.
    EXPECT_EQ(foco(), w->Codigo);
    EXPECT_EQ(w->Descricao->text(), "NOVA");
    // corrected and saved
    w->Codigo->selectAll();
    escreve("5");
    clica(w->Aceitar);
    EXPECT_EQ(codigos(), (QStringList{"005:NOVA", "999:ULTIMA"}));
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_F(WFam_ProdutoTest, TheProposalSavedByAnotherStationMeanwhileIsTakenAgainInsideTheSave)
{
    abre();
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "1");
    tecla(Qt::Key_Return);
    escreve("MINHA");
    // another station got the same proposal and saved first
    {
        auto outra = tmp.outraEstacao();
        outra->exec(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('001', 'DELA', 'P')"));
    }
    // The code was the window's own proposal, so the save may replace it: 001 is taken, the next
    // is 002, and the clerk sees no message. A code the clerk typed is treated differently, as the
    // next test shows.
    clica(w->Aceitar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(codigos(), (QStringList{"001:DELA", "002:MINHA"}));
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_F(WFam_ProdutoTest, ATypedCodeFromAnotherStationIsRefusedAndTheNewFamilyKept)
{
    abre();
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "1");
    // Replacing the proposal makes this the clerk's own code. A duplicate is then reported instead
    // of being renumbered, since the family would otherwise be stored under a code nobody chose.
    w->Codigo->selectAll();
    escreve("5");
    tecla(Qt::Key_Return);
    escreve("MINHA");
    // another station stored the code typed here first
    {
        auto outra = tmp.outraEstacao();
        outra->exec(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('005', 'DELA', 'P')"));
    }
    clica(w->Aceitar);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(codigos(), QStringList{"005:DELA"});
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(foco(), w->Codigo);
    // The field keeps the padded form of the refused code, with the focus on it for another try.
    EXPECT_EQ(w->Codigo->text(), "005");
    EXPECT_EQ(w->Descricao->text(), "MINHA");
    rec.clear();
    w->Codigo->selectAll();
    escreve("2");
    clica(w->Aceitar);
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_EQ(codigos(), (QStringList{"002:MINHA", "005:DELA"}));
}

TEST_F(WFam_ProdutoTest, EnteringTheTextFieldsSelectsThemAndAnApostropheIsStoredAsTyped)
{
    insere("001", "PAPEL");
    insere("002", "MOLDURAS");
    abre();
    escolheLinha(1);
    clica(w->Alterar);
    // the description is selected whole: what is typed replaces it
    EXPECT_EQ(w->Descricao->selectedText(), "MOLDURAS");
    // The apostrophe would end a text literal if the description were pasted into the SQL; here it
    // comes back from the table as typed.
    escreve("D'OURO");
    EXPECT_EQ(w->Descricao->text(), "D'OURO");
    // walking back onto it selects it again
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->Descricao);
    EXPECT_EQ(w->Descricao->selectedText(), "D'OURO");
    clica(w->Aceitar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(codigos(), (QStringList{"001:PAPEL", "002:D'OURO"}));

    // the code field of a new family, reached again with Esc
    clica(w->Novo);
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "003");
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->Codigo);
    EXPECT_EQ(w->Codigo->selectedText(), "003");
    // The selected "003" is replaced by the 9, which is padded again on leaving the field. Without
    // the selection the digit would be added to a field already full.
    escreve("9");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "009");
}

TEST_F(WFam_ProdutoTest, AlterarOnAnEmptyTableIsReportedAndSavesNothing)
{
    abre();
    // The missing row is reported once, yet the window still goes into Alterar. Accepting then
    // reports again and stores nothing, and Cancelar is the way back to browse.
    clica(w->Alterar);
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(w->estado(), Estado::Alterar);
    escreve("ALGO");
    rec.clear();
    clica(w->Aceitar);
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(guardadas().isEmpty());
    clica(w->Cancelar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_F(WFam_ProdutoTest, RightClickShowsThePopUpMenuAndCancelarClosesTheWindow)
{
    int mostrado = 0;
    Janelas::setBDireito([&](const QPoint&) { ++mostrado; });
    abre();
    // Makes sure the point lies on the bare window and not on a control, so the press below tests
    // the window's own handling.
    ASSERT_EQ(w->childAt(QPoint(2, 2)), nullptr);
    QTest::mousePress(w.get(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(mostrado, 1);
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(mostrado, 1);
    // Fechar is the button captioned "Cancela&r"; the button named Cancelar ends an edit and does
    // not close the window.
    clica(w->Fechar);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(WFam_ProdutoTest, TheMenuItemsOpenTheWindowAndTheListing)
{
    registaJanelasProdutos();
    const Janelas::Entrada* t08 = Janelas::procura(QStringLiteral("t08"));
    ASSERT_NE(t08, nullptr);
    EXPECT_EQ(t08->modo, Janelas::Modo::NaoModal);
    // cria hands over a new window, which the unique_ptr deletes at the end of the test.
    std::unique_ptr<QWidget> janela(t08->cria());
    EXPECT_NE(qobject_cast<WFam_Produto*>(janela.get()), nullptr);
    const Janelas::Entrada* l05 = Janelas::procura(QStringLiteral("L05"));
    ASSERT_NE(l05, nullptr);
    EXPECT_EQ(l05->modo, Janelas::Modo::Rotina);
    // the listing asks its order first; cancelled there it prints nothing
    Alert::respostasDeTeste({0});
    l05->rotina();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de ordenação pretendida");
}

}

TEST_F(WFam_ProdutoTest, StoredParametersAreTheNumbersShown)
{
    abre();
    clica(w->Novo);
    tecla(Qt::Key_Return);
    escreve("ARRED");
    // Each box rounds what was typed when it is left, and the rounded number is what gets stored:
    // 12.3451 shows as 12,35 and is read back as 12.35, so the table never differs from the screen
    // in these cases.
    const struct {
        Valor* controlo;
        const char* tecleado;
        const char* mostrado;
    } casos[] = {
        // (three places after the point would be a thousand's separator there)
        {w->evalPercCompras, "12.3451", "12,35"},
        {w->evalMetros, "0.1251", "0,13"},
        // boxes of whole numbers: a fraction is refused there, never rounded
        {w->evalEncMin, "3", "3"},
        {w->evalMaxStkMin, "7", "7"},
    };
    for (const auto& c : casos) {
        // The focus is set on each box directly, so the cases do not depend on the order in which
        // Enter visits the boxes.
        c.controlo->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        escreve(c.tecleado);
        tecla(Qt::Key_Return);
        EXPECT_EQ(c.controlo->Texto(), c.mostrado) << c.tecleado;
    }
    clica(w->Aceitar);
    const QList<Familia> f = guardadas();
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].perc.toDouble(), 12.35);
    EXPECT_EQ(f[0].metros.toDouble(), 0.13);
    EXPECT_EQ(f[0].encMin.toDouble(), 3.0);
    EXPECT_EQ(f[0].maxStkMin.toDouble(), 7.0);
}

TEST_F(WFam_ProdutoTest, AFamilyChangedOrDeletedByAnotherStation)
{
    insere("001", "ANTES", 1, 1, 1, 1, "P");
    insere("002", "OUTRA");
    abre();
    auto outra = tmp.outraEstacao();
    // The window has already read this row. Alterar reads it again, so the clerk starts from
    // DEPOIS, 9 and the family option instead of the values shown before.
    outra->exec(QStringLiteral("update fam_produto set DES_FAM = 'DEPOIS', EncMin = 9, TipoEncomenda = 'F' where COD_FAM = '001'"));
    clica(w->Alterar);
    EXPECT_EQ(w->Descricao->text(), "DEPOIS");
    EXPECT_EQ(w->evalEncMin->valor(), Currency::fromInt(9));
    EXPECT_TRUE(w->optFamilia->isChecked());
    clica(w->Cancelar);

    clica(w->Alterar);
    // Deleted while the edit is open: the save finds no row, reports it once and stays in Alterar
    // with the typed text. It does not store the family anew.
    outra->exec(QStringLiteral("delete from fam_produto where COD_FAM = '001'"));
    w->Descricao->selectAll();
    escreve("PERDIDA");
    clica(w->Aceitar);
    EXPECT_EQ(rec.textos().size(), 1);
    EXPECT_EQ(codigos(), QStringList{"002:OUTRA"});
    EXPECT_EQ(w->estado(), Estado::Alterar);
    EXPECT_EQ(db().transactionDepth(), 0);
    clica(w->Cancelar);
    // 001 no longer exists, so after cancelling the remaining family becomes current.
    EXPECT_EQ(w->Codigo->text(), "002");

    // deleted elsewhere while shown here: reported, and the grid read again
    rec.clear();
    outra->exec(QStringLiteral("delete from fam_produto"));
    // The deletion is confirmed although the row is already gone. One message reports it, and the
    // grid is read again so that the vanished family is no longer offered.
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(rec.textos().size(), 1);
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(w->Codigo->text(), "");
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

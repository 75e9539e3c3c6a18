// "Redução de Movimentos" opened from its menu item inside the main window:
// the six type rows, their checks and lookup, the walk, the refusals before
// a run and a run to "Fim".
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "janelas/WPesqTabelas.h"
#include "maintenance/JanelasReducao.h"
#include "maintenance/frmReducaoMov.h"
#include "support/FalhaPasso.h"
#include "platform/Relogio.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "support/TextoInteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace Escriturario;

namespace {
class ReducaoJanelaTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasReducao));
        // One type per row of the window plus ND, whose D- subtracts from the debit; it is there
        // for the refusal test.
        db().exec("insert into tipo_mov (codigo, descricao, afecta_cli, afecta_for, afecta_stk) values "
                  "('DI', 'Débito Inicial', 'D+', 'NA', 'NA'), ('CI', 'Crédito Inicial', 'C+', 'NA', 'NA'), "
                  "('DF', 'Débito Fornecedor', 'NA', 'D+', 'NA'), ('CF', 'Crédito Fornecedor', 'NA', 'C+', 'NA'), "
                  "('R+', 'Reposição Entrada', 'NA', 'NA', 'E+'), ('R-', 'Reposição Saida', 'NA', 'NA', 'S+'), "
                  "('ND', 'Nota de Débito', 'D-', 'NA', 'NA')");
        // The one DI line with number 41 makes 42 the next for that type; the other types have no
        // lines and start at 1.
        db().exec("insert into movcli (Cliente, Tipo, Numero, Afecta, TotalDoc, Data) values "
                  "('00000001', 'DI', '0000000041', 'D+', 10, '2023-06-01')");
        db().exec("insert into clientes (CODIGO) values ('00000001')");
    }
    void TearDown() override
    {
        // The Alert answers are kept outside prog, so they are cleared separately and can't answer
        // the next test's question.
        Alert::limpaTeste();
        prog.reset();
    }
    frmReducaoMov* abre()
    {
        // Null when the menu item opened no window or its widget is of another class, so each
        // caller asserts the result before using it.
        QMdiSubWindow* sub = abreDoMenu(m, "mnuUtilReduz");
        return sub ? qobject_cast<frmReducaoMov*>(sub->widget()) : nullptr;
    }
    QStringList rotulos(const frmReducaoMov* w, int i)
    {
        const auto& l = w->linhas[i];
        return {l.caixa->text(), l.descricao->text(), l.numero->text(), l.afecta->text()};
    }
    int linhasMovcli() { return db().scalar("select count(*) from movcli").toInt(); }
};
}

TEST_F(ReducaoJanelaTest, OpeningFillsTheSixRowsAndTheWalkLeavesThePickersOut)
{
    frmReducaoMov* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Redução de Movimentos");
    EXPECT_TRUE(w->optDebCred->isChecked());
    EXPECT_EQ(w->edatDataFim->data(), Relogio::hoje());
    EXPECT_EQ(w->edatDataLanca->data(), Relogio::hoje());
    EXPECT_EQ(rotulos(w, 0), (QStringList{"DI", "Débito Inicial", "0000000042", "D+"}));
    EXPECT_EQ(rotulos(w, 1), (QStringList{"CI", "Crédito Inicial", "0000000001", "C+"}));
    EXPECT_EQ(rotulos(w, 3), (QStringList{"CF", "Crédito Fornecedor", "0000000001", "C+"}));
    EXPECT_EQ(rotulos(w, 5), (QStringList{"R-", "Reposição Saida", "0000000001", "S+"}));
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    EXPECT_TRUE(textosCortados(w).isEmpty()) << textosCortados(w).join('\n').toStdString();

    // Enter in the last type box goes straight to the button that starts the run, skipping the
    // lookup button beside it; Escape in the first box goes back to the option above.
    w->linhas[5].caixa->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->cmdReduzir);
    w->linhas[0].caixa->setFocus();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->optDebCred);
}

// A shop without the reduction's types is told once which are missing and
// where they are made; the rows of those found are filled as usual.
TEST_F(ReducaoJanelaTest, OpeningWithoutItsTypesNamesTheMissingOnesInOneNotice)
{
    // CI, DF and ND remain. The notice lists the missing codes in the order of the rows, and row 1
    // must be filled though row 0 before it was not.
    db().exec("delete from tipo_mov where codigo in ('DI', 'CF', 'R+', 'R-')");
    frmReducaoMov* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(prog->rec.textos(),
              QStringList{"Tipos de Movimento Inexistentes: DI, CF, R+, R-! Crie-os na Tabela de Tipos  Movimento."});
    EXPECT_EQ(rotulos(w, 0), (QStringList{"", "", "", ""}));
    EXPECT_EQ(rotulos(w, 1), (QStringList{"CI", "Crédito Inicial", "0000000001", "C+"}));
    EXPECT_EQ(rotulos(w, 2), (QStringList{"DF", "Débito Fornecedor", "0000000001", "D+"}));
}

TEST_F(ReducaoJanelaTest, TypedTypesAreCheckedAsTheirBoxIsLeft)
{
    frmReducaoMov* w = abre();
    ASSERT_TRUE(w);
    QLineEdit* deb = w->linhas[0].caixa;
    // lower case accepted
    deb->setFocus();
    substitui(deb, "di");
    tecla(Qt::Key_Return);
    EXPECT_EQ(deb->text(), "DI");
    EXPECT_EQ(foco(), w->linhas[1].caixa);

    // a credit type, or one that subtracts, in the debit box: refused, focus kept, labels kept
    for (const char* t : {"CI", "nd"}) {
        // CI affects C+ and ND affects D-, while the debit row takes D+. The check empties the box
        // but leaves the labels of the last accepted type, hence "" before "Débito Inicial".
        prog->rec.clear();
        deb->setFocus();
        substitui(deb, t);
        tecla(Qt::Key_Return);
        // Lets queued focus changes take place before foco() is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(prog->rec.textos(), QStringList{"Este Tipo de Movimento não afecta o Débito de Clientes"}) << t;
        EXPECT_EQ(foco(), deb) << t;
        EXPECT_EQ(rotulos(w, 0), (QStringList{"", "Débito Inicial", "0000000042", "D+"})) << t;
    }

    // an unknown code: emptied, told, the focus moves on, the labels kept
    prog->rec.clear();
    deb->setFocus();
    substitui(deb, "ZZ");
    tecla(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Tipo de Movimento Inexistente!"});
    // Unlike a refused type, an unknown code doesn't hold the focus: the next box gets it, though
    // both leave this box empty.
    EXPECT_EQ(foco(), w->linhas[1].caixa);
    EXPECT_EQ(rotulos(w, 0), (QStringList{"", "Débito Inicial", "0000000042", "D+"}));

    // a cancelled lookup leaves the box and its description as they were
    const QString tipo = w->linhas[2].caixa->text(), descricao = w->linhas[2].descricao->text();
    // The reaction to the lookup window has to be in place before the click that opens it; here it
    // presses Cancelar.
    quando<WPesqTabelas>([](WPesqTabelas* p) {
        p->Cancelar->click();
    });
    clica(w->linhas[2].escolhe);
    // Keyboard focus belongs to the active window, so the main window is made active again before
    // foco() is checked.
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->linhas[2].caixa->text(), tipo);
    EXPECT_EQ(w->linhas[2].descricao->text(), descricao);
    EXPECT_EQ(foco(), w->linhas[2].caixa);
}

TEST_F(ReducaoJanelaTest, RefusalsBeforeTheRunChangeNothing)
{
    frmReducaoMov* w = abre();
    ASSERT_TRUE(w);
    const QStringList aviso{"Ao Reduzir Movimentos , estes são substituidos por saldos , e não pode voltar atrás!"};
    // declined
    Alert::respostasDeTeste({0});
    // The notice that there is no way back comes before the question, so it is recorded even when
    // the answer is 0.
    clica(w->cmdReduzir);
    EXPECT_EQ(prog->rec.textos(), aviso);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Reduzir");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a Redução de Movimentos ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confi&rma");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "");
    // equal dates, as the window opens
    prog->rec.clear();
    Alert::respostasDeTeste({1});
    // Confirmed this time, yet both dates still hold today and the run is refused: the posting
    // date has to lie after the cut-off date.
    clica(w->cmdReduzir);
    EXPECT_EQ(prog->rec.textos(),
              aviso + QStringList{"A Data de Lançamento nunca pode ser inferior à data limite de redução!"});
    // an emptied box
    w->edatDataFim->setConteudo("30-06-2023");
    // With the cut-off moved to 30-06-2023 the dates pass, so the run reaches the check of the
    // types; the emptied row 3 is reported and gets the focus.
    w->linhas[3].caixa->clear();
    prog->rec.clear();
    Alert::respostasDeTeste({1});
    clica(w->cmdReduzir);
    EXPECT_EQ(prog->rec.textos(), aviso + QStringList{"Tipo de Movimento Inexistente!"});
    EXPECT_EQ(foco(), w->linhas[3].caixa);
    // After the three attempts the fixture's line is still there, and the empty lblInfo shows that
    // no step was announced.
    EXPECT_EQ(linhasMovcli(), 1);
    EXPECT_EQ(w->lblInfo->text(), "");
}

TEST_F(ReducaoJanelaTest, ARunEndsWithFimAndTheNextNumbersShown)
{
    frmReducaoMov* w = abre();
    ASSERT_TRUE(w);
    w->edatDataFim->setConteudo("30-06-2023");
    w->edatDataLanca->setConteudo("01-07-2023");
    Alert::respostasDeTeste({1});
    clica(w->cmdReduzir);
    EXPECT_EQ(w->lblInfo->text(), "Fim");
    QSqlQuery q = db().exec("select Numero, Data, TotalDoc from movcli");
    ASSERT_TRUE(db().next(q));
    // The June line, number 41, gives way to a balance of 10 with the next DI number, 42, dated on
    // the posting day; the row shows 43 afterwards.
    EXPECT_EQ(q.value(0).toString() + ' ' + q.value(1).toString(), "0000000042 2023-07-01");
    EXPECT_EQ(q.value(2).toDouble(), 10.0);
    EXPECT_FALSE(db().next(q));
    EXPECT_EQ(w->linhas[0].numero->text(), "0000000043");
}

namespace {
// Stock lines before and after the cut-off date, an invoiced envelope and the
// cut-off day's history.
void lojaComStock()
{
    db().exec("insert into armazem (codigo) values ('001')");
    db().exec("insert into produto (codigo, nome, prec_medio, ptab) values ('P', 'Papel', 2, 3)");
    // 5 in before the cut-off of 30-06-2023 and 1 out after it: the first is to be carried as a
    // balance, the second to stay as it is.
    db().exec("insert into movpro (produto, armazem, afecta, quant, data, tipo, numero) values "
              "('P', '001', 'E+', 5, '2023-06-10', 'CO', '1'), ('P', '001', 'S+', 1, '2023-07-10', 'VD', '2')");
    db().exec("insert into envelopes (numero, data, produto, quant, origem, facturado, kit, datafact) "
              "values ('E1', '2023-06-01', 'P', 1, 'E', -1, 0, '2023-06-02')");
    db().exec("insert into History (utilizador, datahora) values ('01', '2023-06-30 10:00:00')");
}
}

TEST_F(ReducaoJanelaTest, ARunFromTheMenuCarriesTheStockAndPurgesAndAFailedOneChangesNothing)
{
    lojaComStock();
    frmReducaoMov* w = abre();
    ASSERT_TRUE(w);
    w->edatDataFim->setConteudo("30-06-2023");
    w->edatDataLanca->setConteudo("01-07-2023");
    const QStringList tabelas{"movcli", "movpro", "envelopes", "History"};
    const QStringList antes = fotografia(tabelas);
    {
        // the purge's history delete, the run's last but one statement, fails:
        // one report, nothing changed
        QString falhou;
        // Fails the first delete from History and lets later ones pass; falhou remembers the
        // statement, which also tells whether the hook was reached.
        Db::main().setFailureHook([&](const QString& sql) {
            if (!falhou.isEmpty() || !sql.startsWith(QLatin1String("delete from History")))
                return false;
            falhou = sql;
            return true;
        });
        Alert::respostasDeTeste({1});
        clica(w->cmdReduzir);
        Db::main().setFailureHook({});
        // Without this the equal pictures below could mean that the run never came to the delete.
        ASSERT_FALSE(falhou.isEmpty());
    }
    // The balances and deletes made earlier in the run must have been rolled back with it.
    EXPECT_EQ(fotografia(tabelas), antes);
    EXPECT_NE(w->lblInfo->text(), "Fim");
    EXPECT_EQ(prog->rec.textos().size(), 2);  // the warning and the error
    // again from the keyboard: Enter from the last type box to "&Reduzir", space
    Alert::respostasDeTeste({1});
    // Same window, with its dates and types intact after the failure; just the Alert answer has to
    // be given anew.
    w->linhas[5].caixa->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), w->cmdReduzir);
    tecla(Qt::Key_Space);
    EXPECT_EQ(w->lblInfo->text(), "Fim");
    QStringList stock;
    QSqlQuery q = db().exec("select produto, armazem, tipo, numero, afecta, quant, data from movpro order by data");
    while (q.next())
        stock << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                             q.value(6).toString()}
                     .join(' ');
    // The entry of 5 comes back as type R+ with its first number, dated on the posting day; the
    // July sale keeps its number, quantity and date.
    EXPECT_EQ(stock, (QStringList{"P 001 R+ 0000000001 E+ 5 2023-07-01", "P 001 VD 2 S+ 1 2023-07-10"}));
    EXPECT_EQ(db().scalar("select count(*) from envelopes").toInt(), 0);
    // datahora holds a time as well, so the day is matched by its beginning.
    EXPECT_EQ(db().scalar("select count(*) from History where datahora like '2023-06-30%'").toInt(), 0);
}

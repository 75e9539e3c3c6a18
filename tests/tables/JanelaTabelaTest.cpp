// The reference-table windows the way a clerk uses them: offscreen, with the
// buttons, typed codes and Enter/Esc, checking what was stored.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/loja/Schema.h"
#include "support/Fixtures.h"
#include "tables/MembrosTabelas.h"
#include "tables/Tabelas.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

using namespace Escriturario;

using Tabelas::JanelaTabela;
using Estado = JanelaTabela::Estado;

namespace {

// Works the table windows offscreen through clicks and keys, then checks the stored rows, the
// focus, the state and the messages. A list of member descriptions feeds two parameterised suites,
// one over the whole list and one over the members that propose a code; two fixtures for single
// members and a table known just by its description cover the rest. Inserting and reading back
// take their table and column names from the fixture's current member, so it must be set before
// rows go in, and the window is then built over those rows. Rows are read back by a query of their
// own, not from the grid.
struct Membro {
    const char* nome;
    // Returns a new window that the caller owns; abre puts it into a unique_ptr.
    std::function<JanelaTabela*()> cria;
    // Spliced into the SQL as text, since table and column names cannot be bound as values.
    QString tabela, codigo, descricao;
    bool propoe;            // Novo proposes a code
    bool paraNaFalha;       // a refused save keeps new or alter
    int linhaAposCancelar;  // after Novo then Cancelar on rows 001..003 with 002 current: 0, 1 or 2
    bool testaVazia;        // Eliminar on an empty table: the notice
    // The alert's Titulo, Messa and Opcao1 in that order. The question itself stands in titulo for
    // WArmazem and WFam_Cliente and in messa for the other two.
    QString titulo, messa, opcao1;  // the delete question
    // A right press on the bare window surface calls the handler set with Janelas::setBDireito.
    bool botaoDireito;
    // An empty description is refused at the save, but one made of blanks is accepted.
    bool exigeDescricao;
    bool focoCodigoAposFalha;  // a refused new row gives Codigo the focus
};

// GoogleTest finds this by its name and argument type, and so a failing case is shown by the
// member's name instead of a dump of bytes.
void PrintTo(const Membro& m, std::ostream* os) { *os << m.nome; }

// The entries follow the field order of Membro, so a field added in the middle shifts the values
// after it. WArmazemTest takes entry 0 and WPostaisTest entry 1, so those two must keep their
// places.
const QList<Membro>& membros()
{
    static const QList<Membro> m = {
        {"WArmazem", [] { return new WArmazem; }, "armazem", "CODIGO", "DESCRICAO", true, true, 0, true,
         "Confirma a eliminação de Registo ?", "Eliminação", "Confirma", false, false, false},
        {"WPostais", [] { return new WPostais; }, "postais", "CODIGO", "DESCRICAO", false, true, 1, false,
         "Eliminação", "Confirma a Eliminação do Registo ?", "&Confirma", true, true, true},
        {"WFam_Cliente", [] { return new WFam_Cliente; }, "fam_cliente", "COD_FAM", "DES_FAM", true, false, 0, true,
         "Confirma a eliminação de Registo ?", "Eliminação", "Confirma", false, false, false},
        {"WFam_Fornece", [] { return new WFam_Fornece; }, "fam_fornece", "COD_FAM", "DES_FAM", true, true, 2, false,
         "Eliminação", "Confirma a Eliminação do Registo ?", "&Confirma", true, true, true},
    };
    return m;
}

// Leaves out WPostais, whose codes the clerk types in full, as the tests of this list start from a
// proposed number.
QList<Membro> comProposta()
{
    QList<Membro> out;
    for (const Membro& m : membros())
        if (m.propoe)
            out << m;
    return out;
}

class JanelaTabelaBase : public DbTest {
protected:
    // The alert answers and the right-button handler live outside the fixture and would carry over
    // into the next test. The failure hook is cleared here as well, because a fatal assertion can
    // leave a test before its own clearing line.
    void TearDown() override
    {
        w.reset();
        Alert::limpaTeste();
        Janelas::setBDireito({});
        db().setFailureHook({});
    }

    // Replaces the window in w and makes it active, without which the focus checks would have no
    // focus widget to look at. The new window is built before the old one is deleted, so both
    // exist for a moment when a test calls this in a loop.
    void abre(const Membro& m)
    {
        membro = m;
        w.reset(m.cria());
        w->show();
        QApplication::setActiveWindow(w.get());
        // Showing and activating work through events, so these are delivered before the test looks
        // at the focus.
        QCoreApplication::processEvents();
    }
    // Uses the names in membro, so a test that inserts before abre has to assign membro itself.
    void insere(const QString& codigo, const QString& descricao = QStringLiteral("X"))
    {
        db().exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                      .arg(membro.tabela, membro.codigo, membro.descricao),
                  {codigo, descricao});
    }
    // The table's rows as "code:description", in code order.
    QStringList guardado()
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select %2, %3 from %1 order by %2")
                                    .arg(membro.tabela, membro.codigo, membro.descricao));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return out;
    }
    void escolheLinha(int linha)
    {
        // visualRect answers in the coordinates of the viewport, which is why the click goes to
        // the viewport and not to the grid.
        const QRect r = w->grelha->visualRect(w->grelha->model()->index(linha, 0));
        QTest::mouseClick(w->grelha->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    QWidget* foco() const { return QApplication::focusWidget(); }

    Membro membro;
    std::unique_ptr<JanelaTabela> w;
};

class CadaMembro : public JanelaTabelaBase, public ::testing::WithParamInterface<Membro> {};
class MembroComProposta : public JanelaTabelaBase, public ::testing::WithParamInterface<Membro> {};

}

TEST_P(CadaMembro, OpensInBrowseOnTheFirstRowWithTheGridFocused)
{
    membro = GetParam();
    // 002 goes in first, so finding 001 on the first row shows an order by code and not by
    // insertion.
    insere("002", "SEGUNDO");
    insere("001", "PRIMEIRO");
    abre(GetParam());
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(w->Descricao->text(), "PRIMEIRO");
    EXPECT_EQ(foco(), w->grelha);
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    // The two fields and the save and cancel buttons are closed while browsing; Novo and Alterar
    // open them.
    for (QWidget* c : {static_cast<QWidget*>(w->Codigo), static_cast<QWidget*>(w->Descricao),
                       static_cast<QWidget*>(w->Gravar), static_cast<QWidget*>(w->Cancelar)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    ASSERT_NE(w->Imprimir, nullptr);
    EXPECT_TRUE(w->Imprimir->isEnabled());
    escolheLinha(1);
    EXPECT_EQ(w->Codigo->text(), "002");
    EXPECT_EQ(w->Descricao->text(), "SEGUNDO");
}

TEST_P(MembroComProposta, EmptyTableProposesOneFilledWhenTheFieldIsLeft)
{
    abre(GetParam());
    clica(w->Novo);
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(foco(), w->Codigo);
    // The proposal appears as the bare number and is selected, so typing replaces it. Leaving the
    // field fills it with zeros to the code's width: 1 becomes 001.
    EXPECT_EQ(w->Codigo->text(), "1");
    EXPECT_EQ(w->Codigo->selectedText(), "1");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(foco(), w->Descricao);
    escreve("LOJA");
    // Return walks from the code to the description and on to the save button, where one more
    // Return presses it.
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Gravar);
    tecla(Qt::Key_Return);
    EXPECT_EQ(guardado(), QStringList{"001:LOJA"});
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(foco(), w->grelha);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_P(MembroComProposta, ProposalFollowsTheHighestCodeAndTheFirstRowIsCurrentAfterTheSave)
{
    // The number after the highest code, taken from its leading digits: 041 gives 42, 12A counts
    // as 12 and gives 13, and AB has no digits, counts as 0 and gives 1. The second text is the
    // code once it is filled, as 42 becomes 042.
    const struct {
        QStringList existentes;
        QString proposta, guardado;
    } casos[] = {
        {{"001", "002", "003", "004", "005", "006", "007", "008", "009"}, "10", "010"},
        {{"001", "041"}, "42", "042"},
        {{"001", "12A"}, "13", "013"},
        {{"001", "AB"}, "1", "001"},  // refused: 001 is there
    };
    for (const auto& c : casos) {
        membro = GetParam();
        // The cases share one database, so the rows of the case before have to go first.
        db().exec(QStringLiteral("delete from %1").arg(membro.tabela));
        for (const QString& e : c.existentes)
            insere(e);
        abre(GetParam());
        rec.clear();
        clica(w->Novo);
        EXPECT_EQ(w->Codigo->text(), c.proposta);
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->Codigo->text(), c.guardado);
        escreve("NOVO");
        clica(w->Gravar);
        // True just for the last case, where the filled proposal 001 is already a row. The
        // existing rows have the description X, so the search for NOVO cannot match one of them.
        const bool duplicado = c.existentes.contains(c.guardado);
        EXPECT_EQ(guardado().contains(c.guardado + ":NOVO"), !duplicado) << c.guardado.toStdString();
        if (duplicado) {
            EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
            // Called directly and not by a click: after a refusal some members stay in the new row
            // while WFam_Cliente is already back in browse, where the Cancelar button is disabled.
            w->cancelar();
        } else {
            EXPECT_TRUE(rec.msgs.isEmpty());
            EXPECT_EQ(w->Codigo->text(), "001");
            EXPECT_EQ(w->grelha->currentIndex().row(), 0);
        }
        EXPECT_EQ(w->estado(), Estado::Consulta);
    }
}

TEST_P(MembroComProposta, AProposalWiderThanTheCodeIsWrittenWholeAndRefusedByTheDatabase)
{
    membro = GetParam();
    insere("001");
    insere("999");
    abre(GetParam());
    clica(w->Novo);
    // 999 + 1 has four digits in a code of three. Filling adds nothing and the number is not cut,
    // though typing would stop at three, so the database is what refuses it.
    EXPECT_EQ(w->Codigo->text(), "1000");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "1000");
    escreve("LONGO");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{textoErro(ErrNo::CampoPequeno, descricaoErro(ErrNo::CampoPequeno))});
    EXPECT_EQ(guardado(), (QStringList{"001:X", "999:X"}));
    if (GetParam().paraNaFalha) {
        // kept for a correction
        EXPECT_EQ(w->estado(), Estado::Novo);
        EXPECT_EQ(w->Codigo->text(), "1000");
        EXPECT_EQ(w->Descricao->text(), "LONGO");
        // WFam_Fornece sends the focus to the code, while WArmazem leaves it on the button just
        // clicked. The cast gives both arms of the choice one pointer type.
        EXPECT_EQ(foco(), GetParam().focoCodigoAposFalha ? static_cast<QWidget*>(w->Codigo) : w->Gravar);
        w->Codigo->setFocus();
        w->Codigo->selectAll();
        // Replaces the selected 1000 and is stored as 005, although the clerk goes straight to the
        // save button without Return.
        escreve("5");
        clica(w->Gravar);
        EXPECT_EQ(guardado(), (QStringList{"001:X", "005:LONGO", "999:X"}));
    } else {
        // the customer families drop the refused row and return to browse
        EXPECT_EQ(w->estado(), Estado::Consulta);
        EXPECT_EQ(w->Codigo->text(), "001");
    }
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_P(MembroComProposta, TheProposalShownIsTakenAgainInsideTheSaveSoTwoStationsStoreTwoCodes)
{
    membro = GetParam();
    insere("001");
    abre(GetParam());
    clica(w->Novo);
    ASSERT_EQ(w->Codigo->text(), "2");
    // another station saves the same proposal first
    {
        // A second connection to the same database. It closes at the end of the block, before this
        // window saves.
        std::unique_ptr<Db> outra = tmp.outraEstacao();
        outra->exec(QStringLiteral("insert into %1 (%2, %3) values ('002', 'OUTRA')")
                        .arg(membro.tabela, membro.codigo, membro.descricao));
    }
    tecla(Qt::Key_Return);
    escreve("MINHA");
    clica(w->Gravar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    // The code was on screen as 002, but the clerk had not changed it, so the save works the
    // proposal out again, finds 002 as the highest and stores 003. No message tells of the change.
    EXPECT_EQ(guardado(), (QStringList{"001:X", "002:OUTRA", "003:MINHA"}));
    EXPECT_EQ(w->estado(), Estado::Consulta);

    // a code typed over the proposal is stored as typed, and refused when taken
    clica(w->Novo);
    w->Codigo->selectAll();
    escreve("002");
    tecla(Qt::Key_Return);
    escreve("DUPLA");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(guardado(), (QStringList{"001:X", "002:OUTRA", "003:MINHA"}));
}

TEST_P(CadaMembro, CancelarAfterNovoStoresNothingAndRepositionsAsTheMemberDoes)
{
    membro = GetParam();
    insere("001", "A");
    insere("002", "B");
    insere("003", "C");
    abre(GetParam());
    escolheLinha(1);
    ASSERT_EQ(w->Codigo->text(), "002");
    clica(w->Novo);
    // Typed over the selected proposal, or into the empty field of WPostais. Nothing of it may be
    // left after Cancelar.
    escreve("7");
    clica(w->Cancelar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(guardado(), (QStringList{"001:A", "002:B", "003:C"}));
    // With 002 current before Novo, WPostais returns to 002, WFam_Fornece goes to the last row,
    // and the other two go to the first.
    const QString esperado = QStringList{"001", "002", "003"}.at(GetParam().linhaAposCancelar);
    EXPECT_EQ(w->Codigo->text(), esperado);
    EXPECT_EQ(w->grelha->currentIndex().row(), GetParam().linhaAposCancelar);
    EXPECT_EQ(foco(), w->grelha);
}

TEST_P(CadaMembro, EliminarOnAnEmptyTable)
{
    abre(GetParam());
    // Answer 1 confirms the question and 0 declines it. It is set before the click that asks; the
    // members that test for an empty table leave it unused.
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    if (GetParam().testaVazia) {
        EXPECT_TRUE(Alert::pedidos().isEmpty());
        ASSERT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(rec.msgs[0].texto, "Não foi selecionado o registo a eliminar !");
        EXPECT_EQ(rec.msgs[0].titulo, "Aviso");
        EXPECT_EQ(foco(), w->Eliminar);  // nothing more happens
    } else {
        // asked all the same; the confirmed delete fails and is reported
        ASSERT_EQ(Alert::pedidos().size(), 1);
        ASSERT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(rec.msgs[0].texto, "Não existe registo actual.");
        EXPECT_EQ(w->Codigo->text(), "");
        EXPECT_EQ(w->Descricao->text(), "");
        EXPECT_EQ(foco(), w->grelha);
    }
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_P(CadaMembro, EliminarAsksTheMembersQuestionAndCancelarDeletesNothing)
{
    membro = GetParam();
    insere("001", "A");
    insere("002", "B");
    insere("003", "C");
    abre(GetParam());
    escolheLinha(1);
    // Declined: the question is asked with the member's own words, and the three rows stay.
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const Alert::Pedido p = Alert::pedidos().at(0);
    EXPECT_EQ(p.Titulo, GetParam().titulo);
    EXPECT_EQ(p.Messa, GetParam().messa);
    EXPECT_EQ(p.Opcao1, GetParam().opcao1);
    EXPECT_TRUE(p.Opcao2.trimmed().isEmpty());
    EXPECT_EQ(guardado(), (QStringList{"001:A", "002:B", "003:C"}));
    EXPECT_EQ(foco(), w->grelha);

    Alert::respostasDeTeste({1});
    escolheLinha(1);
    clica(w->Eliminar);
    EXPECT_EQ(guardado(), (QStringList{"001:A", "003:C"}));
    // Once 002 is gone the window shows the first row, not the neighbour of the deleted one.
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(foco(), w->grelha);

    // One answer for each of the two deletes, 001 and then 003. With the last row gone the fields
    // are emptied instead of keeping the deleted text.
    Alert::respostasDeTeste({1, 1});
    clica(w->Eliminar);
    clica(w->Eliminar);
    EXPECT_TRUE(guardado().isEmpty());
    EXPECT_EQ(w->Codigo->text(), "");
    EXPECT_EQ(w->Descricao->text(), "");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_P(CadaMembro, AFailedDeleteIsReportedAndTheWindowGoesOn)
{
    membro = GetParam();
    insere("001", "A");
    insere("002", "B");
    abre(GetParam());
    escolheLinha(1);
    // The hook gets the text of a statement and makes it fail by returning true. Only deletes are
    // matched, so the window can still read its rows after the failure.
    db().setFailureHook([](const QString& sql) { return sql.startsWith(QLatin1String("delete")); });
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    db().setFailureHook({});
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    EXPECT_EQ(guardado(), (QStringList{"001:A", "002:B"}));
    // 002 was the row chosen, so even a failed delete puts the window back on the first row.
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_P(CadaMembro, AlterarChangesTheDescriptionOnlyAndEscWalksBack)
{
    membro = GetParam();
    insere("001", "A");
    insere("002", "B");
    abre(GetParam());
    escolheLinha(1);
    clica(w->Alterar);
    EXPECT_EQ(w->estado(), Estado::Alterar);
    EXPECT_FALSE(w->Codigo->isEnabled());
    EXPECT_EQ(foco(), w->Descricao);
    // The old text is selected on entry, so the typing below replaces it instead of adding to it.
    EXPECT_EQ(w->Descricao->selectedText(), "B");
    escreve("ARMAZEM DOIS");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Gravar);
    // Esc takes the focus one step back and changes nothing typed; the first Return below goes
    // forward again and the second presses the button.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->Descricao);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(guardado(), (QStringList{"001:A", "002:ARMAZEM DOIS"}));
    // The first row is current after the save, not the row that was changed.
    EXPECT_EQ(w->Codigo->text(), "001");
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_P(CadaMembro, AnAccessKeyOfAButtonDisabledWhileChangingTypesNothingIntoTheDescription)
{
    membro = GetParam();
    insere("001", "ARMAZEM");
    abre(GetParam());
    QTest::keyClick(foco(), Qt::Key_A, Qt::AltModifier);
    // An access key presses its button through an animated click that ends a little later, so the
    // state is waited for instead of read at once.
    EXPECT_EVENTUALLY(w->estado() == Estado::Alterar);
    ASSERT_EQ(foco(), w->Descricao);
    // the text is selected once the focus change has settled
    EXPECT_EVENTUALLY(w->Descricao->selectedText() == "ARMAZEM");
    // Novo and Eliminar wait for the change to end
    QTest::keyClick(foco(), Qt::Key_N, Qt::AltModifier);
    // Both buttons are disabled now. Their keys must neither start an action nor arrive in the
    // focused description as a letter, which would replace the selected text.
    QTest::keyClick(foco(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(w->Descricao->text(), "ARMAZEM");
    EXPECT_EQ(w->estado(), Estado::Alterar);
    // the save button's own access key stores the description as it was
    const QKeySequence gravar = QKeySequence::mnemonic(w->Gravar->text());
    // The key is taken from the caption because it differs by member: Z in Actuali&zar, T in
    // Acei&tar.
    QTest::keySequence(foco(), gravar);
    EXPECT_EVENTUALLY(w->estado() == Estado::Consulta);
    EXPECT_EQ(guardado(), QStringList{"001:ARMAZEM"});
    EXPECT_EQ(foco(), w->grelha);
}

TEST_P(CadaMembro, DescriptionCheckAndEmptyDescription)
{
    membro = GetParam();
    abre(GetParam());
    clica(w->Novo);
    // Set without typing, and the description is left empty for the save that follows.
    w->Codigo->setText("5");
    clica(w->Gravar);
    if (GetParam().exigeDescricao) {
        ASSERT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(rec.msgs[0].texto, "Falta preencher a Descrição!!!");
        EXPECT_EQ(rec.msgs[0].titulo, AppTitulo());
        EXPECT_EQ(foco(), w->Descricao);
        EXPECT_EQ(w->estado(), Estado::Novo);
        EXPECT_TRUE(guardado().isEmpty());
        // blanks are a description
        escreve("   ");
        clica(w->Gravar);
    }
    // The members that propose a code also fill it, so 5 is stored as 005; WPostais stores it as
    // it stands.
    const QString codigo = GetParam().propoe ? QStringLiteral("005") : QStringLiteral("5");
    // Where a description is required the three blanks typed above are stored; elsewhere the empty
    // one went through at the first save.
    EXPECT_EQ(guardado(), QStringList{codigo + (GetParam().exigeDescricao ? ":   " : ":")});
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_P(CadaMembro, APastedLineFeedOrTabIsStoredAsTheBlankTheBoxShows)
{
    // Each control character turns into one blank, so a carriage return with a line feed gives
    // two. The last text has quotes, a percent sign, a backslash and characters beyond Latin-1,
    // and must come through unchanged.
    const struct {
        QString colado, mostrado;
    } casos[] = {
        {"LOJA\nNORTE", "LOJA NORTE"},
        {"LOJA\r\nSUL", "LOJA  SUL"},
        {"A\tB", "A B"},
        {"X\u2028Y", "X Y"},
        {"O'Neil \"50%_\" c:\\ €ł😀", "O'Neil \"50%_\" c:\\ €ł😀"},
    };
    membro = GetParam();
    abre(GetParam());
    int n = 0;
    for (const auto& c : casos) {
        rec.clear();
        clica(w->Novo);
        w->Codigo->setFocus();
        w->Codigo->selectAll();
        // A code of its own for each case, 1 to 5, typed because WPostais proposes none.
        escreve(QString::number(++n));
        tecla(Qt::Key_Return);
        // Read after the field has been left, when it holds the code as it will be stored: 001 in
        // the members that fill it, 1 in WPostais.
        const QString codigo = w->Codigo->text();
        w->Descricao->setFocus();
        QGuiApplication::clipboard()->setText(c.colado);
        w->Descricao->paste();
        EXPECT_EQ(w->Descricao->text(), c.mostrado);
        EXPECT_EQ(w->Descricao->displayText(), c.mostrado);
        clica(w->Gravar);
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        EXPECT_TRUE(guardado().contains(codigo + QLatin1Char(':') + c.mostrado)) << guardado().join('|').toStdString();
    }
}

TEST_P(CadaMembro, RightClickOnTheWindowShowsThePopUpMenuOnlyInMarkedMembers)
{
    int mostrado = 0;
    Janelas::setBDireito([&](const QPoint&) { ++mostrado; });
    abre(GetParam());
    // The point has to be bare window. A child widget lying there would be the one to get a real
    // click, and the check would say nothing about the clerk's case.
    ASSERT_EQ(w->childAt(QPoint(2, 2)), nullptr);
    QTest::mousePress(w.get(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(mostrado, GetParam().botaoDireito ? 1 : 0);
    // Neither a right press on the grid nor a left press on the window may raise the count.
    QTest::mousePress(w->grelha->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(mostrado, GetParam().botaoDireito ? 1 : 0);
}

TEST_P(CadaMembro, TheGridHoldsNoStatementOpenWhileTheClerkWorks)
{
    membro = GetParam();
    insere("001", "A");
    abre(GetParam());
    escolheLinha(0);
    // another station writes while the window is open on its rows
    auto outra = tmp.outraEstacao();
    // The write comes from a second connection. A query still open behind the grid could hold a
    // lock and make this commit throw.
    Transaction tx(*outra);
    outra->exec(QStringLiteral("insert into %1 (%2, %3) values ('002', 'B')")
                    .arg(membro.tabela, membro.codigo, membro.descricao));
    EXPECT_NO_THROW(tx.commit());
    EXPECT_EQ(guardado(), (QStringList{"001:A", "002:B"}));
}

TEST_P(CadaMembro, MakeUpAsTheMemberHasIt)
{
    // caption, grid and its headings, the save button, the close button, the
    // first row of buttons left to right and the widths the clerk can type
    const struct {
        const char* nome;
        const char* titulo;
        const char* grelha;
        const char* gravar;
        const char* textoGravar;
        const char* textoFechar;
        QStringList linha;
        int larguraCodigo;
    } casos[] = {
        {"WArmazem", "TABELA DE ARMAZENS", "GridArmazem", "Actualizar", "Actuali&zar", "&Cancelar",
         {"Novo", "Alterar", "Actualizar", "Cancelar", "Eliminar"}, 3},
        {"WPostais", "TABELA DE CÓDIGOS POSTAIS", "DBGrid1", "Aceitar", "Acei&tar", "&Fechar",
         {"Novo", "Alterar", "Aceitar", "Eliminar", "Cancelar"}, 7},
        {"WFam_Cliente", "TABELA DE FAMILIAS DE CLIENTES", "GridFam_Cli", "Actualizar", "Actuali&zar", "Cancela&r",
         {"Novo", "Alterar", "Actualizar", "Cancelar", "Eliminar"}, 3},
        {"WFam_Fornece", "TABELA DE FAMILIAS DE FORNECEDORES", "DBGrid1", "Actualizar", "Acei&tar", "Cancela&r",
         {"Novo", "Alterar", "Actualizar", "Cancelar", "Eliminar"}, 3},
    };
    abre(GetParam());
    // Looked up by name, so this table does not depend on the order of membros; a member with no
    // entry stops at the assertion below.
    const auto* c = std::find_if(std::begin(casos), std::end(casos),
                                 [](const auto& x) { return QLatin1String(x.nome) == GetParam().nome; });
    ASSERT_NE(c, std::end(casos));
    EXPECT_EQ(w->objectName(), c->nome);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c->titulo));
    EXPECT_EQ(w->grelha->objectName(), c->grelha);
    QStringList cabecalhos;
    for (int i = 0; i < w->grelha->model()->columnCount(); ++i)
        cabecalhos << w->grelha->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(cabecalhos, (QStringList{"Código", "Descrição"}));
    EXPECT_EQ(w->Gravar->objectName(), c->gravar);
    EXPECT_EQ(w->Gravar->text(), c->textoGravar);
    EXPECT_EQ(w->Fechar->text(), c->textoFechar);
    EXPECT_TRUE(w->Fechar->font().bold());
    ASSERT_NE(w->Imprimir, nullptr);
    EXPECT_EQ(w->Imprimir->text(), "&Imprimir");
    for (QPushButton* b : {w->Novo, w->Alterar, w->Cancelar, w->Eliminar})
        EXPECT_EQ(b->text(), QLatin1Char('&') + b->objectName());

    QList<QPushButton*> botoes{w->Novo, w->Alterar, w->Gravar, w->Cancelar, w->Eliminar};
    // Sorted by position on screen, so the names come out as the clerk sees them from left to
    // right. The equal heights checked below prove that the five share one row.
    std::sort(botoes.begin(), botoes.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList linha;
    for (QPushButton* b : botoes) {
        linha << b->objectName();
        EXPECT_EQ(b->y(), w->Novo->y());
    }
    EXPECT_EQ(linha, c->linha);
    // The print and close buttons share a second row below the first.
    EXPECT_GT(w->Imprimir->y(), w->Novo->y());
    EXPECT_EQ(w->Fechar->y(), w->Imprimir->y());

    clica(w->Novo);
    w->Codigo->selectAll();
    escreve("123456789");
    // Nine characters are typed: WPostais keeps seven of them and the others three.
    EXPECT_EQ(w->Codigo->text().size(), c->larguraCodigo);
    tecla(Qt::Key_Return);
    escreve(QString(30, QLatin1Char('d')));
    // Thirty characters are typed and the field stops at 25.
    EXPECT_EQ(w->Descricao->text().size(), 25);
    clica(w->Cancelar);
}

// The member's name becomes part of the test name. GoogleTest requires these to be unique and to
// have just letters, digits and underscores, so the names in membros must keep to that.
INSTANTIATE_TEST_SUITE_P(Membros, CadaMembro, ::testing::ValuesIn(membros()),
                         [](const auto& i) { return std::string(i.param.nome); });
INSTANTIATE_TEST_SUITE_P(Membros, MembroComProposta, ::testing::ValuesIn(comProposta()),
                         [](const auto& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------

class WArmazemTest : public JanelaTabelaBase {
protected:
    // Set before the test body, as some tests insert rows before they open the window.
    void SetUp() override { membro = membros().at(0); }
};

TEST_F(WArmazemTest, TypedCodesAreFilledToThreeCharacters)
{
    abre(membro);
    clica(w->Novo);
    w->Codigo->selectAll();
    escreve("7");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "007");
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->Codigo);
    w->Codigo->clear();
    tecla(Qt::Key_Return);
    // An emptied code is filled like a short one and becomes three zeros; it is not left empty.
    EXPECT_EQ(w->Codigo->text(), "000");
    // typing stops at the code's width
    w->Codigo->setFocus();
    w->Codigo->selectAll();
    escreve("12345");
    EXPECT_EQ(w->Codigo->text(), "123");
    EXPECT_EQ(w->Fechar->text(), "&Cancelar");
    EXPECT_EQ(w->Gravar->objectName(), "Actualizar");
    EXPECT_EQ(w->grelha->objectName(), "GridArmazem");
    EXPECT_EQ(w->windowTitle(), "TABELA DE ARMAZENS");
}

TEST_F(WArmazemTest, AlterarThatCannotReadTheRowStaysInBrowse)
{
    insere("001", "LOJA");
    abre(membro);
    // Fails the statement that reads the current row for editing. This member then refuses to
    // enter the change, whereas WPostais enters it all the same.
    db().setFailureHook([](const QString& sql) { return sql.contains(QLatin1String("where rowid")); });
    clica(w->Alterar);
    db().setFailureHook({});
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_F(WArmazemTest, ASaveRefusedByAnotherStationsLockKeepsTheEntry)
{
    insere("001", "LOJA");
    abre(membro);
    clica(w->Alterar);
    // Moves the cursor to the end and drops the selection, so the text typed next is added: LOJA
    // becomes LOJA NOVA.
    w->Descricao->end(false);
    escreve(" NOVA");
    db().setFailureHook([](const QString& sql) { return sql.startsWith(QLatin1String("update")); });
    clica(w->Gravar);
    db().setFailureHook({});
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    EXPECT_EQ(w->estado(), Estado::Alterar);
    EXPECT_EQ(w->Descricao->text(), "LOJA NOVA");
    EXPECT_EQ(guardado(), QStringList{"001:LOJA"});
    // The hook is off and the change is still pending, so a second click stores it with nothing
    // typed again.
    clica(w->Gravar);
    EXPECT_EQ(guardado(), QStringList{"001:LOJA NOVA"});
}

TEST_F(WArmazemTest, ActivationFocusesTheGridOnlyInBrowse)
{
    insere("001", "LOJA");
    abre(membro);
    QWidget outra;
    outra.show();
    // Activation arrives through events, so the helper waits until the window is active and the
    // events have settled; looking at the focus earlier would give the old widget.
    auto activa = [](QWidget* x) {
        x->activateWindow();
        QApplication::setActiveWindow(x);
        EXPECT_EVENTUALLY(x->isActiveWindow());
        Esperas::assenta();
    };
    activa(&outra);
    // Puts the focus away from the grid, so that finding it there afterwards is the work of the
    // activation.
    w->Novo->setFocus();
    activa(w.get());
    EXPECT_EQ(foco(), w->grelha);
    clica(w->Alterar);
    ASSERT_EQ(foco(), w->Descricao);
    activa(&outra);
    activa(w.get());
    // While a row is being changed, coming back to the window must not take the clerk out of the
    // field.
    EXPECT_EQ(foco(), w->Descricao);
}

TEST_F(WArmazemTest, InTheMainWindowsWorkAreaItSitsInTheCornerWithoutBoxesAndClosesThroughFechar)
{
    insere("001", "LOJA");
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    QApplication::setActiveWindow(&area);
    auto* janela = new WArmazem;
    // The work area owns the sub-window. The QPointer becomes null when that is deleted, which the
    // last check relies on.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(janela);
    auto* outra = area.addSubWindow(new QWidget);
    outra->move(300, 300);
    outra->show();
    sub->show();
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(sub->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    // Equal limits mean the clerk cannot resize it.
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
    QApplication::setActiveWindow(&area);
    // Another sub-window is made active and then this one again, the same round as between two
    // top-level windows, but inside the work area.
    area.setActiveSubWindow(outra);
    QCoreApplication::processEvents();
    janela->Novo->setFocus();
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    EXPECT_EQ(foco(), janela->grelha);
    QTest::mouseClick(janela->Fechar, Qt::LeftButton);
    // Closing leaves the deletion as a posted event, which processEvents called outside a running
    // event loop does not carry out. It is sent by hand so that the sub-window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
}

TEST_F(WArmazemTest, ClosesThroughFechar)
{
    abre(membro);
    clica(w->Fechar);
    // Standing alone, the window is just hidden by closing. It still belongs to w, so it can be
    // asked here.
    EXPECT_FALSE(w->isVisible());
}

class WPostaisTest : public JanelaTabelaBase {
protected:
    void SetUp() override { membro = membros().at(1); }
};

TEST_F(WPostaisTest, CodesAreStoredExactlyAsTyped)
{
    abre(membro);
    // A code with and without its leading zero and one with letters: none is filled, cut or put in
    // capitals, and 9500 and 09500 are two different rows.
    for (const char* c : {"9500", "09500", "ab-12"}) {
        clica(w->Novo);
        EXPECT_EQ(w->Codigo->text(), "");
        escreve(QString::fromLatin1(c));
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->Codigo->text(), c);
        escreve("PONTA DELGADA");
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->estado(), Estado::Consulta);
    }
    // The order is that of text and not of numbers, so 09500 comes before 9500.
    EXPECT_EQ(guardado(), (QStringList{"09500:PONTA DELGADA", "9500:PONTA DELGADA", "ab-12:PONTA DELGADA"}));
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_EQ(w->Gravar->objectName(), "Aceitar");
    EXPECT_EQ(w->Gravar->text(), "Acei&tar");
    EXPECT_EQ(w->Fechar->text(), "&Fechar");
}

TEST_F(WPostaisTest, ARefusedNewCodeReturnsTheFocusToTheCode)
{
    insere("ab-12", "A");
    abre(membro);
    clica(w->Novo);
    // Differs from the stored code in case alone and is still refused as a duplicate: the key
    // ignores case even though the code is stored as typed.
    escreve("AB-12");
    tecla(Qt::Key_Return);
    escreve("B");
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(foco(), w->Codigo);
    EXPECT_EQ(w->Codigo->text(), "AB-12");
    EXPECT_EQ(w->Descricao->text(), "B");
}

TEST_F(WPostaisTest, AlterarThatCannotReadTheRowStillEditsAndTheSaveIsRefused)
{
    insere("9500", "A");
    abre(membro);
    db().setFailureHook([](const QString& sql) { return sql.contains(QLatin1String("where rowid")); });
    clica(w->Alterar);
    // Cleared before the save, so the refusal that follows comes from the row never having been
    // put into edit and not from another failed statement.
    db().setFailureHook({});
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    EXPECT_EQ(w->estado(), Estado::Alterar);
    rec.clear();
    escreve("B");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(w->estado(), Estado::Alterar);
    EXPECT_EQ(foco(), w->Gravar);  // in alter the focus stays where it was
    // The window stays in the change after the refused save; cancelling leads back to browse with
    // the row unchanged.
    clica(w->Cancelar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(guardado(), QStringList{"9500:A"});
}

TEST(RegistoDeJanelas, MenuItemsOpenTheWindows)
{
    TempDb tmp;
    MsgRecorder rec;
    // Enters the windows and routines under their menu codes; the lookups below depend on it
    // having run.
    registaJanelasTabelas();
    for (const char* c : {"t02", "t03", "t06", "t07", "t11", "t13"}) {
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(c));
        ASSERT_NE(e, nullptr) << c;
        EXPECT_EQ(e->modo, Janelas::Modo::NaoModal);
        // The window is really built, here over tables that no row was added to, and deleted at
        // the end of the turn.
        std::unique_ptr<QWidget> janela(e->cria());
        EXPECT_NE(janela, nullptr);
    }
    for (const char* c : {"L01", "L02", "L03", "L04"}) {
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(c));
        ASSERT_NE(e, nullptr) << c;
        // A routine opens no window of its own from the menu entry, so it is looked up here but
        // not run.
        EXPECT_EQ(e->modo, Janelas::Modo::Rotina);
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// ---------------------------------------------------------------------------
// A later member with further inputs, audit rows and refusals of its own is
// written as a description only.

namespace {
// Describes a window over a table that no member uses, with settings chosen so that the test below
// can see each effect. The window takes its whole behaviour from this value, without a class of
// its own.
Tabelas::DescricaoTabela descricaoDeEnsaio()
{
    using namespace Tabelas;
    DescricaoTabela d;
    d.janela = QStringLiteral("WEnsaio");
    d.titulo = QStringLiteral("TABELA DE ENSAIO");
    d.grelha = QStringLiteral("GridEnsaio");
    d.colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO")}, {QStringLiteral("Taxa"), QStringLiteral("TAXA")}};
    d.tabela = QStringLiteral("ensaio");
    d.ordem = QStringLiteral("codigo");
    // Rows appear as they are stored until the first save, and by the field in ordem from then on.
    d.semOrdemAteGravar = true;
    d.campoCodigo = QStringLiteral("CODIGO");
    d.campoDescricao = QStringLiteral("DESCRICAO");
    d.larguraCodigo = 1;
    d.larguraDescricao = 20;
    // With these settings a typed a becomes A when the field is left.
    d.normaliza = {0, true};
    d.propoeCodigo = true;
    d.exigeCodigo = true;
    d.falhaGravacao = FalhaGravacao::Continua;
    d.testaTabelaVazia = true;
    d.avisoAlterarSemLinhas = QStringLiteral("Não existem movimentos para alterar!");
    // The texts of the history records for a new row, a change and a delete, in that order.
    d.historico = {QStringLiteral("Cri.Ensaio"), QStringLiteral("Alt.Ensaio"), QStringLiteral("Eli.Ensaio")};
    // Return moves the focus on, but Esc does not take it back.
    d.teclas = Teclas::SoEnter;
    d.confirmacao = {QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("O")};
    EntradaExtra taxa = caixaTexto(QStringLiteral("Taxa"), QStringLiteral("TAXA"), 6, QStringLiteral("Taxa %"));
    taxa.aoNovo = QVariant();  // keeps what the last row showed
    // What the field shows when the table has no rows.
    taxa.semLinhas = QStringLiteral("0");
    d.extras = {taxa, caixaVerificacao(QStringLiteral("Bloq"), QStringLiteral("BLOQ"), QStringLiteral("Bloqueia"))};
    // Takes the box out of the way between the fields and the save button: Return on Taxa goes
    // straight to Gravar.
    d.extras[1].depoisDoGravar = true;
    // Asked before the delete question; returning false ends the action, so the message has to be
    // shown here. The row can be null, which is let through.
    d.podeEliminar = [](const Linha* l) {
        if (l && l->valor(QStringLiteral("codigo")).toString() == QLatin1String("Z")) {
            MsgBox(QStringLiteral("Reservado"));
            return false;
        }
        return true;
    };
    return d;
}

QStringList historico() { return historicoEscrito(); }
}

TEST_F(JanelaTabelaBase, ALaterMemberNeedsOnlyItsDescription)
{
    // a table made as the program makes its own, with the row id every table has
    Schema::Tabela ensaio;
    ensaio.nome = "ensaio";
    ensaio.campos = {Schema::texto("CODIGO", 1, true), Schema::texto("DESCRICAO"), Schema::texto("TAXA"),
                     Schema::inteiro("BLOQ")};
    db().exec(Schema::createSql(db().motor(), ensaio, "main"));
    db().exec("create unique index ensaio_c on ensaio (CODIGO)");
    // Z goes in before 1, so that stored order and code order put different rows first. The -1 is
    // the stored form of a ticked box.
    db().exec("insert into ensaio values ('Z', 'ULTIMO', '23', -1)");
    db().exec("insert into ensaio values ('1', 'PRIMEIRO', '6', 0)");
    Alert::respostasDeTeste({1});
    w = std::make_unique<JanelaTabela>(descricaoDeEnsaio());
    w->show();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    // The further inputs are found by their name and come back as plain widgets, hence the casts
    // and the check that both succeeded.
    auto* taxa = qobject_cast<QLineEdit*>(w->extra("Taxa"));
    auto* bloq = qobject_cast<QAbstractButton*>(w->extra("Bloq"));
    ASSERT_TRUE(taxa && bloq);

    // stored order until the first save; the inputs follow the row
    EXPECT_EQ(w->Codigo->text(), "Z");
    EXPECT_EQ(taxa->text(), "23");
    EXPECT_TRUE(bloq->isChecked());
    EXPECT_FALSE(taxa->isEnabled());
    clica(w->Eliminar);  // refused by the member before the question
    EXPECT_EQ(rec.textos(), QStringList{"Reservado"});
    // The answer set at the start is still unused: the member's refusal came before the question.
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    rec.clear();

    clica(w->Novo);  // last row in stored order is '1': proposal 2
    EXPECT_EQ(w->Codigo->text(), "2");
    EXPECT_EQ(taxa->text(), "6");  // kept from the last row
    EXPECT_FALSE(bloq->isChecked());
    EXPECT_TRUE(taxa->isEnabled());
    w->Codigo->selectAll();
    escreve("a");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Codigo->text(), "A");
    EXPECT_EQ(foco(), w->Descricao);
    tecla(Qt::Key_Escape);  // Esc does nothing in this member
    EXPECT_EQ(foco(), w->Descricao);
    escreve("NOVO");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), taxa);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Gravar);
    // Ticked directly, which leaves the focus on the save button, so the Return below saves.
    bloq->setChecked(true);
    tecla(Qt::Key_Return);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    QSqlQuery q = db().exec("select DESCRICAO, TAXA, BLOQ from ensaio where CODIGO = 'A'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "NOVO");
    EXPECT_EQ(q.value(1).toString(), "6");
    EXPECT_EQ(q.value(2).toInt(), -1);
    // code order from the first save on
    EXPECT_EQ(w->Codigo->text(), "1");

    // an exactly empty new code is refused
    clica(w->Novo);
    w->Codigo->clear();
    clica(w->Gravar);
    EXPECT_EQ(rec.textos(), QStringList{"O Codigo não pode ser em Branco !"});
    EXPECT_EQ(foco(), w->Codigo);
    clica(w->Cancelar);

    rec.clear();

    clica(w->Alterar);
    clica(w->Cancelar);
    // The record is written when Novo or Alterar is pressed, not at the save: one for the stored
    // row, one for the new row that was cancelled and one for the change that was cancelled.
    EXPECT_EQ(historico(), (QStringList{"Cri.Ensaio/Criação", "Cri.Ensaio/Criação", "Alt.Ensaio/Alteração"}));

    // on an empty table: the member's notices, no audit row
    db().exec("delete from ensaio");
    w = std::make_unique<JanelaTabela>(descricaoDeEnsaio());
    w->show();
    QApplication::setActiveWindow(w.get());
    // Fetched again, since the earlier pointer belonged to the window that has just been replaced.
    taxa = qobject_cast<QLineEdit*>(w->extra("Taxa"));
    EXPECT_EQ(taxa->text(), "0");
    clica(w->Alterar);
    clica(w->Eliminar);
    EXPECT_EQ(rec.textos(),
              (QStringList{"Não existem movimentos para alterar!", "Não foi selecionado o registo a eliminar !"}));
    EXPECT_EQ(w->estado(), Estado::Consulta);
    // Still the three from before: an action stopped by a notice leaves no record.
    EXPECT_EQ(historico().size(), 3);
}

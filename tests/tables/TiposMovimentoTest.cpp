// The movement-type window, used the way a clerk uses it, and the test of a
// type that movements already carry.
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "common/TrataErro.h"
#include "tables/MembrosTabelas.h"
#include "tables/TiposMovimento.h"
#include "UsoJanela.h"

#include <QCheckBox>

namespace {

// The order is that of the Enter walk and of columns three to eight in guardado(). Both chaves()
// and textos() follow it, so reordering it breaks every expected list that compares them.
const QStringList Listas = {"SOModulo", "SOIva", "SODevolucao", "SOClientes", "SOFornecedores", "SOStocks"};

// Fixture for the movement-type window. A test fills tipo_mov with insere(), opens the window with
// abreTipos(), acts on it through the buttons and keys of UsoJanela, and compares the table with
// guardado(). Screen and table are read separately, so a value that is shown but not stored, or
// the reverse, is noticed.
class WTipoMovTest : public UsoJanela {
protected:
    // The fixed values (N, S, D-, C-, -1, OBS) differ from what Novo proposes (S, N, NA, NA, 0 and
    // no remark), so a value left over from the row shown before is visible in the comparison.
    void insere(const QString& codigo, const QString& descricao = QStringLiteral("X"),
                const QString& modulo = QStringLiteral("ST"), const QString& stk = QStringLiteral("E+"))
    {
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
                  "afecta_stk, Imprime, OBSERVACOES) values (?, ?, ?, 'N', 'S', 'D-', 'C-', ?, -1, 'OBS')",
                  {codigo, descricao, modulo, stk});
    }
    // "code|description|module|iva|dev|cli|for|stk|print|remark" in code order.
    QStringList guardado()
    {
        QStringList out;
        // Sorting by code makes the result independent of the order of insertion, so tests can
        // address rows by position.
        QSqlQuery q = db().exec("select codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
                                "afecta_stk, Imprime, OBSERVACOES from tipo_mov order by codigo");
        while (q.next()) {
            QStringList l;
            // The bound must equal the number of selected columns. A null column becomes an empty
            // text, so a row without a remark ends in a bare "|".
            for (int i = 0; i < 10; ++i)
                l << q.value(i).toString();
            out << l.join('|');
        }
        return out;
    }
    void abreTipos() { abre(new WTipo_Mov); }
    QStringList chaves() const
    {
        // Collects the keys that are stored, such as "CL"; textos() collects what the clerk reads
        // for the same choice, such as "Clientes".
        QStringList out;
        for (const QString& n : Listas)
            out << qobject_cast<SelOpta*>(w->extra(n))->Chave();
        return out;
    }
    QStringList textos() const
    {
        QStringList out;
        for (const QString& n : Listas)
            out << mostra(n);
        return out;
    }
    QCheckBox* imprime() const { return qobject_cast<QCheckBox*>(w->extra("Imprime")); }
    QLineEdit* observacoes() const { return qobject_cast<QLineEdit*>(w->extra("Observacoes")); }
};

}

TEST_F(WTipoMovTest, ProposalFollowsTheLastCodeInTextOrder)
{
    // Text order puts "10" before "2". In the second case the last code is therefore "TF+", which
    // has no number to count from, and the proposal falls back to 1. In the last case "041" gives
    // 42, without its leading zero.
    const struct {
        QStringList existentes;
        const char* proposta;
    } casos[] = {{{}, "1"}, {{"1", "2", "10", "TF+"}, "1"}, {{"1", "2", "9"}, "10"}, {{"041"}, "42"}};
    for (const auto& c : casos) {
        // The cases share one database, so a row left from the case before could become the last
        // code and change the proposal.
        db().exec("delete from tipo_mov");
        for (const QString& e : c.existentes)
            insere(e);
        abreTipos();
        clica(w->Novo);
        EXPECT_EQ(w->Codigo->text(), c.proposta) << c.existentes.join(',').toStdString();
        tecla(Qt::Key_Return);  // leaving the code changes nothing
        EXPECT_EQ(w->Codigo->text(), c.proposta);
    }
}

TEST_F(WTipoMovTest, NovoSetsTheDefaultOptionsAndTheSaveWritesTheChosenKeys)
{
    insere("FR", "FACTURA RECIBO", "FC", "S+");
    abreTipos();
    // The window opens on the stored row, so these are the keys of FR and not the defaults.
    EXPECT_EQ(chaves(), (QStringList{"FC", "N", "S", "D-", "C-", "S+"}));
    EXPECT_TRUE(imprime()->isChecked());
    EXPECT_EQ(observacoes()->text(), "OBS");
    clica(w->Novo);
    // The same choices as keys are CL, S, N, NA, NA, NA. None of them comes from FR, which was on
    // screen a moment ago.
    EXPECT_EQ(textos(), (QStringList{"Clientes", "Sim", "Não", "Não Afecta", "Não Afecta", "Não Afecta"}));
    EXPECT_EQ(w->Descricao->text(), "");
    EXPECT_EQ(observacoes()->text(), "");

    // an exactly empty code and an empty description are refused
    w->Codigo->clear();
    // Code and description are both empty here, yet one message appears: the code is tested first
    // and the save stops there.
    clica(w->Gravar);
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "O Codigo não pode ser em Branco !");
    EXPECT_EQ(rec.msgs[0].titulo, AppTitulo());
    // The focus has to be back in the code box, because the next typing goes to whichever control
    // holds it.
    EXPECT_EQ(nomeFoco(), "Codigo");
    escreve("DV");
    clica(w->Gravar);
    ASSERT_EQ(rec.msgs.size(), 2);
    EXPECT_EQ(rec.msgs[1].texto, "Falta preencher a Descrição!!!");
    EXPECT_EQ(nomeFoco(), "Descricao");
    EXPECT_EQ(guardado().size(), 1);

    // the walk: code, description, the six lists, the remark, the save button
    escreve("DEVOLUCAO");
    QStringList caminho;
    for (int i = 0; i < 8; ++i) {
        tecla(Qt::Key_Return);
        caminho << nomeFoco();
        // Down turns SODevolucao from N to S. SOStocks already stands on NA, the last entry of its
        // list.
        if (nomeFoco() == "SODevolucao" || nomeFoco() == "SOStocks")
            tecla(Qt::Key_Down);
    }
    EXPECT_EQ(caminho, (QStringList{"SOModulo", "SOIva", "SODevolucao", "SOClientes", "SOFornecedores", "SOStocks",
                                    "Observacoes", "Aceitar"}));
    EXPECT_EQ(chaves(), (QStringList{"CL", "S", "S", "NA", "NA", "NA"}));  // Down at the last option stays
    // The walk has ended on the save button, so this Return saves.
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    // DV sorts before FR. Its print flag is 0 and its remark empty, as Novo left them; a ticked
    // box is stored as -1.
    EXPECT_EQ(guardado(), (QStringList{"DV|DEVOLUCAO|CL|S|S|NA|NA|NA|0|", "FR|FACTURA RECIBO|FC|N|S|D-|C-|S+|-1|OBS"}));
    EXPECT_EQ(w->Codigo->text(), "DV");
    EXPECT_EQ(rec.msgs.size(), 2);
}

TEST_F(WTipoMovTest, ACodeOfBlanksIsAcceptedAsTyped)
{
    abreTipos();
    clica(w->Novo);
    // Two blanks replace the proposed number. Unlike the empty code, they pass the test for a
    // missing code.
    substitui("  ");
    tecla(Qt::Key_Return);
    escreve("BRANCO");
    clica(w->Gravar);
    // Both blanks are stored untrimmed, followed by the defaults that Novo set.
    EXPECT_EQ(guardado(), QStringList{"  |BRANCO|CL|S|N|NA|NA|NA|0|"});
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(WTipoMovTest, AlterarIsRefusedForATypeThatMovementsCarry)
{
    const struct {
        const char* tabela;  // the movement that carries the type; none: no movement
        // The lower-case "fr" must be found for the type "FR", so the search ignores case. The
        // null row is the counterpart in which the change is allowed.
        const char* tipo;
    } casos[] = {{"movfor", "FR"}, {"movpro", "FR"}, {"movcli", "FR"}, {"movfor", "fr"}, {nullptr, nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela ? c.tabela : "none");
        db().exec("delete from movpro");
        db().exec("delete from movcli");
        db().exec("delete from movfor");
        db().exec("delete from tipo_mov");
        insere("FR", "FACTURA");
        // A table name cannot be a bound value, so it is placed in the statement text; the type is
        // bound.
        if (c.tabela)
            db().exec(QStringLiteral("insert into %1 (Tipo, Numero) values (?, '0000000001')")
                          .arg(QLatin1String(c.tabela)),
                      {QString::fromLatin1(c.tipo)});
        abreTipos();
        // Messages of the previous case would otherwise be counted with those of this click.
        rec.clear();
        clica(w->Alterar);
        if (c.tabela) {
            // An assertion that stops the test, because the lines below read element 0.
            ASSERT_EQ(rec.msgs.size(), 1);
            EXPECT_EQ(rec.msgs[0].texto, "EsteTipo já Tem Movimentos. Impossivel Alterar.");
            EXPECT_EQ(rec.msgs[0].titulo, "ERRO");
            EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
            EXPECT_EQ(w->estado(), Estado::Consulta);
            EXPECT_FALSE(w->Descricao->isEnabled());
        } else {
            EXPECT_TRUE(rec.msgs.isEmpty());
            EXPECT_EQ(w->estado(), Estado::Alterar);
            // The code stays locked during a change, so the walk starts at the description and the
            // replacement text lands there.
            EXPECT_FALSE(w->Codigo->isEnabled());
            EXPECT_EQ(nomeFoco(), "Descricao");
            substitui("FACTURA CORRIGIDA");
            clica(w->Gravar);
            EXPECT_EQ(guardado(), QStringList{"FR|FACTURA CORRIGIDA|ST|N|S|D-|C-|E+|-1|OBS"});
        }
    }
}

TEST_F(WTipoMovTest, ACodeWithAnApostropheIsTestedAndAltered)
{
    // An apostrophe would end a quoted SQL text early. The code passes here through the search for
    // movements and the update, and the new description carries one as well.
    insere("A'B", "ACERTO");
    abreTipos();
    clica(w->Alterar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    ASSERT_EQ(w->estado(), Estado::Alterar);
    substitui("ACERTO'S");
    clica(w->Gravar);
    EXPECT_EQ(guardado(), QStringList{"A'B|ACERTO'S|ST|N|S|D-|C-|E+|-1|OBS"});

    // Two apostrophes inside an SQL literal stand for one, so this movement carries the type A'B.
    db().exec("insert into movpro (tipo, numero, afecta) values ('A''B', '0000000001', 'E+')");
    clica(w->Alterar);
    EXPECT_EQ(rec.textos(), QStringList{"EsteTipo já Tem Movimentos. Impossivel Alterar."});
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_F(WTipoMovTest, AFailedSearchIsReportedAndTheWindowStaysInBrowse)
{
    insere("FR");
    abreTipos();
    // No movement carries FR, so no find in another table can end the search before it reaches
    // movcli.
    db().setFailureHook([](const QString& sql) { return sql.contains(QLatin1String("from movcli")); });
    clica(w->Alterar);
    db().setFailureHook({});
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    EXPECT_EQ(w->estado(), Estado::Consulta);
    // The focus stays on the button that was clicked, so the clerk can simply try again.
    EXPECT_EQ(foco(), w->Alterar);
}

TEST_F(WTipoMovTest, TheTransferTypesAreNeverDeletedOthersAfterTheQuestion)
{
    insere("TF+");
    insere("TF-");
    insere("Z+");
    // a used type other than the two is deleted all the same
    db().exec("insert into movpro (tipo, numero, afecta) values ('Z+', '0000000001', 'E+')");
    abreTipos();
    // In code order TF+ is row 0, TF- row 1 and Z+ row 2, so this loop tries both reserved types.
    for (int linha : {0, 1}) {
        escolheLinha(linha);
        clica(w->Eliminar);
    }
    EXPECT_EQ(rec.textos(), (QStringList{"Impossivel Eliminar. Este Tipo é reservado às transferências automáticas",
                                         "Impossivel Eliminar. Este Tipo é reservado às transferências automáticas"}));
    EXPECT_EQ(rec.msgs[0].titulo, AppTitulo());
    // The refusal comes before the question: no confirmation was asked for either row.
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(guardado().size(), 3);

    rec.clear();
    escolheLinha(2);
    ASSERT_EQ(w->Codigo->text(), "Z+");
    // The answer must be queued before the click that asks. Answer 1 picks the first option,
    // "&Confirma".
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Eliminação");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a Eliminação do Registo ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "&Confirma");
    EXPECT_EQ(guardado().size(), 2);
    // After the deletion the window shows the first row.
    EXPECT_EQ(w->Codigo->text(), "TF+");
    // The movement keeps its type code although the type itself is gone from the table.
    EXPECT_EQ(db().scalar("select count(*) from movpro where tipo = 'Z+'").toInt(), 1);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(WTipoMovTest, EliminarOnAnEmptyTableIsReportedAndAsksNothing)
{
    abreTipos();
    // A confirming answer stands ready, yet no question is recorded: the missing row stops the
    // click first.
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(rec.textos(), QStringList{"Não existe registo actual."});
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_F(WTipoMovTest, AStockEffectOutsideTheListShowsItsFirstOptionAndIsSavedBackAsSPlus)
{
    // "XX" is not a key of the stock list, so the chooser falls back to the first entry, S+.
    insere("AJ", "ACERTO", "ST", "XX");
    abreTipos();
    EXPECT_EQ(mostra("SOStocks"), "Soma nas Saidas");
    clica(w->Alterar);
    clica(w->Gravar);
    // The clerk changed nothing, but the save writes the key the chooser stands on, so XX becomes
    // S+.
    EXPECT_EQ(guardado(), QStringList{"AJ|ACERTO|ST|N|S|D-|C-|S+|-1|OBS"});
}

TEST_F(WTipoMovTest, CancelarMovesToTheFirstRow)
{
    insere("1");
    insere("2", "DOIS", "CL", "NA");
    insere("3");
    abreTipos();
    escolheLinha(1);
    EXPECT_EQ(chaves().first(), "CL");
    clica(w->Alterar);
    // Leaves the description for the module list, so that Down changes the module.
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Down);  // another module, abandoned
    clica(w->Cancelar);
    // Cancelling does not return to row "2", which was being changed, but goes to the first row,
    // whose module is ST.
    EXPECT_EQ(w->Codigo->text(), "1");
    EXPECT_EQ(chaves().first(), "ST");
    EXPECT_EQ(foco(), w->grelha);
    EXPECT_EQ(guardado().at(1), "2|DOIS|CL|N|S|D-|C-|NA|-1|OBS");
}

TEST_F(WTipoMovTest, MakeUpAndTheCheckBoxAfterTheSaveButton)
{
    insere("1");
    abreTipos();
    EXPECT_EQ(w->windowTitle(), "TABELA DE TIPOS DE MOVIMENTO");
    EXPECT_EQ(w->grelha->objectName(), "DBGrid1");
    QStringList cabecalhos;
    for (int i = 0; i < w->grelha->model()->columnCount(); ++i)
        cabecalhos << w->grelha->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(cabecalhos, (QStringList{"Cód.", "Descrição", "Mod.", "IVA", "Dev.", "Cli.", "For.", "Stk."}));
    // The grid shows the stored key, not the text of the option. The print flag and the remark
    // have no column.
    EXPECT_EQ(w->grelha->model()->index(0, 7).data().toString(), "E+");
    EXPECT_EQ(w->Imprimir, nullptr);
    EXPECT_EQ(w->Gravar->objectName(), "Aceitar");
    EXPECT_EQ(w->Fechar->text(), "&Fechar");
    EXPECT_EQ(imprime()->text(), "Imprime Documento");
    EXPECT_EQ(qobject_cast<SelOpta*>(w->extra("SOModulo"))->Lista(), Tabelas::ListaModulos);
    // Each entry is "key:text;". The order matters: the first entry is shown for an unknown key,
    // and Down stops at the last.
    EXPECT_EQ(qobject_cast<SelOpta*>(w->extra("SOStocks"))->Lista(),
              "S+:Soma nas Saidas;S-:Subtrai nas Saidas;E+:Soma nas Entradas;E-:Subtrai nas Entradas;NA:Não Afecta;");

    clica(w->Alterar);
    // after the save button the walk goes on to the check box, which Enter does not tick
    EXPECT_EQ(navega(w.get(), w->Gravar, Qt::Key_Return), imprime());
    ASSERT_EQ(foco(), imprime());
    tecla(Qt::Key_Return);
    EXPECT_TRUE(imprime()->isChecked());
    tecla(Qt::Key_Space);
    EXPECT_FALSE(imprime()->isChecked());
    // Esc goes one step back, from the check box to the save button, where the next Return saves.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(nomeFoco(), "Aceitar");
    tecla(Qt::Key_Return);
    // Space removed the tick, so the print flag goes from -1 to 0 and the other columns keep their
    // values.
    EXPECT_EQ(guardado(), QStringList{"1|X|ST|N|S|D-|C-|E+|0|OBS"});
}

TEST(TipoReservado, OnlyTheTransferTypes)
{
    // The comparison ignores case but takes the whole code as it stands: "TF+ " with a trailing
    // blank is not reserved, since nothing is trimmed here.
    for (const char* c : {"TF+", "TF-", "tf+"})
        EXPECT_TRUE(Tabelas::tipoReservado(QString::fromLatin1(c))) << c;
    for (const char* c : {"TF", "TP+", "Z+", "", "TF+ "})
        EXPECT_FALSE(Tabelas::tipoReservado(QString::fromLatin1(c))) << c;
}

TEST(TipoTemMovimentos, LooksInTheThreeMovementTablesWithTheCodeTrimmed)
{
    // These tests have no fixture, so the temporary database must exist before the first query and
    // live until the end.
    TempDb tmp;
    EXPECT_FALSE(Tabelas::tipoTemMovimentos("FR"));
    db().exec("insert into movfor (Tipo) values ('FR')");
    EXPECT_TRUE(Tabelas::tipoTemMovimentos("FR"));
    EXPECT_TRUE(Tabelas::tipoTemMovimentos(" FR "));
    EXPECT_TRUE(Tabelas::tipoTemMovimentos("fr"));
    // The whole code is compared, so the beginning of a stored code does not count as a match.
    EXPECT_FALSE(Tabelas::tipoTemMovimentos("F"));
    // Pasted into a statement, these quotes would make the condition true for all rows. Taken as a
    // value, it is a code that no movement carries.
    EXPECT_FALSE(Tabelas::tipoTemMovimentos("' or ''='"));
}

TEST_F(WTipoMovTest, ARowWithoutARemarkOrPrintFlagDoesNotTakeThoseOfTheRowShownBefore)
{
    insere("A", "COM NOTA");
    db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
              "afecta_stk) values ('B', 'SEM NOTA', 'ST', 'N', 'S', 'D-', 'C-', 'E+')");
    // Leaving the column out of the insert would give it whatever default the table defines; the
    // update makes sure it is null.
    db().exec("update tipo_mov set Imprime = null where codigo = 'B'");
    abreTipos();
    ASSERT_EQ(observacoes()->text(), "OBS");
    ASSERT_TRUE(imprime()->isChecked());
    escolheLinha(1);
    EXPECT_EQ(w->Codigo->text(), "B");
    EXPECT_EQ(observacoes()->text(), "");
    EXPECT_FALSE(imprime()->isChecked());
    clica(w->Alterar);
    // Moves the cursor to the end without selecting, so " X" is appended and does not replace the
    // description.
    w->Descricao->end(false);
    escreve(" X");
    clica(w->Gravar);
    // B gets 0 and an empty remark; a leak from row A would show as "-1|OBS".
    EXPECT_EQ(guardado(), (QStringList{"A|COM NOTA|ST|N|S|D-|C-|E+|-1|OBS", "B|SEM NOTA X|ST|N|S|D-|C-|E+|0|"}));
}

TEST(TipoTemMovimentos, ACodeStoredWithBlanksFindsTheMovementsThatCarryItAsStored)
{
    TempDb tmp;
    EXPECT_FALSE(Tabelas::tipoTemMovimentos(" A"));
    db().exec("insert into movpro (tipo) values (' A')");
    // The code is looked for as stored as well as trimmed. Trimmed alone, " A" would become "A"
    // and miss this movement.
    EXPECT_TRUE(Tabelas::tipoTemMovimentos(" A"));
    // Blanks are taken off the code being asked about, not off those in the tables, so "A" does
    // not match " A".
    EXPECT_FALSE(Tabelas::tipoTemMovimentos("A"));
    db().exec("delete from movpro");
    // Trimmed, this code is empty, so it can be found just in its stored form.
    db().exec("insert into movcli (Tipo) values ('   ')");
    EXPECT_TRUE(Tabelas::tipoTemMovimentos("   "));
}

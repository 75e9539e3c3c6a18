// The situations window, used the way a clerk uses it.
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "tables/MembrosTabelas.h"
#include "UsoJanela.h"

#include <QCheckBox>

namespace {

// Adds to the window helpers of UsoJanela a direct way into the situacao table. A test stores rows
// with insere(), opens the window with abreSit(), works it by clicks and keys, then compares
// guardado() and historico() with what it expects. Rows must go in before the window opens to be
// in its first load.
class WSituacaoTest : public UsoJanela {
protected:
    // The flags are numbers as the window stores them: 0 for a clear box and -1 for a ticked one.
    void insere(const QString& codigo, const QString& descricao, int cli = 0, int forn = 0, int pro = 0)
    {
        db().exec("insert into situacao (CODIGO, DESCRICAO, BLOQ_CLI, BLOQ_FOR, BLOQ_PRO) values (?, ?, ?, ?, ?)",
                  {codigo, descricao, cli, forn, pro});
    }
    // "code|description|cli|for|pro" in code order.
    QStringList guardado()
    {
        // A null column reads as empty text here, so this list cannot tell a null description from
        // an empty one.
        QStringList out;
        QSqlQuery q = db().exec("select CODIGO, DESCRICAO, BLOQ_CLI, BLOQ_FOR, BLOQ_PRO from situacao order by CODIGO");
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join('|');
        return out;
    }
    void abreSit() { abre(new WSituacao); }
    // The result is null if what extra() finds is not a QCheckBox, so callers pass one of the
    // Bloq_ names.
    QCheckBox* caixa(const char* nome) const { return qobject_cast<QCheckBox*>(w->extra(QString::fromLatin1(nome))); }
};

}

// The history row is written when Novo is pressed, not on saving, so Cancelar leaves it behind
// although no situation was stored.
TEST_F(WSituacaoTest, NovoThenCancelarLeavesOneCreationRowAndNoSituation)
{
    insere("1", "ACTIVO");
    abreSit();
    clica(w->Novo);
    EXPECT_EQ(w->Codigo->text(), "2");
    escreve("X");
    clica(w->Cancelar);
    EXPECT_EQ(historico(), QStringList{"Cri.Tab.Situações/Criação"});
    EXPECT_EQ(guardado(), QStringList{"1|ACTIVO|0|0|0"});
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(foco(), w->grelha);
}

// The history row is written whatever the answer, so a declined delete leaves one entry and the
// confirmed one brings the count to two.
TEST_F(WSituacaoTest, ADeclinedDeleteIsRecordedAndAConfirmedOneDeletes)
{
    insere("1", "ACTIVO");
    insere("2", "BLOQUEADO", -1, 0, -1);
    abreSit();
    escolheLinha(1);
    // Answer 0 declines; answer 1, used further down, is the "Confirma" option and deletes the
    // row.
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Confirma a eliminação de Registo ?");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Eliminação");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");
    EXPECT_EQ(guardado().size(), 2);
    EXPECT_EQ(historico(), QStringList{"Eli.Reg.Situações/Eliminação"});
    EXPECT_EQ(foco(), w->grelha);

    Alert::respostasDeTeste({1});
    escolheLinha(1);
    clica(w->Eliminar);
    EXPECT_EQ(guardado(), QStringList{"1|ACTIVO|0|0|0"});
    EXPECT_EQ(w->Codigo->text(), "1");
    EXPECT_EQ(historico().size(), 2);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// The code is tidied when Enter leaves the field: blanks around it go, and if nothing remains it
// becomes "0". Case is kept, so "c" stays "c".
TEST_F(WSituacaoTest, LeavingTheCodeTrimsItAndAnEmptyCodeBecomesZero)
{
    abreSit();
    const struct {
        const char* digitado;
        const char* fica;
    } casos[] = {{" B ", "B"}, {"", "0"}, {" ", "0"}, {"c", "c"}};
    for (const auto& c : casos) {
        clica(w->Novo);
        // typing stops at one character: the blanks around " B " come with the text
        w->Codigo->setText(QString::fromLatin1(c.digitado));
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->Codigo->text(), c.fica) << c.digitado;
        EXPECT_EQ(foco(), w->Descricao);
        // Ends the edit, so that Novo can start the next case.
        clica(w->Cancelar);
    }
}

// Enter moves on, Space ticks and Esc moves nothing, whether in a text or on a check box. Bloq_For
// is passed without Space, which is why the stored flags read -1, 0, -1.
TEST_F(WSituacaoTest, EnterPassesFromFieldToFieldEscDoesNothingAndTheSaveStoresTheFlags)
{
    abreSit();
    clica(w->Novo);
    EXPECT_EQ(nomeFoco(), "Codigo");
    substitui("B");
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), "Descricao");
    tecla(Qt::Key_Escape);
    EXPECT_EQ(nomeFoco(), "Descricao");
    escreve("BLOQUEADO");
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), "Bloq_Cli");
    tecla(Qt::Key_Space);  // ticked
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), "Bloq_For");
    tecla(Qt::Key_Return);  // Enter passes on without ticking
    EXPECT_EQ(nomeFoco(), "Bloq_Pro");
    EXPECT_FALSE(caixa("Bloq_For")->isChecked());
    tecla(Qt::Key_Space);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(nomeFoco(), "Bloq_Pro");
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), "Actualizar");
    tecla(Qt::Key_Return);
    EXPECT_EQ(guardado(), QStringList{"B|BLOQUEADO|-1|0|-1"});
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_FALSE(w->Codigo->isEnabled());
    EXPECT_EQ(foco(), w->grelha);
    EXPECT_EQ(historico(), QStringList{"Cri.Tab.Situações/Criação"});
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// On opening, the rows stand as stored, 3 then 1. The save reloads them by code and makes the
// first one current, so the window shows 1 and not the new 2.
TEST_F(WSituacaoTest, StoredOrderUntilTheFirstSaveThenCodeOrder)
{
    insere("3", "TRES");
    insere("1", "UM");
    abreSit();
    EXPECT_EQ(w->Codigo->text(), "3");
    // The proposal is the last row's code plus one, 1 + 1 = 2, and not the highest code plus one,
    // which would be 4.
    clica(w->Novo);
    // the last row in stored order is 1
    EXPECT_EQ(w->Codigo->text(), "2");
    tecla(Qt::Key_Return);
    clica(w->Gravar);
    EXPECT_EQ(w->Codigo->text(), "1");
    QStringList grelha;
    for (int i = 0; i < w->grelha->model()->rowCount(); ++i)
        grelha << w->grelha->model()->index(i, 0).data().toString();
    EXPECT_EQ(grelha, (QStringList{"1", "2", "3"}));
    // an empty description is stored
    EXPECT_EQ(guardado(), (QStringList{"1|UM|0|0|0", "2||0|0|0", "3|TRES|0|0|0"}));
}

// As with Novo, the history row appears as soon as Alterar is pressed. The code stays locked, so
// the walk starts at Descricao.
TEST_F(WSituacaoTest, AlterarRecordsItselfAndChangesDescriptionAndFlags)
{
    insere("1", "ACTIVO");
    abreSit();
    clica(w->Alterar);
    EXPECT_EQ(historico(), QStringList{"Alt.Tab.Situações/Alteração"});
    EXPECT_FALSE(w->Codigo->isEnabled());
    EXPECT_EQ(nomeFoco(), "Descricao");
    substitui("SUSPENSO");
    // Two Enters lead through Bloq_Cli to Bloq_For, Space ticks it, and two more pass Bloq_Pro and
    // reach Actualizar.
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Space);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), "Actualizar");
    tecla(Qt::Key_Return);
    EXPECT_EQ(guardado(), QStringList{"1|SUSPENSO|0|-1|0"});
    EXPECT_TRUE(caixa("Bloq_For")->isChecked());
}

// The check for an empty table comes before anything else: there is no question, no history row
// and no change of state, only one notice for each button.
TEST_F(WSituacaoTest, EmptyTableNotices)
{
    abreSit();
    clica(w->Alterar);
    clica(w->Eliminar);
    ASSERT_EQ(rec.msgs.size(), 2);
    EXPECT_EQ(rec.msgs[0].texto, "Não existem movimentos para alterar!");
    EXPECT_EQ(rec.msgs[0].titulo, AppTitulo());
    EXPECT_EQ(rec.msgs[1].texto, "Não foi selecionado o registo a eliminar !");
    EXPECT_EQ(rec.msgs[1].titulo, "Aviso");
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_TRUE(historico().isEmpty());
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

// A refused save gives up the edit: the typed values are dropped, the table is as before, and the
// first row is shown in browse state.
TEST_F(WSituacaoTest, RefusedSavesAreReportedAndTheWindowReturnsToBrowse)
{
    const struct {
        QStringList existentes;
        const char* digitado;  // empty: the proposal
        QString mensagem;
    } casos[] = {
        // after 9 the proposal is 10, which the one-character code refuses
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "",
         textoErro(ErrNo::CampoPequeno, descricaoErro(ErrNo::CampoPequeno))},
        // codes are unique without regard to case
        {{"B"}, "b", QStringLiteral("Chave duplicada no indexado.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        db().exec("delete from situacao");
        for (const QString& e : c.existentes)
            insere(e, "X");
        const QStringList antes = guardado();
        abreSit();
        // Cleared after opening, so the list compared below holds only what the save reported.
        rec.clear();
        clica(w->Novo);
        // An empty digitado means keeping the code that Novo proposed, here 9 + 1 = 10.
        if (*c.digitado)
            substitui(QString::fromLatin1(c.digitado));
        else
            EXPECT_EQ(w->Codigo->text(), "10");
        tecla(Qt::Key_Return);
        escreve("NOVA");
        clica(w->Gravar);
        EXPECT_EQ(rec.textos(), QStringList{c.mensagem});
        EXPECT_EQ(guardado(), antes);
        EXPECT_EQ(w->estado(), Estado::Consulta);
        // guardado() is in code order, so this takes the lowest code: "1|X|0|0|0" gives "1".
        EXPECT_EQ(w->Codigo->text(), antes.first().section('|', 0, 0));
        EXPECT_EQ(foco(), w->grelha);
    }
}

// The save button is the member Gravar but its object name is "Actualizar", which is the name the
// other tests expect from nomeFoco().
TEST_F(WSituacaoTest, MakeUp)
{
    abreSit();
    EXPECT_EQ(w->windowTitle(), "TABELA DE SITUAÇÕES");
    EXPECT_EQ(w->grelha->objectName(), "GridSit");
    EXPECT_EQ(w->Gravar->objectName(), "Actualizar");
    EXPECT_EQ(w->Gravar->text(), "Actuali&zar");
    EXPECT_EQ(w->Fechar->text(), "&Fechar");
    ASSERT_NE(w->Imprimir, nullptr);
    EXPECT_EQ(caixa("Bloq_Cli")->text(), "Bloqueia Clientes");
    EXPECT_EQ(caixa("Bloq_For")->text(), "Bloqueia Fornecedores");
    EXPECT_EQ(caixa("Bloq_Pro")->text(), "Bloqueia Produtos");
}

// The listing-window base the way a clerk meets it: code fields of every kind
// and way, checked when they are left; a button pressed by its access key
// while a field holds a refused code; the activation steps, which a notice, a
// question or a lookup closing over the window do not run.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "janelas/WPesqTabelas.h"
#include "reports/partners/JanelaRelatorio.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "app/ProgramaInteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using namespace RelParceiros;

namespace {

// A criteria window with a field of each kind and way.
class JanelaCampos : public JanelaRelatorio {
public:
    // One row of the grid: the code, the description it fills and the button that opens its
    // lookup.
    struct Linha {
        QLineEdit* codigo;
        QLineEdit* descricao;
        QPushButton* pesquisa;
    };
    QList<Linha> linhas;
    QCheckBox* todos;
    QPushButton* imprime;
    // Raised by the Imprimir button's action, so it tells whether a refused code stopped the
    // button.
    int premidos = 0;
    // Raised by the step given to aCadaActivacao, so it counts the activations the base window
    // acts on.
    int activacoes = 0;

    JanelaCampos()
    {
        setObjectName("JanelaCampos");
        setWindowTitle("Campos");
        auto* g = new QGridLayout(this);
        // Takes the number of rows so far as the index, so the names C0, D0 and the grid row agree
        // with the place in `linhas` by which the tests pick a field. The order of the calls below
        // is therefore part of the tests.
        auto linha = [&](TipoCodigo tipo, OpcoesCampo o) {
            const int n = int(linhas.size());
            Linha l{campoCodigo(this, QStringLiteral("C%1").arg(n), 15),
                    caixaDescricao(this, QStringLiteral("D%1").arg(n), 20), new QPushButton(QStringLiteral("P"), this)};
            g->addWidget(l.codigo, n, 0);
            g->addWidget(l.descricao, n, 1);
            g->addWidget(l.pesquisa, n, 2);
            ligaCodigo(l.codigo, l.descricao, l.pesquisa, tipo, o);
            linhas.append(l);
        };
        todos = caixaMarca(this, "Todos", "Todos");
        todos->setChecked(true);
        // The default way: an unknown code is told, the field is emptied and the focus stays in
        // it.
        OpcoesCampo normal;
        OpcoesCampo so;
        // Tells the clerk but keeps the completed code and lets the focus go on.
        so.falta = Falta::SoMensagem;
        OpcoesCampo fornecedor;
        fornecedor.mensagem = "Fornecedor  Inexistente !";
        // A supplier that is found unticks this box; it starts ticked so that the change can be
        // seen.
        fornecedor.desmarca = todos;
        OpcoesCampo tipo;
        // Leaving the field blank also clears the description, which the default way leaves as it
        // was.
        tipo.brancoLimpaDescricao = true;
        OpcoesCampo esvazia;
        // Empties the field and tells the clerk, but lets the focus go on. The title set below
        // becomes the heading of the name column in the lookup.
        esvazia.falta = Falta::EsvaziaEMensagem;
        esvazia.mensagem = "Tipo de Movimento Inexistente!";
        esvazia.tituloNome = "Nome do Tipo";
        linha(TipoCodigo::Produto, normal);         // 0
        linha(TipoCodigo::FamiliaProduto, normal);  // 1
        linha(TipoCodigo::Armazem, normal);         // 2
        linha(TipoCodigo::Situacao, normal);        // 3
        linha(TipoCodigo::TipoMovimento, tipo);     // 4
        linha(TipoCodigo::Fornecedor, fornecedor);  // 5
        linha(TipoCodigo::Produto, so);             // 6
        linha(TipoCodigo::TipoMovimento, esvazia);  // 7
        g->addWidget(todos, 8, 0);
        imprime = new QPushButton("&Imprimir", this);
        setTag(imprime, "1");
        g->addWidget(imprime, 9, 0);
        ligaBotao(imprime, [this] { ++premidos; });
        aCadaActivacao([this] { ++activacoes; });
        navega();
    }
};

class JanelaListagemTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        Alert::limpaTeste();
        // One row per kind, with the code at its full stored length, so typing 42 is found only if
        // the field completes it first: to 15 digits for a product, to 3 for a family or a
        // warehouse.
        db().exec("insert into produto (Codigo, NOME, Contador) values ('000000000000042', 'ROLO 42', 0)");
        db().exec("insert into fam_produto (COD_FAM, DES_FAM) values ('042', 'FAMILIA 42')");
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('042', 'ARMAZEM 42')");
        db().exec("insert into situacao (CODIGO, DESCRICAO) values ('3', 'SITUACAO 3')");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('VE', 'VENDA', 'FC')");
        // The test window is registered like any other and opened as a child of the main window,
        // so it goes through the same activation as the real ones.
        Janelas::regista("teste_campos", Janelas::Modo::NaoModal, [] { return new JanelaCampos; });
        Janelas::abre("teste_campos");
        ASSERT_TRUE(janelaAssente(m));
        sub = m->mdi()->activeSubWindow();
        ASSERT_TRUE(sub);
        // JanelaCampos has no Q_OBJECT of its own, so qobject_cast cannot be used for it.
        w = dynamic_cast<JanelaCampos*>(sub->widget());
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        fechaFilha(sub);
        Alert::limpaTeste();
    }
    QMdiSubWindow* sub = nullptr;
    JanelaCampos* w = nullptr;
};

TEST_F(JanelaListagemTest, EachKindAndWayWhenTheFieldIsLeft)
{
    // What is typed in a field and what must be there once it is left. An empty mensagem means
    // that nothing may be told.
    struct Caso {
        int campo;
        const char* escrito;
        const char* texto;
        const char* descricao;
        const char* mensagem;
        bool focoFica;
    };
    const Caso casos[] = {
        {0, "42", "000000000000042", "ROLO 42", "", false},
        {1, "42", "042", "FAMILIA 42", "", false},
        {2, "42", "042", "ARMAZEM 42", "", false},
        {3, "3", "3", "SITUACAO 3", "", false},
        {4, "ve", "VE", "VENDA", "", false},
        {0, "99", "", "ANTES", "Produto Inexistente !", true},
        {6, "99", "000000000000099", "ANTES", "Produto Inexistente !", false},
        {5, "D'ALVA", "", "ANTES", "Fornecedor  Inexistente !", true},
        {7, "xx", "", "ANTES", "Tipo de Movimento Inexistente!", false},
        {0, "   ", "   ", "ANTES", "", false},
        {4, "  ", "  ", "", "", false},
    };
    // The cases share one window, and a refused code leaves the focus in its emptied field. Going
    // on to the next case therefore leaves a blank field, which must tell nothing, or the next
    // list of messages would have one too many.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.escrito) + " in field " + std::to_string(c.campo));
        prog->rec.clear();
        const JanelaCampos::Linha& l = w->linhas[c.campo];
        // A marker: if ANTES is still there afterwards, the check did not touch the description.
        l.descricao->setText("ANTES");
        substitui(l.codigo, c.escrito);
        tecla(Qt::Key_Return);
        EXPECT_EQ(l.codigo->text(), c.texto);
        EXPECT_EQ(l.descricao->text(), c.descricao);
        EXPECT_EQ(prog->rec.textos(), *c.mensagem ? QStringList{c.mensagem} : QStringList{});
        EXPECT_EQ(foco() == l.codigo, c.focoFica);
    }
    // the field lengths of the kinds
    EXPECT_EQ(w->linhas[0].codigo->maxLength(), 15);
    EXPECT_EQ(w->linhas[1].codigo->maxLength(), 3);
    EXPECT_EQ(w->linhas[2].codigo->maxLength(), 3);
    EXPECT_EQ(w->linhas[5].codigo->maxLength(), 8);
}

// The supplier is typed as 7 and found as 00000007. In the second half the query itself fails,
// which must not be taken for an unknown code: the message is another and the completed 005 stays
// in the field.
TEST_F(JanelaListagemTest, AFoundSupplierUnticksItsBoxAndADatabaseFailureIsReportedOnce)
{
    db().exec("insert into fornecedor (codigo, nome) values ('00000007', 'FOTO LDA')");
    substitui(w->linhas[5].codigo, "7");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->linhas[5].descricao->text(), "FOTO LDA");
    EXPECT_FALSE(w->todos->isChecked());

    db().setFailureHook([](const QString& sql) { return sql.contains("armazem"); });
    prog->rec.clear();
    substitui(w->linhas[2].codigo, "5");
    tecla(Qt::Key_Return);
    // Taken away before the ASSERT below, which could leave the test with the failure still in
    // force.
    db().setFailureHook({});
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_FALSE(prog->rec.msgs[0].texto.contains("Inexistente"));
    EXPECT_EQ(w->linhas[2].codigo->text(), "005");
}

TEST_F(JanelaListagemTest, ACancelledLookupLeavesBothAndAChosenRowFillsThem)
{
    QString titulo, coluna;
    // Set from code and not typed, so the unknown XX is not checked and stays there to be compared
    // after the cancel.
    w->linhas[7].codigo->setText("XX");
    w->linhas[7].descricao->setText("ANTES");
    // Runs while clica below is held by the modal lookup, so the title and the heading are filled
    // in by the time it returns.
    quando<WPesqTabelas>([&](WPesqTabelas* p) {
        titulo = p->windowTitle();
        coluna = p->ListView1->model()->headerData(1, Qt::Horizontal).toString();
        p->Cancelar->click();
    });
    clica(w->linhas[7].pesquisa);
    // Makes the main window the active one again after the modal closes; without an active window
    // no field would hold the focus that is checked below.
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(titulo, "Pesquisa da Tabela de Tipos de Movimento");
    EXPECT_EQ(coluna, "Nome do Tipo");
    EXPECT_EQ(w->linhas[7].codigo->text(), "XX");
    EXPECT_EQ(w->linhas[7].descricao->text(), "ANTES");
    EXPECT_EQ(foco(), w->linhas[7].codigo);

    quando<WPesqTabelas>([](WPesqTabelas* p) {
        // Return on the list takes the current row, and there is only one warehouse to take.
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    clica(w->linhas[2].pesquisa);
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->linhas[2].codigo->text(), "042");
    EXPECT_EQ(w->linhas[2].descricao->text(), "ARMAZEM 42");
}

TEST_F(JanelaListagemTest, AnAccessKeyLeavesTheFieldFirstAndARefusedCodeStopsTheButton)
{
    substitui(w->linhas[0].codigo, "99");
    // The access key of &Imprimir. Unlike a Tab or a Return it does not leave the field by itself,
    // so the window must check the code before it lets the action run.
    acesso(Qt::Key_I);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->premidos, 0);
    EXPECT_EQ(foco(), w->linhas[0].codigo);

    // a good code: checked once, then the button
    prog->rec.clear();
    // The refusal emptied the field and kept the focus, so the new code can be typed straight in.
    escreve("42");
    acesso(Qt::Key_I);
    EXPECT_EQ(w->premidos, 1);
    EXPECT_EQ(w->linhas[0].codigo->text(), "000000000000042");
    EXPECT_TRUE(prog->rec.textos().isEmpty());

    // a message-only field does not refuse
    substitui(w->linhas[6].codigo, "98");
    // The message is told and the button still runs, taking premidos from 1 to 2.
    acesso(Qt::Key_I);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->premidos, 2);
}

// Answers the next modal window with `accao` once it is up.
void responde(std::function<void(QWidget*)> accao) { quando<QWidget>(std::move(accao)); }

TEST_F(JanelaListagemTest, OnlyTheFramesActivationRunsTheSteps)
{
    // The one activation so far is the opening of the window in SetUp.
    EXPECT_EQ(w->activacoes, 1);
    // the real boxes over the window
    setMsgSink({});
    responde([](QWidget* b) { QTest::keyClick(b, Qt::Key_Return); });
    MsgBox("Aviso");
    // An activation can arrive after the box has closed; pending events are run first so that a
    // wrong step would be counted before the check.
    Esperas::assenta();
    EXPECT_EQ(w->activacoes, 1);
    // The button is found by its text, access key mark included.
    responde([](QWidget* b) {
        for (QPushButton* c : b->findChildren<QPushButton*>())
            if (c->text() == "&Cancelar")
                c->click();
    });
    Pergunta("Imprimir", "Tipo de Impressão Pretendida ?", "Ecran", "Impressora");
    Esperas::assenta();
    EXPECT_EQ(w->activacoes, 1);
    responde([](QWidget* b) {
        if (auto* p = qobject_cast<WPesqTabelas*>(b))
            p->Cancelar->click();
    });
    clica(w->linhas[0].pesquisa);
    Esperas::assenta();
    EXPECT_EQ(w->activacoes, 1);

    // another child, then back
    QMdiSubWindow* outra = abreItem(m, "d0105");
    ASSERT_TRUE(outra && outra != sub);
    // Coming back from another child is a true activation of the frame, so the steps run a second
    // time.
    m->mdi()->setActiveSubWindow(sub);
    ASSERT_TRUE(janelaAssente(m));
    EXPECT_EQ(w->activacoes, 2);
    fechaFilha(outra);
}

}

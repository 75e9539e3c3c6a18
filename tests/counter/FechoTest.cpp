// The closing of a counter sale with fake satellites: the tendered amount
// and the change, the confirmation, the password, the type, the customer
// checks, the walk-in details and the card question, the posting with its
// proposals and printing, the reset; and a posting that fails.
#include "BalcaoFixture.h"
#include "platform/Relogio.h"

#include <QSqlQuery>

namespace {

// Each test drives b.fecho() over a sale of two lines prepared in b.v. Alert::respostasDeTeste
// queues the answers to its questions, and sat supplies the passwords and what its windows fill
// in. Afterwards the tests read three records: rec for the messages, sat.pedidos for the windows
// asked for, in order, and the rows of movcli and movpro.
class FechoTest : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        Relogio::define(QDateTime(QDate(2024, 12, 20), QTime(11, 30)));
        // FA (D+) and NC (C+) are the debit and the credit that the customer checks tell apart; VD
        // prints and NC does not.
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk, Imprime) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+', 1), ('FA', 'Factura', 'FC', 'D+', 'S+', 1), "
                  "('NC', 'Nota de Credito', 'FC', 'C+', 'E+', 0), ('SN', 'Sem impressão', 'FC', 'S+', 'S+', 0)");
        // C1 is the only product with Alerta set, and K holds two of it, so selling one K must
        // propose exactly C1 x 2.
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, prec_medio, Alerta, Contador) values "
                  "('P1', 'Rolo', 'NO', 1, 0, 0), ('K', 'Kit', 'NO', 0, 0, 0), ('C1', 'A', 'NO', 1, 1, 0)");
        db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'C1', 2)");
        cliente("00000045", "Bloqueado", "B");
        cliente("00000046", "Normal", "A");
        ASSERT_TRUE(b.IniciaBalcao());
        b.v.DataBalcao = QDate(2024, 12, 20);
        // The two lines add up to 10.35 + 8 = 18.35, the total the tendered amounts are measured
        // against.
        linha("P1", 1, "10.35");
        linha("K", 1, "8");
        // Tests that get as far as the password more than once fill this again before each
        // closing; an empty list makes the password refused.
        sat.passwords = {"AB"};
        // The member tipo is read when the window is asked for, so a test can change it after
        // SetUp without replacing the hook.
        sat.noTipo = [this](EstadoVenda& v, const QString&) { v.TipoMov = tipo; };
    }
    // The clock and the session's user outlive the test object and would leak into the next test
    // if left set.
    void TearDown() override
    {
        Relogio::define({});
        sessao().UtilizadorMov.clear();
        BalcaoTest::TearDown();
    }
    void linha(const char* produto, double q, const char* preco)
    {
        b.v.Produto = QString::fromLatin1(produto);
        b.v.Quantidade = q;
        b.v.PVenda = cur(preco);
        adicionaLinha(b.v, "P");
        CalculaTotais(b.v);
    }
    // Takes any code, not just 45, through the same entry as the counter, which completes a short
    // one: "46" ends up as "00000046".
    void cliente45(const char* codigo)
    {
        b.v.Cliente = QString::fromLatin1(codigo);
        b.entradaCliente();
    }
    int documentos() { return db().scalar("select count(*) from movcli").toInt(); }
    // Left empty, it stands for a type window closed without a choice.
    QString tipo = "VD";
};

TEST_F(FechoTest, TheTenderedAmountAndTheChange)
{
    ASSERT_EQ(b.v.TotalDoc, cur("18.35"));
    // One cent short of 18.35, the nearest amount that must be refused; the change stays at zero.
    b.v.Entregou = cur("18.34");
    Alert::respostasDeTeste({0});
    b.fecho();
    EXPECT_EQ(rec.textos(), QStringList{"O Valor entrege Não é suficiente para o Total do Documento"});
    EXPECT_EQ(sat.pedidos, QStringList{"menu"});
    EXPECT_EQ(b.v.Troco, Currency());

    // The exact amount is enough and gives no change; 20.00 gives 20.00 - 18.35 = 1.65.
    for (const auto& [entregou, troco] : {std::pair{"18.35", "0"}, std::pair{"20.00", "1.65"}}) {
        SCOPED_TRACE(entregou);
        b.v.Entregou = cur(entregou);
        Alert::respostasDeTeste({0});
        sat.pedidos.clear();
        b.fecho();
        // The change is worked out before the confirmation, so it is there even though the answer
        // 0 declines.
        EXPECT_EQ(b.v.Troco, cur(troco));
        // a declined confirmation goes back to the menu silently
        EXPECT_EQ(sat.pedidos, QStringList{"menu"});
        ASSERT_EQ(Alert::pedidos().size(), 1);
        EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma o Processamento do Documento ?");
        // Empties the recorded questions, so that the next amount again counts exactly one.
        Alert::limpaTeste();
    }
    EXPECT_EQ(documentos(), 0);
}

TEST_F(FechoTest, RefusalsGoBackToTheMenu)
{
    struct Caso {
        const char* nome;
        const char* cliente;
        const char* tipo;
        QStringList passwords;
        const char* aviso;
    };
    // An empty aviso means the closing must return without any message. "1" and "00000001" both
    // reach the walk-in customer.
    const Caso casos[] = {
        {"a refused password", "00000046", "VD", {}, "Password Inválida. O Processamento não será efectuado"},
        {"an unknown type", "00000046", "XX", {"AB"}, "O Tipo de Movimento tem Problemas . Impossivel Continuar !"},
        {"a debit for a blocked customer", "45", "FA", {"AB"},
         "Não Pode Fazer Documentos a Débito neste Cliente, porque a situação do mesmo não o permite!"},
        {"a debit for the walk-in customer", "1", "FA", {"AB"},
         "Não pode Fazer Este Tipo de Documentos em Clientes Diversos !"},
        {"a credit for the walk-in customer", "00000001", "NC", {"AB"},
         "Não pode Fazer Este Tipo de Documentos em Clientes Diversos !"},
        {"no type chosen", "00000046", "", {"AB"}, ""},
    };
    // The same sale serves every case, since a refusal posts nothing; customer, type, passwords
    // and records are set anew each time.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cliente45(c.cliente);
        tipo = QString::fromLatin1(c.tipo);
        sat.passwords = c.passwords;
        sat.pedidos.clear();
        rec.clear();
        b.v.Entregou = cur("20");
        Alert::respostasDeTeste({1});
        b.fecho();
        // Joining all the texts makes a second, unexpected message fail the case too.
        EXPECT_EQ(rec.textos().join("|"), QString::fromUtf8(c.aviso));
        EXPECT_EQ(sat.pedidos.last(), "menu");
        EXPECT_EQ(documentos(), 0);
    }
}

TEST_F(FechoTest, ABlockedCustomerTakesACreditAndTheDefaultTypeIsPreset)
{
    // Changed after IniciaBalcao has run, so the preset must be read later than the counter's
    // start.
    db().exec("update configura set tipodefaultbalcao = 'NC'");
    cliente45("45");
    tipo = "NC";
    b.v.Entregou = cur("20");
    Alert::respostasDeTeste({1});
    b.fecho();
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join("|").toStdString();
    EXPECT_EQ(documentos(), 1);
    EXPECT_TRUE(sat.pedidos.contains("tipo NC"));
    // a type that does not print asks nothing and prints nothing
    EXPECT_FALSE(sat.pedidos.contains("dados"));
    EXPECT_TRUE(sat.impressos.isEmpty());
}

TEST_F(FechoTest, TheWalkInCustomersDetailsForAPrintedDocument)
{
    // No customer is entered, so the sale is still the walk-in's, and VD prints: the details are
    // asked for. With no nosDados hook they come back unaccepted and nothing is posted.
    b.v.Entregou = cur("20");
    Alert::respostasDeTeste({1});
    b.fecho();
    EXPECT_EQ(sat.pedidos.mid(sat.pedidos.indexOf("dados")), QStringList({"dados", "menu"}));
    EXPECT_EQ(documentos(), 0);

    // CancCli0 at "0" marks the details as accepted, and the sale kept from the first closing now
    // goes through.
    sat.nosDados = [](EstadoVenda& v) {
        v.CancCli0 = "0";
        v.NomeCli0 = "Ana";
        v.MoradaCli0 = "Rua";
    };
    sat.passwords = {"AB"};
    Alert::respostasDeTeste({1});
    b.fecho();
    EXPECT_EQ(db().scalar("select nomecli from movcli").toString(), "Ana");
}

TEST_F(FechoTest, TheCardQuestion)
{
    cliente45("46");
    b.v.ComCartao = true;
    struct Caso {
        int resposta;
        bool dados, gravado;
    };
    // Answer 1 (Sim) posts without asking for details, 2 (Nao) asks for them and stops there as no
    // hook fills them in, and 0 just gives up. The posting case comes last because it resets the
    // sale.
    const Caso casos[] = {{0, false, false}, {2, true, false}, {1, false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        sat.passwords = {"AB"};
        sat.pedidos.clear();
        b.v.Entregou = cur("20");
        // The first answer confirms the processing, the second goes to the card question.
        Alert::respostasDeTeste({1, c.resposta});
        b.fecho();
        ASSERT_EQ(Alert::pedidos().size(), 2);
        EXPECT_EQ(Alert::pedidos()[1].Titulo, "Imprimir");
        EXPECT_EQ(Alert::pedidos()[1].Messa, "Imprimir Documento em Nome da Conta Cartão?");
        EXPECT_EQ(Alert::pedidos()[1].Opcao1, "Sim");
        EXPECT_EQ(Alert::pedidos()[1].Opcao2, "Nao");
        EXPECT_EQ(sat.pedidos.contains("dados"), c.dados);
        EXPECT_EQ(documentos(), c.gravado ? 1 : 0);
        Alert::limpaTeste();
    }
}

TEST_F(FechoTest, AGoodClosingPostsUnderItsOwnNumberProposesPrintsAndResets)
{
    cliente45("46");
    // the type window showed a number another station then took
    sat.noTipo = [this](EstadoVenda& v, const QString&) {
        v.TipoMov = "VD";
        v.NumeroDoc = "0000000001";
        db().exec("insert into movcli (Tipo, Numero) values ('VD', '0000000001')");
    };
    QStringList naProposta;
    b.v.Entregou = cur("20");
    Alert::respostasDeTeste({1});
    b.fecho();
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join("|").toStdString();
    // One row for each line sold, P1 and K; the component C1 gets no movpro row.
    EXPECT_EQ(db().scalar("select count(*) from movpro where numero = '0000000002'").toInt(), 2);
    EXPECT_EQ(db().scalar("select Cliente from movcli where Numero = '0000000002'").toString(), "00000046");
    EXPECT_EQ(db().scalar("select utilizador from movcli where Numero = '0000000002'").toString(), "AB");
    EXPECT_EQ(sat.propostas, QList<ProdutoATransferir>({{"C1", 2}}));
    EXPECT_EQ(sat.impressos, QStringList{"VD 0000000002"});
    // Only the steps from the transfer on are compared: proposals, then printing, then the card
    // window, with no return to the menu.
    const QStringList depois = sat.pedidos.mid(sat.pedidos.indexOf("transferencia"));
    EXPECT_EQ(depois, QStringList({"transferencia", "imprime", "cartao"}));
    EXPECT_TRUE(b.v.ListView1.isEmpty());
    EXPECT_EQ(b.v.TotalDoc, Currency());
    EXPECT_EQ(b.v.Entregou, Currency());
    EXPECT_EQ(b.v.Troco, Currency());
    EXPECT_EQ(b.v.Cliente, "00000001");
}

TEST_F(FechoTest, AFailedPostingIsNoSale)
{
    cliente45("46");
    b.v.Entregou = cur("20");
    Alert::respostasDeTeste({1});
    // Fails the header's insert alone; the movpro count below shows that no line is left behind
    // without its header.
    db().setFailureHook([](const QString& sql) { return sql.startsWith("insert into movcli"); });
    b.fecho();
    db().setFailureHook({});
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(documentos(), 0);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 0);
    EXPECT_TRUE(sat.impressos.isEmpty());
    EXPECT_TRUE(sat.propostas.isEmpty());
    // The sale stays as it was, lines, total and customer, so the operator can close it again.
    EXPECT_EQ(b.v.ListView1.size(), 2);
    EXPECT_EQ(b.v.TotalDoc, cur("18.35"));
    EXPECT_EQ(b.v.Cliente, "00000046");
    EXPECT_EQ(sat.pedidos.last(), "menu");
    EXPECT_FALSE(sat.pedidos.contains("cartao"));
}

}

// The day's sales window opened from its menu item: the sold-quantity
// listing read back from the recorder (its pages, stocks and refusals), and
// the refill as the clerk runs it: confirmed, checked, the movement password
// typed, and its notice.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/WPassMov.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "reports/stock/WLisVendProd.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "Listagens.h"
#include "app/ProgramaInteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using namespace RelStock;

namespace {

// Fifteen digits padded with zeros, so 1 becomes 000000000000001 and the codes sort as text in the
// order of their numbers.
QString codigoVendido(int n) { return QStringLiteral("%1").arg(n, 15, 10, QLatin1Char('0')); }

// The envelope flag goes in as -1 or 0. The name differs from the one `venda` writes, so a listing
// shows which table its description came from.
void produtoVendido(int n, bool envelope = false)
{
    db().exec("insert into produto (Codigo, NOME, prec_medio, Contador, ENVELOPE) values (?, ?, 1, 0, ?)",
              {codigoVendido(n), QStringLiteral("PRODUTO %1").arg(n), envelope ? -1 : 0});
}
// Every sale goes in under the same type and number. The date is yyyy-mm-dd here, while the
// window's field takes dd-mm-yyyy. An empty variant as `cliente` stores a null customer.
void venda(const QString& data, int n, double quant, const QVariant& cliente = QStringLiteral("00000001"))
{
    db().exec("insert into movpro (data, tipo, numero, produto, nomep, cliente, quant) "
              "values (?, 'FT', '0000000001', ?, ?, ?, ?)",
              {data, codigoVendido(n), QStringLiteral("VENDIDO %1").arg(n), cliente, quant});
}
// The listing shows qea less qsa: 0 less 2.5 comes out as -2,0. A product without a row for a
// warehouse is listed there with 0,0.
void stockVendido(int n, const QString& armazem, double qea, double qsa = 0)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa) values (?, ?, ?, ?)", {codigoVendido(n), armazem, qea, qsa});
}
int linhasTP() { return db().scalar("select count(*) from movpro where substr(tipo, 1, 2) = 'TP'").toInt(); }

// Types `passwords` into the movement password prompt, one at each showing
// or miss, and counts them; with none left the prompt is closed unanswered.
class Password {
public:
    explicit Password(QStringList passwords) : m_passwords(std::move(passwords)) {}
    // Counted before the list is looked at, so an empty list still gives 1 if the prompt appears;
    // 0 proves that it never did.
    int pedidas = 0;

private:
    QStringList m_passwords;
    // Declared after `m_passwords`, so it stops answering before the list it reads is destroyed.
    // The lambda holds `this`, so the object has to stay where it was made.
    SempreQue<WPassMov> m_resposta{[this](WPassMov* w) {
        // A miss leaves the prompt up and the loop types the next password. After three misses the
        // prompt closes itself, so x, y and z count 3; a fourth pass would find the list empty and
        // count 4.
        while (w->isVisible()) {
            ++pedidas;
            if (m_passwords.isEmpty()) {
                w->done(QDialog::Rejected);
                return;
            }
            w->PassMov->setFocus();
            QTest::keyClicks(w->PassMov, m_passwords.takeFirst());
            QTest::keyClick(w->PassMov, Qt::Key_Return);
        }
    }};
};

class WLisVendProdTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        Alert::limpaTeste();
        Relogio::define(QDateTime(QDate(2025, 9, 4), QTime(18, 30)));
        sessao().TipoPapel = 3;
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA'), ('002', 'ARMAZEM'), "
                  "('003', 'CAVE')");
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('05', 'RITA', 'ri')");
    }
    // The window goes first, while the clock and session it was opened with still hold. The rest
    // is state shared by the whole process, which the next test would inherit.
    void TearDown() override
    {
        fechaFilha(sub);
        Alert::limpaTeste();
        Relogio::define({});
        sessao().UtilizadorMov.clear();
    }
    // Null when the item opened nothing or a window of another class. The frame stays in `sub` for
    // TearDown to close.
    WLisVendProd* abre(const char* item = "d05")
    {
        sub = abreDoMenu(m, item);
        return sub ? qobject_cast<WLisVendProd*>(sub->widget()) : nullptr;
    }
    // Alt+T with the question answered `resposta`; over once the button
    // pressed by its key has come up and its action has run (the question
    // asked, or a field refused to be left).
    void transfere(int resposta = 1)
    {
        // Queued before the key is pressed, because the question is asked and answered while the
        // key press is still being handled. 1 confirms, 0 does not.
        Alert::respostasDeTeste({resposta});
        acesso(Qt::Key_T);
        // the main window active again once the prompt has gone
        activaPrincipal(m);
    }
    static QStringList em(const GravadorImpressao& g, int p, int y) { return textosEm(g, p, y); }

    QMdiSubWindow* sub = nullptr;
};

}

TEST_F(WLisVendProdTest, TheListingPrintsADayOfSalesTwentyOneLinesAPageWithWholeStocks)
{
    {
        Transaction tx;
        for (int n = 1; n <= 24; ++n) {
            produtoVendido(n);
            venda("2025-09-03", n, n == 24 ? 0 : 1.5);  // the last sums to nothing
        }
        // A sale without a customer is left out: product 1 is still listed with 1,5 and not 3,5.
        venda("2025-09-03", 1, 2, {});
        tx.commit();
    }
    // Halves chosen to show the rounding to the even number: 4.5 prints as 4,0, 5.5 as 6,0, 7.5 as
    // 8,0 and -2.5 as -2,0.
    stockVendido(1, "002", 4.5);
    stockVendido(1, "001", 5.5);
    stockVendido(2, "002", 0, 2.5);
    stockVendido(3, "002", 7.5);
    auto* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Listagem de Vendas produtos( Quantidades )");
    EXPECT_EQ(w->ArmazemO->text(), "002");
    EXPECT_EQ(w->ArmazemDO->text(), "ARMAZEM");
    EXPECT_EQ(w->ArmazemDD->text(), "LOJA");
    EXPECT_TRUE(temFoco(w->Data));
    w->Data->setConteudo("03-09-2025");
    GravadorImpressao g;
    imprimePorTecla();
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(em(g, 1, 10), QStringList{"--------->  Listagem de Vendas (Quantidade)  <--------@48"});
    EXPECT_EQ(em(g, 1, 20), QStringList{"De : 03-09-2025@65"});
    EXPECT_EQ(em(g, 1, 40),
              (QStringList{"Codigo@5", "Descrição@44", "Quant@125", "Ex.ARMAZEM@150", "Ex.LOJA@180"}));
    EXPECT_EQ(em(g, 1, 50), (QStringList{codigoVendido(1) + "@5", "VENDIDO 1@44", "1,5@125", "4,0@150", "6,0@180"}));
    EXPECT_EQ(em(g, 1, 54), (QStringList{codigoVendido(2) + "@5", "VENDIDO 2@44", "1,5@125", "-2,0@150", "0,0@180"}));
    EXPECT_EQ(em(g, 1, 58).value(3), "8,0@150");
    // Lines are 4 apart from 50 down, so the 21st stands at 50 + 20 * 4 = 130 and the 22nd starts
    // the next page at 50 again.
    EXPECT_EQ(em(g, 1, 130).value(0), codigoVendido(21) + "@5");
    EXPECT_EQ(em(g, 2, 50).value(0), codigoVendido(22) + "@5");
    EXPECT_EQ(em(g, 2, 54).value(0), codigoVendido(23) + "@5");
    EXPECT_TRUE(em(g, 2, 58).isEmpty());
    EXPECT_EQ(g.paginas, 2);

    // only envelope sales on the date: a page of the header alone
    produtoVendido(30, true);
    venda("2025-09-05", 30, 3);
    w->Data->setConteudo("05-09-2025");
    imprimePorTecla();
    EXPECT_EQ(g.documentos, 2);
    // `documentos` adds up over the recorder's life, while `paginas` starts again with each
    // document.
    EXPECT_EQ(g.paginas, 1);
    EXPECT_FALSE(em(g, 1, 40).isEmpty());
    EXPECT_TRUE(em(g, 1, 50).isEmpty());

    // half a page: nothing below its depth
    sessao().TipoPapel = 4;
    w->Data->setConteudo("03-09-2025");
    imprimePorTecla();
    EXPECT_EQ(g.documentos, 3);
    EXPECT_GE(g.paginas, 2);
    for (const GravadorImpressao::Item& i : g.itens)
        EXPECT_LE(i.op.y, sessao().LimitePagina) << i.op.texto.toStdString();
    sessao().TipoPapel = 3;

    // the refusals: no document, the focus back on the date
    const QList<std::pair<QString, QString>> recusas = {{"04-09-2025", "Não existem Movimentos nesta Data"},
                                                        {"06-09-2025", "Não existem Movimentos "},
                                                        {"", "Data Inválida !"}};
    // The two dates without sales differ in what follows them: after the 4th there is still the
    // sale of the 5th, after the 6th nothing. The expected texts differ with it.
    for (const auto& [data, texto] : recusas) {
        SCOPED_TRACE(texto.toStdString());
        prog->rec.clear();
        w->Data->setConteudo(data);
        // The focus is moved off the date first, so finding it there again is the refusal's doing.
        w->Imprimir->setFocus();
        imprimePorTecla();
        EXPECT_EQ(prog->rec.textos(), QStringList{texto});
        EXPECT_EQ(g.documentos, 3);
        EXPECT_TRUE(temFoco(w->Data));
    }
}

TEST_F(WLisVendProdTest, RefusalsBeforeThePasswordWriteNothing)
{
    // There is a sale and stock to move, so only the field spoilt by the case can stop the refill.
    produtoVendido(1);
    venda("2025-09-03", 1, 2);
    stockVendido(1, "002", 5);
    struct Caso {
        const char* nome;
        std::function<void(WLisVendProd*)> prepara;
        QString texto;
        std::function<QWidget*(WLisVendProd*)> foco;
    };
    const QList<Caso> casos = {
        {"blank origin", [](WLisVendProd* w) { substitui(w->ArmazemO, ""); tecla(Qt::Key_Backspace); },
         "Armazem Inexistente !", [](WLisVendProd* w) -> QWidget* { return w->ArmazemO; }},
        {"unknown destination", [](WLisVendProd* w) { substitui(w->ArmazemD, "9"); },
         "Armazem Inexistente !", [](WLisVendProd* w) -> QWidget* { return w->ArmazemD; }},
        {"equal warehouses",
         [](WLisVendProd* w) {
             substitui(w->ArmazemD, "2");
             tecla(Qt::Key_Return);
         },
         "O Armazem de Origem e Destino não podem ser iguais !",
         [](WLisVendProd* w) -> QWidget* { return w->ArmazemD; }},
        {"no date", [](WLisVendProd* w) { w->Data->setConteudo(""); }, "Data Inválida !",
         [](WLisVendProd* w) -> QWidget* { return w->Data; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto* w = abre();
        ASSERT_TRUE(w);
        w->Data->setConteudo("03-09-2025");
        c.prepara(w);
        // After `prepara`, so a message raised while the field was being filled is not taken for
        // the answer to Alt+T.
        prog->rec.clear();
        Password p({});
        transfere();
        EXPECT_EQ(prog->rec.textos(), QStringList{c.texto});
        EXPECT_EQ(p.pedidas, 0);
        EXPECT_EQ(linhasTP(), 0);
        EXPECT_TRUE(temFoco(c.foco(w)));
        fechaFilha(sub);
        // The frame is already closed, and TearDown would otherwise be handed its old pointer.
        sub = nullptr;
    }
}

TEST_F(WLisVendProdTest, TheClerkRefillsTheShopOnceADateAndTheListingShowsTheMovedStock)
{
    produtoVendido(1);
    produtoVendido(2);
    // Product 1 sold 6 with 5 in the origin, so 5 can move; product 2 sold 3 with none there and
    // gets no transfer line.
    venda("2025-09-03", 1, 6);
    venda("2025-09-03", 2, 3);
    stockVendido(1, "002", 5);
    stockVendido(1, "001", 1);
    stockVendido(2, "002", 0);
    auto* w = abre("op6");
    ASSERT_TRUE(w);
    w->Data->setConteudo("03-09-2025");

    // not confirmed: nothing asked, nothing said
    transfere(0);
    EXPECT_TRUE(prog->rec.textos().isEmpty());
    {
        // three misses of the password
        Password p({"x", "y", "z"});
        transfere();
        EXPECT_EQ(p.pedidas, 3);
        EXPECT_EQ(prog->rec.textos().last(), "Processamento cancelado por falta de password");
        EXPECT_EQ(linhasTP(), 0);
        EXPECT_TRUE(temFoco(w->Data));
    }
    prog->rec.clear();
    {
        Password p({"ri"});
        transfere();
        // The list runs on from SetUp: one question refused, one confirmed and then lost on the
        // password, and this one.
        ASSERT_EQ(Alert::pedidos().size(), 3);
        EXPECT_EQ(Alert::pedidos().last().Titulo, "Transferir");
        EXPECT_EQ(Alert::pedidos().last().Messa, "Confirma a Transferência dos Produtos ?");
        EXPECT_EQ(Alert::pedidos().last().Opcao1, "Confirma");
        EXPECT_TRUE(Alert::pedidos().last().Opcao2.isEmpty());
    }
    // The number is still the first, so neither of the two abandoned runs used one up.
    EXPECT_EQ(prog->rec.textos(), QStringList{"Transferência Efectuada com Sucesso !  (0000000001)"});
    EXPECT_EQ(linhasTP(), 2);
    EXPECT_EQ(db().scalar("select count(*) from movpro where substr(tipo, 1, 2) = 'TP' and utilizador = 'RITA' and quant = 5 "
                          "and produto = ?",
                          {codigoVendido(1)})
                  .toInt(),
              2);
    EXPECT_TRUE(temFoco(w->Data));

    // the listing reads the stocks as it prints
    GravadorImpressao g;
    imprimePorTecla();
    // 5 - 5 leaves 0,0 in the origin and 1 + 5 gives 6,0 in the shop. The sold quantity stays 6,
    // so transfer lines do not count as sales.
    EXPECT_EQ(em(g, 1, 50), (QStringList{codigoVendido(1) + "@5", "VENDIDO 1@44", "6@125", "0,0@150", "6,0@180"}));
    EXPECT_EQ(em(g, 1, 54), (QStringList{codigoVendido(2) + "@5", "VENDIDO 2@44", "3@125", "0,0@150", "0,0@180"}));

    // the same date again, from the other warehouses too
    prog->rec.clear();
    substitui(w->ArmazemO, "3");
    tecla(Qt::Key_Return);
    {
        Password p({"ri"});
        transfere();
    }
    EXPECT_EQ(prog->rec.textos(), QStringList{"Já existe uma transferência efectuada nesta data. Impossivel Continuar"});
    EXPECT_EQ(linhasTP(), 2);
    EXPECT_TRUE(temFoco(w->Data));
}

TEST_F(WLisVendProdTest, AFailedRefillIsReportedOnceAndLeavesTheWindowAsItWas)
{
    produtoVendido(1);
    venda("2025-09-03", 1, 2);
    stockVendido(1, "002", 5);
    auto* w = abre();
    ASSERT_TRUE(w);
    w->Data->setConteudo("03-09-2025");
    const QStringList antes = fotografia({"movpro", "proacu", "produto"});
    // the exit line cannot be written
    int falhas = 0;
    // Returning true makes the statement fail. Despite its name `falhas` counts the inserts into
    // movpro: the first one passes and the second is refused.
    db().setFailureHook([&falhas](const QString& sql) {
        if (!sql.startsWith("insert into", Qt::CaseInsensitive) || !sql.contains("movpro"))
            return false;
        return ++falhas == 2;
    });
    {
        Password p({"ri"});
        transfere();
    }
    // The hook holds a reference to the local `falhas` and would also count the retry's inserts.
    db().setFailureHook({});
    // No third insert was tried after the refused one.
    EXPECT_EQ(falhas, 2);
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(fotografia({"movpro", "proacu", "produto"}), antes);
    // At 0 no transaction is left open for the retry to fall into.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(w->Data->Conteudo(), "03-09-2025");
    EXPECT_EQ(w->ArmazemO->text(), "002");
    EXPECT_EQ(w->ArmazemD->text(), "001");
    EXPECT_TRUE(temFoco(w->Data));
    // the next one goes through under the number the failed one did not use
    prog->rec.clear();
    {
        Password p({"ri"});
        transfere();
    }
    EXPECT_EQ(prog->rec.textos(), QStringList{"Transferência Efectuada com Sucesso !  (0000000001)"});
}

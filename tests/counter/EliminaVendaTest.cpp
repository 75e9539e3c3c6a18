// The cancellation of a counter sale: what the sale stored undone in one
// transaction, only this document's marks, the refusals, and a failure at
// each of its statements leaving everything as it was.
#include "CancelaFixture.h"
#include "counter/EliminaVenda.h"
#include "support/FalhaPasso.h"

#include <QSqlQuery>

using namespace Cancela;

namespace {

class EliminaTest : public DbTest {
protected:
    void TearDown() override { Alert::limpaTeste(); }
    Loja loja;
    // Posts the sale; its number.
    QString vende(const EstadoVenda& v)
    {
        const auto doc = GravaDocumento(v, "ZZ");
        EXPECT_TRUE(doc);
        return doc ? doc->numero : QString();
    }
    // Cancels VD `numero`, the question answered with `resposta`.
    bool cancela(const QString& numero, int resposta = 1)
    {
        Alert::respostasDeTeste({resposta});
        return EliminaDocumento("VD", numero);
    }
    static QStringList marcas(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static QStringList marcasEnvelope(const QString& numero)
    {
        return marcas("select produto || ' ' || facturado || ' ' || coalesce(facttipo, '') || ' ' || "
                      "coalesce(factnum, '') || ' ' || coalesce(datafact, '') from envelopes where numero = '" +
                      numero + "' order by record");
    }
};

TEST_F(EliminaTest, ACancelledSaleLeavesStockMarksAndHistoryAsBeforeIt)
{
    ASSERT_EQ(vende(Loja::venda({"P1 1"})), "0000000001");
    const QStringList antes = quantidades();
    ASSERT_EQ(vende(Loja::vendaCompleta()), "0000000002");
    // what the sale stored, for the undoing to mean something
    ASSERT_EQ(valor("select qsa from proacu where produto = 'C1' and armazem = 'B01'"), 12);
    ASSERT_EQ(valor("select qsa from proacu where produto = 'KB' and armazem = 'E01'"), 4);
    ASSERT_EQ(valor("select vsa from proacu where produto = 'X1' and armazem = 'M01'"), 7);
    ASSERT_EQ(valor("select vsa from proacu where produto = 'X2' and armazem = 'M01'"), 5);
    const double vsaP1 = valor("select vsa from proacu where produto = 'P1'");
    ASSERT_EQ(vsaP1, 10.0);
    ASSERT_EQ(linhasTexto("select produto, tipoproduto, quant from whistpmc.histpmc "
                          "where numfact = '0000000002' order by produto"),
              QStringList({"C1 P 12", "EP E 2", "GP G 1", "KA E 1", "KB E 4", "P1 P 1", "PL M 1.2", "X1 M 6",
                           "X2 M 2"}));

    EXPECT_TRUE(cancela("0000000002"));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos().value(0).Titulo, "Eliminar");
    EXPECT_EQ(Alert::pedidos().value(0).Messa, "Confirma a Eliminação do Documento ?");
    EXPECT_EQ(Alert::pedidos().value(0).Opcao1, "Confirma");
    EXPECT_EQ(Alert::pedidos().value(0).Opcao2, "");

    EXPECT_EQ(quantidades(), antes);
    // the configuration components' exits value back; the plain line's stays
    EXPECT_EQ(valor("select vsa from proacu where produto = 'X1'"), 5);
    EXPECT_EQ(valor("select vsa from proacu where produto = 'X2'"), 0);
    EXPECT_EQ(valor("select vsa from proacu where produto = 'P1'"), vsaP1);
    EXPECT_EQ(valor("select vsa from proacu where produto = 'PL'"), 12);
    // the envelope and the order unmarked, the invoicing date kept
    EXPECT_EQ(marcasEnvelope("7"), QStringList({"EP 0   2024-12-20", "KT 0   2024-12-20", "GP 0   2024-12-20"}));
    EXPECT_EQ(marcas("select facturado || ' ' || facttipo || ' ' || factnum || ' ' || datafact from molduras"),
              QStringList{"0   2024-12-20"});
    // this document's rows gone, the other document's kept
    EXPECT_EQ(marcas("select Numero from movcli"), QStringList{"0000000001"});
    EXPECT_EQ(marcas("select distinct numero from movpro"), QStringList{"0000000001"});
    EXPECT_EQ(marcas("select numfact || ' ' || produto from whistpmc.histpmc"), QStringList{"0000000001 P1"});
    // no audit row
    EXPECT_EQ(valor("select count(*) from History"), 0);

    // the envelope can be sold again
    const QString outra = vende(Loja::venda({"ENV 1 E 7"}));
    EXPECT_EQ(valor("select count(*) from envelopes where factnum = ?", {outra}), 3);
}

// The components go back as the sale took them out (exits from the line's
// warehouse), whatever the type's own effect, and a composition row naming
// the product itself moves nothing.
TEST_F(EliminaTest, ComponentsGoBackAsTheSaleTookThemOut)
{
    struct Caso {
        const char* afecta;
        bool propria;  // a composition row K -> K
        QStringList depoisDaVenda;
    } casos[] = {
        {"NA", false, {"C1@B01 0 12", "GP@E01 0 1", "P1@B01 10 0"}},
        {"S+", true, {"C1@B01 0 12", "GP@E01 0 1", "K@B01 0 3", "P1@B01 10 0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.afecta);
        if (c.propria)
            db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'K', 1)");
        const QString n = vende(Loja::venda({"K 3"}, c.afecta));
        ASSERT_EQ(quantidades(), c.depoisDaVenda);
        // the counter moved to another warehouse since: back where the sale took them from
        db().exec("update configura set balcarma = 'B02'");
        EXPECT_TRUE(cancela(n));
        db().exec("update configura set balcarma = 'B01'");
        EXPECT_EQ(quantidades(), QStringList({"GP@E01 0 1", "P1@B01 10 0"}));
    }
}

// Warehouse codes typed with blanks in the configuration: the envelope and
// frame exits go back to the warehouse rows the sale posted them to.
TEST_F(EliminaTest, TheServicesGoBackToTheWarehousesTheSalePostedThem)
{
    db().exec("update configura set envarma = 'E1 ', moldarma = 'M1 '");
    const QStringList antes = quantidades();
    const QString n = vende(Loja::venda({"ENV 1 E 7", "MOLD 1 M 5"}));
    ASSERT_EQ(valor("select qsa from proacu where produto = 'KB' and armazem = 'E1 '"), 4);
    ASSERT_EQ(valor("select vsa from proacu where produto = 'X2' and armazem = 'M1 '"), 5);

    EXPECT_TRUE(cancela(n));
    EXPECT_EQ(quantidades(), antes);
    EXPECT_EQ(valor("select vsa from proacu where produto = 'X2' and armazem = 'M1 '"), 0);
    EXPECT_EQ(valor("select count(*) from proacu where armazem in ('E1', 'M1')"), 0);
}

TEST_F(EliminaTest, OnlyThisDocumentsMarksAreUndone)
{
    // envelope 7 sold whole by the first document; a row added since sold by
    // the second. A sale refuses an order already invoiced, so the order's mark
    // is cleared by hand for the second to sell it again.
    const QString primeiro = vende(Loja::venda({"ENV 1 E 7", "MOLD 1 M 5"}));
    Loja::linhaEnvelope(7, "EP", 3, "1.5", false, "E");
    db().exec("update molduras set facturado = 0, facttipo = '', factnum = '' where numero = 5");
    const QString segundo = vende(Loja::venda({"ENV 1 E 7", "MOLD 1 M 5"}));
    ASSERT_EQ(valor("select qsa from proacu where produto = 'EP' and armazem = 'E01'"), 5);
    ASSERT_EQ(valor("select vsa from proacu where produto = 'X1'"), 9);

    // the first cancelled: its envelope rows unmarked, the order keeps the second's mark
    EXPECT_TRUE(cancela(primeiro));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(marcasEnvelope("7"), QStringList({"EP 0   2024-12-20", "KT 0   2024-12-20", "GP 0   2024-12-20",
                                                "EP -1 VD 0000000002 2024-12-20"}));
    EXPECT_EQ(marcas("select facturado || ' ' || factnum from molduras"), QStringList{"-1 0000000002"});
    EXPECT_EQ(valor("select qsa from proacu where produto = 'EP' and armazem = 'E01'"), 3);
    EXPECT_EQ(valor("select qsa from proacu where produto = 'KB' and armazem = 'E01'"), 0);
    EXPECT_EQ(valor("select vsa from proacu where produto = 'X1'"), 7);

    // the second: nothing of its envelope rows left marked, the order unmarked
    EXPECT_TRUE(cancela(segundo));
    EXPECT_EQ(marcas("select count(*) from envelopes where facturado <> 0"), QStringList{"0"});
    EXPECT_EQ(marcas("select facturado || ' ' || factnum from molduras"), QStringList{"0 "});
    EXPECT_EQ(valor("select qsa from proacu where produto = 'EP' and armazem = 'E01'"), 0);
    EXPECT_EQ(valor("select vsa from proacu where produto = 'X1'"), 5);
}

// Envelope 8 never filled, a kit without parts, order 6 without lines, order
// 9 without header: each named once the cancellation is stored, never
// inside it, and the rest undone.
TEST_F(EliminaTest, WhatIsNotFoundIsNamedAfterTheCommit)
{
    db().exec("delete from envlinkit");
    db().exec("insert into moldlin (numero, produto, quant, tipodiv, pvenda) values (9, 'CF1', 1, -1, 3)");
    const QString n = vende(Loja::venda({"ENV 1 E 7", "ENV 1 E 8", "MOLD 1 M 6", "MOLD 1 M 9", "P1 1"}));
    ASSERT_EQ(valor("select vsa from proacu where produto = 'X1'"), 6);
    QStringList avisos;
    setMsgSink([&](const QString& texto, const QString&, Icone) {
        avisos << texto + (db().transactionDepth() == 0 ? "" : " (inside)");
    });
    EXPECT_TRUE(cancela(n));
    setMsgSink({});
    EXPECT_EQ(avisos, QStringList({"Linhas do Kit do Envelope nº 7 não encontradas", "Envelope nº: 8 não encontrado.",
                                   "Moldura nº: 6 não encontrado.", "Moldura Inexistente"}));
    EXPECT_EQ(valor("select count(*) from movpro"), 0);
    EXPECT_EQ(valor("select vsa from proacu where produto = 'X1'"), 5);
    EXPECT_EQ(marcasEnvelope("7").value(1), "KT 0   2024-12-20");
    EXPECT_EQ(quantidades(), QStringList({"GP@E01 0 1", "P1@B01 10 0"}));
}

TEST_F(EliminaTest, RefusalsChangeNothing)
{
    db().exec("insert into movcli (Tipo, Numero, Cliente, TotalDoc) values ('RB', '0000000001', '00000001', 5)");
    const QString n = vende(Loja::vendaCompleta());
    const QString avisoStock =
        "Este Documento não tem movimentos que afectem Stocks!\nImpossivel Eliminar este tipo de Movimento";
    struct Caso {
        const char* nome;
        std::function<bool()> faz;
        QStringList mensagens;
        int perguntas;
    } casos[] = {
        {"a receipt", [] { Alert::respostasDeTeste({1}); return EliminaDocumento("RB", "0000000001"); },
         {avisoStock}, 1},
        {"a number never stored", [this] { return cancela("0000000099"); }, {"Documento Inexistente !"}, 1},
        {"the question declined", [&] { return cancela(n, 0); }, {}, 1},
        {"no type", [] { return EliminaDocumento("", "0000000001"); }, {"Tipo ou Numero Inválido !"}, 0},
        {"no number", [] { return EliminaDocumento("VD", " "); }, {"Tipo ou Numero Inválido !"}, 0},
    };
    const QStringList tabelas{"movcli", "movpro", "proacu", "envelopes", "molduras", "whistpmc.histpmc"};
    const QStringList antes = fotografia(tabelas);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        Alert::limpaTeste();
        EXPECT_FALSE(c.faz());
        EXPECT_EQ(rec.textos(), c.mensagens);
        EXPECT_EQ(Alert::pedidos().size(), c.perguntas);
        EXPECT_EQ(fotografia(tabelas), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // cancelled once, the second time it is not there
    EXPECT_TRUE(cancela(n));
    rec.clear();
    const QStringList depois = fotografia(tabelas);
    EXPECT_FALSE(cancela(n));
    EXPECT_EQ(rec.textos(), QStringList{"Documento Inexistente !"});
    EXPECT_EQ(fotografia(tabelas), depois);
}

TEST_F(EliminaTest, EachWarehouseOfTheConfigurationIsNeeded)
{
    const QString n = vende(Loja::venda({"P1 1"}));
    struct Caso {
        const char* campo;
        QString mensagem;
    } casos[] = {
        {"balcarma", "Erro de Configuração. Não tem o Codigo de Armazem do Balcão definido nas Configurações"},
        {"envarma", "Erro de Configuração. Não tem o Codigo de Armazem dos Envelopes definido nas Configurações"},
        {"moldarma", "Erro de Configuração. Não tem o Codigo de Armazem das Molduras definido nas Configurações"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        db().exec(QString("update configura set %1 = '  '").arg(c.campo));
        rec.clear();
        Alert::limpaTeste();
        EXPECT_FALSE(cancela(n));
        EXPECT_EQ(rec.textos(), QStringList{c.mensagem});
        EXPECT_TRUE(Alert::pedidos().isEmpty());
        EXPECT_EQ(valor("select count(*) from movcli"), 1);
        db().exec("update configura set balcarma = 'B01', envarma = 'E01', moldarma = 'M01'");
    }
}

// The round trip's sale, cancelled with one statement failing at a time.
struct CenaCancelamento {
    QString numero;
    bool eliminado = false;
    explicit CenaCancelamento(const QString& n) : numero(n) { Alert::respostasDeTeste({1}); }
    ~CenaCancelamento() { Alert::limpaTeste(); }
    QStringList dados() const
    {
        return fotografia({"movcli", "movpro", "proacu", "produto", "envelopes", "molduras", "whistpmc.histpmc"});
    }
};

using EliminaFalha = EmPartes;

TEST_P(EliminaFalha, AFailureAtAnyStatementLeavesTheSaleWhole)
{
    // the shop and its sale, put in once for every run of the sweep
    QString numero;
    EmCadaPasso<CenaCancelamento>(
        [&numero] {
            Loja loja;
            numero = GravaDocumento(Loja::vendaCompleta(), "ZZ")->numero;
        },
        [&numero] { return std::make_unique<CenaCancelamento>(numero); },
        [](CenaCancelamento& c) { c.eliminado = EliminaDocumento("VD", c.numero); },
        [](CenaCancelamento& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.eliminado);
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaCancelamento& c, const Passo& p) {
            if (p.depois == p.antes) {
                EXPECT_FALSE(c.eliminado);
                EXPECT_EQ(p.rec.msgs.size(), 1);
            } else {
                EXPECT_TRUE(c.eliminado);
            }
        },
        400, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Partes, EliminaFalha, ::testing::ValuesIn(partes(3)));

}

// The euro conversion (one amount, a whole run, its failures and questions)
// and the change of the products' sale VAT code.
#include "common/Mensagens.h"
#include "maintenance/ConversaoEuros.h"
#include "platform/FilaEscrita.h"
#include "platform/Settings.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "ConversoesFixture.h"
#include <QSysInfo>

using namespace Conversoes;
using namespace ConversoesFixture;

namespace {
// An absent setting reads as "0", the same as one never converted, so tests may compare with "0"
// after semConverteu.
QString converteu() { return GetSetting(AppNomeDefinicoes, "Config", "Converteu", "0"); }

// Four decimals are printed although the result is in cents: anything left beyond the second place
// would show, as in 12.4699 instead of 12.4700.
QString emEuros(double v) { return valorEmEuros(v).toString(4); }

// The setting belongs to the user, not to the database: each test starts without it.
void semConverteu() { DeleteSetting(AppNomeDefinicoes, "Config", "Converteu"); }

class ConversoesTest : public DbTest {
protected:
    void SetUp() override { semConverteu(); }
    void TearDown() override { limpaSimNao(); }
};
}

// Rounding twice matters near half a cent: 1.002 / 200.482 = 0.004998, which becomes 0.0050 and
// then 0.01, where a single rounding to two places would give 0.00. 0.99 gives 0.004938, then
// 0.0049, and stays 0.00.
TEST(ValorEmEuros, TheQuotientGoesToFourPlacesFirstAndToTwoOnlyThen)
{
    const QList<std::pair<double, const char*>> casos = {
        {2500, "12.4700"},  {3, "0.0200"},       {1.002, "0.0100"}, {0.99, "0.0000"},
        {-37.5, "-0.1900"}, {200482, "1000.0000"}, {12.47, "0.0600"}, {0, "0.0000"},
        {1000, "4.9900"},   {1, "0.0100"},        {-1000, "-4.9900"}};
    for (const auto& [v, esperado] : casos)
        EXPECT_EQ(emEuros(v), esperado) << v;
}

TEST_F(ConversoesTest, ARunConvertsEveryListedAmountAndNothingElse)
{
    umaLinhaEmCada();
    // Replaces the fixture's rotating samples with one known value per column. PUnit is the exact
    // tie: 1.00241 / 200.482 = 0.005.
    db().exec("update movpro set PTabela = NULL, PCusto = 3, PUnit = 1.00241, IvaI = 1.002, IvaV = 0.99, "
              "TotalCusto = -37.5, TotalNormal = 200482, DescV = 12.47");
    db().exec("update Produto set PTab = 3");
    // Taken after the updates above and before the run; it holds the unlisted fields and the row
    // counts, so a changed, added or lost row would differ.
    const QStringList antes = naoListados();
    respostasSimNao({true});
    QStringList mostrados;
    EXPECT_EQ(converteEuros([&](const QString& t) { mostrados << t; }), FimConversao::Feita);
    EXPECT_EQ(perguntasSimNao(), QStringList{"WLumora!|  Confirma a Conversão dos Valores?"});
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    ASSERT_EQ(mostrados.size(), 17);
    EXPECT_EQ(mostrados.first(), "Convertendo Tabela (Envelopes)");
    EXPECT_EQ(mostrados[15], "Convertendo Tabela (MovCartao)");
    EXPECT_EQ(mostrados.last(), "Convertendo Tabela (HistPmc)");
    EXPECT_EQ(naoListados(), antes);
    EXPECT_EQ(converteu(), "1");

    const QStringList depois = listados();
    // the first field of each table missing and kept so; the samples converted
    EXPECT_TRUE(depois.contains("movpro.PTabela=<null>"));
    EXPECT_TRUE(depois.contains("movpro.PUnit=0.01"));  // 1.00241: half a cent, away from zero
    EXPECT_TRUE(depois.contains("movpro.PCusto=0.02"));  // 3
    EXPECT_TRUE(depois.contains("movpro.IvaI=0.01"));    // 1.002
    EXPECT_TRUE(depois.contains("movpro.IvaV=0"));       // 0.99
    EXPECT_TRUE(depois.contains("movpro.TotalCusto=-0.19"));
    EXPECT_TRUE(depois.contains("movpro.TotalNormal=1000"));
    EXPECT_TRUE(depois.contains("movpro.DescV=0.06"));
    EXPECT_TRUE(depois.contains("wcartao.MovCartao.VTransa=<null>"));
    EXPECT_TRUE(depois.contains("wcartao.MovCartao.Valor=0.02"));
    EXPECT_TRUE(depois.contains("whistpmc.HistPmc.PMC=<null>"));
    EXPECT_TRUE(depois.contains("Produto.PTab=0.02"));
    EXPECT_TRUE(depois.contains("kit.preco=<null>"));
    // no listed amount left as it was (each was a sample above 0.99 or missing)
    for (const QString& l : depois)
        EXPECT_FALSE(l.endsWith("=2500") || l.endsWith("=200482") || l.endsWith("=1.002")) << l.toStdString();
}

TEST_F(ConversoesTest, EachAmountIsStoredAsTheProgramConvertsItToTheLastDigit)
{
    // halves of a cent either way, amounts past the range of money, long fractions
    const QList<double> valores = {1.00241,  -1.00241, 3.00723,  -3.00723, 0.5012049999,  200482,
                                   2.00482,  1e12,     -1e12,    1e20,     -1e20,         123456789.123,
                                   0.000001, 99.99,    -0.00049, 4503599627370497, 1844674407370955161.5};
    // The index, padded to three digits, ties each row to its input: in text order 002 comes
    // before 010, whereas 2 would come after 10.
    for (int i = 0; i < valores.size(); ++i)
        db().exec("insert into movpro (produto, data, PCusto) values (?, '2001-12-31', ?)",
                  {QString::number(i).rightJustified(3, '0'), valores[i]});
    respostasSimNao({true});
    ASSERT_EQ(converteEuros([](const QString&) {}), FimConversao::Feita);
    QSqlQuery q = db().exec("select produto, PCusto from movpro order by produto");
    int i = 0;
    for (; db().next(q); ++i) {
        ASSERT_LT(i, valores.size());
        // Compared without tolerance: the value read back must be the same double that
        // valorEmEuros yields for the input.
        EXPECT_EQ(q.value(1).toDouble(), valorEmEuros(valores[i]).toDouble()) << valores[i];
    }
    // Catches rows missing at the end, which the loop alone would pass over.
    EXPECT_EQ(i, valores.size());
}

TEST_F(ConversoesTest, ATextInAnAmountFieldIsKeptAsItIs)
{
    // Only the files hold a text in a number field: the server's types refuse it.
    LUMORA_SO_SQLITE();
    // The number beside the text in the same row shows that the text doesn't stop the row's other
    // amount from being converted.
    db().exec("insert into movpro (produto, data, PUnit, PCusto) values ('A', '2001-12-31', 'abc', 2500)");
    respostasSimNao({true});
    ASSERT_EQ(converteEuros([](const QString&) {}), FimConversao::Feita);
    EXPECT_EQ(db().scalar("select PUnit || '|' || PCusto from movpro").toString(), "abc|12.47");
}

TEST_F(ConversoesTest, AFailureAtTheCardStepLeavesEveryTableAsItWas)
{
    umaLinhaEmCada();
    const QStringList antes = tudo();
    // Fails the update of the sixteenth of seventeen steps, so the earlier tables have had their
    // turn and must be undone.
    db().setFailureHook(
        [](const QString& sql) { return sql.startsWith("update") && sql.contains("MovCartao", Qt::CaseInsensitive); });
    respostasSimNao({true});
    QStringList mostrados;
    EXPECT_EQ(converteEuros([&](const QString& t) { mostrados << t; }), FimConversao::Falhou);
    db().setFailureHook({});
    // The text of a step is shown before its update runs, so the failing step counts too: 16 and
    // not 15.
    EXPECT_EQ(mostrados.size(), 16);
    EXPECT_EQ(tudo(), antes);
    EXPECT_EQ(converteu(), "0");
    EXPECT_EQ(db().transactionDepth(), 0);
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(rec.msgs[0].texto.contains(textoBloqueado())) << rec.msgs[0].texto.toStdString();
}

namespace {
struct CenaEuros {
    CenaEuros()
    {
        // The setting outlives a test database; left at "1" by an earlier scene's finished run, it
        // would bring up two notices and break the check for none.
        semConverteu();
        umaLinhaEmCada();
        respostasSimNao({true});
    }
    ~CenaEuros() { limpaSimNao(); }
    // The setting is added to the tables' picture because it lies outside the database: a failed
    // run that had written it would go unnoticed in tudo() alone.
    static QStringList dados() { return tudo() << "Converteu " + converteu(); }
    // Starts as the one outcome neither check below accepts, so a scene whose run set nothing
    // can't pass.
    FimConversao fim = FimConversao::Recusada;
};
}

TEST(FalhaPassoEuros, AConversionFailingAtAnyStatementConvertsNothing)
{
    // The run is followed by one of two checks: one expects a finished conversion without notices,
    // the other a failed step with equal pictures before and after and a single notice.
    EmCadaPasso<CenaEuros>(
        [] { return std::make_unique<CenaEuros>(); },
        [](CenaEuros& c) { c.fim = converteEuros([](const QString&) {}); },
        [](CenaEuros& c, MsgRecorder& rec) {
            EXPECT_EQ(c.fim, FimConversao::Feita);
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaEuros& c, const Passo& p) {
            EXPECT_EQ(c.fim, FimConversao::Falhou);
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        40);
}

TEST_F(ConversoesTest, ASecondRunWarnsTwiceBeforeItsQuestionAndNoChangesNothing)
{
    umaLinhaEmCada();
    const QStringList antes = tudo();
    struct Caso {
        const char* converteu;
        QStringList avisos;
    };
    const QList<Caso> casos = {
        {"1",
         {"Atenção que já converteu os valores uma vez",
          "Se converter duas vezes os valores vai ter valores completamente ERRADOS!"}},
        {"0", {}},
    };
    // Both cases decline, so the data stay as in antes and one fixture serves both; notices,
    // questions and answers are cleared per round to keep the counts separate.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.converteu);
        SaveSetting(AppNomeDefinicoes, "Config", "Converteu", c.converteu);
        rec.clear();
        limpaSimNao();
        respostasSimNao({false});
        EXPECT_EQ(converteEuros([](const QString&) {}), FimConversao::Recusada);
        EXPECT_EQ(rec.textos(), c.avisos);
        for (const MsgRecorder::Msg& m : rec.msgs)
            EXPECT_EQ(m.icone, Icone::Aviso);
        EXPECT_EQ(perguntasSimNao().size(), 1);
        EXPECT_EQ(tudo(), antes);
        EXPECT_EQ(converteu(), c.converteu);
    }
    // a deliberate second run converts again: 2500 -> 12.47 -> 0.06
    db().exec("update movpro set PCusto = 2500");
    // The loop left the setting at "0", so this first run goes through without notices and brings
    // PCusto to 12.47.
    respostasSimNao({true});
    converteEuros([](const QString&) {});
    SaveSetting(AppNomeDefinicoes, "Config", "Converteu", "1");
    respostasSimNao({true});
    rec.clear();
    EXPECT_EQ(converteEuros([](const QString&) {}), FimConversao::Feita);
    EXPECT_EQ(rec.msgs.size(), 2);
    EXPECT_EQ(db().scalar("select PCusto from movpro").toDouble(), 0.06);
}

namespace {
// The arguments come as code, type, description, while the insert lists the description before the
// type; the bound list swaps them.
void taxa(const char* codigo, const char* tipo, const char* descricao)
{
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, tipo_compvend) values (?, ?, ?)", {codigo, descricao, tipo});
}
int comIva(const char* codigo)
{
    return db().scalar("select count(*) from produto where iva_vend_tab = ?", {codigo}).toInt();
}
class AlteraIvaTest : public ConversoesTest {
protected:
    void SetUp() override
    {
        taxa("03", "V", "Reduzida 6%");
        taxa("04", "V", "Normal 23%");
        taxa("61", "C", "Compras 23%");
        // Products 1 to 4 get 03 and 5 and 6 get 04: the later checks rest on these counts of 4
        // and 2.
        for (int i = 1; i <= 6; ++i)
            db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, Contador) values (?, 'P', ?, 0)",
                      {QString::number(i).rightJustified(15, '0'), i <= 4 ? "03" : "04"});
    }
    const TaxaIva reduzida{"03", "Reduzida 6%"};
    const TaxaIva normal{"04", "Normal 23%"};
};
}

TEST_F(AlteraIvaTest, OnlySaleRatesAreOffered)
{
    QStringList codigos;
    for (const TaxaIva& t : taxasVenda())
        codigos << t.codigo + " " + t.descricao;
    EXPECT_EQ(codigos, (QStringList{"03 Reduzida 6%", "04 Normal 23%"}));
}

TEST_F(AlteraIvaTest, EveryProductOfTheOldCodeGetsTheNewOneAfterTheQuestion)
{
    respostasSimNao({true});
    QList<bool> ocupado;
    // The callback receives true and then false; the list keeps the order, so a busy state left on
    // or set twice would be seen.
    EXPECT_TRUE(alteraIvaProdutos(reduzida, normal, [&](bool o) { ocupado << o; }));
    EXPECT_EQ(perguntasSimNao(), QStringList{"WLumora!|  Confirma a Alteração do Reduzida 6% para Normal 23%?"});
    EXPECT_EQ(comIva("04"), 6);
    EXPECT_EQ(rec.textos(), QStringList{"Alteração concluída!"});
    EXPECT_EQ(rec.msgs[0].titulo, "WinLumora Ver 1.0");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Aviso);
    EXPECT_EQ(ocupado, (QList<bool>{true, false}));
}

TEST_F(AlteraIvaTest, TheSameCodeTwiceNoAndAnEmptyChoice)
{
    struct Caso {
        const char* nome;
        TaxaIva antigo, novo;
        QList<bool> respostas;
        int perguntas;
        QStringList avisos;
    };
    const QList<Caso> casos = {
        {"the same code", reduzida, reduzida, {true}, 1, {"Alteração concluída!"}},
        {"No", reduzida, normal, {false}, 1, {}},
        {"no old code", {"", " "}, normal, {true}, 0, {"Tem que Selecionar as Taxas de Iva."}},
        {"no new code", reduzida, {}, {true}, 0, {"Tem que Selecionar as Taxas de Iva."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        limpaSimNao();
        respostasSimNao(c.respostas);
        alteraIvaProdutos(c.antigo, c.novo);
        EXPECT_EQ(perguntasSimNao().size(), c.perguntas);
        EXPECT_EQ(rec.textos(), c.avisos);
        // No case changes a count, not even the confirmed one, which replaces 03 by 03; so the
        // cases can share one database.
        EXPECT_EQ(comIva("03"), 4);
        EXPECT_EQ(comIva("04"), 2);
    }
    // rec was cleared at each round, so this is the notice of the last case; a refusal carries the
    // error icon, a success the warning one.
    EXPECT_EQ(rec.msgs[0].titulo, "WinLumora Ver 1.0");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
}

TEST_F(AlteraIvaTest, AnotherStationWritingKeepsEveryProductAndTellsNoSuccess)
{
    const int espera = FilaEscrita::espera();
    // The wait is shared by the whole process; it is set for this test and put back below.
    FilaEscrita::defineEspera(300);
    auto outra = tmp.outraEstacao();
    {
        // The other station's update stays uncommitted while the change is tried; the rollback
        // comes only afterwards, so the change has to meet it.
        Transaction t(*outra);
        outra->exec("update produto set NOME = 'Q' where Codigo = '000000000000001'");
        respostasSimNao({true});
        EXPECT_FALSE(alteraIvaProdutos(reduzida, normal));
        t.rollback();
    }
    FilaEscrita::defineEspera(espera);
    EXPECT_EQ(comIva("03"), 4);
    EXPECT_EQ(rec.textos().size(), 1);
    // on the server naming the station writing
    EXPECT_TRUE(avisoDeOcupado(rec.textos().value(0).section('\n', -1), QSysInfo::machineHostName()))
        << rec.textos().value(0).toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
}

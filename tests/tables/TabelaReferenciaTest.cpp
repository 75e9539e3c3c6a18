#include "common/TrataErro.h"
#include "support/Fixtures.h"
#include "tables/MembrosTabelas.h"
#include "janelas/TabelaReferencia.h"

using namespace Tabelas;

namespace {
void insere(const QString& tabela, const QString& codigo, const QString& descricao = QStringLiteral("X"))
{
    const bool familia = tabela.startsWith(QLatin1String("fam_"));
    db().exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                  .arg(tabela, familia ? QStringLiteral("COD_FAM") : QStringLiteral("CODIGO"),
                       familia ? QStringLiteral("DES_FAM") : QStringLiteral("DESCRICAO")),
              {codigo, descricao});
}

}

TEST(ValorNumerico, ReadsLeadingDigitsOnly)
{
    const struct {
        const char* codigo;
        qint64 valor;
    } casos[] = {{"041", 41}, {"12A", 12}, {"AB", 0}, {"", 0}, {"TF+", 0}, {"9", 9}, {"0", 0},
                 {"1A2", 1}, {" 7", 7}, {"99999999999999999999999", 999999999999999999}};
    for (const auto& c : casos)
        EXPECT_EQ(valorNumerico(QString::fromLatin1(c.codigo)), c.valor) << c.codigo;
}

TEST(Proposta, IsHighestCodePlusOneUnpadded)
{
    EXPECT_EQ(propostaApos(nullptr), "1");
    const struct {
        const char* ultimo;
        const char* proposta;
    } casos[] = {{"009", "10"}, {"041", "42"}, {"999", "1000"}, {"12A", "13"}, {"AB", "1"}, {"TF+", "1"}};
    for (const auto& c : casos) {
        const QString u = QString::fromLatin1(c.ultimo);
        EXPECT_EQ(propostaApos(&u), c.proposta) << c.ultimo;
    }
}

TEST(Normaliza, FillsWithZerosOrKeepsAsTyped)
{
    const NormalizaCodigo zeros3{3, false}, nada{0, false}, iva{2, true}, situacao{1, false};
    EXPECT_EQ(normalizaCodigo(zeros3, "7"), "007");
    EXPECT_EQ(normalizaCodigo(zeros3, ""), "000");
    EXPECT_EQ(normalizaCodigo(zeros3, " 12 "), "012");
    EXPECT_EQ(normalizaCodigo(zeros3, "1000"), "1000");
    EXPECT_EQ(normalizaCodigo(nada, "09500"), "09500");
    EXPECT_EQ(normalizaCodigo(nada, " ab "), " ab ");
    EXPECT_EQ(normalizaCodigo(iva, "a"), "0A");
    EXPECT_EQ(normalizaCodigo(iva, "b7"), "B7");
    EXPECT_EQ(normalizaCodigo(situacao, ""), "0");
    EXPECT_EQ(normalizaCodigo(situacao, " B "), "B");
}

class TabelaReferenciaTest : public DbTest {};

TEST_F(TabelaReferenciaTest, ProposalReadsTheLastRowInCodeOrder)
{
    TabelaReferencia t(descricaoArmazem());
    t.carrega();
    EXPECT_EQ(t.propoeCodigo(), "1");
    EXPECT_EQ(t.actual(), -1);
    for (const char* c : {"009", "001", "005"})
        insere("armazem", c);
    t.carrega();
    EXPECT_EQ(t.linhaActual()->valor("codigo").toString(), "001");
    EXPECT_EQ(t.propoeCodigo(), "10");
    EXPECT_EQ(t.linhaActual()->valor("codigo").toString(), "009");
}

TEST_F(TabelaReferenciaTest, AsARecordSourceItMovesAmongTheRowsReadAndReadsTheStoredProposalWithoutMoving)
{
    for (const char* c : {"001", "002", "003"})
        insere("armazem", c);
    TabelaReferencia t(descricaoArmazem());
    FonteRegistos& f = t;
    t.carrega();
    const auto codigo = [&] { return f.registoActual()->valor("codigo").toString(); };
    EXPECT_TRUE(f.ultimo());
    EXPECT_EQ(codigo(), "003");
    EXPECT_TRUE(f.seguinte());  // past the end it stays
    EXPECT_EQ(codigo(), "003");
    EXPECT_TRUE(f.anterior());
    EXPECT_EQ(codigo(), "002");
    EXPECT_TRUE(f.primeiro());
    EXPECT_EQ(codigo(), "001");
    EXPECT_TRUE(f.procuraCodigo("002"));
    EXPECT_FALSE(f.procuraCodigo("2"));
    EXPECT_EQ(codigo(), "002");
    // another station stores a row: the stored proposal sees it, the current row stays
    insere("armazem", "007");
    EXPECT_EQ(f.propostaGuardada(), "8");
    EXPECT_EQ(codigo(), "002");
    EXPECT_EQ(f.normaliza("8"), "008");
    const qint64 id = f.insere("008", {{"DESCRICAO", "NOVO"}});
    EXPECT_EQ(db().scalar("select CODIGO from armazem where rowid = ?", {id}).toString(), "008");
    // an empty table: no current row, nothing to delete
    db().exec("delete from armazem");
    t.carrega();
    EXPECT_FALSE(f.primeiro());
    EXPECT_EQ(f.registoActual(), nullptr);
    EXPECT_EQ(numeroDoErro([&] { f.eliminaActual(); }), ErrNo::SemRegistoActual);
    EXPECT_EQ(f.propostaGuardada(), "1");
}

TEST_F(TabelaReferenciaTest, CodeIndexesAreUniqueWithoutRegardToCaseAndWidthChecked)
{
    const struct {
        const char* tabela;
        const char* codigo;
        const char* outro;
        int erro;
    } casos[] = {
        {"armazem", "001", "001", ErrNo::ChaveDuplicada},   {"armazem", "001", "1000", ErrNo::CampoPequeno},
        {"postais", "ab-1", "AB-1", ErrNo::ChaveDuplicada}, {"postais", "9500", "09500", 0},
        {"postais", "9500", "12345678", ErrNo::CampoPequeno}, {"fam_cliente", "0a1", "0A1", ErrNo::ChaveDuplicada},
        {"fam_fornece", "001", "001", ErrNo::ChaveDuplicada}, {"fam_fornece", "001", "0001", ErrNo::CampoPequeno},
    };
    for (const auto& c : casos) {
        db().exec(QStringLiteral("delete from %1").arg(c.tabela));
        insere(c.tabela, c.codigo);
        EXPECT_EQ(numeroDoErro([&] { insere(c.tabela, c.outro); }), c.erro) << c.tabela << " " << c.outro;
    }
    EXPECT_EQ(textoErro(ErrNo::ChaveDuplicada, "x"), "Chave duplicada no indexado.");
}

TEST_F(TabelaReferenciaTest, WritesGoThroughRowIdAndReportAVanishedRow)
{
    TabelaReferencia t(descricaoPostais());
    t.insere("9500", {{"DESCRICAO", "PONTA DELGADA"}});
    t.insere("09500", {{"DESCRICAO", "OUTRA"}});
    t.carrega();
    ASSERT_EQ(t.total(), 2);
    EXPECT_EQ(t.linhaActual()->valor("codigo").toString(), "09500");
    t.posiciona(1);
    const qint64 rowid = t.editaActual();
    t.altera(rowid, {{"DESCRICAO", "  "}});
    EXPECT_EQ(db().scalar("select DESCRICAO from postais where CODIGO = '9500'").toString(), "  ");

    // another station deletes the row being changed
    auto outra = tmp.outraEstacao();
    outra->exec("delete from postais where CODIGO = '9500'");
    EXPECT_EQ(numeroDoErro([&] { t.altera(rowid, {{"DESCRICAO", "X"}}); }), 3167);
    EXPECT_EQ(numeroDoErro([&] { t.editaActual(); }), 3167);
    EXPECT_EQ(numeroDoErro([&] { t.eliminaActual(); }), 3167);
    t.carrega();
    t.eliminaActual();
    t.carrega();
    EXPECT_EQ(t.total(), 0);
    EXPECT_EQ(numeroDoErro([&] { t.eliminaActual(); }), 3021);
    EXPECT_EQ(numeroDoErro([&] { t.editaActual(); }), 3021);
}

TEST_F(TabelaReferenciaTest, AStaleRowWhoseIdAnotherRowTookIsNeitherChangedNorDeleted)
{
    // The database hands the id of a deleted last row to the next row stored,
    // so a row shown here may stand for another one by the time it is used.
    TabelaReferencia t(descricaoArmazem());
    insere("armazem", "001", "LOJA");
    insere("armazem", "002", "ARMAZEM");
    t.carrega();
    t.posiciona(1);
    auto outra = tmp.outraEstacao();
    auto trocaOUltimo = [&](const char* codigo) {
        outra->exec("delete from armazem where rowid = (select max(rowid) from armazem)");
        outra->exec("insert into armazem (CODIGO, DESCRICAO) values (?, 'OUTRO')", {QString::fromLatin1(codigo)});
    };
    auto guardado = [] {
        QStringList out;
        QSqlQuery q = db().exec("select CODIGO || ':' || DESCRICAO from armazem order by CODIGO");
        while (q.next())
            out << q.value(0).toString();
        return out;
    };

    // delete of the stale row
    trocaOUltimo("003");
    EXPECT_EQ(numeroDoErro([&] { t.eliminaActual(); }), 3167);
    EXPECT_EQ(guardado(), (QStringList{"001:LOJA", "003:OUTRO"}));

    // Alterar on the stale row
    EXPECT_EQ(numeroDoErro([&] { t.editaActual(); }), 3167);

    // the row changes hands between Alterar and the save
    t.carrega();
    t.posiciona(1);
    const qint64 rowid = t.editaActual();
    trocaOUltimo("004");
    EXPECT_EQ(numeroDoErro([&] { t.altera(rowid, {{"DESCRICAO", "MUDADA"}}); }), 3167);
    EXPECT_EQ(guardado(), (QStringList{"001:LOJA", "004:OUTRO"}));

    // ... and the rows are read again (another order) before the save
    t.carrega();
    t.posiciona(1);
    const qint64 outro = t.editaActual();
    trocaOUltimo("005");
    t.carrega();
    EXPECT_EQ(numeroDoErro([&] { t.altera(outro, {{"DESCRICAO", "MUDADA"}}); }), 3167);
    EXPECT_EQ(guardado(), (QStringList{"001:LOJA", "005:OUTRO"}));
}

TEST_F(TabelaReferenciaTest, AFailedWriteLeavesNothing)
{
    TabelaReferencia t(descricaoArmazem());
    insere("armazem", "001", "LOJA");
    t.carrega();
    db().setFailureHook([](const QString& sql) { return sql.startsWith(QLatin1String("delete")); });
    EXPECT_EQ(numeroDoErro([&] { t.eliminaActual(); }), ErrNo::RegistoBloqueado);
    db().setFailureHook({});
    EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(TabelaReferenciaTest, AControlCharacterIsStoredAsTheBlankItsBoxShows)
{
    TabelaReferencia t(descricaoPostais());
    t.insere("9500", {{"DESCRICAO", QStringLiteral("PONTA") + QChar(0) + "DELGADA"}});
    EXPECT_EQ(db().scalar("select DESCRICAO from postais").toString(), "PONTA DELGADA");
    t.carrega();
    const qint64 rowid = t.editaActual();
    EXPECT_EQ(numeroDoErro([&] { t.altera(rowid, {{"DESCRICAO", QStringLiteral("A\x01")}}); }), 0);
    EXPECT_EQ(db().scalar("select DESCRICAO from postais").toString(), "A ");
}

TEST_F(TabelaReferenciaTest, ATextNotValidUnicodeIsNotRewrittenByASaveThatLeavesItAlone)
{
    // bytes that are no UTF-8 can lie in a file another program wrote; the
    // server refuses them on the way in
    LUMORA_SO_SQLITE();
    TabelaReferencia t(descricaoPostais());
    t.insere("9500", {{"DESCRICAO", QStringLiteral("PONTA") + QChar(0) + "DELGADA"}});
    EXPECT_EQ(db().scalar("select DESCRICAO from postais").toString(), "PONTA DELGADA");
    db().exec("update postais set DESCRICAO = cast(x'50d85441' as text)");
    t.carrega();
    const qint64 rowid = t.editaActual();
    const QString lida = t.linhaActual()->valor("DESCRICAO").toString();
    t.altera(rowid, {{"DESCRICAO", lida}});
    EXPECT_EQ(db().scalar("select hex(DESCRICAO) from postais").toString(), "50D85441");
    t.altera(rowid, {{"DESCRICAO", "PONTA DELGADA"}});
    EXPECT_EQ(db().scalar("select DESCRICAO from postais").toString(), "PONTA DELGADA");
    EXPECT_EQ(numeroDoErro([&] { t.altera(rowid, {{"DESCRICAO", QStringLiteral("A\x01")}}); }), 0);
    EXPECT_EQ(db().scalar("select DESCRICAO from postais").toString(), "A ");
}

#include "common/TrataErro.h"
#include "support/Fixtures.h"
#include "tables/MembrosTabelas.h"
#include "janelas/TabelaReferencia.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"

#include <QSqlRecord>

using namespace Tabelas;

namespace {
void insereReferencia(const QString& tabela, const QString& codigo, const QString& descricao = QStringLiteral("X"))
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

namespace {
// A member over a table of every kind of field, its rows in code order.
DescricaoTabela descricaoEnsaio()
{
    Schema::Tabela ensaio;
    ensaio.nome = "ensaio";
    ensaio.campos = {Schema::texto("CODIGO", 3, true), Schema::texto("DESCRICAO"), Schema::inteiro("BLOQ"),
                     Schema::real("TAXA"), Schema::moeda("PRECO"), Schema::data("DATA")};
    db().exec(Schema::createSql(db().motor(), ensaio, "main"));
    DescricaoTabela d;
    d.tabela = QStringLiteral("ensaio");
    d.ordem = QStringLiteral("CODIGO");
    d.campoCodigo = QStringLiteral("CODIGO");
    d.campoDescricao = QStringLiteral("DESCRICAO");
    return d;
}

// The rows of `tabela` in code order as a plain read gives them, each field
// by lower-case name.
QList<Linha> lidas(const QString& tabela)
{
    QList<Linha> out;
    QSqlQuery q = db().exec(QStringLiteral("select %1 as ensaio_id, * from %2 order by CODIGO").arg(Sql::idLinha(), tabela));
    while (q.next()) {
        Linha l;
        l.rowid = q.value(0).toLongLong();
        for (int i = 1; i < q.record().count(); ++i)
            if (q.record().fieldName(i) != Sql::idLinha())
                l.valores.insert(q.record().fieldName(i).toLower(), q.value(i));
        out << l;
    }
    return out;
}

// Each field of `l` as `esperada` holds it: the same type, missing or not, and text.
void comparaLinha(const Linha& l, const Linha& esperada)
{
    EXPECT_EQ(l.rowid, esperada.rowid);
    EXPECT_EQ(l.valores.keys(), esperada.valores.keys());
    for (auto e = esperada.valores.cbegin(); e != esperada.valores.cend(); ++e) {
        const QVariant v = l.valores.value(e.key());
        EXPECT_EQ(v.typeId(), e->typeId()) << e.key().toStdString();
        EXPECT_EQ(v.isNull(), e->isNull()) << e.key().toStdString();
        EXPECT_EQ(v.toString(), e->toString()) << e.key().toStdString();
        EXPECT_EQ(v.toString().isNull(), e->toString().isNull()) << e.key().toStdString();
    }
}
}

TEST_F(TabelaReferenciaTest, EveryKindOfValueReadsBackAsThePlainReadGivesIt)
{
    TabelaReferencia t(descricaoEnsaio());
    // missing values, an empty text, a text repeated down its column, one of
    // its length but other letters, one met again after others, letters
    // beyond Latin-1, numbers whole and not, large and below zero
    db().exec("insert into ensaio (CODIGO, DESCRICAO, BLOQ, TAXA, PRECO, DATA) values "
              "('A', 'IGUAL', -1, 23.5, 1234.5678, '2024-02-29'), ('B', 'IGUAL', 0, 0, -0.01, null), "
              "('C', 'IGUAS', 2147483647, -1e-3, null, null), ('D', '', null, null, 99999999.99, '1999-12-31'), "
              "('E', null, 7, 6, 0, null), ('F', 'ÁÇÕ ç€', null, 1e15, 1, null), ('G', 'ÁÇÕ ç€', 1, 2, 3, null), "
              "('H', 'ÁÇÕ çx', 1, 2, 3, null), ('I', 'IGUAL', 1, 2, 3, null)");
    t.carrega();
    const QList<Linha> esperadas = lidas("ensaio");
    ASSERT_EQ(t.total(), esperadas.size());
    for (int i = 0; i < t.total(); ++i) {
        SCOPED_TRACE(i);
        comparaLinha(t.linha(i), esperadas.at(i));
        EXPECT_EQ(t.rowid(i), esperadas.at(i).rowid);
        for (const QString& campo : {QStringLiteral("DESCRICAO"), QStringLiteral("bloq"), QStringLiteral("Taxa")})
            EXPECT_EQ(t.valor(i, campo).toString(), esperadas.at(i).valor(campo).toString());
        t.posiciona(i);
        comparaLinha(*t.linhaActual(), esperadas.at(i));
    }
    EXPECT_FALSE(t.valor(0, QStringLiteral("nenhum")).isValid());
    EXPECT_TRUE(t.procuraCodigo("E"));
    EXPECT_EQ(t.actual(), 4);
    EXPECT_FALSE(t.procuraCodigo("e"));

    // another station changes the row the clerk puts into edit: the row read
    // afresh takes its place, and the rows whose text it shared keep theirs
    db().exec("update ensaio set DESCRICAO = 'MUDADA', BLOQ = null where CODIGO = 'B'");
    t.posiciona(1);
    t.editaActual();
    const QList<Linha> depois = lidas("ensaio");
    for (int i = 0; i < t.total(); ++i) {
        SCOPED_TRACE(i);
        comparaLinha(t.linha(i), depois.at(i));
    }
    comparaLinha(*t.linhaActual(), depois.at(1));
}

TEST_F(TabelaReferenciaTest, AFailedReadKeepsTheRowsReadBefore)
{
    for (const char* c : {"001", "002"})
        insereReferencia("armazem", c, QStringLiteral("LOJA ") + c);
    TabelaReferencia t(descricaoArmazem());
    t.carrega();
    t.posiciona(1);
    insereReferencia("armazem", "003");
    db().setFailureHook([](const QString& sql) { return sql.startsWith(QLatin1String("select")); });
    EXPECT_EQ(numeroDoErro([&] { t.carrega(); }), ErrNo::RegistoBloqueado);
    db().setFailureHook({});
    ASSERT_EQ(t.total(), 2);
    EXPECT_EQ(t.actual(), 1);
    EXPECT_EQ(t.linhaActual()->valor("descricao").toString(), "LOJA 002");
    EXPECT_EQ(t.valor(0, "DESCRICAO").toString(), "LOJA 001");
    t.carrega();
    EXPECT_EQ(t.total(), 3);
}

TEST_F(TabelaReferenciaTest, ProposalReadsTheLastRowInCodeOrder)
{
    TabelaReferencia t(descricaoArmazem());
    t.carrega();
    EXPECT_EQ(t.propoeCodigo(), "1");
    EXPECT_EQ(t.actual(), -1);
    for (const char* c : {"009", "001", "005"})
        insereReferencia("armazem", c);
    t.carrega();
    EXPECT_EQ(t.linhaActual()->valor("codigo").toString(), "001");
    EXPECT_EQ(t.propoeCodigo(), "10");
    EXPECT_EQ(t.linhaActual()->valor("codigo").toString(), "009");
}

TEST_F(TabelaReferenciaTest, AsARecordSourceItMovesAmongTheRowsReadAndReadsTheStoredProposalWithoutMoving)
{
    for (const char* c : {"001", "002", "003"})
        insereReferencia("armazem", c);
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
    insereReferencia("armazem", "007");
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
        insereReferencia(c.tabela, c.codigo);
        EXPECT_EQ(numeroDoErro([&] { insereReferencia(c.tabela, c.outro); }), c.erro) << c.tabela << " " << c.outro;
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
    insereReferencia("armazem", "001", "LOJA");
    insereReferencia("armazem", "002", "ARMAZEM");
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
    insereReferencia("armazem", "001", "LOJA");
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

// The listing frame on the recorder: page breaks, footers, the question.
#include "Exemplo.h"
#include "ReportFixture.h"
#include "common/Alert.h"
#include "platform/Sql.h"
#include "report/GravadorImpressao.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

class Frame : public ReportTest {
protected:
    void TearDown() override
    {
        Alert::limpaTeste();
        ReportTest::TearDown();
    }
};

TEST_F(Frame, The58thRowOnA4OpensPage2)
{
    GravadorImpressao g;
    ListagemExemplo l(Destino::Ecran);
    l.imprime(58);
    EXPECT_EQ(g.paginas, 2);
    EXPECT_EQ(g.terminados, 1);
    const auto p1 = g.daPagina(1);
    // page 1 ends with the credit footer at 265
    ASSERT_GE(p1.size(), 3);
    EXPECT_EQ(p1[p1.size() - 3].op.tipo, OperacaoImp::Linha);
    EXPECT_EQ(p1[p1.size() - 3].op.y1, 265);
    EXPECT_TRUE(g.textos(1).contains(QStringLiteral("L057")));
    const GravadorImpressao::Item* ultima = g.procura(QStringLiteral("L057"));
    EXPECT_EQ(ultima->op.y, 259);
    // page 2: header, then row 58 at 35, then the closing footer
    const QStringList t2 = g.textos(2);
    EXPECT_EQ(t2.first(), QStringLiteral("Nome da Firma"));
    EXPECT_EQ(t2[5], QStringLiteral(" 2"));
    const GravadorImpressao::Item* r58 = g.procura(QStringLiteral("L058"));
    ASSERT_NE(r58, nullptr);
    EXPECT_EQ(r58->pagina, 2);
    EXPECT_EQ(r58->op.y, 35);
    EXPECT_EQ(g.daPagina(2)[g.daPagina(2).size() - 3].op.y1, 265);
}

TEST_F(Frame, APaperKindWithoutADepthStillBreaksThePages)
{
    // the first document of the run, on a kind that sets no depth of its own:
    // the rows break at A4's depth instead of running off the paper
    for (int tipo : {5, 99}) {
        sessao().TipoPapel = tipo;
        sessao().LimitePagina = 0;
        GravadorImpressao g;
        ListagemExemplo l(Destino::Ecran);
        l.imprime(58);
        EXPECT_EQ(g.paginas, 2) << tipo;
        const GravadorImpressao::Item* r58 = g.procura(QStringLiteral("L058"));
        ASSERT_NE(r58, nullptr);
        EXPECT_EQ(r58->pagina, 2) << tipo;
    }
}

TEST_F(Frame, ExactlyAFullPageHasNoEmptyPageAfter)
{
    GravadorImpressao g;
    ListagemExemplo l(Destino::Impressora);
    l.imprime(57);
    EXPECT_EQ(g.paginas, 1);
    EXPECT_EQ(g.itens.last().op.texto, QString::fromUtf8(TextoCredito2));
    EXPECT_EQ(g.itens.last().op.y, 267);
}

TEST_F(Frame, CarriedForwardLineAtEachBreakOnly)
{
    GravadorImpressao g;
    class ComTransporte : public ListingFrame {
    public:
        using ListingFrame::ListingFrame;
        QList<int> cabecalhos;

    protected:
        void header(int page) override
        {
            cabecalhos << page;
            textAt(10, 10, QStringLiteral("Página %1").arg(page));
        }
    } l(Destino::Ecran);
    l.firstLine = 60;
    l.depth = 110;
    l.carryText = QStringLiteral(" A TRANSPORTAR PARA A PÁGINA SEGUINTE ");
    l.carryX = 125;
    l.carryY = 50;
    ASSERT_TRUE(l.begin());
    for (int i = 0; i < 27; ++i) {  // 13 lines a page: 60, 64, ..., 108
        ASSERT_TRUE(l.line());
        l.text(10, QString::number(i + 1));
        l.advance();
    }
    l.finish();
    EXPECT_EQ(l.cabecalhos, QList<int>({1, 2, 3}));
    EXPECT_EQ(g.paginas, 3);
    int transportes = 0;
    for (const auto& i : g.itens)
        if (i.op.texto == l.carryText) {
            ++transportes;
            EXPECT_EQ(i.op.y, 50);
            EXPECT_EQ(i.op.x, 125);
            EXPECT_LT(i.pagina, 3);
        }
    EXPECT_EQ(transportes, 2);
    EXPECT_TRUE(g.textos(3).contains(QStringLiteral("27")));
}

TEST_F(Frame, ListingThatStopsOnAnErrorDropsItsDocument)
{
    usaPdf();
    try {
        ListagemExemplo l(Destino::Impressora);
        l.cab.title = QStringLiteral("x");
        ASSERT_TRUE(l.begin());
        throw std::runtime_error("falha a meio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(DocumentoActivo(Destino::Impressora));
    // the next document prints normally
    ListagemExemplo l(Destino::Impressora);
    l.imprime(3);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(Frame, ListingThatStopsOnTheNthRowLeavesNoHalfPdf)
{
    const QString pdf = usaPdf(QStringLiteral("meia.pdf"));
    {
        ListagemExemplo l(Destino::Impressora);
        l.cab.title = QStringLiteral("x");
        ASSERT_TRUE(l.begin());
        for (int i = 0; i < 70; ++i) {  // into page 2
            ASSERT_TRUE(l.line());
            l.text(7, QStringLiteral("linha"));
            l.advance();
        }
        // the listing leaves here on an error, without finish()
    }
    EXPECT_FALSE(DocumentoActivo(Destino::Impressora));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(Frame, PrinterDocumentNeverEndedIsDroppedByTheNext)
{
    const QString meia = usaPdf(QStringLiteral("meia.pdf"));
    InicioImpressao(Destino::Impressora, false);
    ImpTexto(Destino::Impressora, 20, 10, QStringLiteral("metade"));
    // no FimImpressao: the caller left on an error
    const QString seguinte = usaPdf(QStringLiteral("seguinte.pdf"));
    ListagemExemplo l(Destino::Impressora);
    l.imprime(3);
    EXPECT_FALSE(QFile::exists(meia));
    EXPECT_TRUE(QFile::exists(seguinte));
    if (temPdftotext()) {
        const QStringList paginas = paginasPdf(seguinte);
        ASSERT_EQ(paginas.size(), 1);
        EXPECT_FALSE(paginas[0].contains(QStringLiteral("metade")));
    }
}

TEST_F(Frame, TheQuestionScreenOrPrinter)
{
    Alert::respostasDeTeste({1, 2, 0});
    EXPECT_EQ(PerguntaDestino(), 1);
    EXPECT_EQ(PerguntaDestino(), 2);
    EXPECT_EQ(PerguntaDestino(), 0);
    ASSERT_EQ(Alert::pedidos().size(), 3);
    const Alert::Pedido& p = Alert::pedidos()[0];
    EXPECT_EQ(p.Titulo, QStringLiteral("Imprimir"));
    EXPECT_EQ(p.Messa, QStringLiteral("Tipo de Impressão Pretendida ?"));
    EXPECT_EQ(p.Opcao1, QStringLiteral("Ecran"));
    EXPECT_EQ(p.Opcao2, QStringLiteral("Impressora"));
}

TEST(FrameFit, FieldsOfFixedWidth)
{
    EXPECT_EQ(ListingFrame::fit(QStringLiteral("abcdefghij"), 5), QStringLiteral("abcde"));
    EXPECT_EQ(ListingFrame::fit(QStringLiteral("ab"), 5), QStringLiteral("ab   "));
    EXPECT_EQ(ListingFrame::fit(QStringLiteral("23,000%"), 8, true), QStringLiteral(" 23,000%"));
}

namespace {
class Copia : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // descriptions with ties, in no order of their codes
        const char* const linhas[][2] = {{"004", "B"}, {"001", "C"}, {"007", "A"}, {"002", "B"}, {"009", nullptr},
                                         {"003", "A"}, {"008", "C"}, {"005", "B"}, {"006", "A"}, {"010", "D"}};
        for (const auto& l : linhas)
            db().exec("insert into armazem (CODIGO, DESCRICAO) values (?, ?)",
                      {QString::fromLatin1(l[0]), l[1] ? QVariant(QString::fromLatin1(l[1])) : QVariant()});
    }
    void TearDown() override
    {
        LinhasGuardadas::defineMemoria(0);
        LinhasGuardadas::defineFalhaEscrita({});
        ReportTest::TearDown();
    }
    // the bytes of rows kept in memory before the rest go to the file (0: the usual)
    static void memoria(qsizetype bytes) { LinhasGuardadas::defineMemoria(bytes); }
    // tables or cursors a listing left on the connection (its work tables are there too)
    static int copiasAbertas()
    {
        int n = 0;
        QSqlQuery q = db().exec(db().motor().catalogo("temp"));
        while (q.next())
            n += q.value(0).toString() == "table" && q.value(1).toString().startsWith("listagem", Qt::CaseInsensitive);
        if (db().servidor())
            n += db().scalar("select count(*) from pg_cursors").toInt();
        return n + db().leituraAberta();
    }
};
}

TEST_F(Copia, RowsComeInTheQuerysOrderWhateverTheBlock)
{
    // a missing description first, as the files sort it
    const QString sql = "select CODIGO as codigo, DESCRICAO from armazem where CODIGO <> ? order by "
                        + Sql::nulosPrimeiro("DESCRICAO") + ", CODIGO desc";
    const QStringList esperados{"009", "007", "006", "003", "005", "004", "002", "008", "001"};
    // a memory smaller than a row, rows across the file's reads, all in memory
    for (int bloco : {1, 12, 30, 64, 0}) {
        memoria(bloco);
        ListingRows r(sql, {"010"});
        EXPECT_EQ(r.count(), 9) << bloco;
        const int codigo = r.column("CODIGO"), descricao = r.column("descricao");
        ASSERT_EQ(codigo, 0);
        ASSERT_EQ(descricao, 1);
        EXPECT_EQ(r.column("nada"), -1);
        QStringList lidos;
        while (r.next()) {
            lidos << r.text(codigo);
            EXPECT_EQ(r.position(), lidos.size());
            EXPECT_EQ(r.value("codigo"), r.value(codigo));
            EXPECT_FALSE(r.value("nada").isValid());
        }
        EXPECT_EQ(lidos, esperados) << bloco;
        EXPECT_FALSE(r.next());
        EXPECT_FALSE(r.value(codigo).isValid());
    }
    // a field named as the rows' own number does not disturb the order
    ListingRows n("select " + Sql::idLinha() + " as RowId, CODIGO from armazem order by " + Sql::nulosPrimeiro("DESCRICAO")
                  + ", CODIGO desc limit 4");
    QStringList lidos;
    while (n.next())
        lidos << n.text(1);
    EXPECT_EQ(lidos, esperados.mid(0, 4));

    // a missing value stays missing in the copy
    ListingRows r("select DESCRICAO from armazem where CODIGO = ?", {"009"});
    ASSERT_TRUE(r.next());
    EXPECT_TRUE(r.value(0).isNull());
    EXPECT_EQ(r.text(0), QString());
}

TEST_F(Copia, NoReadOfTheFilesStaysOpenWhileTheRowsAreRead)
{
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(50);
    {
        memoria(40);
        ListingRows r("select * from armazem order by CODIGO");
        int lidas = 0;
        while (r.next()) {
            // another station posts between any two rows, at once
            Transaction tx(*outra);
            outra->exec("insert into postais (CODIGO, DESCRICAO) values (?, 'X')", {QString::number(++lidas)});
            EXPECT_NO_THROW(tx.commit()) << lidas;
        }
        EXPECT_EQ(lidas, 10);
        // nothing of the read stays on the connection
        EXPECT_EQ(copiasAbertas(), 0);
    }
    EXPECT_EQ(db().scalar("select count(*) from postais").toInt(), 10);
    EXPECT_EQ(copiasAbertas(), 0);
}

TEST_F(Copia, AListingShowsTheShopAsItStoodWhenItBegan)
{
    // Another station's postings between the rows: neither waits for the
    // listing nor shows in it, and the listing's own station posts meanwhile
    // too (a document printed while the listing runs).
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(50);
    QStringList lidos;
    {
        memoria(40);
        ListingRows r("select CODIGO from armazem order by CODIGO");
        while (r.next()) {
            lidos << r.text(0);
            EXPECT_FALSE(db().leituraAberta()) << lidos.size();
            Transaction tx(*outra);
            outra->exec("insert into armazem (CODIGO, DESCRICAO) values (?, 'NOVO')",
                        {QStringLiteral("0%1").arg(lidos.size() + 10)});
            outra->exec("delete from armazem where CODIGO = ?", {QStringLiteral("%1").arg(11 - lidos.size(), 3, 10, QLatin1Char('0'))});
            EXPECT_NO_THROW(tx.commit()) << lidos.size();
            Transaction propria;
            db().exec("insert into postais (CODIGO, DESCRICAO) values (?, 'X')", {QString::number(lidos.size())});
            propria.commit();
        }
        EXPECT_EQ(r.count(), 10);
    }
    EXPECT_EQ(lidos, (QStringList{"001", "002", "003", "004", "005", "006", "007", "008", "009", "010"}));
    EXPECT_EQ(db().scalar("select count(*) from armazem where DESCRICAO = 'NOVO'").toInt(), 10);
    EXPECT_EQ(db().scalar("select count(*) from postais").toInt(), 10);
    EXPECT_EQ(copiasAbertas(), 0);
}

TEST_F(Copia, ManyRowsComeInTheirOrderWhateverTheBlock)
{
    // more rows than a block, numbers and texts of every length, against a
    // plain read of the same query
    {
        Transaction tx;
        for (int i = 0; i < 1234; ++i)
            db().exec("insert into postais (CODIGO, DESCRICAO) values (?, ?)",
                      {QStringLiteral("%1").arg(i * 7919 % 10000, 7, 10, QLatin1Char('0')),
                       i % 5 == 0 ? QVariant() : QVariant(QString(i % 26, QLatin1Char('a' + i % 26)))});
        tx.commit();
    }
    const QString sql = "select CODIGO, DESCRICAO, length(DESCRICAO) as n from postais order by DESCRICAO, CODIGO";
    QStringList esperados;
    QSqlQuery q = db().exec(sql);
    while (q.next())
        esperados << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    ASSERT_EQ(esperados.size(), 1234);
    for (int bloco : {1, 499, 500, 4096, 0}) {
        memoria(bloco);
        ListingRows r(sql);
        EXPECT_EQ(r.count(), 1234) << bloco;
        QStringList lidos;
        while (r.next())
            lidos << r.text(0) + "|" + r.text(1) + "|" + r.value(2).toString();
        EXPECT_EQ(lidos, esperados) << bloco;
    }
    EXPECT_EQ(copiasAbertas(), 0);
}

TEST_F(Copia, EmptyResultAndAQueryThatFails)
{
    {
        ListingRows r("select * from armazem where CODIGO = ?", {"xyz"});
        EXPECT_TRUE(r.isEmpty());
        EXPECT_EQ(r.column("CODIGO"), 0);
        EXPECT_FALSE(r.next());
    }
    EXPECT_THROW(ListingRows("select * from tabela_que_nao_existe"), Erro);
    EXPECT_EQ(copiasAbertas(), 0);
}

TEST_F(Copia, ATextRepeatedDownAColumnReadsAsEachRowHoldsIt)
{
    // repeats, a text the row above begins with or runs past, empty beside
    // missing, letters of more than one byte, case, texts going round in
    // turn (more of them than are kept made); blocks of 4 and of all
    const QVariant nulo;
    const QVariantList descricoes{"ROLO", "ROLO", "ROL", "ROLOS", "ROLO", "", nulo, "", nulo, nulo,
                                  QString::fromUtf8("ÇA"), QString::fromUtf8("ÇA"), "CA", "a", "A", "A",
                                  "FT", "NC", "VD", "FT", "NC", "VD", "R1", "R2", "R3", "R4", "R5", "R1",
                                  "R2", "R3", "R4", "R5", "R3", "R1", "R5"};
    for (int i = 0; i < descricoes.size(); ++i)
        db().exec("insert into armazem (CODIGO, DESCRICAO) values (?, ?)",
                  {QStringLiteral("x%1").arg(i, 2, 10, QLatin1Char('0')), descricoes.at(i)});
    for (int bloco : {40, 0}) {
        memoria(bloco);
        ListingRows r("select DESCRICAO, CODIGO from armazem where CODIGO >= 'x' order by CODIGO");
        int i = 0;
        while (r.next()) {
            ASSERT_LT(i, descricoes.size());
            const QVariant& esperado = descricoes.at(i);
            EXPECT_EQ(r.value(0).isNull(), esperado.isNull()) << bloco << " " << i;
            EXPECT_EQ(r.text(0), esperado.toString()) << bloco << " " << i;
            EXPECT_EQ(QString::fromUtf8(r.bytes(0)), esperado.toString()) << bloco << " " << i;
            EXPECT_EQ(r.text(1), QStringLiteral("x%1").arg(i, 2, 10, QLatin1Char('0'))) << bloco << " " << i;
            ++i;
        }
        EXPECT_EQ(i, descricoes.size()) << bloco;
    }
}

TEST_F(Copia, ALongListingGivesWhatAPlainReadGivesAndLetsTheOthersPost)
{
    // more rows than the server hands over at once, counted before they are
    // read, numbers, texts and missing values as a plain read gives them;
    // another station posts part-way, neither waiting nor shown
    db().exec("insert into postais (CODIGO, DESCRICAO) "
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < 4500) select "
              + Sql::preencheZeros("i", 7) + ", case when i % 7 = 0 then null else 'rua ' || (i % 50) end from n");
    const QString sql = "select CODIGO, DESCRICAO, length(CODIGO) * 1.5 as metade, length(DESCRICAO) as n "
                        "from postais order by CODIGO";
    QList<QVariantList> esperados;
    {
        QSqlQuery q = db().exec(sql);
        while (q.next())
            esperados << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
    }
    ASSERT_EQ(esperados.size(), 4500);
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(50);
    ListingRows r(sql);
    EXPECT_EQ(r.count(), 4500);
    int i = 0;
    while (r.next()) {
        ASSERT_LT(i, esperados.size());
        for (int c = 0; c < 4; ++c) {
            const QVariant& e = esperados.at(i).at(c);
            EXPECT_EQ(r.value(c).typeId(), e.typeId()) << i << " " << c;
            EXPECT_EQ(r.value(c), e) << i << " " << c;
            EXPECT_EQ(r.text(c), e.isNull() ? QString() : e.toString()) << i << " " << c;
            EXPECT_EQ(QString::fromUtf8(r.bytes(c)), r.text(c)) << i << " " << c;
        }
        if (++i == 2500) {
            Transaction tx(*outra);
            outra->exec("insert into postais (CODIGO, DESCRICAO) values ('000001x', 'nova')");
            outra->exec("delete from postais where CODIGO = '0004400'");
            EXPECT_NO_THROW(tx.commit());
            EXPECT_EQ(r.count(), 4500);
        }
    }
    EXPECT_EQ(i, 4500);
    EXPECT_EQ(r.count(), 4500);
    EXPECT_EQ(db().scalar("select count(*) from postais").toInt(), 4500);
}

TEST_F(Copia, EveryKindOfValueAsTheDriverGivesItAcrossTheFilesReads)
{
    // numbers whole and not, texts of one and more bytes, empty beside
    // missing, and on the server every kind of its own; kept whole in memory,
    // and with a memory smaller than a row (every row read back from the file)
    QString sql;
    if (db().servidor())
        sql = "select g, g * 1.5, cast(g as numeric(12, 3)) / 7, 'ação ' || g, case when g % 3 = 0 then null else '' end, "
              "cast(null as integer), cast(g as smallint), cast(g as bigint) * -100000000000, g % 2 = 0, "
              "date '2024-02-28' + g, cast(time '12:34:56.5' as time), timestamp '2024-01-02 03:04:05.25', "
              "cast('x' || g as bytea), cast(g as real) / 3, cast(g as double precision) / 3 "
              "from generate_series(1, 9) g order by 1";
    else
        sql = "with recursive n(g) as (select 1 union all select g + 1 from n where g < 9) "
              "select g, g * 1.5, g / 7.0, 'ação ' || g, case when g % 3 = 0 then null else '' end, null, "
              "-g * 100000000000, cast('x' || g as blob), cast(g as real) / 3 from n order by g";
    QList<QVariantList> esperados;
    {
        QSqlQuery q = db().exec(sql);
        while (db().next(q)) {
            QVariantList linha;
            for (int c = 0; c < q.record().count(); ++c)
                linha << q.value(c);
            esperados << linha;
        }
    }
    ASSERT_EQ(esperados.size(), 9);
    for (int bloco : {0, 1}) {
        memoria(bloco);
        ListingRows r(sql);
        EXPECT_EQ(r.count(), 9);
        int i = 0;
        while (r.next()) {
            ASSERT_LT(i, esperados.size());
            for (int c = 0; c < esperados.at(i).size(); ++c) {
                const QVariant& e = esperados.at(i).at(c);
                const auto onde = [&] { return QStringLiteral("memory %1 row %2 column %3").arg(bloco).arg(i).arg(c); };
                EXPECT_EQ(r.value(c).typeId(), e.typeId()) << qPrintable(onde());
                EXPECT_EQ(r.value(c), e) << qPrintable(onde());
                EXPECT_EQ(r.isNull(c), e.isNull()) << qPrintable(onde());
                EXPECT_EQ(r.text(c), e.isNull() ? QString() : e.toString()) << qPrintable(onde());
                EXPECT_EQ(QString::fromUtf8(r.bytes(c)), r.text(c)) << qPrintable(onde());
                EXPECT_EQ(r.bytes(c).isNull(), e.isNull()) << qPrintable(onde());
                EXPECT_EQ(r.bytes(c).toByteArray(), e.isNull() ? QByteArray() : e.toString().toUtf8()) << qPrintable(onde());
                EXPECT_EQ(r.integer(c), e.toLongLong()) << qPrintable(onde());
                EXPECT_EQ(r.number(c), e.toDouble()) << qPrintable(onde());
            }
            ++i;
        }
        EXPECT_EQ(i, 9);
        EXPECT_TRUE(r.isNull(0));
        EXPECT_EQ(r.bytes(0).isNull(), true);
    }
}

TEST_F(Copia, AListingBegunInsideAPostingReadsItsRowsAndLeavesItOpen)
{
    // the station's own posting under way: the listing shows its rows, and
    // the posting goes on and commits (or is undone) after it
    for (bool guarda : {true, false}) {
        Transaction tx;
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('011', 'NA POSTAGEM')");
        {
            ListingRows r("select CODIGO from armazem where DESCRICAO = 'NA POSTAGEM'");
            ASSERT_TRUE(r.next());
            EXPECT_EQ(r.text(0), "011");
            EXPECT_FALSE(r.next());
        }
        db().exec("update armazem set DESCRICAO = 'DEPOIS' where CODIGO = '011'");
        if (guarda)
            tx.commit();
        else
            tx.rollback();
        EXPECT_EQ(db().scalar("select count(*) from armazem where DESCRICAO = 'DEPOIS'").toInt(), guarda ? 1 : 0);
        db().exec("delete from armazem where CODIGO = '011'");
    }
    EXPECT_EQ(copiasAbertas(), 0);
}

TEST_F(Copia, AReadRefusedAtAnyOfItsStepsSaysSoAndLeavesNothingOpen)
{
    // each statement of the read refused in turn (the server's start, its
    // setting, the query, the end; the query alone on the files),
    // and on the server the query failing in its first block or a later
    // one: the failure reported as it came, no transaction, cursor or copy
    // left, and the same read and a posting go on after it
    const QString sql = "select CODIGO, DESCRICAO from armazem order by CODIGO";
    const auto depois = [&](const QString& passo) {
        db().setFailureHook({});
        EXPECT_EQ(db().transactionDepth(), 0) << qPrintable(passo);
        EXPECT_EQ(copiasAbertas(), 0) << qPrintable(passo);
        ListingRows r(sql);
        EXPECT_EQ(r.count(), 10) << qPrintable(passo);
        Transaction tx;
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('012', 'DEPOIS')");
        tx.commit();
        EXPECT_EQ(db().execCount("delete from armazem where CODIGO = '012'"), 1) << qPrintable(passo);
    };
    const QStringList servidor{"BEGIN", "set local cursor_tuple_fraction", sql, "COMMIT"};
    for (const QString& passo : db().servidor() ? servidor : QStringList{sql}) {
        db().setFailureHook([&](const QString& texto) { return texto.startsWith(passo); });
        try {
            ListingRows r(sql);
            ADD_FAILURE() << "read whole, " << qPrintable(passo) << " refused: " << r.count();
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado) << qPrintable(passo);
            EXPECT_TRUE(e.descricao().contains(passo)) << qPrintable(passo + ": " + e.descricao());
        }
        depois(passo);
    }
    if (!db().servidor())
        return;
    for (int linha : {1000, 3000}) {
        const QString passo = QStringLiteral("division by zero at row %1").arg(linha);
        EXPECT_THROW(ListingRows r(QStringLiteral("select g, 10 / (g - %1) from generate_series(1, 5000) g order by g")
                                       .arg(linha)),
                     Erro)
            << qPrintable(passo);
        depois(passo);
    }
}

TEST_F(Copia, AConnectionLostWhileTheRowsAreReadSaysSo)
{
    if (!db().servidor())
        GTEST_SKIP() << "a connection to lose only on the server";
    auto outra = tmp.outraEstacao();
    const QVariant pid = db().scalar("select pg_backend_pid()");
    // The rows past the first part come on the read's own thread while the
    // first are given here. Another station ends the session while the
    // server is still at the query (it waits at a row well past the first
    // part): the rows before it, then the connection lost, known by its
    // state.
    memoria(4096);
    int lidas = 0;
    try {
        ListingRows r("select g, 'linha ' || g from generate_series(1, 9000) g "
                      "where g < 6000 or (select count(*) from pg_sleep(60)) > 0");
        outra->exec("select pg_terminate_backend(?, 10000)", {pid});
        while (r.next())
            ASSERT_EQ(r.integer(0), ++lidas);
        FAIL() << "the rows read as if there were no more: " << lidas;
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ErroRedeDisco) << qPrintable(e.descricao());
    }
    EXPECT_GT(lidas, 0);
    EXPECT_LT(lidas, 6000);
    // the next action's first statement connects again
    novaAccao();
    EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 10);
    EXPECT_EQ(copiasAbertas(), 0);
}

TEST_F(Copia, AListingLeftWhileTheServerIsStillAtItsQueryStopsItThereAndLeavesNothingOpen)
{
    if (!db().servidor())
        GTEST_SKIP() << "a query still running only on the server";
    // Left after its first rows while the server still works at the query
    // (waiting a minute at a row well past the first part): the query is
    // stopped there, not waited for to its end, nothing is left open, and
    // the connection goes on.
    memoria(4096);
    QElapsedTimer t;
    t.start();
    {
        ListingRows r("select g, 'linha ' || g from generate_series(1, 9000) g "
                      "where g < 6000 or (select count(*) from pg_sleep(60)) > 0");
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.integer(0), 1);
    }
    EXPECT_LT(t.elapsed(), 30000);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(copiasAbertas(), 0);
    EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 10);
}

TEST_F(Copia, AListingLeftAfterTheServerEndedItsReadUndoesNothingMore)
{
    if (!db().servidor())
        GTEST_SKIP() << "a read ending its own transaction only on the server";
    // Left after its first rows once the server has sent them all and the
    // read's own message has ended its transaction: there is nothing to undo,
    // and a ROLLBACK sent then only makes the server warn of a transaction
    // not in progress.
    auto outra = tmp.outraEstacao();
    const QVariant pid = db().scalar("select pg_backend_pid()");
    const auto sessao = [&](const char* campo) {
        return outra->scalar(QStringLiteral("select %1 from pg_stat_activity where pid = ?").arg(QLatin1String(campo)),
                             {pid})
            .toString();
    };
    memoria(4096);
    {
        ListingRows r("select g, 'linha ' || g from generate_series(1, 9000) g");
        ASSERT_TRUE(r.next());
        QElapsedTimer t;
        t.start();
        while (sessao("state") != QLatin1String("idle")) {
            ASSERT_LT(t.elapsed(), 30000) << qPrintable(sessao("state"));
            QThread::msleep(10);
        }
    }
    EXPECT_FALSE(sessao("query").startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive))
        << qPrintable(sessao("query"));
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(copiasAbertas(), 0);
    EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 10);
}

namespace {
// 9,000 rows g = 1.., the one at `falha` refused by the engine as it is
// stepped to (0: none): on the server a division by zero, on the files a
// whole number past its range. No order: each row is made as it is read.
QString nove(int falha)
{
    if (db().servidor())
        return QStringLiteral("select g, 'linha ' || g, 10 / (g - %1) from generate_series(1, 9000) g").arg(falha);
    return QStringLiteral("with recursive s(g) as (select 1 union all select g + 1 from s where g < 9000) "
                          "select g, 'linha ' || g, case when g = %1 then abs(-9223372036854775807 - 1 + g - g) else 1 end "
                          "from s")
        .arg(falha);
}
}

TEST_F(Copia, AReadFailingPastItsFirstRowsGivesTheRowsBeforeThenTheSameFailureAndLeavesNothingOpen)
{
    // The rows past the first part (on the server the first block) are read
    // on the read's own thread while the first are given: the engine refusing
    // a row there, in the first part read so and in a later one, and the
    // kept rows' file failing to take a part (as a full disk), each met by
    // the rows' user after the rows before it, as the same failure a plain
    // read of the query reports, with nothing left open.
    // a part of a hundred rows or so in memory; every row a part of its own
    // in the file (each written there)
    const int primeira = db().servidor() ? 3000 : 150;
    struct Caso {
        QString nome;
        int linha;     // the engine's refusal
        int parte;     // the file's
    };
    for (const Caso& c : {Caso{"refused in the first part read apart", primeira, 0},
                          Caso{"refused in a later part", 7000, 0}, Caso{"the file refusing a part", 0, 2500}}) {
        memoria(c.linha > 0 ? 4096 : 1);
        const QString sql = nove(c.linha);
        Erro esperado(0, {});
        if (c.linha > 0) {
            try {
                QVector<QVariant> valores;
                db().leLinhas(sql, {}, valores);
                FAIL() << qPrintable(c.nome) << ": the plain read did not fail";
            } catch (const Erro& e) {
                esperado = e;
            }
        } else {
            esperado = Erro(ErrNo::DiscoCheio, QStringLiteral("Disco cheio ao guardar as linhas da listagem"));
            LinhasGuardadas::defineFalhaEscrita([&](int parte) { return parte >= c.parte; });
        }
        int lidas = 0;
        try {
            ListingRows r(sql);
            EXPECT_FALSE(r.isEmpty());
            while (r.next()) {
                ASSERT_EQ(r.integer(0), ++lidas) << qPrintable(c.nome);
                ASSERT_EQ(r.text(1), QStringLiteral("linha %1").arg(lidas)) << qPrintable(c.nome);
            }
            ADD_FAILURE() << qPrintable(c.nome) << ": read whole, " << lidas << " rows";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), esperado.numero()) << qPrintable(c.nome + ": " + e.descricao());
            EXPECT_EQ(e.descricao(), esperado.descricao()) << qPrintable(c.nome);
        }
        LinhasGuardadas::defineFalhaEscrita({});
        // the rows before the failure given, the first part's and more
        EXPECT_GT(lidas, db().servidor() ? 1999 : 100) << qPrintable(c.nome);
        EXPECT_LT(lidas, c.linha > 0 ? c.linha : c.parte) << qPrintable(c.nome);
        EXPECT_EQ(db().transactionDepth(), 0) << qPrintable(c.nome);
        EXPECT_EQ(copiasAbertas(), 0) << qPrintable(c.nome);
        // the same read and a posting go on after it
        ListingRows r(nove(0));
        EXPECT_EQ(r.count(), 9000) << qPrintable(c.nome);
        Transaction tx;
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('012', 'DEPOIS')");
        tx.commit();
        EXPECT_EQ(db().execCount("delete from armazem where CODIGO = '012'"), 1) << qPrintable(c.nome);
    }
    if (!db().servidor())
        return;
    // On the server the read's end (its transaction's COMMIT, sent on the
    // read's own thread after its last block) refused: every row given, then
    // the failure a short listing's refused end reports.
    memoria(4096);
    Erro esperado(0, {});
    db().setFailureHook([](const QString& texto) { return texto == QLatin1String("COMMIT"); });
    try {
        ListingRows r("select 1");
        ADD_FAILURE() << "a short read's end not refused";
    } catch (const Erro& e) {
        esperado = e;
    }
    int lidas = 0;
    try {
        ListingRows r(nove(0));
        while (r.next())
            ++lidas;
        ADD_FAILURE() << "read whole, its end refused";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), esperado.numero()) << qPrintable(e.descricao());
        EXPECT_EQ(e.descricao(), esperado.descricao());
    }
    db().setFailureHook({});
    EXPECT_EQ(lidas, 9000);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(copiasAbertas(), 0);
}

TEST_F(Copia, AnotherStatementWhileTheRowsAreStillReadWaitsForTheReadAndTheRowsGoOnWhole)
{
    // Each use of the connection between a listing's rows, first while its
    // read is still under way (early rows) or after it (late): a posting, a
    // lookup, a walk in blocks, a batch, another listing. Each runs once the
    // read has ended, sees the shop as it is, and the listing's rows go on
    // whole and in order. A listing left halfway (the clerk cancelling, a
    // failure of its own) leaves nothing open.
    memoria(4096);
    const QStringList primeiros{"posting", "lookup", "walk", "batch", "listing"};
    for (int aos : {1, 150, 4000})
        for (const QString& primeiro : primeiros) {
            const QString caso = QStringLiteral("%1 at row %2").arg(primeiro).arg(aos);
            const auto posting = [&] {
                Transaction tx;
                db().exec("insert into armazem (CODIGO, DESCRICAO) values ('012', 'DURANTE')");
                tx.commit();
            };
            const auto lookup = [&] {
                EXPECT_EQ(db().scalar("select DESCRICAO from armazem where CODIGO = ?", {"010"}).toString(), "D")
                    << qPrintable(caso);
            };
            const auto walk = [&] {
                int n = 0;
                db().percorreLinhas("select CODIGO from armazem order by CODIGO", {}, 3, [&](const QVector<QVariant>& v, int) {
                    n += int(v.size());
                    return true;
                });
                EXPECT_GE(n, 10) << qPrintable(caso);
            };
            const auto batch = [&] {
                EXPECT_EQ(db().execLote("update armazem set DESCRICAO = DESCRICAO where CODIGO = ?", {{"001", "002"}}).size(), 2)
                    << qPrintable(caso);
            };
            const auto listing = [&] {
                ListingRows outra("select CODIGO from armazem where DESCRICAO = 'DURANTE'");
                if (outra.next()) {
                    EXPECT_EQ(outra.text(0), "012") << qPrintable(caso);
                }
            };
            const std::vector<std::function<void()>> passos{posting, lookup, walk, batch, listing};
            ListingRows r(nove(0));
            int lidas = 0;
            while (r.next()) {
                ASSERT_EQ(r.integer(0), ++lidas) << qPrintable(caso);
                if (lidas != aos)
                    continue;
                // the case's first, then the rest
                const qsizetype i = primeiros.indexOf(primeiro);
                for (qsizetype k = 0; k < qsizetype(passos.size()); ++k)
                    passos[size_t((i + k) % qsizetype(passos.size()))]();
                ListingRows depois("select CODIGO from armazem where DESCRICAO = 'DURANTE'");
                ASSERT_TRUE(depois.next()) << qPrintable(caso);
                EXPECT_EQ(depois.count(), 1) << qPrintable(caso);
                EXPECT_EQ(db().execCount("delete from armazem where CODIGO = '012'"), 1) << qPrintable(caso);
            }
            EXPECT_EQ(lidas, 9000) << qPrintable(caso);
            EXPECT_EQ(r.count(), 9000) << qPrintable(caso);
            EXPECT_EQ(db().transactionDepth(), 0) << qPrintable(caso);
        }
    for (int aos : {0, 1, 150}) {
        {
            ListingRows r(nove(0));
            for (int i = 0; i < aos; ++i)
                ASSERT_TRUE(r.next());
        }
        EXPECT_EQ(db().transactionDepth(), 0) << aos;
        EXPECT_EQ(copiasAbertas(), 0) << aos;
        EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 10) << aos;
    }
}

// A start that finds a database file damaged offers its repair, and goes on
// to the login once it is repaired.
#include "common/Alert.h"
#include "common/TrataErro.h"
#include "platform/Ligacao.h"
#include "platform/loja/Manutencao.h"
#include "report/GravadorImpressao.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "shell/Reparacao.h"
#include "shell/Arranque.h"
#include "shell/Utilitarios.h"
#include "support/Programa.h"

#include <QFile>
#include <functional>

namespace {
// Each test starts with a shop of its own on disk: a program, a fixed clock and files filled and
// closed again. Tests spoil bytes of those files while nothing has them open, then run the start
// and look at the offer, the notice, the error log and the rows that remain. Prepared answers, the
// clock and the open sessions outlive a test object, so TearDown clears them.
struct ReparacaoArranqueTest : ::testing::Test {
    // A pointer and not a plain member, so that a test with several cases can drop one program and
    // its folder and make another halfway through.
    std::unique_ptr<Programa> prog = std::make_unique<Programa>();
    void SetUp() override
    {
        LUMORA_SO_SQLITE();
        Alert::limpaTeste();
        // The kept copy of a damaged file carries this moment in its name, to the minute:
        // 2026-12-14 10:30 gives wkora7-danificado-2026-12-14-1030.db, which the tests expect
        // literally.
        Relogio::define(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        enche();
    }
    // Fills the shop and closes it again, so that the rows are in the files before a test reads or
    // overwrites them directly. The three counts come back in the checks as 2000 rows of clientes,
    // 5000 of movpro and 1000 of histpmc.
    void enche() const
    {
        Db::openMain(prog->loja());
        encheLoja(2000, 5000, 1000);
        Db::closeMain();
    }
    void TearDown() override
    {
        Relogio::define({});
        Alert::limpaTeste();
        Manutencao::terminaSessoes();
    }
    QStringList registoErros() const { return linhasRegistoErros(prog->loja()); }
    // A start and a clean end of a station alone on the folder: the next
    // start reads the files' headers only.
    void sessaoLimpa() const
    {
        // An empty result means that no file was found damaged. It has to come before
        // terminaSessoes, which then has one session to report.
        EXPECT_TRUE(Manutencao::verificaArranque(prog->loja()).isEmpty());
        const auto fins = Manutencao::terminaSessoes();
        // The count is asserted because the next line indexes the list. A failure here leaves this
        // helper alone; the calling test runs on with the failure recorded.
        ASSERT_EQ(fins.size(), 1);
        EXPECT_EQ(fins[0].second, Manutencao::FimSessao::Intacta);
    }
    // The start puts more text after these two lines, so its tests use startsWith; damage met
    // while the program runs shows exactly this text and is compared whole.
    static const QString& textoDano()
    {
        static const QString t = "Ocorreu um problema na Base de Dados !\nTente Reparar a Base de Dados.";
        return t;
    }
};
}

TEST_F(ReparacaoArranqueTest, ASpoiledMainFileIsRepairedFromTheStartAndTheLoginFollows)
{
    // The helper returns how many rows went with the zeroed pages. Expected counts are built from
    // that number, so if 120 rows were lost the notice has to say 4880 of 5000.
    const qint64 perdidas = zeraPaginasDoMeio(prog->file("wkora7.db"), "movpro", 3);
    // Read after the damage and before the start, so that the dated copy can be compared byte for
    // byte with what the repair was given.
    const QByteArray estragado = bytes(prog->file("wkora7.db"));
    sessao().CodUtilizador = "07";  // the user of a session that has ended
    // The answer is queued beforehand because the question is asked inside mostraLogin, which
    // waits for it. 1 confirms the repair and 0 declines it.
    Alert::respostasDeTeste({1});
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const Alert::Pedido pedido = Alert::pedidos()[0];
    EXPECT_EQ(pedido.Titulo, "Reparação");
    EXPECT_TRUE(pedido.Messa.startsWith(textoDano() + "\n")) << pedido.Messa.toStdString();
    EXPECT_TRUE(pedido.Messa.contains("wkora7.db")) << pedido.Messa.toStdString();
    EXPECT_TRUE(pedido.Messa.endsWith("\n\nConfirma a Reparação da Base de Dados ?")) << pedido.Messa.toStdString();
    EXPECT_EQ(pedido.Opcao1, "Confirma");
    // the notice says the lines lost, and where the damaged file is
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    const QString aviso = prog->rec.msgs[0].texto;
    EXPECT_TRUE(aviso.startsWith("Reparação Terminada com Perdas .\n\nwkora7.db (o original ficou em "
                                 "wkora7-danificado-2026-12-14-1030.db):\n"))
        << aviso.toStdString();
    // The leading line break ties the match to the start of a line in the notice.
    EXPECT_TRUE(aviso.contains(QString("\nmovpro: %1 de 5000 registos").arg(5000 - perdidas))) << aviso.toStdString();
    // A table that kept all its rows is left out of the notice, while the log further down counts
    // it as 2000 of 2000.
    EXPECT_FALSE(aviso.contains("clientes")) << aviso.toStdString();

    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2000);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 5000 - perdidas);
    EXPECT_EQ(bytes(prog->file("wkora7-danificado-2026-12-14-1030.db")), estragado);
    // This backup belongs to the repair of a sound file; a damaged original goes to the dated name
    // instead. Its letters run wkoar7, not wkora7, and spelling it like the database would make
    // the check pass whatever the repair did.
    EXPECT_FALSE(QFile::exists(prog->file("wkoar7.bak")));
    // the History row names no user; the log has the damage and the counts
    EXPECT_EQ(db().scalar("select utilizador from History where observa like 'Reparação Base Dados%'").toString(),
              "");
    const QStringList log = registoErros();
    // Two entries in order: the damage as the start found it, then the result of the repair with
    // its counts.
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("3428 wkora7.db: ")) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QString("movpro %1 de").arg(5000 - perdidas))) << log[1].toStdString();
    EXPECT_TRUE(log[1].contains("clientes 2000 de 2000")) << log[1].toStdString();
}

// A table that kept none of its rows does not stop the repair: the notice
// names it first, and the shop starts on what was kept.
TEST_F(ReparacaoArranqueTest, ATableThatKeptNoneOfItsRowsIsNamedFirstAndTheLoginFollows)
{
    Db::openMain(prog->loja());
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values ('23', 'Normal', 23, 'C', 'V')");
    Db::closeMain();
    // The single row sits on a single page, so one spoiled page costs the table everything it had.
    // The expected 1 makes sure of that before the rest of the test relies on it.
    ASSERT_EQ(sujaPaginas(prog->file("wkora7.db"), "name = 'tabela_iva'"), 1);
    const QByteArray estragado = bytes(prog->file("wkora7.db"));
    // The repair the start offers for the damaged file; the start then goes on.
    Alert::respostasDeTeste({1});
    // The error is handed in directly instead of being found by the start. That is why the log
    // below opens with the emptied table and has no entry for the damage found.
    ASSERT_TRUE(ReparaNoArranque(ErroDanificado(prog->loja(), {DbFile::Principal}, "dano")));
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    // Compared whole, to fix the order of the parts: the file and its kept copy, the tables with
    // nothing recovered, then the sentence that the others are complete.
    EXPECT_EQ(prog->rec.msgs[0].texto,
              QString("Reparação Terminada com Perdas .\n\nwkora7.db (o original ficou em wkora7-danificado-2026-12-14-1030.db):\n"
                      "ATENÇÃO, tabelas sem nenhum registo recuperado:\ntabela_iva: 0 de 1 registos\n\n"
                      "As restantes tabelas ficaram completas."));
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from tabela_iva").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2000);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 5000);
    EXPECT_EQ(bytes(prog->file("wkora7-danificado-2026-12-14-1030.db")), estragado);
    // the log names it before the counts of every table
    const QStringList log = registoErros();
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], QString("3428 Reparação de wkora7.db, ATENÇÃO, tabelas sem nenhum registo recuperado: "
                              "tabela_iva: 0 de 1 registos"));
    EXPECT_TRUE(log[1].contains("tabela_iva 0 de 1")) << log[1].toStdString();
}

TEST_F(ReparacaoArranqueTest, ASpoiledCostHistoryIsRepairedAndTheMainFileLeftAsItWas)
{
    const qint64 perdidas = zeraPaginasDoMeio(prog->file("Whistpmc.db"), "histpmc", 1);
    // Taken before the start, as the measure for the main file at the end of the test.
    const QByteArray principal = bytes(prog->file("wkora7.db"));
    const QByteArray estragado = bytes(prog->file("Whistpmc.db"));
    Alert::respostasDeTeste({1});
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_TRUE(Alert::pedidos()[0].Messa.contains("Whistpmc.db")) << Alert::pedidos()[0].Messa.toStdString();
    // The question names the damaged file alone, so the user can tell which one will be replaced.
    EXPECT_FALSE(Alert::pedidos()[0].Messa.contains("wkora7.db")) << Alert::pedidos()[0].Messa.toStdString();
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 1000 - perdidas);
    EXPECT_EQ(bytes(prog->file("Whistpmc-danificado-2026-12-14-1030.db")), estragado);
    EXPECT_FALSE(QFile::exists(prog->file("wkoar7.bak")));
    // The database is closed before its file is measured. Size is compared, not content: a row
    // written into a page that already exists leaves the size as it was.
    Db::closeMain();
    EXPECT_EQ(bytes(prog->file("wkora7.db")).size(), principal.size());
}

TEST_F(ReparacaoArranqueTest, DecliningTheRepairEndsTheStartAndChangesNothing)
{
    zeraPaginasDoMeio(prog->file("wkora7.db"), "clientes", 2);
    // The list of names shows at the end that declining left no backup, dated copy or working file
    // behind.
    const QStringList antes = QDir(prog->loja()).entryList(QDir::Files);
    const QByteArray estragado = bytes(prog->file("wkora7.db"));
    Alert::respostasDeTeste({0});
    EXPECT_FALSE(prog->app->mostraLogin());
    EXPECT_FALSE(prog->app->login());
    // Still one question after both calls: asking for the login once the start was declined does
    // not bring the offer back.
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_TRUE(prog->rec.textos().isEmpty());
    EXPECT_EQ(bytes(prog->file("wkora7.db")), estragado);
    EXPECT_EQ(QDir(prog->loja()).entryList(QDir::Files), antes);
    // the error log keeps the damage found
    const QStringList log = registoErros();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("3428 wkora7.db: ")) << log[0].toStdString();
}

TEST_F(ReparacaoArranqueTest, TheMenuItemRepairsAndTheProgramGoesOn)
{
    registaJanelasUtilitarios();
    ASSERT_TRUE(prog->app->mostraLogin());
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    AWMain* m = prog->app->principal();
    QAction* item = m->item("u02");
    ASSERT_TRUE(item && item->isEnabled());
    Alert::respostasDeTeste({1});
    item->trigger();
    // The notice is waited for, since triggering the item may return before the repair has
    // finished.
    ASSERT_EVENTUALLY(prog->rec.textos() == QStringList{"Reparação Terminada com Sucesso ."});
    // Nothing was damaged here, so the file as it was goes to the plain backup name and not to a
    // dated one.
    EXPECT_TRUE(QFile::exists(prog->file("wkoar7.bak")));
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 5000);
    // Run from the menu, the repair has a logged-in user and the row carries the code 00; a repair
    // during the start leaves that column empty.
    EXPECT_EQ(db().scalar("select utilizador || ' ' || observa from History").toString(), "00 Reparação Base Dados");
    // the program works on the new file
    db().exec("insert into clientes (CODIGO, NOME) values ('00009999', 'Depois')");
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2001);
}

TEST_F(ReparacaoArranqueTest, TheMenuItemSaysWhatWasLostAndPrintsTheIncompleteDocuments)
{
    // Counter sales of three lines each (encheLoja's movement lines), with their headers.
    Db::openMain(prog->loja());
    // Deleted first so that exactly one VD type exists, whether or not the filled shop brought
    // one.
    db().exec("delete from tipo_mov where codigo = 'VD'");
    db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('VD', 'Venda a Dinheiro', 'FC')");
    // The distinct select makes one header per date, type and number, so three movement lines of
    // one sale share a single header. The repair can then tell a sale that lost lines from one
    // that is whole.
    db().exec("insert into movcli (Cliente, Data, Tipo, Numero, TotalDoc) select distinct '00000001', data, tipo, "
              "numero, 10 from movpro");
    Db::closeMain();
    registaJanelasUtilitarios();
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    // Damaged after the login, with the program already running, so the start has nothing to offer
    // and the menu item is the one to meet it.
    const qint64 perdidas = zeraPaginasDoMeio(prog->file("wkora7.db"), "movpro", 2);
    AWMain* m = prog->app->principal();
    QAction* item = m->item("u02");
    ASSERT_TRUE(item && item->isEnabled());
    // Has to exist before the item is triggered, so that it is there when the list is printed.
    GravadorImpressao impresso;
    // Two answers in the order of the questions: confirm the repair, then print the list.
    Alert::respostasDeTeste({1, 1});
    item->trigger();
    ASSERT_EVENTUALLY(!prog->rec.msgs.isEmpty());
    const QString aviso = prog->rec.msgs[0].texto;
    EXPECT_TRUE(aviso.startsWith("Reparação Terminada com Perdas .\n\nwkora7.db (o original ficou em "
                                 "wkora7-danificado-2026-12-14-1030.db):\n"))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QString("\nmovpro: %1 de 5000 registos\n").arg(5000 - perdidas))) << aviso.toStdString();
    // The sales that lost lines: by the index of their lines, each named once.
    const QStringList log = registoErros().filter("3428 Documento incompleto: VD ");
    EXPECT_FALSE(log.isEmpty());
    // Each sale is named once and has lost at least one line, so there cannot be more sales than
    // lost lines. Nine consecutive lost lines, at three a sale, would touch three or four sales.
    EXPECT_LE(log.size(), perdidas);
    EXPECT_TRUE(aviso.endsWith(QString("Documentos incompletos: %1 (ver o registo de erros).").arg(log.size())))
        << aviso.toStdString();
    // The list is offered and printed on the screen, one line a document.
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos()[1].Titulo, "Documentos Incompletos");
    EXPECT_EQ(Alert::pedidos()[1].Messa, "Imprimir a lista dos documentos incompletos ?");
    ASSERT_EQ(impresso.documentos, 1);
    const QStringList pagina = impresso.textos(1);
    EXPECT_TRUE(pagina.contains("Documentos Incompletos")) << pagina.join('|').toStdString();
    for (const QString& l : log) {
        // Counted from zero between spaces, an entry reads 3428, Documento, incompleto:, VD and
        // then the number, which is field 4.
        const QString numero = l.section(' ', 4, 4);
        // The printed column is padded with spaces to 12 characters: a number of 3 digits is
        // looked for with 9 spaces after it.
        EXPECT_TRUE(pagina.contains(numero + QString(12 - numero.size(), ' '))) << numero.toStdString();
    }
    // The program goes on in the repaired file.
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 5000 - perdidas);
}

TEST_F(ReparacaoArranqueTest, AHeaderDamagedSinceACleanEndIsFoundAtTheStartWhichOffersTheRepair)
{
    const struct {
        const char* dano;
        QString ficheiro;
        std::function<void(QFile&)> faz;
    } casos[] = {
        {"cut short", "wkora7.db", [](QFile& f) { f.resize(f.size() - 4096 - 512); }},
        {"header overwritten", "Whistpmc.db", [](QFile& f) { f.write(QByteArray(100, '\0')); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.dano);
        // Without a clean end before it, the start would not be the short one that reads headers
        // only, and the case would show nothing about that check.
        sessaoLimpa();
        QFile f(prog->file(caso.ficheiro));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        caso.faz(f);
        // Closing writes out what QFile still buffers, before the start reads the file.
        f.close();
        Alert::limpaTeste();
        Alert::respostasDeTeste({0});
        EXPECT_FALSE(prog->app->mostraLogin());
        ASSERT_EQ(Alert::pedidos().size(), 1);
        const QString pedido = Alert::pedidos()[0].Messa;
        EXPECT_TRUE(pedido.startsWith(textoDano() + "\n")) << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(caso.ficheiro)) << pedido.toStdString();
        EXPECT_TRUE(pedido.endsWith("Confirma a Reparação da Base de Dados ?")) << pedido.toStdString();
        EXPECT_FALSE(prog->app->login());
        Manutencao::terminaSessoes();
        // the next case on a shop of its own
        prog.reset();
        prog = std::make_unique<Programa>();
        enche();
    }
}

TEST_F(ReparacaoArranqueTest, APageDamagedSinceACleanEndIsMetByTheProgramWhichSaysToRepair)
{
    sessaoLimpa();
    zeraPaginasDoMeio(prog->file("wkora7.db"), "movpro", 2);
    // the start reads no page of the rows: the login follows without a word
    ASSERT_TRUE(prog->app->mostraLogin());
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    // The damage is confined to movpro, so the other tables still answer.
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2000);
    // reading the rows meets the damaged pages: the notice says to repair
    int numero = 0;
    // Summing a column makes the engine read the rows themselves; a plain count could be answered
    // from an index and miss the damaged pages. tenta turns the error into false and hands back
    // its number.
    EXPECT_FALSE(tenta([] { db().scalar("select sum(quant) from movpro"); }, &numero));
    EXPECT_EQ(numero, 3428);
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    // The whole text and nothing more: here the user is told to repair, without a question and
    // without a file name.
    EXPECT_EQ(prog->rec.msgs[0].texto, textoDano());
    const QStringList log = registoErros();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("3428 ")) << log[0].toStdString();
}

// The closing of a sale the way a clerk does it: the type window and the
// walk-in details window, and a whole sale from "Front Office" to the
// printed document and the cleared window, offscreen; on the server, also
// when the server fails at the sale's save.
#include "BalcaoJanelaFixture.h"
#include "common/WPassMov.h"
#include "counter/WBalcTipo.h"
#include "common/Codigos.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "common/TrataErro.h"
#include "report/GravadorImpressao.h"
#include "support/SessaoCongelada.h"

#include <QGuiApplication>
#include <QTreeWidget>
#include <future>
#include <mutex>
#include <optional>

using namespace Escriturario;

namespace {

class WFechoTest : public WBalcaoTest {
protected:
    void SetUp() override
    {
        WBalcaoTest::SetUp();
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk, Imprime) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+', 1), ('RC', 'Recibo', 'CL', 'C+', 'NA', 1), "
                  "('SM', 'Sem modulo', NULL, 'S+', 'S+', 0), ('VZ', 'Modulo vazio', '', 'S+', 'S+', 0)");
        db().exec("insert into movcli (Tipo, Numero) values ('VD', '0000000007')");
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('AB', 'ANA', 'X1')");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, pvenda1, prec_medio, Contador) values "
                  "('000000000000077', 'Rolo', 'NO', 10.35, 4, 0), ('000000000000078', 'Album', 'NO', 8, 3, 0)");
    }
};

TEST_F(WFechoTest, TheTypeWindowChecksTheTypeAndShowsTheNextNumber)
{
    EstadoVenda v;
    quando<WBalcTipo>([](WBalcTipo* t) {
        EXPECT_EQ(t->windowTitle(), "Tipo de Movimento");
        EXPECT_TRUE(temFoco(t->Tipo));
        escreve("rc");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->Tipo->text(), "");
        EXPECT_TRUE(temFoco(t->Tipo));
        escreve("vz");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->Tipo->text(), "");
        escreve("sm");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->TipoD->text(), "Sem modulo");
        t->Tipo->setFocus();
        substitui("vd");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->Tipo->text(), "VD");
        EXPECT_EQ(t->TipoD->text(), "Venda a Dinheiro");
        EXPECT_EQ(t->Numero->text(), "0000000008");
        EXPECT_TRUE(temFoco(t->Continuar));
        tecla(Qt::Key_Return);
    });
    WBalcTipo(v, QString()).exec();
    EXPECT_EQ(v.TipoMov, "VD");
    EXPECT_EQ(v.NumeroDoc, "0000000008");
    EXPECT_EQ(prog->rec.textos(), QStringList({"Este Tipo de Movimento Não Pertence a este Módulo",
                                               "Este Tipo de Movimento Não Pertence a este Módulo"}));

    // a preset type shows its number at once; the close box hands back no type
    quando<WBalcTipo>([](WBalcTipo* t) {
        EXPECT_EQ(t->Tipo->text(), "VD");
        EXPECT_EQ(t->Numero->text(), "0000000008");
        tecla(Qt::Key_Return);
        EXPECT_TRUE(temFoco(t->Continuar));
        t->close();
    });
    WBalcTipo(v, "vd").exec();
    EXPECT_EQ(v.TipoMov, "");
}

TEST_F(WFechoTest, TheWalkInDetailsWindow)
{
    EstadoVenda v;
    v.NomeCli0 = "Antes";
    quando<WDadosCliente0>([](WDadosCliente0* d) {
        EXPECT_EQ(d->Nome->text(), "");
        EXPECT_EQ(d->Nome->font().family(), "Courier New");
        tecla(Qt::Key_Escape);
    });
    WDadosCliente0(v).exec();
    EXPECT_EQ(v.CancCli0, "1");
    EXPECT_EQ(v.NomeCli0, "Antes");
    quando<WDadosCliente0>([](WDadosCliente0* d) { clica(d->Continuar); });
    WDadosCliente0(v).exec();
    EXPECT_EQ(v.CancCli0, "0");
    EXPECT_EQ(v.NomeCli0, "");
}

TEST_F(WFechoTest, AWholeSaleFromFrontOfficeToThePrintedDocument)
{
    db().exec("update configura set tipodefaultbalcao = 'VD'");
    GravadorImpressao impressos;
    int cartoes = 0;
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    WBalcao::satelites().cartao = [&](WBalcao&) { ++cartoes; };
    vende(w, "77", "1");
    vende(w, "78", "1");
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(w->TotalDoc->valor(), cur("18.35"));

    fecha(w, "20", "Ana", [](WBalcTipo* t) {
        EXPECT_EQ(t->Numero->text(), "0000000008");
        // another station stores its document meanwhile
        db().exec("insert into movcli (Tipo, Numero) values ('VD', '0000000008')");
        clica(t->Continuar);
    });
    EXPECT_EVENTUALLY(impressos.documentos == 3);
    // the sale document, three copies, under the number the posting took
    EXPECT_EQ(impressos.terminados, 3);
    EXPECT_TRUE(impressos.textos(1).contains("Venda a Dinheiro  N.º 0000000009   Data: " + FormataData(Relogio::hoje())))
        << impressos.textos(1).join("|").toStdString();
    EXPECT_TRUE(impressos.textos(1).contains("Ana"));
    const GravadorImpressao::Item* rolo = impressos.procura("Rolo");
    ASSERT_NE(rolo, nullptr);
    EXPECT_EQ(rolo->op.y, 60);
    EXPECT_EQ(sessao().TipoPapel, 2);
    EXPECT_EQ(db().scalar("select count(*) from movpro where numero = '0000000009'").toInt(), 2);
    EXPECT_EQ(db().scalar("select nomecli from movcli where Numero = '0000000009'").toString(), "Ana");
    EXPECT_EQ(db().scalar("select utilizador from movcli where Numero = '0000000009'").toString(), "ANA");
    EXPECT_EQ(cartoes, 1);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w->TotalDoc->valor(), Currency());
    EXPECT_EQ(w->Entregou->valor(), Currency());
    EXPECT_EQ(w->Troco->valor(), Currency());
    EXPECT_EQ(w->Cliente->text(), "00000001");
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
}

// The amounts a printed document shows in its column at `x` down to the
// footer, read back as money.
QList<Currency> naColuna(const GravadorImpressao& g, double x, double ateY)
{
    QList<Currency> valores;
    for (const GravadorImpressao::Item& i : g.daPagina(1)) {
        Currency c;
        if (i.op.tipo == OperacaoImp::Texto && i.op.x == x && i.op.y < ateY &&
            Currency::parse(QString(i.op.texto).remove('.'), &c))
            valores << c;
    }
    return valores;
}

TEST_F(WFechoTest, APriceOfFourPlacesSoldTwiceShowsAndPrintsLinesThatAddUpToTheTotal)
{
    // the price "Calcular PV 1" proposed: 5 x 1.23 x 1.5, kept with its places
    db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, pvenda1, prec_medio, Contador) values "
              "('000000000000079', 'Moldura', 'NO', 9.225, 4, 0)");
    db().exec("update configura set tipodefaultbalcao = 'VD'");
    GravadorImpressao impressos;
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    vende(w, "79", "2");
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    QTreeWidgetItem* i = w->ListView1->topLevelItem(0);
    EXPECT_EQ(i->text(3), "9.23");
    EXPECT_EQ(i->text(6), "18.46");
    EXPECT_EQ(w->TotIliq->valor(), cur("18.46"));
    EXPECT_EQ(w->TotalDoc->valor(), cur("18.46"));

    fecha(w, "20", "", [](WBalcTipo* t) { clica(t->Continuar); });
    EXPECT_EVENTUALLY(impressos.documentos == 3);

    // stored: the line's net and the header's total agree
    EXPECT_DOUBLE_EQ(db().scalar("select punit from movpro where produto = '000000000000079'").toDouble(), 9.23);
    EXPECT_DOUBLE_EQ(db().scalar("select totalnormal from movpro where produto = '000000000000079'").toDouble(), 18.46);
    EXPECT_DOUBLE_EQ(db().scalar("select totaldoc from movcli where Numero = '0000000008'").toDouble(), 18.46);
    // printed: the lines' column adds up to the merchandise and the document total
    const QList<Currency> linhas = naColuna(impressos, 170, 113);
    ASSERT_EQ(linhas, QList<Currency>{cur("18.46")});
    EXPECT_EQ(naColuna(impressos, 165, 200), QList<Currency>({cur("18.46"), cur("0"), cur("18.46")}));
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
}
}

namespace {

TEST_F(WFechoTest, EveryTextOfTheTypeAndWalkInWindowsReadsWhole)
{
    EstadoVenda v;
    QStringList cortados{"no window"};
    quando<WBalcTipo>([&](WBalcTipo* t) {
        cortados = textosCortados(t);
        clica(t->Cancelar);
    });
    WBalcTipo(v, "VD").exec();
    EXPECT_EQ(cortados, QStringList{});
    cortados = {"no window"};
    quando<WDadosCliente0>([&](WDadosCliente0* d) {
        cortados = textosCortados(d);
        clica(d->Cancelar);
    });
    WDadosCliente0(v).exec();
    EXPECT_EQ(cortados, QStringList{});
}

}

// A sale closed through the window while the server fails at its save: the
// answer to its COMMIT lost after the server stored it, the connection cut
// just before it, or the server's process frozen in the middle of the
// posting (the station gives it up past its own limit, shortened here, with
// the hourglass meanwhile). Stored: printed and the window cleared, as any
// sale; not stored: the sale stays on the screen with what happened, and the
// next closing stores it. Only on the server.
TEST_F(WFechoTest, ASaleWhoseSaveTheServerFailsIsPrintedWhenStoredAndKeptWhenNot)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "a connection to lose only on the server";
    db().exec("update configura set tipodefaultbalcao = 'VD'");
    const std::unique_ptr<Db> outra = std::make_unique<Db>(db().dir(), QStringLiteral("outra_fecho"));
    const auto conta = [&](const char* sql) { return outra->scalar(QString::fromLatin1(sql)).toInt(); };
    LimitePostoCurto curto(200, 300);
    // what the program's hourglass shows while the watch shows it
    std::mutex mutex;
    QList<int> cursores;
    VigiaInstrucao::defineAmpulheta([&mutex, &cursores, curto = VigiaInstrucao::ampulheta()](bool sim) {
        curto(sim);
        std::lock_guard<std::mutex> l(mutex);
        if (sim)
            cursores << (QGuiApplication::overrideCursor() ? int(QGuiApplication::overrideCursor()->shape()) : -1);
    });
    enum class Falha { RespostaPerdida, CorteAntes, Congelada };
    const struct {
        const char* nome;
        Falha falha;
        QString aviso;  // empty: stored
    } casos[] = {
        {"answer lost", Falha::RespostaPerdida, {}},
        {"cut before the commit", Falha::CorteAntes, textoErro(ErrNo::LancamentoNaoGuardado, {})},
        {"server frozen", Falha::Congelada,
         "O servidor não respondeu em 0.5 s: a operação foi interrompida e o lançamento não foi guardado.\n"
         "Verifique se o servidor está a funcionar e faça o lançamento de novo."},
    };
    GravadorImpressao impressos;
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    int vendas = 0;
    // a sale not stored brings the menu back, which the clerk closes
    const auto fechaVenda = [&](bool guarda) {
        novaAccao();
        fecha(w, "20", "Ana", [guarda](WBalcTipo* t) {
            if (!guarda)
                quando<WBalcMenu>([](WBalcMenu* menu) { clica(menu->Fechar); });
            clica(t->Continuar);
        });
        voltaAoPrincipal();
    };
    const auto guardada = [&] {
        ++vendas;
        EXPECT_EQ(conta("select count(*) from movcli where Tipo = 'VD'"), vendas + 1);
        EXPECT_EVENTUALLY(impressos.documentos == 3 * vendas);
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(w->TotalDoc->valor(), Currency());
        EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        novaAccao();
        vende(w, "77", "1");
        const QVariant pid = db().scalar("select pg_backend_pid()");
        std::optional<Congelada> congelada;
        bool feito = false;
        switch (c.falha) {
        case Falha::RespostaPerdida:
            db().setRespostaPerdidaHook([&feito] { return !std::exchange(feito, true); });
            break;
        case Falha::CorteAntes:
            db().setFailureHook([&](const QString& sql) {
                if (sql == QLatin1String("COMMIT") && !std::exchange(feito, true))
                    outra->exec("select pg_terminate_backend(?, 10000)", {pid});
                return false;
            });
            break;
        case Falha::Congelada:
            db().defineLimite(300);
            db().setFailureHook([&](const QString& sql) {
                if (sql.startsWith(QLatin1String("insert into movpro"), Qt::CaseInsensitive) && !std::exchange(feito, true))
                    congelada.emplace(pid);
                return false;
            });
            break;
        }
        prog->rec.clear();
        fechaVenda(c.aviso.isEmpty());
        db().setFailureHook({});
        db().setRespostaPerdidaHook({});
        EXPECT_TRUE(feito);
        if (c.aviso.isEmpty()) {
            guardada();
            continue;
        }
        EXPECT_EQ(prog->rec.textos(), QStringList{c.aviso});
        EXPECT_EQ(conta("select count(*) from movcli where Tipo = 'VD'"), vendas + 1);
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
        EXPECT_EQ(w->TotalDoc->valor(), cur("10.35"));
        if (congelada) {
            // the hourglass was the program's wait cursor, and is put away
            const std::lock_guard<std::mutex> l(mutex);
            EXPECT_FALSE(cursores.isEmpty());
            EXPECT_EQ(cursores.count(int(Qt::WaitCursor)), cursores.size());
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            congelada->solta(true);
            // the frozen session gone, and with it the writers' turn it held
            EXPECT_EVENTUALLY(conta(qPrintable(QStringLiteral("select count(*) from pg_stat_activity where pid = %1")
                                                   .arg(pid.toLongLong())))
                              == 0);
            db().defineLimite(Db::limiteInstrucao());
        }
        // the clerk closes it again: stored
        prog->rec.clear();
        fechaVenda(true);
        guardada();
    }
}

namespace {

// An action one of whose steps failed stops there. The clerk presses
// "Continua&r" (Alt+R) in the type window and the type's read fails: refused
// (the failure hook), or, on the server, with the station's session frozen,
// given up by the station past its own limit (shortened here), or with the
// station's session ended while it answers the read and the server taking
// no new one (the connection lost). The clerk is
// told once; nothing more of that key's action runs: no statement after the
// failed read, no connection made again, no posting; the type window and the
// sale stay as they were. The clerk's next Alt+R posts the sale, once.
TEST_F(WFechoTest, AClosingWhoseReadFailsAtContinuarStopsThereAndTheNextPressPostsItOnce)
{
    db().exec("update configura set tipodefaultbalcao = 'VD'");
    const std::unique_ptr<Db> outra = std::make_unique<Db>(db().dir(), QStringLiteral("outra_accao"));
    const auto conta = [&](const char* sql) { return outra->scalar(QString::fromLatin1(sql)).toInt(); };
    LimitePostoCurto curto(200, 300);
    GravadorImpressao impressos;
    enum class Falha { Recusada, Congelada, Cortada };
    const struct {
        const char* nome;
        Falha falha;
        QString aviso;
    } casos[] = {
        {"the read refused", Falha::Recusada, textoErro(ErrNo::RegistoBloqueado, {})},
        {"the server's process frozen", Falha::Congelada,
         "O servidor não respondeu em 0.5 s: a operação foi interrompida.\n"
         "Verifique se o servidor está a funcionar e repita a operação."},
        {"the connection cut", Falha::Cortada, QStringLiteral("Não foi possível ligar ao servidor ")},
    };
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    int vendas = 0;
    for (const auto& c : casos) {
        if (c.falha != Falha::Recusada && !BaseTeste::servidor())
            continue;
        SCOPED_TRACE(c.nome);
        vende(w, "77", "1");
        const QVariant pid = BaseTeste::servidor() ? db().scalar("select pg_backend_pid()") : QVariant();
        if (c.falha == Falha::Congelada)
            db().defineLimite(300);
        std::optional<Congelada> congelada;
        std::future<void> corte;
        // the statements the station sends from the first press on, and
        // what the first press left once it had run
        QStringList instrucoes, primeira, avisos;
        bool feito = false, visto = false, naJanela = false, comFoco = false;
        int linhas = -1, guardadas = -1;
        fecha(w, "20", "Ana", [&](WBalcTipo* t) {
            // the preset type shown, the clerk in its box
            t->Tipo->setFocus();
            db().setFailureHook([&](const QString& sql) {
                instrucoes << sql;
                if (!sql.startsWith("select Modulo, descricao from tipo_mov") || std::exchange(feito, true))
                    return false;
                // the session held at the read, then ended under it, the
                // server taking no other (one it took, the read would go on
                // there unharmed, nothing told)
                if (c.falha == Falha::Cortada) {
                    aceitaLigacoes(db().dir(), false);
                    congelada.emplace(pid);
                    corte = std::async(std::launch::async, [&] {
                        QThread::msleep(100);
                        congelada->solta(true);
                    });
                }
                return c.falha == Falha::Recusada;
            });
            if (c.falha == Falha::Congelada) {
                congelada.emplace(pid);
                if (!congelada->parada())
                    ADD_FAILURE() << "the server's processes cannot be stopped from here";
            }
            prog->rec.clear();
            acesso('R');
            // What the key's action left runs as the window's loop goes on;
            // the clerk's next key comes after, in the window if still up.
            Esperas::assenta();
            if (!t->isVisible())
                return;
            visto = true;
            primeira = instrucoes;
            avisos = prog->rec.textos();
            naJanela = QApplication::activeModalWidget() == t;
            comFoco = temFoco(t->Tipo);
            linhas = w->ListView1->topLevelItemCount();
            guardadas = conta("select count(*) from movcli where Tipo = 'VD'");
            if (c.falha == Falha::Cortada)
                aceitaLigacoes(db().dir(), true);
            prog->rec.clear();
            acesso('R');
        });
        db().setFailureHook({});
        if (corte.valid()) {
            corte.wait();
            aceitaLigacoes(db().dir(), true);
        }
        if (congelada) {
            congelada->solta(true);
            db().defineLimite(Db::limiteInstrucao());
        }
        // the failed read alone, told once; nothing stored, the window and
        // the sale as they were
        ASSERT_TRUE(visto) << "the type window closed at the first press";
        ASSERT_FALSE(primeira.isEmpty());
        EXPECT_EQ(primeira.size(), 1) << primeira.join("|").toStdString();
        EXPECT_TRUE(primeira.constFirst().startsWith("select Modulo, descricao from tipo_mov"))
            << primeira.constFirst().toStdString();
        ASSERT_EQ(avisos.size(), 1) << avisos.join("|").toStdString();
        EXPECT_TRUE(avisos.constFirst().contains(c.aviso)) << avisos.constFirst().toStdString();
        EXPECT_TRUE(naJanela);
        EXPECT_TRUE(comFoco);
        EXPECT_EQ(linhas, 1);
        EXPECT_EQ(guardadas, vendas + 1);
        // the next press stored the sale, once, under the next number
        EXPECT_GT(instrucoes.size(), primeira.size());
        ++vendas;
        EXPECT_EQ(conta("select count(*) from movcli where Tipo = 'VD'"), vendas + 1);
        EXPECT_EQ(outra->scalar("select max(Numero) from movcli where Tipo = 'VD'").toString(),
                  QStringLiteral("%1").arg(7 + vendas, 10, 10, QLatin1Char('0')));
        EXPECT_EQ(conta("select count(*) from movpro where tipo = 'VD'"), vendas);
        EXPECT_EVENTUALLY(impressos.documentos == 3 * vendas);
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
        EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
    }
}

}

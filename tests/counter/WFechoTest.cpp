// The closing of a sale the way a clerk does it: the type window and the
// walk-in details window, and a whole sale from "Front Office" to the
// printed document and the cleared window, offscreen; on the server, also
// when the server fails at the sale's save.
#include "BalcaoJanelaFixture.h"
#include "common/WPassMov.h"
#include "counter/WBalcTipo.h"
#include "common/Codigos.h"
#include "platform/loja/Mudanca.h"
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

// "ENTREGOU" read whole as the clerk typed it, "," or "." before the
// decimals: a text that is no amount is refused where it is typed (the
// closing does not start); an amount goes on to the closing, which says
// when it does not cover the document.
TEST_F(WFechoTest, TheAmountTenderedIsReadWholeOrRefusedWhereItIsTyped)
{
    db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, pvenda1, prec_medio, Contador) values "
              "('000000000000080', 'Postal', 'NO', 0.3, 0.1, 0)");
    const QString curto = QStringLiteral("O Valor entrege Não é suficiente para o Total do Documento");
    const QString milhares = "Valor Inválido !\nEscreva o número sem separador de milhares, com \",\" ou \".\" só "
                             "antes das casas decimais.";
    struct Caso {
        const char* texto;
        const char* entregou;  // the amount taken, or none
        QString aviso;
    };
    const Caso casos[] = {
        {"0,4", "0.4", {}},   {"0.4", "0.4", {}},   {"0,4x", nullptr, "Valor Inválido !\nO número não pode ter letras."},
        {"1e3", nullptr, "Valor Inválido !\nO número não pode ter expoente: escreva 1000 e não 1e3."},
        {"2.500", nullptr,
         "Valor Inválido !\nUm \",\" ou \".\" seguido de três algarismos lê-se como separador de milhares, que a "
         "caixa não aceita: escreva 1000 para mil."},        {"-1", "-1", curto},
        {"1.234,5", nullptr, milhares},             {"", "0", curto},     {"7", "7", {}},
    };
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    vende(w, "80", "1");
    ASSERT_EQ(w->TotalDoc->valor(), cur("0.3"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        quando<WBalcMenu>([](WBalcMenu* menu) { clica(menu->Processar); });
        clica(w->cmdMenu);
        voltaAoPrincipal();
        ASSERT_TRUE(temFoco(w->Entregou));
        prog->rec.clear();
        Alert::limpaTeste();
        // the closing asked and answered "no": the menu comes back, and is closed
        Alert::respostasDeTeste({0});
        if (c.entregou)
            quando<WBalcMenu>([](WBalcMenu* menu) { clica(menu->Fechar); });
        substitui(QString::fromUtf8(c.texto));
        tecla(Qt::Key_Return);
        voltaAoPrincipal();
        if (c.entregou) {
            EXPECT_EQ(prog->rec.textos(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
            EXPECT_EQ(w->estado().Entregou, cur(c.entregou));
            EXPECT_EQ(Alert::pedidos().size(), c.aviso.isEmpty() ? 1 : 0);
        } else {
            EXPECT_EQ(prog->rec.textos(), QStringList{c.aviso});
            EXPECT_TRUE(temFoco(w->Entregou));
            EXPECT_TRUE(Alert::pedidos().isEmpty());
            // put right, the closing goes on
            quando<WBalcMenu>([](WBalcMenu* menu) { clica(menu->Fechar); });
            substitui(QStringLiteral("7"));
            tecla(Qt::Key_Return);
            voltaAoPrincipal();
            EXPECT_EQ(Alert::pedidos().size(), 1);
        }
        EXPECT_EQ(db().scalar("select count(*) from movcli where Tipo <> 'VD' or Numero <> '0000000007'").toInt(), 0);
    }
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
    EXPECT_EQ(i->text(3), "9,23");
    EXPECT_EQ(i->text(6), "18,46");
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
        // frozen once the sale's writes are on their way: they go with its
        // COMMIT in one message, so that no answer leaves it unknown whether
        // it was stored (asked after on a new connection, the frozen
        // session's transaction still in progress)
        {"server frozen", Falha::Congelada,
         "O servidor não respondeu em 0.5 s ao guardar: não se sabe se o lançamento foi guardado.\n"
         "Verifique se o servidor está a funcionar e se o lançamento ficou guardado antes de o lançar de novo."},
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

namespace {

// A closing that failed ends its action once the clerk was told; the menu
// it goes back to (and the product window the clerk opens from it) is the
// clerk's to use. The closing fails on the server at its COMMIT (the
// station's session ended there: not stored), on either engine as its
// posting takes its turn (the shop moved away under the station), or at the
// password's read in the prompt the closing opened (the session ended and the
// server taking no other, or the shop moved away, on either engine). Until
// the clerk presses anything in the menu, nothing more of the closing runs:
// no statement reached the engine after the notice, and one run then is
// refused without a word, and no document is printed. The clerk's click and
// keys there are a new action: the lookup of "78" reaches the shop and finds
// "Album", or, the shop moved away, is told so; the sale stays unstored on
// the screen.
TEST_F(WFechoTest, AfterAFailedClosingTheClerksNextKeyInTheMenuIsANewAction)
{
    db().exec("update configura set tipodefaultbalcao = 'VD'");
    enum class Falha { CorteNoCommit, MudadaNoLancamento, CorteNaPassword, MudadaNaPassword };
    const struct {
        const char* nome;
        Falha falha;
        QString aviso;  // what the one notice of the closing holds
    } casos[] = {
        {"the session ended at the commit", Falha::CorteNoCommit, textoErro(ErrNo::LancamentoNaoGuardado, {})},
        {"the shop moved away as the posting starts", Falha::MudadaNoLancamento, "/outra/loja"},
        {"the password's read, the session ended", Falha::CorteNaPassword, "Não foi possível ligar ao servidor "},
        {"the password's read, the shop moved away", Falha::MudadaNaPassword, "/outra/loja"},
    };
    GravadorImpressao impressos;
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    vende(w, "77", "1");
    const std::unique_ptr<Db> outra =
        BaseTeste::servidor() ? std::make_unique<Db>(db().dir(), QStringLiteral("outra_menu")) : nullptr;
    for (const auto& c : casos) {
        const bool mudada = c.falha == Falha::MudadaNoLancamento || c.falha == Falha::MudadaNaPassword;
        // the type and walk-in windows come up, and the closing posts, after the password
        const bool lanca = c.falha == Falha::CorteNoCommit || c.falha == Falha::MudadaNoLancamento;
        if (!mudada && !BaseTeste::servidor())
            continue;
        SCOPED_TRACE(c.nome);
        novaAccao();
        const int linhas = w->ListView1->topLevelItemCount();
        const QVariant pid = BaseTeste::servidor() ? db().scalar("select pg_backend_pid()") : QVariant();
        // the statements that reached the engine once the closing's notice was out
        QStringList depoisDoAviso;
        bool feito = false, aLancar = false;
        db().setFailureHook([&](const QString& sql) {
            if (!prog->rec.msgs.isEmpty())
                depoisDoAviso << sql;
            const bool aqui = c.falha == Falha::CorteNoCommit        ? sql == QLatin1String("COMMIT")
                              : c.falha == Falha::MudadaNoLancamento ? aLancar && sql == QLatin1String("BEGIN")
                                                                     : sql.startsWith(QLatin1String("select Login from utilizadores"));
            if (!aqui || std::exchange(feito, true))
                return false;
            if (mudada) {
                Db mudanca(db().dir(), QStringLiteral("mudanca_menu"));
                Transaction tx(mudanca);
                Mudanca::marcaMudada(mudanca, Mudanca::descricaoPasta(QStringLiteral("/outra/loja")));
                tx.commit();
                return false;
            }
            if (c.falha == Falha::CorteNaPassword)
                aceitaLigacoes(db().dir(), false);
            outra->exec("select pg_terminate_backend(?, 10000)", {pid});
            return false;
        });
        // what the menu that comes back found before the clerk pressed anything
        bool noMenu = false, recusada = false;
        QStringList antesDoClique, avisosNoMenu, depoisDaRecusa;
        // and what the clerk's lookup found
        QString descricao;
        const auto menu = [&](WBalcMenu* m) {
            noMenu = true;
            avisosNoMenu = prog->rec.textos();
            antesDoClique = depoisDoAviso;
            try {
                db().scalar("select NOME from produto where Codigo = ?", {"000000000000078"});
            } catch (const Erro& e) {
                recusada = e.jaAvisado();
            }
            depoisDaRecusa = depoisDoAviso;
            if (c.falha == Falha::CorteNaPassword)
                aceitaLigacoes(db().dir(), true);
            quando<WBalcProd>([&](WBalcProd* d) {
                escreve("78");
                tecla(Qt::Key_Return);
                descricao = d->ProdutoD->text();
                // nothing found: "Cancelar" ends the menu cycle
                if (descricao.isEmpty()) {
                    clica(d->Command2);
                    return;
                }
                digita(d->Quantidade, "1");
                quando<WBalcMenu>([](WBalcMenu* outro) { clica(outro->Fechar); });
                clica(d->Command1);
            });
            clica(m->Produtos);
        };
        prog->rec.clear();
        // "Processar", the amount tendered, Enter, the password: the closing
        quando<WBalcMenu>([](WBalcMenu* m) { clica(m->Processar); });
        clica(w->cmdMenu);
        voltaAoPrincipal();
        ASSERT_TRUE(temFoco(w->Entregou));
        escreve("50");
        Alert::respostasDeTeste({1});
        quando<WPassMov>([&](WPassMov* p) {
            if (lanca)
                quando<WBalcTipo>([&](WBalcTipo* t) {
                    quando<WDadosCliente0>([&](WDadosCliente0* d) {
                        quando<WBalcMenu>(menu);
                        aLancar = true;
                        clica(d->Continuar);
                    });
                    clica(t->Continuar);
                });
            else
                quando<WBalcMenu>(menu);
            p->PassMov->setFocus();
            escreve("X1");
            clica(p->Command1);
        });
        tecla(Qt::Key_Return);
        voltaAoPrincipal();
        db().setFailureHook({});
        if (c.falha == Falha::CorteNaPassword)
            aceitaLigacoes(db().dir(), true);

        ASSERT_TRUE(feito);
        ASSERT_TRUE(noMenu) << "no menu after the failed closing";
        // the closing's failure told once; nothing of it after the notice
        ASSERT_EQ(avisosNoMenu.size(), 1) << avisosNoMenu.join("|").toStdString();
        EXPECT_TRUE(avisosNoMenu.constFirst().contains(c.aviso)) << avisosNoMenu.constFirst().toStdString();
        EXPECT_EQ(antesDoClique, QStringList{});
        EXPECT_TRUE(recusada);
        if (BaseTeste::servidor()) {
            EXPECT_EQ(depoisDaRecusa, QStringList{});
        }
        // the clerk's lookup reached the shop: found, or told the shop moved
        EXPECT_GT(depoisDoAviso.size(), depoisDaRecusa.size());
        if (mudada) {
            EXPECT_EQ(descricao, "");
            ASSERT_EQ(prog->rec.textos().size(), 2) << prog->rec.textos().join("|").toStdString();
            EXPECT_TRUE(prog->rec.textos().at(1).contains(c.aviso)) << prog->rec.textos().at(1).toStdString();
        } else {
            EXPECT_EQ(descricao, "Album");
            EXPECT_EQ(prog->rec.textos().size(), 1) << prog->rec.textos().join("|").toStdString();
        }
        // the sale on the screen, not stored, with the line the clerk added
        EXPECT_EQ(w->ListView1->topLevelItemCount(), linhas + (mudada ? 0 : 1));
        if (mudada) {
            // the shop back in place for the next case
            Db limpa(db().dir(), QStringLiteral("desfaz_mudanca"));
            limpa.exec("drop table main.LojaMudada");
        }
        novaAccao();
        EXPECT_EQ(db().scalar("select count(*) from movcli where Tipo = 'VD'").toInt(), 1);
        EXPECT_EQ(impressos.documentos, 0);
    }
}

}

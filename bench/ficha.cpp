// A record saved in the customer file of 100,000 customers through the record
// window's logic (its record source and the edit cycle, driven as the window
// drives them, without the widgets): the clerk moves to a customer by its
// code (and to the next one and back), presses Alterar, changes the name and
// saves; the window then reads the record stored to show it. The customers
// spread over the whole file; median and 95th percentile of each step, on the
// SQLite files and, given a server (LUMORA_BENCH_SERVIDOR, see
// BaseServidor.h), on a fresh database there, with the server against the
// files as ratios. Beside them, the floor of a save through the engine's own
// calls: one customer found by its code changed and its audit row written in
// a transaction, then read back.
// On the server the same again once the row-id indexes of the customers and
// of the audit rows are dropped, as on a database made before them.
//   bench_ficha [saves]   (300 by default)
#include "BaseServidor.h"
#include "PisoMotor.h"
#include "common/CicloEdicao.h"
#include "common/Mensagens.h"
#include "janelas/FichaMestre.h"
#include "partners/MembrosFichas.h"
#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/Sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int Clientes = 100000;

struct Tempos {
    double mediana = 0, p95 = 0;  // ms
};

Tempos tempos(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, size_t(0.95 * double(v.size())))]};
}

struct Resultado {
    Tempos move, seguinte, grava, piso;
    int avisos = 0;
};

void criaClientes()
{
    const QString i = QStringLiteral("i");
    Transaction tx;
    db().exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                             "insert into clientes (CODIGO, NOME, FAMILIA, SITUACAO, CONTRIBUINTE, MORADA, TipoCli, "
                             "Arredondamento, Desconto, Cond_Pagam) "
                             "select %1, 'CLIENTE ' || i, '001', '0', 500000000 + i, 'RUA ' || (i % 997), 'A', '2', 0, 30 "
                             "from n")
                  .arg(Sql::preencheZeros(i, 8)),
              {Clientes});
    tx.commit();
}

Resultado mede(int gravacoes)
{
    Resultado r;
    setMsgSink([&r](const QString&, const QString&, Icone) { ++r.avisos; });
    QElapsedTimer t;

    const Fichas::DescricaoFicha d = Fichas::descricaoClientes();
    Fichas::FonteFicha fonte(d.tabela, d.campoCodigo, d.larguraCodigo);
    CicloEdicao::Regras regras;
    regras.falhaGravacao = d.falhaGravacao;
    regras.propoeCodigo = true;
    regras.auditoria = d.auditoria;
    CicloEdicao ciclo(fonte, regras);
    ciclo.primeiro();

    std::vector<double> moves, seguintes, gravacoesMs;
    for (int n = 0; n < gravacoes; ++n) {
        const QString codigo = QString::number(qint64(n) * 7919 % Clientes + 1).rightJustified(8, QLatin1Char('0'));
        t.restart();
        if (!ciclo.procuraCodigo(codigo))
            std::fprintf(stderr, "customer %s not found\n", qPrintable(codigo));
        moves.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        ciclo.seguinte();
        seguintes.push_back(t.nsecsElapsed() / 1e6);
        ciclo.procuraCodigo(codigo);

        t.restart();
        ciclo.alterar();
        const auto g = ciclo.gravar(codigo, {{QStringLiteral("NOME"), QStringLiteral("CLIENTE ALTERADO %1").arg(n)}});
        if (g != CicloEdicao::Gravacao::Gravada)
            std::fprintf(stderr, "customer %s not saved\n", qPrintable(codigo));
        // the window shows the record just stored
        fonte.vaiPara(ciclo.gravado());
        gravacoesMs.push_back(t.nsecsElapsed() / 1e6);
    }
    r.move = tempos(moves);
    r.seguinte = tempos(seguintes);
    r.grava = tempos(gravacoesMs);

    // The floor of a save: the customer changed, its audit row written, in
    // one transaction, then the record read back to be shown; each statement
    // prepared once, as the program keeps its own.
    std::vector<double> pisos;
    PisoMotor::Preparadas preparadas(db().handle());
    const int historia = db().scalar(QStringLiteral("select count(*) from History")).toInt();
    for (int n = 0; n < gravacoes; ++n) {
        const QString codigo = QString::number(qint64(n) * 104729 % Clientes + 1).rightJustified(8, QLatin1Char('0'));
        t.restart();
        preparadas.corre(QStringLiteral("begin"));
        preparadas.corre(QStringLiteral("update clientes set NOME = ? where CODIGO = ?"),
                         {QStringLiteral("CLIENTE DIRECTO %1").arg(n), codigo});
        preparadas.corre(QStringLiteral("insert into History (utilizador, Nome, datahora, observa, Accao) "
                                        "values (?, ?, ?, ?, ?)"),
                         {QStringLiteral("01"), QStringLiteral("SUPERVISOR"), QStringLiteral("2026-03-02 10:00:00"),
                          QStringLiteral("Cliente ") + codigo, QStringLiteral("Alterou")});
        preparadas.corre(QStringLiteral("commit"));
        const PisoMotor::Resultado lido =
            preparadas.corre(QStringLiteral("select * from clientes where CODIGO = ?"), {codigo});
        pisos.push_back(t.nsecsElapsed() / 1e6);
        if (lido.linhas != 1)
            PisoMotor::falha("the floor's read-back", "not one customer");
    }
    if (db().scalar(QStringLiteral("select count(*) from History")).toInt() != historia + gravacoes)
        PisoMotor::falha("the floor's audit rows", "not one a save");
    r.piso = tempos(pisos);
    return r;
}

Resultado corre(int gravacoes)
{
    QElapsedTimer t;
    t.start();
    criaClientes();
    std::printf("  %d customers written in %.0f ms\n", Clientes, t.nsecsElapsed() / 1e6);
    return mede(gravacoes);
}

void imprime(const char* onde, const Resultado& r)
{
    std::printf("%s\n", onde);
    std::printf("  move to a customer by its code:      median %7.3f ms  p95 %7.3f ms\n", r.move.mediana, r.move.p95);
    std::printf("  the next record:                     median %7.3f ms  p95 %7.3f ms\n", r.seguinte.mediana,
                r.seguinte.p95);
    std::printf("  Alterar, save, show the record:      median %7.3f ms  p95 %7.3f ms\n", r.grava.mediana, r.grava.p95);
    std::printf("  floor: changed, audited, read back median %7.3f ms  p95 %7.3f ms (the engine's own calls)\n",
                r.piso.mediana, r.piso.p95);
    if (r.avisos > 0)
        std::printf("  %d notices (there should be none)\n", r.avisos);
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int gravacoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    std::printf("customer file of %d customers: %d records moved to and saved through the record window's logic\n",
                Clientes, gravacoes);
    Resultado local;
    {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        local = corre(gravacoes);
        Db::closeMain();
    }
    imprime("SQLite files", local);
    const QString razao = QStringLiteral("save / floor (change, audit row, read-back), median");
    BaseServidor::anota(razao, local.grava.mediana / local.piso.mediana);
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s) {
        BaseServidor::imprimeLadoALado();
        return 0;
    }
    Resultado servidor;
    {
        BaseServidor::Base base(*s);
        Db::openMain(base.pasta());
        servidor = corre(gravacoes);
        BaseServidor::noServidor() = true;
        BaseServidor::anota(razao, servidor.grava.mediana / servidor.piso.mediana);
        BaseServidor::noServidor() = false;
        imprime(qPrintable(QStringLiteral("server (%1)").arg(base.descricao())), servidor);
        // as a database made before its tables' row ids were indexed
        for (const char* tabela : {"clientes", "History"})
            db().exec(QStringLiteral("drop index main.%1").arg(Motor::actual().indiceLinha(QLatin1String(tabela))));
        const Resultado antes = mede(gravacoes);
        imprime("the same server without the row-id indexes of clientes and History", antes);
        std::printf("server with the indexes against without: save median %.2fx, p95 %.2fx\n",
                    servidor.grava.mediana / antes.grava.mediana, servidor.grava.p95 / antes.grava.p95);
        Db::closeMain();
    }
    std::printf("server against SQLite: move median %.2fx, p95 %.2fx; next median %.2fx; save median %.2fx, "
                "p95 %.2fx; floor %.2fx\n",
                servidor.move.mediana / local.move.mediana, servidor.move.p95 / local.move.p95,
                servidor.seguinte.mediana / local.seguinte.mediana,
                servidor.grava.mediana / local.grava.mediana, servidor.grava.p95 / local.grava.p95,
                servidor.piso.mediana / local.piso.mediana);
    BaseServidor::imprimeLadoALado();
    return 0;
}

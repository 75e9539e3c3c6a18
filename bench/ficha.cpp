// A record saved in the customer file of 100,000 customers through the record
// window's logic (its record source and the edit cycle, driven as the window
// drives them, without the widgets): the clerk moves to a customer by its
// code (and to the next one and back), presses Alterar, changes the name and
// saves; the window then reads the record stored to show it. The customers
// spread over the whole file; median and 95th percentile of each step, on the
// SQLite files and, given a server (LUMORA_BENCH_SERVIDOR, see
// BaseServidor.h), on a fresh database there, with the server against the
// files as ratios. Beside them, in turn save by save on a second database
// made alike, the floor of a save through the engine's own calls: the
// program's audit row written in a transaction of its own (the program
// writes it when "Alterar" is pressed), the customer found by its code
// changed in another, then read back; the customers and audit rows both
// stored are compared row by row (other rows fail the benchmark).
// On the server the same again once the row-id indexes of the customers and
// of the audit rows are dropped, as on a database made before them.
//   bench_ficha [saves]   (300 by default)
#include "BaseServidor.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "common/CicloEdicao.h"
#include "common/Historico.h"
#include "common/Mensagens.h"
#include "janelas/FichaMestre.h"
#include "partners/MembrosFichas.h"
#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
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

// The customers' saves through the record window's logic on the main
// database and their floor on `piso`, a database made alike, in turn save by
// save (which goes first alternates); the rows both stored compared.
Resultado mede(Db& piso, int gravacoes)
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

    // The floor of a save: the program's audit row written in a transaction
    // of its own, as the program writes it when "Alterar" is pressed (it
    // stays written whether or not the change is saved), then the customer
    // changed in another, then the record read back to be shown; each
    // statement prepared once, as the program keeps its own.
    PisoMotor::Preparadas preparadas(piso.handle());
    const auto doPiso = [&](const QString& codigo, const QString& nome) {
        preparadas.corre(QStringLiteral("begin"));
        preparadas.corre(QStringLiteral("insert into History (utilizador, Nome, datahora, observa, Accao) "
                                        "values (?, ?, ?, ?, ?)"),
                         {sessao().CodUtilizador.left(2), sessao().UtilizadorMov.left(20),
                          Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), d.auditoria.alterar.left(30),
                          palavraAccao(QStringLiteral("A")).left(20)});
        preparadas.corre(QStringLiteral("commit"));
        preparadas.corre(QStringLiteral("begin"));
        preparadas.corre(QStringLiteral("update clientes set NOME = ? where CODIGO = ?"), {nome, codigo});
        preparadas.corre(QStringLiteral("commit"));
        if (preparadas.corre(QStringLiteral("select * from clientes where CODIGO = ?"), {codigo}).linhas != 1)
            PisoMotor::falha("the floor's read-back", "not one customer");
    };

    std::vector<double> moves, seguintes, gravacoesMs, pisos;
    for (int n = 0; n < gravacoes; ++n) {
        const QString codigo = QString::number(qint64(n) * 7919 % Clientes + 1).rightJustified(8, QLatin1Char('0'));
        const QString nome = QStringLiteral("CLIENTE ALTERADO %1").arg(n);
        const auto programa = [&] {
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
            const auto g = ciclo.gravar(codigo, {{QStringLiteral("NOME"), nome}});
            if (g != CicloEdicao::Gravacao::Gravada)
                std::fprintf(stderr, "customer %s not saved\n", qPrintable(codigo));
            // the window shows the record just stored
            fonte.vaiPara(ciclo.gravado());
            gravacoesMs.push_back(t.nsecsElapsed() / 1e6);
        };
        const auto seu = [&] {
            t.restart();
            doPiso(codigo, nome);
            pisos.push_back(t.nsecsElapsed() / 1e6);
        };
        Medida::porVez(n, programa, seu);
    }
    r.move = tempos(moves);
    r.seguinte = tempos(seguintes);
    r.grava = tempos(gravacoesMs);
    r.piso = tempos(pisos);
    const QSqlDatabase a = db().handle(), b = piso.handle();
    PisoMotor::confere(QStringLiteral("customers"), a, b, QStringLiteral("select * from clientes"));
    PisoMotor::confere(QStringLiteral("audit rows"), a, b, QStringLiteral("select * from History"));
    return r;
}

// The customers on the main database (the program's) and on a second one
// in `pasta` (the floor's), made alike; the measure on them. Given
// `semIndices`, the same again once the row-id indexes of the customers and
// of the audit rows are dropped on both, as on a server database made
// before them.
std::pair<Resultado, std::optional<Resultado>> corre(const QString& programa, const QString& pasta, int gravacoes,
                                                      bool semIndices = false)
{
    QElapsedTimer t;
    t.start();
    Db::openMain(pasta);
    criaClientes();
    Db::closeMain();
    Db::openMain(programa);
    criaClientes();
    std::printf("  %d customers written twice in %.0f ms\n", Clientes, t.nsecsElapsed() / 1e6);
    std::pair<Resultado, std::optional<Resultado>> r;
    {
        Db piso(pasta, QStringLiteral("bench_ficha_piso"));
        r.first = mede(piso, gravacoes);
        if (semIndices) {
            for (const char* tabela : {"clientes", "History"}) {
                const QString indice = db().motor().indiceLinha(QLatin1String(tabela));
                db().exec(QStringLiteral("drop index main.%1").arg(indice));
                PisoMotor::corre(piso.handle(), QStringLiteral("drop index main.%1").arg(indice));
            }
            r.second = mede(piso, gravacoes);
        }
    }
    Db::closeMain();
    return r;
}

void imprime(const char* onde, const Resultado& r)
{
    std::printf("%s\n", onde);
    std::printf("  move to a customer by its code:      median %7.3f ms  p95 %7.3f ms\n", r.move.mediana, r.move.p95);
    std::printf("  the next record:                     median %7.3f ms  p95 %7.3f ms\n", r.seguinte.mediana,
                r.seguinte.p95);
    std::printf("  Alterar, save, show the record:      median %7.3f ms  p95 %7.3f ms\n", r.grava.mediana, r.grava.p95);
    std::printf("  floor: audited, changed, read back   median %7.3f ms  p95 %7.3f ms (the engine's own calls, in turn)\n",
                r.piso.mediana, r.piso.p95);
    std::printf("  ratio save / floor (median) %.2f\n", r.grava.mediana / r.piso.mediana);
    if (r.avisos > 0)
        std::printf("  %d notices (there should be none)\n", r.avisos);
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Relogio::define(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    const int gravacoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    std::printf("customer file of %d customers: %d records moved to and saved through the record window's logic\n",
                Clientes, gravacoes);
    Resultado local;
    {
        QTemporaryDir programa, piso;
        local = corre(programa.path(), piso.path(), gravacoes).first;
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
        BaseServidor::Base programa(*s), piso(*s);
        const auto [com, sem] = corre(programa.pasta(), piso.pasta(), gravacoes, true);
        servidor = com;
        BaseServidor::noServidor() = true;
        BaseServidor::anota(razao, servidor.grava.mediana / servidor.piso.mediana);
        BaseServidor::noServidor() = false;
        imprime(qPrintable(QStringLiteral("server (%1)").arg(programa.descricao())), servidor);
        imprime("the same server without the row-id indexes of clientes and History", *sem);
        std::printf("server with the indexes against without: save median %.2fx, p95 %.2fx\n",
                    servidor.grava.mediana / sem->grava.mediana, servidor.grava.p95 / sem->grava.p95);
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

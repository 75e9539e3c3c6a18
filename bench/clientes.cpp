// The customer file with 50,000 customers: the time to enter the search tab
// (Ver Todos fills the list, a daily action), a filtered search on a name
// fragment (common and rare), opening the window, Novo with its code
// proposal, and scrolling the list to its end (the list reads a page at a time),
// in the order of names against the byte order the list kept before, as a ratio,
// and against its floor: the same rows in the same order read whole through
// the engine's own calls. On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "PisoMotor.h"
#include "common/Mensagens.h"
#include "common/PaginaModel.h"
#include "partners/WClientes.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Clientes = 50000;
constexpr int Rondas = 15;

const char* const Nomes[] = {"MARIA", "JOSE", "ANTONIO", "ANA", "MANUEL", "JOAO", "FRANCISCO", "LUISA",
                             "CARLOS", "PAULO", "RITA", "PEDRO", "SOFIA", "RUI", "TERESA", "MIGUEL"};
const char* const Apelidos[] = {"SILVA", "SANTOS", "FERREIRA", "PEREIRA", "OLIVEIRA", "COSTA", "RODRIGUES",
                                "MARTINS", "JESUS", "SOUSA", "FERNANDES", "GONCALVES", "GOMES", "LOPES",
                                "MARQUES", "ALVES", "ALMEIDA", "RIBEIRO", "PINTO", "CARVALHO"};

void criaClientes()
{
    Transaction tx;
    GeraLoja::Lote lote(QStringLiteral("insert into clientes (CODIGO, NOME, FAMILIA, SITUACAO, CONTRIBUINTE, MORADA, "
                                       "TELEFONE_1, TipoCli, Arredondamento, Desconto, Cond_Pagam)"),
                        QStringLiteral("(?, ?, ?, ?, ?, ?, ?, 'A', '2', 0, 30)"));
    for (int i = 1; i <= Clientes; ++i) {
        const QString nome = QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(Nomes[(i * 7) % 16]), QLatin1String(Apelidos[(i * 13) % 20]),
                                      QLatin1String(Apelidos[(i * 3) % 20]));
        lote.junta({QString::number(i).rightJustified(8, QLatin1Char('0')), nome,
                   QString::number(i % 12 + 1).rightJustified(3, QLatin1Char('0')), QStringLiteral("0"),
                   QString::number(500000000 + i), QStringLiteral("RUA %1").arg(i % 997),
                   QString::number(210000000 + i)});
    }
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

struct Medida {
    double mediana, minimo, maximo;
};

Medida mede(const std::function<void()>& preparar, const std::function<void()>& f, int rondas = Rondas)
{
    std::vector<double> v;
    for (int i = 0; i < rondas; ++i) {
        preparar();
        v.push_back(ms(f));
    }
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void linha(const char* nome, const Medida& m, const QString& nota)
{
    std::printf("  %-44s %8.2f ms  (min %.2f, max %.2f)  %s\n", nome, m.mediana, m.minimo, m.maximo,
                nota.toLocal8Bit().constData());
}

void corre()
{
    int avisos = 0;  // notices are counted, not shown
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });

    const double criacao = ms(criaClientes);
    std::printf("%d customers written in %.0f ms (one transaction)\n\n", Clientes, criacao);

    WClientes* w = nullptr;
    const double abertura = ms([&] {
        w = new WClientes;
        w->show();
        QCoreApplication::processEvents();
    });
    std::printf("Opening the window (first record, lookups, shown): %.1f ms\n\n", abertura);
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();

    std::printf("median of %d runs each\n", Rondas);
    auto paraFicha = [&] {
        w->SSTab1->setCurrentIndex(0);
        QCoreApplication::processEvents();
    };
    const Medida entrar = mede(paraFicha, [&] {
        w->SSTab1->setCurrentIndex(1);  // runs Ver Todos
        QCoreApplication::processEvents();  // the list painted
    });
    linha("enter the search tab (Ver Todos, painted)", entrar,
          QStringLiteral("%1 rows listed, %2 read").arg(w->lista->conta()).arg(w->lista->carregadas()));

    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto pesquisa = [&](const QString& chave) {
        return [&, chave] {
            w->filtros[0]->setText(chave);
            w->PNome->click();
            QCoreApplication::processEvents();
        };
    };
    const Medida comum = mede([] {}, pesquisa(QStringLiteral("SILVA")));
    linha("search, name fragment \"SILVA\"", comum,
          QStringLiteral("%1 rows found, %2 read").arg(w->lista->conta()).arg(w->lista->carregadas()));
    const Medida duplo = mede([] {}, pesquisa(QStringLiteral("ANA COSTA")));
    linha("search, name fragment \"ANA COSTA\"", duplo,
          QStringLiteral("%1 rows found, %2 read").arg(w->lista->conta()).arg(w->lista->carregadas()));
    const Medida raro = mede([] {}, pesquisa(QStringLiteral("NINGUEM")));
    linha("search, fragment found nowhere", raro,
          QStringLiteral("%1 rows found, %2 notices").arg(w->lista->conta()).arg(avisos));

    // Novo reads the highest code to propose the next one.
    const Medida novo = mede(
        [&] {
            if (w->Cancelar->isEnabled())
                w->Cancelar->click();
            QCoreApplication::processEvents();
        },
        [&] {
            w->Novo->click();
            QCoreApplication::processEvents();
        });
    linha("Novo (code proposal)", novo, QStringLiteral("proposes %1").arg(w->Codigo->text()));
    w->Cancelar->click();
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();

    // Scrolling the whole list down: each page is a statement of its own.
    w->filtros[0]->clear();
    w->VerTodos->click();
    QCoreApplication::processEvents();
    const double fim = ms([&] {
        while (w->lista->canFetchMore())
            w->lista->fetchMore();
    });
    std::printf("  %-44s %8.1f ms  (%d rows, pages from %d up to %d)\n", "scroll Ver Todos to its last row (once)", fim,
                w->lista->carregadas(), w->lista->tamanhoPagina(), PaginaModel::PaginaMaxima);
    // Ctrl+End: the last page read from the end, whatever was read before.
    const Medida ctrlEnd = mede(
        [&] {
            w->VerTodos->click();
            QCoreApplication::processEvents();
        },
        [&] {
            w->lista->fim();
            QCoreApplication::processEvents();
        });
    linha("Ctrl+End from the top of Ver Todos", ctrlEnd,
          QStringLiteral("last row %1, %2 read").arg(w->lista->texto(w->lista->rowCount() - 1, 1)).arg(w->lista->carregadas()));
    BaseServidor::anota(QStringLiteral("Ctrl+End (ms)"), ctrlEnd.mediana);

    // The same scroll in the order of names (accents among their letters),
    // against the byte order of the names that the list read before: an
    // index on the names as bytes is made for the comparison only.
    db().exec(QStringLiteral("create index bench_nome_bytes on clientes (NOME)"));
    const QString alfabetica = QStringLiteral("order by %1, rowid").arg(Sql::ordemAlfabetica(QStringLiteral("NOME")));
    // The floor and the two scrolls run in turn, round after round (each
    // round in another order), so that a machine busy with other work
    // weighs on the three alike: the ratio is of their medians.
    int roladas = 0, doPiso = 0;
    auto rola = [&](const QString& ordem) {
        PaginaModel m;
        m.define(QStringLiteral("select CODIGO, NOME from clientes"), {}, ordem);
        while (m.canFetchMore())
            m.fetchMore();
        roladas = m.carregadas();
    };
    const std::function<void()> passos[3] = {
        [&] {
            doPiso = int(
                PisoMotor::corre(db().handle(), QStringLiteral("select CODIGO, NOME from clientes ") + alfabetica).linhas);
        },
        [&] { rola(QStringLiteral("order by NOME, rowid")); },
        [&] { rola(alfabetica); },
    };
    std::vector<double> tempos[3];
    std::vector<double> razoes;
    for (int r = 0; r < Rondas; ++r) {
        double t[3];
        for (int k = 0; k < 3; ++k) {
            const int p = (r + k) % 3;
            t[p] = ms(passos[p]);
            tempos[p].push_back(t[p]);
        }
        razoes.push_back(t[2] / t[0]);
    }
    const auto medida = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return Medida{v[v.size() / 2], v.front(), v.back()};
    };
    const Medida piso = medida(tempos[0]), bytes = medida(tempos[1]), nomes = medida(tempos[2]);
    const Medida razao = medida(razoes);
    db().exec(QStringLiteral("drop index bench_nome_bytes"));
    if (roladas != Clientes || doPiso != Clientes)
        PisoMotor::falha("the scroll's floor",
                         qPrintable(QStringLiteral("the list read %1 rows, the floor %2, of %3").arg(roladas).arg(doPiso).arg(Clientes)));
    std::printf("\nscrolling all %d customers to the last row, median of %d runs, each round the three in turn\n",
                Clientes, Rondas);
    linha("in the byte order of names (before)", bytes, QString());
    linha("in the order of names (now)", nomes, QString());
    linha("floor: the rows whole, the engine's own calls", piso, QString());
    std::printf("  ratio now / before: %.2f\n", nomes.mediana / bytes.mediana);
    std::printf("  ratio now / floor:  %.2f (a round's own: median %.2f, from %.2f to %.2f)\n",
                nomes.mediana / piso.mediana, razao.mediana, razao.minimo, razao.maximo);
    BaseServidor::anota(QStringLiteral("scroll in the names' order (ms)"), nomes.mediana);
    BaseServidor::anota(QStringLiteral("its floor (ms)"), piso.mediana);
    BaseServidor::anota(QStringLiteral("scroll in the names' order / floor"), nomes.mediana / piso.mediana);
    BaseServidor::anota(QStringLiteral("scroll, names' order / bytes' order"), nomes.mediana / bytes.mediana);
    BaseServidor::anota(QStringLiteral("search tab entered (ms)"), entrar.mediana);

    delete w;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    BaseServidor::emCadaMotor(corre);
    return 0;
}

// The customer trial balance over 20,000 customers and 1,000,000 documents,
// and 50 account statements of customers with 2,000 documents each, to the
// preview file, each beside the bare query feeding it stepped to its end.
// Prints the times and their ratios. With the argument "extractos", the
// statements alone (their figures and their split), each run as many times
// as a second argument says (3 by default), for a profile of them; with
// "perfil", the listings alone (Medida::perfil). The
// floor is each query run through the engine's own calls (the statements'
// lines: the faster on the engine of the listing's reads and one statement
// a partner); the queries stepped through Qt's driver are printed beside it.
// Each listing is also timed in turn with its floor and its records written,
// seven rounds. On the SQLite files and, given
// a server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "GeraLoja.h"
#include "EmTurno.h"
#include "Medida.h"
#include "reports/partners/ImprimeContas.h"

#include <QDate>
#include <algorithm>
#include <cstdio>

using namespace RelParceiros;

namespace {
constexpr int Clientes = 20000;
constexpr int Documentos = 1000000;
constexpr int Extractos = 50;
constexpr int Rondas = 3;
// a listing and its floor with its records written, timed in turn
constexpr int RondasAlternadas = 7;
const char* const Tipos[] = {"FT", "RB", "NC", "VD", "VB"};
const char* const Efeitos[] = {"D+", "C+", "C+", "D+", "D+"};

QString codigo(int i) { return QString::number(i).rightJustified(8, QLatin1Char('0')); }

// The first 50 customers hold 2,000 documents each, the rest share the others.
void criaLoja()
{
    Transaction tx;
    GeraLoja::Lote clientes(QStringLiteral("insert into clientes (codigo, nome)"), QStringLiteral("(?, ?)"));
    for (int i = 1; i <= Clientes; ++i)
        clientes.junta({codigo(i), QStringLiteral("CLIENTE %1").arg(Clientes - i)});
    clientes.acaba();
    GeraLoja::Lote lote(QStringLiteral("insert into movcli (cliente, data, tipo, numero, afecta, totaldoc)"),
                        QStringLiteral("(?, ?, ?, ?, ?, ?)"));
    const QDate inicio(2007, 1, 1);
    const int dias = int(inicio.daysTo(QDate(2009, 12, 31))) + 1;
    const int grandes = Extractos * 2000;
    for (int i = 0; i < Documentos; ++i) {
        const int cliente = i < grandes ? i / 2000 + 1 : Extractos + 1 + i % (Clientes - Extractos);
        const QDate d = inicio.addDays(qint64(i % 2000) * dias / 2000);
        lote.junta({codigo(cliente), d.toString(QStringLiteral("yyyy-MM-dd")), QLatin1String(Tipos[i % 5]),
                   QString::number(i + 1).rightJustified(10, QLatin1Char('0')), QLatin1String(Efeitos[i % 5]),
                   12.3 + i % 100});
    }
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

// `bench_partnerbalances perfil N`: only the 50 statements, then only the
// trial balance, N times each (Medida::perfil).
void perfil(int voltas)
{
    criaLoja();
    QStringList codigos;
    for (int i = 1; i <= Extractos; ++i)
        codigos << codigo(i);
    Medida::perfil("statements", voltas, [&] {
        imprimeExtractos(Parceiro::Cliente, codigos, QStringLiteral("01-01-2008"), QStringLiteral("31-12-2009"));
    });
    SelecaoBalancete s;
    s.dataIni = QStringLiteral("01-01-2009");
    s.dataFim = QStringLiteral("31-12-2009");
    Medida::perfil("trial balance", voltas, [&] { imprimeBalancete(Parceiro::Cliente, s); });
}

void mede(bool soExtractos, int rondas, const int& avisos)
{
    criaLoja();

    SelecaoBalancete s;
    s.dataIni = QStringLiteral("01-01-2009");
    s.dataFim = QStringLiteral("31-12-2009");
    const Consulta c = consultaBalancete(Parceiro::Cliente, s);
    int linhas = 0;
    double consulta = 0, piso = 0;
    int paginas = 0;
    double balancete = 0;
    if (!soExtractos) {
        const Medida::Pisos p = Medida::pisos(Rondas, {{c.sql, c.binds}});
        piso = p.piso;
        consulta = p.qt;
        linhas = p.linhas;
        balancete = Medida::mediana(
            Rondas, [&] { paginas = Medida::aoEcran([&] { imprimeBalancete(Parceiro::Cliente, s); }); });
    }

    QStringList codigos;
    for (int i = 1; i <= Extractos; ++i)
        codigos << codigo(i);
    // The statements' lines read as the listing reads them (leiturasExtractos:
    // on the server one statement for all the partners, on the files one
    // stepping the index through the codes in their order), or in one
    // statement a partner: the floor is the faster of the two on the engine.
    QList<QPair<QString, QVariantList>> juntas, umaAUma;
    for (const QStringList& lote : leiturasExtractos(codigos)) {
        const Consulta e = consultaExtractos(Parceiro::Cliente, lote);
        juntas.append({e.sql, e.binds});
    }
    for (const QString& cod : codigos) {
        const Consulta e = consultaExtractos(Parceiro::Cliente, {cod});
        umaAUma.append({e.sql, e.binds});
    }
    const auto nuas = [](const QList<QPair<QString, QVariantList>>& consultas) {
        int n = 0;
        for (const auto& [sql, binds] : consultas)
            n += Medida::nua(sql, binds);
        return n;
    };
    const Medida::Alternadas formas =
        Medida::medianasAlternadas(rondas, [&] { nuas(juntas); }, [&] { nuas(umaAUma); });
    std::printf("  statements' floor as the listing reads (%lld statements) / one a partner:  %.1f / %.1f ms\n",
                qint64(juntas.size()), formas.a, formas.b);
    const QList<QPair<QString, QVariantList>>& doPrograma = juntas;
    const Medida::Pisos pe = Medida::pisos(rondas, formas.a <= formas.b ? juntas : umaAUma);
    int paginasExtractos = 0;
    const double extractos = Medida::mediana(rondas, [&] {
        paginasExtractos = Medida::aoEcran([&] {
            imprimeExtractos(Parceiro::Cliente, codigos, QStringLiteral("01-01-2008"), QStringLiteral("31-12-2009"));
        });
    });

    std::printf("%d customers, %d documents; median of %d runs\n", Clientes, Documentos, rondas);
    if (!soExtractos) {
        std::printf("  trial balance of 2009 to the preview file:  %9.1f ms  (%d pages)\n", balancete, paginas);
        Medida::imprimePiso("trial balance", piso, linhas, consulta);
        // the two sides in turn: the query reads the documents of a customer
        // scattered over the file, and what that costs moves with the
        // machine's load and page cache between the runs
        Medida::imprimeEmTurno(
            "trial balance", RondasAlternadas, [&] { Medida::nua(c.sql, c.binds); },
            [&] { imprimeBalancete(Parceiro::Cliente, s); });
    }
    std::printf("  %d statements to the preview file:  %9.1f ms  (%d pages)\n", Extractos, extractos, paginasExtractos);
    Medida::imprimePiso("statements", pe.piso, pe.linhas, pe.qt);
    // the listing in turn with the faster form: what one side leaves in the
    // caches (the one statement's sort, the file's pages) weighs on both alike
    Medida::imprimeEmTurno(
        "statements", RondasAlternadas, [&] { nuas(formas.a <= formas.b ? juntas : umaAUma); },
        [&] {
            imprimeExtractos(Parceiro::Cliente, codigos, QStringLiteral("01-01-2008"), QStringLiteral("31-12-2009"));
        });
    if (!soExtractos) {
        std::printf("  trial balance, split:\n");
        Medida::imprimeEscrita([&] { Medida::nua(c.sql, c.binds); },
                               [&] { imprimeBalancete(Parceiro::Cliente, s); });
    }
    std::printf("  statements, split:\n");
    Medida::imprimeEscrita(
        [&] { nuas(doPrograma); },
        [&] {
        imprimeExtractos(Parceiro::Cliente, codigos, QStringLiteral("01-01-2008"), QStringLiteral("31-12-2009"));
    });
    if (!soExtractos) {
        std::printf("  trial balance, ");
        Medida::imprimeCopia({{c.sql, c.binds}}, Rondas);
    }
    std::printf("  statements, ");
    Medida::imprimeCopia(doPrograma, rondas);
    std::printf("  notices: %d\n", avisos);
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "perfil") {
        const int voltas = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 10;
        bancada.emCadaMotor([&] { perfil(voltas); });
        return 0;
    }
    const bool soExtractos = argc > 1 && QByteArray(argv[1]) == "extractos";
    const int rondas = soExtractos && argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : Rondas;
    bancada.emCadaMotor([&] { mede(soExtractos, rondas, bancada.avisos); });
    return 0;
}

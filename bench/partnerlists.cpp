// The customer list of 50,000 customers by name to the preview file (about
// 930 pages), beside the bare query that feeds it stepped to its end. Other
// stations' commits wait while the listing's query reads, so the listing
// should stay near the query: the ratio is printed, against the query run
// through the engine's own calls (the floor) and, beside it, stepped through
// Qt's driver; then the list and its floor with its records written timed
// in turn. On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "GeraLoja.h"
#include "EmTurno.h"
#include "Medida.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "report/WEcran.h"
#include "reports/partners/ImprimeLista.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace RelParceiros;

namespace {
constexpr int Clientes = 50000;
constexpr int Rondas = 5;
// the list and its floor timed in turn
constexpr int RondasAlternadas = 7;

const char* const Nomes[] = {"MARIA", "JOSE", "ANTONIO", "ANA", "MANUEL", "JOAO", "FRANCISCO", "LUISA"};
const char* const Apelidos[] = {"SILVA", "SANTOS", "FERREIRA", "PEREIRA", "OLIVEIRA", "COSTA", "RODRIGUES",
                                "MARTINS", "JESUS", "SOUSA", "FERNANDES"};

void criaClientes()
{
    Transaction tx;
    GeraLoja::Lote lote(QStringLiteral("insert into clientes (CODIGO, NOME, FAMILIA, TELEFONE_1)"),
                        QStringLiteral("(?, ?, ?, ?)"));
    for (int i = 1; i <= Clientes; ++i)
        lote.junta({QString::number(i).rightJustified(8, QLatin1Char('0')),
                   QStringLiteral("%1 %2 %3")
                       .arg(QLatin1String(Nomes[(i * 7) % 8]), QLatin1String(Apelidos[(i * 13) % 11]))
                       .arg(i),
                   QString::number(i % 12 + 1).rightJustified(3, QLatin1Char('0')), QString::number(210000000 + i)});
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

void mede(const int& avisos)
{
    criaClientes();

    SelecaoLista s;
    s.porNome = true;
    const ConsultaLista c = consultaLista(Parceiro::Cliente, s);
    const Medida::Pisos p = Medida::pisos(Rondas, {{c.sql, c.binds}});
    const int linhas = p.linhas;
    const double piso = p.piso, consulta = p.qt;
    int paginas = 0;
    const double lista = Medida::mediana(Rondas, [&] { paginas = Medida::aoEcran([&] { imprimeLista(Parceiro::Cliente, s); }); });
    std::printf("%d customers, by name, median of %d runs\n", Clientes, Rondas);
    std::printf("  list to the preview file:        %9.1f ms  (%d pages, %d notices)\n", lista, paginas, avisos);
    Medida::imprimePiso("list", piso, linhas, consulta);
    Medida::imprimeEmTurno(
        "list", RondasAlternadas, [&] { Medida::nua(c.sql, c.binds); }, [&] { imprimeLista(Parceiro::Cliente, s); });
    Medida::imprimeEscrita([&] { Medida::nua(c.sql, c.binds); }, [&] { imprimeLista(Parceiro::Cliente, s); });
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    bancada.emCadaMotor([&] { mede(bancada.avisos); });
    return 0;
}

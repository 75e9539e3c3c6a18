// The customer movement journal of one month (about 28,000 documents, some
// 520 pages) out of 1,000,000 documents over three years, to the preview
// file, beside the bare query of the same range stepped to its end. Prints
// both times, their ratio and the plan of the query: the date index must
// serve the range, or every journal reads the whole table. The floor is the
// query run through the engine's own calls; the query stepped through Qt's
// driver is printed beside it; then the journal and its floor with its
// records written timed in turn. On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "GeraLoja.h"
#include "EmTurno.h"
#include "Medida.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/Impressao.h"
#include "report/WEcran.h"
#include "reports/partners/ImprimeDiario.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace RelParceiros;

namespace {
constexpr int Documentos = 1000000;
constexpr int Rondas = 3;
// the journal and its floor timed in turn
constexpr int RondasAlternadas = 7;
const char* const Tipos[] = {"FT", "RC", "NC", "VD", "VB"};

void criaDocumentos()
{
    const QDate inicio(2007, 1, 1);
    const int dias = int(inicio.daysTo(QDate(2009, 12, 31))) + 1;
    Transaction tx;
    GeraLoja::Lote lote(QStringLiteral("insert into movcli (cliente, data, tipo, numero, valor, descontov, totaliva, totaldoc)"),
                        QStringLiteral("(?, ?, ?, ?, ?, 0, ?, ?)"));
    for (int i = 0; i < Documentos; ++i) {
        const QDate d = inicio.addDays(qint64(i) * dias / Documentos);
        lote.junta({QString::number(i % 20000 + 1).rightJustified(8, QLatin1Char('0')),
                    d.toString(QStringLiteral("yyyy-MM-dd")), QLatin1String(Tipos[i % 5]),
                    QString::number(i + 1).rightJustified(10, QLatin1Char('0')), 10.0 + i % 100, 2.3, 12.3 + i % 100});
    }
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

// `bench_partnerjournals perfil N`: only the journal, N times (Medida::perfil).
void perfil(int voltas)
{
    criaDocumentos();
    SelecaoDiario s;
    s.dataIni = QStringLiteral("01-03-2008");
    s.dataFim = QStringLiteral("31-03-2008");
    Medida::perfil("journal", voltas, [&] { imprimeDiario(Parceiro::Cliente, s); });
}

void mede(const int& avisos)
{
    criaDocumentos();

    SelecaoDiario s;
    s.dataIni = QStringLiteral("01-03-2008");
    s.dataFim = QStringLiteral("31-03-2008");
    const ConsultaDiario c = consultaDiario(Parceiro::Cliente, s);
    const Medida::Pisos p = Medida::pisos(Rondas, {{c.sql, c.binds}});
    const int linhas = p.linhas;
    const double piso = p.piso, consulta = p.qt;
    int paginas = 0;
    const double diario = Medida::mediana(Rondas, [&] { paginas = Medida::aoEcran([&] { imprimeDiario(Parceiro::Cliente, s); }); });
    std::printf("%d customer documents over three years; the journal of March 2008, median of %d runs\n", Documentos,
                Rondas);
    std::printf("  query plan:\n");
    Medida::imprimePlano(c.sql, c.binds);
    std::printf("  journal to the preview file:     %9.1f ms  (%d pages, %d notices)\n", diario, paginas, avisos);
    Medida::imprimePiso("journal", piso, linhas, consulta);
    Medida::imprimeEmTurno(
        "journal", RondasAlternadas, [&] { Medida::nua(c.sql, c.binds); },
        [&] { imprimeDiario(Parceiro::Cliente, s); });
    Medida::imprimeEscrita([&] { Medida::nua(c.sql, c.binds); }, [&] { imprimeDiario(Parceiro::Cliente, s); });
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
    bancada.emCadaMotor([&] { mede(bancada.avisos); });
    return 0;
}

// The customer movement journal of one month (about 28,000 documents, some
// 520 pages) out of 1,000,000 documents over three years, to the preview
// file, beside the bare query of the same range stepped to its end. Prints
// both times, their ratio and the plan of the query: the date index must
// serve the range, or every journal reads the whole table.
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
const char* const Tipos[] = {"FT", "RC", "NC", "VD", "VB"};

void criaDocumentos()
{
    const QDate inicio(2007, 1, 1);
    const int dias = int(inicio.daysTo(QDate(2009, 12, 31))) + 1;
    Transaction tx;
    for (int i = 0; i < Documentos; ++i) {
        const QDate d = inicio.addDays(qint64(i) * dias / Documentos);
        db().exec(QStringLiteral("insert into movcli (cliente, data, tipo, numero, valor, descontov, totaliva, totaldoc) "
                                 "values (?, ?, ?, ?, ?, 0, ?, ?)"),
                  {QString::number(i % 20000 + 1).rightJustified(8, QLatin1Char('0')),
                   d.toString(QStringLiteral("yyyy-MM-dd")), QLatin1String(Tipos[i % 5]),
                   QString::number(i + 1).rightJustified(10, QLatin1Char('0')), 10.0 + i % 100, 2.3, 12.3 + i % 100});
    }
    tx.commit();
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    const int& avisos = bancada.avisos;
    criaDocumentos();

    SelecaoDiario s;
    s.dataIni = QStringLiteral("01-03-2008");
    s.dataFim = QStringLiteral("31-03-2008");
    const ConsultaDiario c = consultaDiario(Parceiro::Cliente, s);
    QString plano;
    {
        QSqlQuery q = db().exec(Sql::planoConsulta(c.sql), c.binds);
        while (db().next(q))
            plano += QStringLiteral("    ") + q.value(QStringLiteral("detail")).toString() + QLatin1Char('\n');
    }
    int linhas = 0;
    const double consulta = Medida::mediana(Rondas, [&] { linhas = Medida::passa(c.sql, c.binds); });
    int paginas = 0;
    const double diario = Medida::mediana(Rondas, [&] { paginas = Medida::aoEcran([&] { imprimeDiario(Parceiro::Cliente, s); }); });
    std::printf("%d customer documents over three years; the journal of March 2008, median of %d runs\n", Documentos,
                Rondas);
    std::printf("  query plan:\n%s", qPrintable(plano));
    std::printf("  bare query stepped to its end:   %9.1f ms  (%d rows)\n", consulta, linhas);
    std::printf("  journal to the preview file:     %9.1f ms  (%d pages, %d notices)\n", diario, paginas, avisos);
    std::printf("  ratio journal / query:           %9.2f\n", diario / consulta);
    Medida::imprimeEscrita([&] { Medida::passa(c.sql, c.binds); }, [&] { imprimeDiario(Parceiro::Cliente, s); });
    return 0;
}

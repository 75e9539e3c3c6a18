// Direct movements over a shop's volumes: 1,000,000 rows in each of movcli,
// movfor and movpro. Each section prints its figures and their ratio to the
// bare statements that do the same reads or writes.
//   numbering: ProximoNumero per call (an index serves the max), against the
//              same max read with the index defeated and against a keyed read.
#include "common/Codigos.h"
#include "platform/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
constexpr int Linhas = 1000000;
constexpr int Tipos = 20;

QString tipo(int i) { return QStringLiteral("T%1").arg(i % Tipos, 2, 10, QLatin1Char('0')); }
QString numero(int i) { return QString::number(i / Tipos + 1).rightJustified(10, QLatin1Char('0')); }

void enche(const QString& tabela, const QString& parceiro)
{
    Transaction tx;
    const QString sql = parceiro.isEmpty()
                            ? QStringLiteral("insert into movpro (produto, armazem, data, tipo, numero, afecta, quant, "
                                             "pcusto, totalnormal) values (?, '001', ?, ?, ?, 'E+', 1, 1, 1)")
                            : QStringLiteral("insert into %1 (%2, Data, Tipo, Numero, TotalDoc, Afecta) "
                                             "values (?, ?, ?, ?, 10, 'D+')")
                                  .arg(tabela, parceiro);
    for (int i = 0; i < Linhas; ++i)
        db().exec(sql, {QString::number(i % 50000).rightJustified(parceiro.isEmpty() ? 15 : 8, QLatin1Char('0')),
                        QDate(2020, 1, 1).addDays(i / 1000).toString(QStringLiteral("yyyy-MM-dd")), tipo(i),
                        numero(i)});
    tx.commit();
}

// Milliseconds per call of `f` over `n` calls.
double porChamada(int n, const std::function<void(int)>& f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    return double(t.nsecsElapsed()) / 1e6 / n;
}

void numeracao()
{
    std::printf("numbering: ProximoNumero per call, %d rows a table, %d types\n", Linhas, Tipos);
    for (const char* t : {"movcli", "movfor", "movpro"}) {
        const QString tabela = QString::fromLatin1(t);
        const double rotina = porChamada(2000, [&](int i) { ProximoNumero(tipo(i), tabela); });
        const double semIndice = porChamada(5, [&](int i) {
            db().scalar(QStringLiteral("select max(numero) from %1 where tipo || '' = ?").arg(tabela), {tipo(i)});
        });
        const double chave = porChamada(2000, [&](int i) {
            db().scalar(QStringLiteral("select numero from %1 where record = ?").arg(tabela), {i * 400 + 1});
        });
        std::printf("  %-7s %8.4f ms/call   max without the index %9.2f ms (ratio %.4f)   keyed read %.4f ms "
                    "(ratio %.2f)\n",
                    t, rotina, semIndice, rotina / semIndice, chave, rotina / chave);
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Db::openMain(dir.path());
    QElapsedTimer t;
    t.start();
    enche(QStringLiteral("movcli"), QStringLiteral("Cliente"));
    enche(QStringLiteral("movfor"), QStringLiteral("Fornecedor"));
    enche(QStringLiteral("movpro"), QString());
    std::printf("filled in %.1f s\n", t.elapsed() / 1000.0);
    const QString so = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (so.isEmpty() || so == QLatin1String("numeracao"))
        numeracao();
    Db::closeMain();
    return 0;
}

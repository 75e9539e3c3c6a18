// A counter station in a process of its own, for the test of several stations
// posting sales on one working folder:
//   lumora_estacao_balcao <pasta> <vendas> <estação> [avisa]
// prints "pronta" once its files are open, waits for a line on its standard
// input, posts its sales of two lines each, then prints "feito <guardadas> <recusadas> 0".
// With "avisa" it also prints "guardada" once its first sale is stored.
#include "counter/GravaDocumento.h"
#include "platform/Db.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "uso: lumora_estacao_balcao <pasta> <vendas> <estação>\n");
        return 2;
    }
    try {
        Db::openMain(a.at(1));
        EstadoVenda v;
        v.DataBalcao = QDate(2024, 12, 20);
        v.Cliente = QStringLiteral("00000001");
        v.TipoMov = QStringLiteral("VD");
        v.AfectaStk = QStringLiteral("S+");
        v.AfectaCli = QStringLiteral("S+");
        for (const char* p : {"P1", "P2"}) {
            v.Produto = QString::fromLatin1(p);
            v.Quantidade = 1;
            v.PVenda = Currency::fromInt(2);
            v.Util1 = QStringLiteral("E") + a.at(3);
            adicionaLinha(v, QStringLiteral("P"));
        }
        CalculaTotais(v);
        std::printf("pronta\n");
        std::fflush(stdout);
        char linha[16];
        if (!std::fgets(linha, sizeof linha, stdin))
            return 1;
        bool avisa = a.size() > 4 && a.at(4) == QLatin1String("avisa");
        int guardadas = 0, recusadas = 0;
        for (int i = 0; i < a.at(2).toInt(); ++i) {
            (GravaDocumento(v, QStringLiteral("E") + a.at(3)) ? guardadas : recusadas)++;
            if (avisa && guardadas > 0) {
                std::printf("guardada\n");
                std::fflush(stdout);
                avisa = false;
            }
        }
        std::printf("feito %d %d 0\n", guardadas, recusadas);
        Db::closeMain();
        return 0;
    } catch (const Erro& e) {
        std::fprintf(stderr, "lumora_estacao_balcao: %d %s\n", e.numero(), qPrintable(e.descricao()));
        return 1;
    }
}

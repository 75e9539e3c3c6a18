// One station processing a card period on a shared folder:
//   cartao_estacao <pasta> <data inicial> <data final> <valor a deduzir>
// With its files open it prints "pronta" and waits for a line on its input,
// so that stations started together process together; it answers the
// question itself, then prints each notice on a line of its own and ends
// with "fim <clientes>" (-1 when it stored nothing).
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "reports/cash/MovCartao.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 2;
    try {
        Db::openMain(a.at(1));
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.descricao()));
        return 1;
    }
    setMsgSink([](const QString& texto, const QString&, Icone) {
        std::printf("%s\n", QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    });
    Alert::respostasDeTeste({1});
    std::printf("pronta\n");
    std::fflush(stdout);
    char linha[16];
    if (!std::fgets(linha, sizeof linha, stdin))
        return 1;
    Currency d;
    Currency::parse(a.at(4), &d);
    const MovCartao::Resultado r = MovCartao::processa(a.at(2), a.at(3), d);
    std::printf("fim %d\n", r.fim == MovCartao::Fim::Feito ? r.clientes : -1);
    std::fflush(stdout);
    Db::closeMain();
    return 0;
}

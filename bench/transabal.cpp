// The period stock balance over a shop's volumes: 200,000 stock lines (a
// tenth of them composite products of two components), 50,000 envelope lines
// (5 % kit lines of three parts), 20,000 frame lines of 2,000 orders. The
// rebuild's total, each pass, how long the shop's files stay read, and the
// write of the work table, against stepping the same tables bare.
#include "Medida.h"
#include "GeraLoja.h"
#include "platform/Db.h"
#include "stock/TransaBal.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

void gera()
{
    using GeraLoja::enche;
    Transaction tx;
    db().exec(QStringLiteral("update configura set EnvArma = '004', MoldArma = '005', AgravaPMold = 15"));
    enche("produto", 5000, "codigo, nome", "substr('0000' || i, -5), 'Produto ' || i");
    // 500 composites C0001.. of two components each
    enche("composicao", 1000, "produtobase, produtoref, quantref",
          "'C' || substr('000' || (1 + (i - 1) / 2), -4), substr('0000' || (i * 7 % 5000 + 1), -5), 0.5 + i % 3");
    enche("movpro", 200000, "produto, armazem, tipo, numero, afecta, quant, data",
          "case when i % 10 = 0 then 'C' || substr('000' || (1 + i % 500), -4) else substr('0000' || (1 + i % 5000), -5) end, "
          "case i % 3 when 0 then '001' when 1 then '002' else '003' end, 'FR', i, "
          "case i % 4 when 0 then 'E+' else 'S+' end, 1 + i % 5, date('2024-01-01', '+' || (i % 730) || ' days')");
    enche("envelopes", 50000, "record, numero, data, produto, quant, origem, facturado, kit",
          "i, substr('00000' || (1 + i / 5), -6), date('2024-01-01', '+' || (i % 730) || ' days'), "
          "case when i % 13 = 0 then 'C' || substr('000' || (1 + i % 500), -4) else substr('0000' || (1 + i % 5000), -5) end, "
          "1 + i % 4, case i % 3 when 0 then 'E' when 1 then 'G' else '' end, case when i % 2 = 0 then -1 else 0 end, "
          "case when i % 20 = 0 then -1 else 0 end");
    enche("envlinkit", 7500, "envelope, envreco, produto, Quant",
          "substr('00000' || (1 + ((i - 1) / 3 + 1) * 20 / 5), -6), ((i - 1) / 3 + 1) * 20, "
          "substr('0000' || (i % 5000 + 1), -5), 1 + i % 2");
    enche("molduras", 2000, "numero, data, situacao, prodfabric",
          "i, date('2024-01-01', '+' || (i % 730) || ' days'), case when i % 10 = 0 then 'F' else 'E' end, "
          "substr('0000' || (i % 5000 + 1), -5)");
    enche("tabdivlinmold", 150, "tabdiv, produto, quant", "'D' || substr('0' || ((i - 1) / 3), -2), substr('0000' || i, -5), 1 + i % 3");
    enche("moldlin", 20000, "numero, produto, tipocalc, quant, tipodiv",
          "1 + i % 2000, case when i % 10 = 0 then 'D' || substr('0' || (i % 50), -2) else substr('0000' || (1 + i % 5000), -5) end, "
          "case i % 3 when 0 then 'A' when 1 then 'C' else 'U' end, 0.5 + i % 7, case when i % 10 = 0 then -1 else 0 end");
    tx.commit();
}

// The same tables stepped to their end, with the columns the rebuild reads.
void passaTudo()
{
    using Medida::passa;
    Transaction leitura(db(), Transaction::Alcance::Temporarias);
    passa(QStringLiteral("select produtobase, produtoref, quantref from composicao"));
    passa(QStringLiteral("select produto, quant, afecta, armazem, data from movpro"));
    passa(QStringLiteral("select envelope, envreco, produto, quant from envlinkit"));
    passa(QStringLiteral("select produto, quant, record, numero, facturado, data, origem, kit from envelopes"));
    passa(QStringLiteral("select tabdiv, produto, quant from tabdivlinmold"));
    passa(QStringLiteral("select numero, data, situacao, prodfabric from molduras"));
    passa(QStringLiteral("select numero, produto, tipocalc, quant, tipodiv from moldlin"));
    leitura.commit();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Db::openMain(dir.path());
    gera();
    const QString ini = QStringLiteral("2025-01-01"), fim = QStringLiteral("2025-06-30");

    CalculaTransaBal(ini, fim);  // warm the cache the same way for both
    passaTudo();
    constexpr int Rondas = 5;
    std::vector<TemposTransaBal> tempos;
    const double total = Medida::mediana(Rondas, [&] {
        TemposTransaBal t;
        CalculaTransaBal(ini, fim, {}, &t);
        tempos.push_back(t);
    });
    const double bare = Medida::mediana(Rondas, passaTudo);
    std::sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.leitura < b.leitura; });
    const TemposTransaBal& t = tempos[tempos.size() / 2];
    const int linhas = db().scalar(QStringLiteral("select count(*) from transabal")).toInt();

    std::printf("transabal rebuild: 200000 movpro, 50000 envelope lines, 20000 frame lines, 2000 orders -> %d rows\n",
                linhas);
    std::printf("  total                 %8.1f ms  (%.2f x the bare walk)\n", total, total / bare);
    for (int i = 0; i < 4; ++i)
        std::printf("  pass %d                %8lld ms\n", i + 1, static_cast<long long>(t.passo[i]));
    std::printf("  shop files read for   %8lld ms  (%.2f x the bare walk)\n", static_cast<long long>(t.leitura),
                t.leitura / bare);
    std::printf("  work table written in %8lld ms  (main file not locked)\n", static_cast<long long>(t.escrita));
    std::printf("  bare walk             %8.1f ms\n", bare);
    Db::closeMain();
    return 0;
}

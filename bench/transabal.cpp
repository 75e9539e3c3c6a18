// The period stock balance over a shop's volumes: 200,000 stock lines (a
// tenth of them composite products of two components), 50,000 envelope lines
// (5 % kit lines of three parts), 20,000 frame lines of 2,000 orders; on the
// SQLite files, and on the server LUMORA_BENCH_SERVIDOR names (see
// BaseServidor.h) with the same rows. The rebuild against its floor: the
// least work storing the same rows, sent through the engine's own calls
// (PisoMotor.h): the work table emptied and filled by the one statement that
// adds each row's quantities in the program's order, in one transaction,
// without the rebuild's watch for missing values, its configuration reads
// or its check of the result. Then the client's peak of memory over a rebuild
// at twice the volumes (and four times on the files, whose engine computes in
// the client).
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/TransaBal.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const QString Ini = QStringLiteral("2025-01-01"), Fim = QStringLiteral("2025-06-30");

// A day of 2024 or 2025 for row i, "yyyy-mm-dd", in the statement text of
// either engine.
QString dia()
{
    const QString d = QStringLiteral("(i % 730 % 365)");
    return QStringLiteral("(2024 + i % 730 / 365) || '-' || %1 || '-' || %2")
        .arg(Sql::preencheZeros(QStringLiteral("1 + %1 / 31").arg(d), 2),
             Sql::preencheZeros(QStringLiteral("1 + %1 % 31 % 28").arg(d), 2));
}

void gera(int escala)
{
    using GeraLoja::enche;
    // a code of `n` digits, filled with zeros
    const auto z = [](const char* expr, int n) { return Sql::preencheZeros(QString::fromLatin1(expr), n); };
    const QString produto = z("1 + i % 5000", 5), composto = "'C' || " + z("1 + i % 500", 4);
    Transaction tx;
    db().exec(QStringLiteral("update configura set EnvArma = '004', MoldArma = '005', AgravaPMold = 15"));
    enche("produto", 5000, "codigo, nome", z("i", 5) + ", 'Produto ' || i");
    // 500 composites C0001.. of two components each
    enche("composicao", 1000, "produtobase, produtoref, quantref",
          "'C' || " + z("1 + (i - 1) / 2", 4) + ", " + z("i * 7 % 5000 + 1", 5) + ", 0.5 + i % 3");
    enche("movpro", 200000 * escala, "produto, armazem, tipo, numero, afecta, quant, data",
          "case when i % 10 = 0 then " + composto + " else " + produto + " end, "
          "case i % 3 when 0 then '001' when 1 then '002' else '003' end, 'FR', i, "
          "case i % 4 when 0 then 'E+' else 'S+' end, 1 + i % 5, " + dia());
    enche("envelopes", 50000 * escala, "record, numero, data, produto, quant, origem, facturado, kit",
          "i, " + z("1 + i / 5", 6) + ", " + dia() + ", case when i % 13 = 0 then " + composto + " else " + produto
              + " end, 1 + i % 4, case i % 3 when 0 then 'E' when 1 then 'G' else '' end, "
                "case when i % 2 = 0 then -1 else 0 end, case when i % 20 = 0 then -1 else 0 end");
    enche("envlinkit", 7500 * escala, "envelope, envreco, produto, Quant",
          z("1 + ((i - 1) / 3 + 1) * 20 / 5", 6) + ", ((i - 1) / 3 + 1) * 20, " + z("i % 5000 + 1", 5) + ", 1 + i % 2");
    enche("molduras", 2000 * escala, "numero, data, situacao, prodfabric",
          "i, " + dia() + ", case when i % 10 = 0 then 'F' else 'E' end, " + z("i % 5000 + 1", 5));
    enche("tabdivlinmold", 150, "tabdiv, produto, quant", "'D' || " + z("(i - 1) / 3", 2) + ", " + z("i", 5) + ", 1 + i % 3");
    enche("moldlin", 20000 * escala, "numero, produto, tipocalc, quant, tipodiv",
          QStringLiteral("1 + i % %1, case when i % 10 = 0 then 'D' || %2 else %3 end, "
                         "case i % 3 when 0 then 'A' when 1 then 'C' else 'U' end, 0.5 + i % 7, "
                         "case when i % 10 = 0 then -1 else 0 end")
              .arg(QString::number(2000 * escala), z("i % 50", 2), produto));
    tx.commit();
}

// The floor's statement: the derived movements of the shop's tables as plain
// SQL would write them for well-formed rows (every value present, every flag
// 0 or -1), added up by the engine's form of sums in order.
std::pair<QString, QVariantList> piso()
{
    const QString id = Sql::idLinha();
    const QString e = QStringLiteral("e.") + id, l = QStringLiteral("l.") + id;
    const QString um = QStringLiteral("cast(1 as double precision)");
    const QString ramos = QStringList{
        QStringLiteral("select 1 as passo, m.%1 as linha, c.%1 as parte, c.produtoref as produto, m.armazem as armazem, "
                       "m.data as data, m.afecta as afecta, m.quant * c.quantref as q from movpro m "
                       "join composicao c on c.produtobase = m.produto").arg(id),
        QStringLiteral("select 2, %1, k.%2, k.produto, cast(? as text), e.data, 'S+', e.quant * k.quant from envelopes e "
                       "join envlinkit k on k.envelope = e.numero and k.envreco = e.record where e.kit <> 0 and e.facturado <> 0")
            .arg(e, id),
        QStringLiteral("select 2, %1, c.%2, c.produtoref, cast(? as text), e.data, 'S+', e.quant * c.quantref from envelopes e "
                       "join composicao c on c.produtobase = e.produto where e.kit = 0").arg(e, id),
        QStringLiteral("select 2, %1, 9223372036854775806, e.produto, cast(? as text), e.data, 'E+', e.quant * %2 "
                       "from envelopes e where e.kit = 0 and e.origem in ('', 'E')").arg(e, um),
        QStringLiteral("select 2, %1, 9223372036854775807, e.produto, cast(? as text), e.data, 'S+', e.quant * %2 "
                       "from envelopes e where e.kit = 0 and ((e.facturado <> 0 and e.origem in ('', 'E')) "
                       "or (e.facturado = 0 and e.origem = 'G'))").arg(e, um),
        QStringLiteral("select 3, %1, t.%2, t.produto, cast(? as text), o.data, 'S+', t.quant * %3 from moldlin l "
                       "join molduras o on o.numero = l.numero join tabdivlinmold t on t.tabdiv = l.produto "
                       "where l.tipodiv <> 0").arg(l, id, um),
        QStringLiteral("select 3, %1, 0, l.produto, cast(? as text), o.data, 'S+', case l.tipocalc when 'A' then l.quant * %2 "
                       "when 'C' then l.quant * (cast(? as double precision) / 10000) else %2 * %2 end from moldlin l "
                       "join molduras o on o.numero = l.numero where l.tipodiv = 0 and l.tipocalc in ('A', 'C', 'U')").arg(l, um),
        QStringLiteral("select 4, o.%1, 0, o.prodfabric, cast(? as text), o.data, 'E+', %2 from molduras o "
                       "where %3 = 'F'").arg(id, um, Sql::comCaixa(QStringLiteral("o.situacao")))}
                               .join(QStringLiteral(" union all "));
    const QString lado = QStringLiteral("case afecta when '%1+' then q when '%1-' then -q else 0.0 end");
    const QString select = QStringLiteral("select produto, armazem, passo, linha, parte, %1 as AQuantE, %2 as AQuantS, "
                                          "case when data < ? then 0.0 else %1 end as PQuantE, "
                                          "case when data < ? then 0.0 else %2 end as PQuantS from (%3) d where data <= ?")
                               .arg(lado.arg(QLatin1Char('E')), lado.arg(QLatin1Char('S')), ramos);
    const Currency factor = Currency::fromInt(1) + Currency::fromDouble(0.15);
    const QVariantList binds = {Ini, Ini, QStringLiteral("004"), QStringLiteral("004"), QStringLiteral("004"),
                                QStringLiteral("004"), QStringLiteral("005"), QStringLiteral("005"),
                                qlonglong(factor.raw()), QStringLiteral("005"), Fim};
    return {Sql::somasEmOrdem(Sql::nome(QStringLiteral("transabal")), {QStringLiteral("produto"), QStringLiteral("armazem")},
                              {QStringLiteral("AQuantE"), QStringLiteral("AQuantS"), QStringLiteral("PQuantE"),
                               QStringLiteral("PQuantS")},
                              {QStringLiteral("passo"), QStringLiteral("linha"), QStringLiteral("parte")}, select),
            binds};
}

// The rows of the work table exactly, to tell the floor stored the same.
QStringList linhas()
{
    QStringList t;
    QSqlQuery q = db().exec(QStringLiteral("select produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS from transabal"));
    while (db().next(q)) {
        QString s = q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        for (int c = 2; c < 6; ++c)
            s += QLatin1Char(' ') + QString::number(q.value(c).toDouble(), 'g', 17);
        t << s;
    }
    t.sort();
    return t;
}

// The reads of the rebuild a row at a time (every row of the seven tables,
// the columns it reads), stepped bare through the engine's own calls.
double leituras(const QSqlDatabase& c)
{
    double ms = 0;
    for (const char* sql : {"select produtobase, produtoref, quantref from composicao",
                            "select produto, quant, afecta, armazem, data from movpro",
                            "select envelope, envreco, produto, quant from envlinkit",
                            "select produto, quant, record, numero, facturado, data, origem, kit from envelopes",
                            "select tabdiv, produto, quant from tabdivlinmold",
                            "select numero, data, situacao, prodfabric from molduras",
                            "select numero, produto, tipocalc, quant, tipodiv from moldlin"})
        ms += PisoMotor::mede(c, QString::fromLatin1(sql));
    return ms;
}

struct Figuras {
    double rebuild = 0, floor = 0, leituras = 0;
    QByteArray rondas;
    int linhas = 0;
    bool iguais = false;
    TemposTransaBal partes;
    double memoria[3] = {0, 0, 0};  // MB at the volumes, twice and four times them
};

// The client's peak of memory over one rebuild, above what it held before.
double memoria()
{
    Medida::esquecePico();
    const double antes = Medida::picoMemoria();
    CalculaTransaBal(Ini, Fim);
    return Medida::picoMemoria() - antes;
}

Figuras corre()
{
    Figuras f;
    gera(1);
    const auto [sql, binds] = piso();
    const QSqlDatabase c = db().handle();
    const auto chao = [&, sql = sql, binds = binds] {
        PisoMotor::corre(c, QStringLiteral("begin"));
        PisoMotor::corre(c, QStringLiteral("delete from %1").arg(Sql::nome(QStringLiteral("transabal"))));
        PisoMotor::corre(c, sql, binds);
        PisoMotor::corre(c, QStringLiteral("commit"));
    };
    // the same rows both ways, and the caches warmed alike
    chao();
    const QStringList doChao = linhas();
    CalculaTransaBal(Ini, Fim);
    const QStringList doRebuild = linhas();
    f.iguais = doChao == doRebuild;
    f.linhas = int(doRebuild.size());
    std::vector<TemposTransaBal> tempos;
    const Medida::Alternadas r = Medida::medianasAlternadas(
        7,
        [&] {
            TemposTransaBal t;
            CalculaTransaBal(Ini, Fim, {}, &t);
            tempos.push_back(t);
        },
        chao);
    f.rebuild = r.a;
    f.floor = r.b;
    f.rondas = Medida::rondasAlternadas(r);
    std::sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.leitura < b.leitura; });
    f.partes = tempos[tempos.size() / 2];
    f.leituras = Medida::mediana(7, [&] { leituras(c); });
    f.memoria[0] = memoria();
    return f;
}

void imprime(const char* onde, const Figuras& f)
{
    std::printf("%s: %d rows%s\n", onde, f.linhas, f.iguais ? ", the floor's the same to the last digit" : ", THE FLOOR'S DIFFER");
    std::printf("  rebuild               %8.1f ms  (%.2f x the floor; median of 7, rebuild/floor: %s)\n", f.rebuild,
                f.rebuild / f.floor, f.rondas.constData());
    std::printf("  floor                 %8.1f ms  (delete, the one insert, commit, through the engine's own calls)\n",
                f.floor);
    std::printf("  the tables read bare  %8.1f ms  (every row the rebuild a row at a time read, through the engine's "
                "own calls: no rows stored)\n",
                f.leituras);
    std::printf("  its parts             %8lld ms before, %lld ms the statement, %lld ms its check and commit\n",
                static_cast<long long>(f.partes.passo[0]), static_cast<long long>(f.partes.leitura),
                static_cast<long long>(f.partes.escrita));
    std::printf("  client's peak memory  %8.1f MB, %.1f MB at twice the volumes", f.memoria[0], f.memoria[1]);
    if (f.memoria[2] > 0)
        std::printf(", %.1f MB at four times", f.memoria[2]);
    std::printf("\n");
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("transabal rebuild: 200000 movpro, 50000 envelope lines, 20000 frame lines, 2000 orders\n");
    Figuras ficheiros;
    {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        ficheiros = corre();
        Db::closeMain();
    }
    for (int escala : {2, 4}) {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        gera(escala);
        ficheiros.memoria[escala / 2] = memoria();
        Db::closeMain();
    }
    imprime("SQLite files", ficheiros);
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s)
        return 0;
    Figuras servidor;
    QString descricao;
    {
        BaseServidor::Base base(*s);
        descricao = base.descricao();
        Db::openMain(base.pasta());
        servidor = corre();
        Db::closeMain();
    }
    {
        BaseServidor::Base base(*s);
        Db::openMain(base.pasta());
        gera(2);
        servidor.memoria[1] = memoria();
        Db::closeMain();
    }
    imprime(qPrintable(QStringLiteral("server (%1)").arg(descricao)), servidor);
    std::printf("server against SQLite: rebuild %.2fx, floor %.2fx\n", servidor.rebuild / ficheiros.rebuild,
                servidor.floor / ficheiros.floor);
    return 0;
}

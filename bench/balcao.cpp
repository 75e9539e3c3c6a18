// The counter sale's posting over a shop's volumes: 2,000 products (a tenth
// composite, of two components each) and 50,000 stored documents. 1,000 sales
// of 10 lines (7 plain, 2 composite, 1 "G" of a composite) go through
// GravaDocumento on one database, and the same sales through their floor on
// another made alike, in turn, sale by sale (which goes first alternates): a
// passing load or a slow moment of the disk weighs on both. Prints per sale
// the median and the 95th percentile of each, the sales a second, their
// ratios, and the cost of a transaction that commits one changed row (the
// disk's floor). The floor of a sale is the least work storing the same
// rows through the engine's own calls (PisoMotor.h), each statement prepared
// once as the program keeps its own, one transaction a sale: the next
// number and the sale's products (supplier, VAT code and rate, whether
// composite) with the counter's VAT rate read once; then the statements a
// line of its kind needs: its movement row; unless a "G" line its counter and
// its accumulator (one statement adding the row or moving it); a plain line's
// cost-history row; a composite's components' history rows, counters and
// accumulators, three statements over its components, which read them; the
// document last. On the server everything after the reads goes in libpq's
// pipeline, answered at the commit. At the end the rows both stored
// (movement lines, documents, cost history, accumulators, counters) are
// compared row by row: other rows fail the benchmark. Given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), the same again on two fresh
// databases there, and the server against the SQLite files.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "PisoStock.h"
#include "common/Arredondamento.h"
#include "common/Codigos.h"
#include "counter/GravaDocumento.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"
#include "stock/Custos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {
constexpr int Produtos = 2000;
constexpr int Documentos = 50000;
constexpr int Vendas = 1000;

QString produto(int i) { return QString::number(i).rightJustified(15, QLatin1Char('0')); }
bool composto(int i) { return i % 10 == 0; }

void prepara()
{
    Transaction t;
    db().exec(QStringLiteral("update configura set balcarma = 'B01', balciva = 'NO', CodCliDiv = '00000001'"));
    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, DESCRICAO, taxa) values ('NO', 'Normal', 23)"));
    for (int i = 0; i < Produtos; ++i) {
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FORNEC_EXT, IVA_VEND_TAB, prec_medio, Alerta, "
                                 "Contador) values (?, ?, 'F1', 'NO', 1.25, ?, 0)"),
                  {produto(i), QStringLiteral("Produto %1").arg(i), i % 7 == 0});
        if (composto(i))
            for (int c : {1, 2})
                db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values (?, ?, ?)"),
                          {produto(i), produto((i + c) % Produtos), double(c)});
    }
    GeraLoja::Lote lote(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, TotalDoc, Afecta)"),
                        QStringLiteral("('00000001', '2024-01-01', ?, ?, 10, 'S+')"));
    for (int d = 0; d < Documentos; ++d)
        lote.junta({d % 2 ? QStringLiteral("VD") : QStringLiteral("FA"),
                   QString::number(d / 2 + 1).rightJustified(10, QLatin1Char('0'))});
    lote.acaba();
    t.commit();
    GeraLoja::estatisticas();
}

EstadoVenda venda(int n)
{
    EstadoVenda v;
    v.DataBalcao = QDate(2024, 12, 20);
    v.Cliente = QStringLiteral("00000001");
    v.TipoMov = QStringLiteral("VD");
    v.AfectaStk = QStringLiteral("S+");
    v.AfectaCli = QStringLiteral("S+");
    for (int l = 0; l < 10; ++l) {
        // seven plain products (codes not a multiple of 10), then two composite ones
        const int p = l < 7 ? ((n * 13 + l * 7) % (Produtos / 10)) * 10 + 1 + l % 9
                            : ((n * 3 + l) % (Produtos / 10)) * 10;
        v.Produto = produto(p);
        v.ProdutoD = QStringLiteral("Produto");
        v.Quantidade = 1 + l % 3;
        v.PVenda = Currency::fromInt(5);
        v.PCusto = Currency::fromInt(1);
        adicionaLinha(v, l == 9 ? QStringLiteral("G") : QStringLiteral("P"));
        if (l == 9)
            v.ListView1.last().OR = QStringLiteral("G");
    }
    CalculaTotais(v);
    return v;
}

// The next number and the sale's products, then every statement a line of
// its kind needs, in one transaction: see the top of the file.
class PisoVenda {
public:
    explicit PisoVenda(const Db& d) : m_f(d.handle())
    {
        const QString hist = QStringLiteral("%1.histpmc").arg(DbFiles::schemaName(DbFile::HistPmc));
        const auto q = [](const char* e) { return Sql::arredonda(QLatin1String(e), 8); };
        const auto v = [](const char* e) { return Sql::arredonda(QLatin1String(e), 4); };
        m_numero = QStringLiteral("select %1").arg(PisoStock::proximoNumero(QStringLiteral("movcli")));
        m_movpro = QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, cliente, "
                                  "fornecedor, pcusto, punit, quant, ivac, ivat, totalcusto, totalnormal, desct, descv, "
                                  "tipoproduto, destnumero, utilizador, utilizador2, datahora) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        m_contador = PisoStock::contador();
        m_acumulado = PisoStock::acumulado(PisoStock::saidas());
        m_historico = QStringLiteral("insert into %1 (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                                     "numfact, destnum) values (?, ?, ?, ?, ?, %2, ?, ?, ?)")
                          .arg(hist, v("?"));
        m_historicoComp = QStringLiteral("insert into %1 (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                                         "numfact, destnum) select c.produtoref, coalesce(p.FORNEC_EXT, ''), c.quantref * ?, ?, ?, "
                                         "%2, ?, ?, ? from composicao c left join produto p on p.Codigo = c.produtoref "
                                         "where c.produtobase = ?")
                              .arg(hist, v("coalesce(p.prec_medio, 0)"));
        m_contadorComp = QStringLiteral("update produto set Contador = %1 from composicao c where c.produtobase = ? "
                                        "and c.produtoref = produto.Codigo")
                             .arg(q("coalesce(produto.Contador, 0) + c.quantref * ?"));
        m_acumuladoComp = QStringLiteral("insert into proacu (produto, armazem, qsa, vsa) select c.produtoref, ?, %1, "
                                         "%2 from composicao c where c.produtobase = ?")
                              .arg(q("c.quantref * ?"), v("?"))
                          + PisoStock::soma(PisoStock::saidas());
        m_movcli = QStringLiteral("insert into movcli (Cliente, nomecli, moradacli, Telefonecli, contribcli, Data, "
                                  "Tipo, Numero, Obs, Valor, descontov, TotalDoc, TotalDocPmc, Afecta, Saldo, "
                                  "CondPag, DataVenc, utilizador, datahora) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }

    void grava(const EstadoVenda& v, const QString& utilizador)
    {
        const QString data = FormataDataBD(v.DataBalcao);
        const QString agora = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m_f.corre(QStringLiteral("begin"));
        m_f.le(m_numero, {v.TipoMov});
        QVariantList codigos;
        for (const LinhaVenda& l : v.ListView1)
            if (!codigos.contains(l.Codigo))
                codigos << l.Codigo;
        const QString& leitura = leituraProdutos(int(codigos.size()));
        m_f.le(leitura, codigos << IvaBalcao);
        const std::vector<PisoMotor::Valores> lidas = m_f.lidas();
        const QString numero = QString::fromUtf8(lidas.at(0).at(0).at(0));
        QHash<QString, Produto> produtos;
        Currency taxaBalcao;
        for (const std::vector<QByteArray>& r : lidas.at(1)) {
            if (r.at(0).isNull()) {
                taxaBalcao = Currency::fromDb(r.at(3).toDouble());
                continue;
            }
            Produto& p = produtos[QString::fromUtf8(r.at(0))];
            p.fornecedor = QString::fromUtf8(r.at(1));
            p.iva = QString::fromUtf8(r.at(2));
            if (!r.at(3).isNull())
                p.taxa = Currency::fromDb(r.at(3).toDouble());
            p.composto = r.at(4) == "1" || r.at(4) == "t";
        }
        Currency custoDocumento;
        for (const LinhaVenda& l : v.ListView1) {
            const auto i = produtos.constFind(l.Codigo);
            const Produto p = i == produtos.cend() ? Produto() : *i;
            const bool comTaxa = p.taxa.has_value();
            const QString iva = comTaxa ? p.iva : IvaBalcao;
            const ContasLinha c = ContasDaLinha(l, comTaxa ? *p.taxa : taxaBalcao);
            const Currency liquido = c.liquido;
            custoDocumento += c.custoIva * l.Quantidade;
            const qint64 destino = l.Num.trimmed().toLongLong();
            const bool geral = l.OR == QLatin1String("G");
            m_f.corre(m_movpro, {l.Codigo, l.Descricao, Armazem, data, v.TipoMov, numero, v.AfectaStk, v.Cliente,
                                 p.fornecedor, c.pcusto.toDb(), l.PVenda.toDb(), l.Quantidade, iva, c.ivat.toDb(),
                                 c.totalcusto.toDb(), c.totalnormal.toDb(), l.Desconto.toDb(), c.descv.toDb(), l.OR,
                                 l.OR == QLatin1String("P") ? QVariant() : QVariant(destino),
                                 l.U1.trimmed().isEmpty() ? utilizador : l.U1, l.U2, agora});
            if (!geral) {
                m_f.corre(m_contador, {l.Quantidade, l.Codigo});
                m_f.corre(m_acumulado, {l.Codigo, Armazem, l.Quantidade, liquido.toDb()});
            }
            if (p.composto) {
                m_f.corre(m_historicoComp, {l.Quantidade, l.OR, data, v.TipoMov, numero, destino, l.Codigo});
                m_f.corre(m_contadorComp, {l.Quantidade, l.Codigo});
                m_f.corre(m_acumuladoComp, {Armazem, l.Quantidade, Currency().toDb(), l.Codigo});
            } else if (geral || l.OR == QLatin1String("P")) {
                m_f.corre(m_historico, {l.Codigo, p.fornecedor, l.Quantidade, l.OR, data, l.PCusto.toDb(), v.TipoMov,
                                        numero, destino});
            }
        }
        const bool debito = v.AfectaCli == QLatin1String("D+");
        m_f.corre(m_movcli, {v.Cliente, v.NomeCli0, v.MoradaCli0, v.TelefoneCli0, v.ContribCli0, data, v.TipoMov, numero,
                             QStringLiteral(" "), Arredonda(v.TotIliq, 2).toDb(), Arredonda(v.Descontos, 2).toDb(),
                             Arredonda(v.TotalDoc, 2).toDb(), custoDocumento.toDb(), v.AfectaCli,
                             debito ? Arredonda(v.TotalDoc, 2).toDb() : QVariant(),
                             qlonglong(v.CondPagamCli.wholePart()),
                             FormataDataBD(v.DataBalcao.addDays(v.CondPagamCli.wholePart())), utilizador, agora});
        m_f.corre(QStringLiteral("commit"));
    }

private:
    struct Produto {
        QString fornecedor;  // as the program binds it: a missing one as an empty text
        QString iva;
        std::optional<Currency> taxa;
        bool composto = false;
    };
    // The products of `n` codes with their VAT rates and whether each is a
    // composite, then (its code missing) the counter's VAT rate.
    const QString& leituraProdutos(int n)
    {
        QString& t = m_produtos[n];
        if (t.isEmpty())
            t = QStringLiteral("select p.Codigo, p.FORNEC_EXT, p.IVA_VEND_TAB, t.taxa, case when exists (select 1 from "
                               "composicao c where c.produtobase = p.Codigo) then 1 else 0 end from produto p "
                               "left join tabela_iva t on t.CODIGO = p.IVA_VEND_TAB where p.Codigo in (%1) "
                               "union all select null, null, CODIGO, taxa, 0 from tabela_iva where CODIGO = ?")
                    .arg(QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")));
        return t;
    }
    static inline const QString Armazem = QStringLiteral("B01");
    static inline const QString IvaBalcao = QStringLiteral("NO");
    PisoMotor::Preparadas m_f;
    QHash<int, QString> m_produtos;
    QString m_numero, m_movpro, m_contador, m_acumulado, m_historico, m_historicoComp, m_contadorComp,
        m_acumuladoComp, m_movcli;
};

struct Figuras {
    double mediana = 0, p95 = 0, porSegundo = 0;
};

Figuras figuras(std::vector<double> ms)
{
    double total = 0;
    for (double m : ms)
        total += m;
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[size_t(double(ms.size()) * 0.95)], double(ms.size()) / (total / 1000.0)};
}

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Resultado {
    Figuras vazia, rotina, piso;
};

// The whole measure: the program on the main connection, the floor on
// `piso`, a database made alike.
Resultado corre(Db& piso)
{
    // One changed row committed: a commit whose bytes are all the same as
    // the file's writes nothing and syncs nothing, so it is not the floor.
    std::vector<double> vazias;
    for (int i = 0; i < 200; ++i)
        vazias.push_back(ms([&] {
            Transaction t;
            db().exec(QStringLiteral("update configura set passdc = ?"), {QString::number(i)});
            t.commit();
        }));
    std::vector<EstadoVenda> vendas;
    for (int i = 0; i < Vendas; ++i)
        vendas.push_back(venda(i));
    PisoVenda chao(piso);
    std::vector<double> rotina, doPiso;
    for (int i = 0; i < Vendas; ++i) {
        const auto programa = [&] {
            rotina.push_back(ms([&] {
                if (!GravaDocumento(vendas[size_t(i)], QStringLiteral("ZZ")))
                    PisoMotor::falha("GravaDocumento", "a sale was not stored");
            }));
        };
        const auto seu = [&] { doPiso.push_back(ms([&] { chao.grava(vendas[size_t(i)], QStringLiteral("ZZ")); })); };
        Medida::porVez(i, programa, seu);
    }
    // what each side stored
    const QSqlDatabase a = db().handle(), b = piso.handle();
    PisoMotor::confere(QStringLiteral("movement lines"), a, b, QStringLiteral("select * from movpro"));
    PisoMotor::confere(QStringLiteral("documents"), a, b, QStringLiteral("select * from movcli where Data = '2024-12-20'"));
    PisoMotor::confere(QStringLiteral("cost history"), a, b,
                       QStringLiteral("select * from %1.histpmc").arg(DbFiles::schemaName(DbFile::HistPmc)));
    PisoMotor::confere(QStringLiteral("accumulators"), a, b, QStringLiteral("select * from proacu"));
    PisoMotor::confere(QStringLiteral("products' counters"), a, b, QStringLiteral("select Codigo, Contador from produto"));
    Resultado r{figuras(vazias), figuras(rotina), figuras(doPiso)};
    BaseServidor::anota(QStringLiteral("sale posted / floor, median"), r.rotina.mediana / r.piso.mediana);
    BaseServidor::anota(QStringLiteral("sale posted / floor, sales a second"), r.piso.porSegundo / r.rotina.porSegundo);
    return r;
}

void imprime(const char* motor, const Resultado& r)
{
    std::printf("%s\n", motor);
    std::printf("  GravaDocumento  median %7.3f ms  p95 %7.3f ms  %8.1f sales/s\n", r.rotina.mediana, r.rotina.p95,
                r.rotina.porSegundo);
    std::printf("  floor           median %7.3f ms  p95 %7.3f ms  %8.1f sales/s  (the engine's own calls, in turn)\n",
                r.piso.mediana, r.piso.p95, r.piso.porSegundo);
    std::printf("  ratio to the floor (median) %.2f   (p95) %.2f   (sales/s) %.2f\n", r.rotina.mediana / r.piso.mediana,
                r.rotina.p95 / r.piso.p95, r.piso.porSegundo / r.rotina.porSegundo);
    std::printf("  one changed row committed: median %.3f ms  p95 %.3f ms (the disk's floor)\n", r.vazia.mediana,
                r.vazia.p95);
}

// The program's database and the floor's, in the folders `programa` and
// `piso`, made alike; the measure on them.
Resultado mede(const QString& programa, const QString& piso)
{
    Db::openMain(piso);
    prepara();
    Db::closeMain();
    Db::openMain(programa);
    prepara();
    Resultado r;
    {
        Db doPiso(piso, QStringLiteral("bench_balcao_piso"));
        r = corre(doPiso);
    }
    Db::closeMain();
    return r;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Relogio::define(QDateTime(QDate(2024, 12, 20), QTime(10, 0)));
    std::printf("counter sale posting: %d products (a tenth composite), %d stored documents, %d sales of 10 lines\n",
                Produtos, Documentos, Vendas);
    Resultado local;
    {
        QTemporaryDir programa, piso;
        local = mede(programa.path(), piso.path());
    }
    imprime("SQLite files", local);
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s) {
        BaseServidor::imprimeLadoALado();
        return 0;
    }
    Resultado servidor;
    QString descricao;
    {
        BaseServidor::Base programa(*s), piso(*s);
        descricao = programa.descricao();
        BaseServidor::noServidor() = true;
        servidor = mede(programa.pasta(), piso.pasta());
        BaseServidor::noServidor() = false;
    }
    imprime(qPrintable(QStringLiteral("server (%1)").arg(descricao)), servidor);
    std::printf("server against SQLite: GravaDocumento median %.2fx, p95 %.2fx; floor median %.2fx; "
                "one changed row committed %.2fx\n",
                servidor.rotina.mediana / local.rotina.mediana, servidor.rotina.p95 / local.rotina.p95,
                servidor.piso.mediana / local.piso.mediana, servidor.vazia.mediana / local.vazia.mediana);
    BaseServidor::imprimeLadoALado();
    return 0;
}

// The zeroing of negative stock over a shop's volumes (20,000 products with
// accumulators in three warehouses, one in ten below 0 in "001"; 1,000,000
// stock lines): "Carregar" (the window's load under "Todos", its first page
// shown, and the list alone under each option) against the least work giving
// the same rows, one statement run through the engine's own calls (sqlite3 on
// the files, libpq on the server: the best of three ways of writing it); one
// "Acertar" of both warehouses (numbers, lines, accumulators) against the
// least statements storing the same rows, on a copy of the database, in
// turn, the rows both stored compared (other rows fail the benchmark); the
// list's rows counted against its floor's; and the peak of memory of the window
// loaded and scrolled to its last row, at a third of the shop and at the
// whole. On the SQLite files and, given a server (LUMORA_BENCH_SERVIDOR, see
// BaseServidor.h), on a fresh database there, side by side.
//   bench_stkzero [scale, 1 = the shop's volumes]
#include "BaseServidor.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "PisoStock.h"
#include "maintenance/StockZero.h"
#include "maintenance/WUtilSTK.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"

#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>
#include <cstdio>

namespace {
constexpr int Produtos = 20000;
constexpr int LinhasStock = 1000000;
constexpr int Rondas = 7;

// Products `de` to `ate`, their accumulators in three warehouses and
// `linhas` stock lines, through the program's connection, in statements
// either engine takes.
void enche(int de, int ate, int linhas)
{
    const QString codigo = Sql::preencheZeros(QStringLiteral("i"), 15);
    const QString serie = QStringLiteral("with recursive n(i) as (select cast(? as integer) union all select i + 1 from n where i < ?) ");
    Transaction tx;
    db().exec(serie + QStringLiteral("insert into produto (codigo, nome, contador) select %1, 'Produto ' || i, 0 from n")
                          .arg(codigo),
              {de, ate});
    for (const char* armazem : {"001", "002", "003"})
        db().exec(serie + QStringLiteral("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) "
                                         "select %1, '%2', 10 + i % 7, case when i % 10 = 0 then 20 else i % 9 end, "
                                         "0, 0, 0 from n")
                              .arg(codigo, QLatin1String(armazem)),
                  {de, ate});
    if (linhas > 0)
        db().exec(serie + QStringLiteral("insert into movpro (produto, armazem, tipo, numero, afecta, quant, data) "
                                         "select %1, case when i % 2 = 0 then '001' else '002' end, 'FR', %2, "
                                         "case when i % 4 = 0 then 'E+' else 'S+' end, 1 + i % 5, '2023-05-01' from n")
                              .arg(Sql::preencheZeros(QStringLiteral("(1 + i % %1)").arg(ate), 15),
                                   Sql::preencheZeros(QStringLiteral("i"), 10)),
                  {1, linhas});
    tx.commit();
}

// The stock of one warehouse as the list gives it.
QString stock(const QString& armazem)
{
    const QString igual = Sql::semCaixa(QStringLiteral("trim(a.armazem)")) + QStringLiteral(" = '%1'").arg(armazem);
    return Sql::arredonda(QStringLiteral("coalesce(sum(case when %1 then a.qea end), 0) - "
                                         "coalesce(sum(case when %1 then a.qsa end), 0)")
                              .arg(igual),
                          8);
}

// The rows of the list in one statement, in one of three ways: products
// joined to their accumulators and grouped; each product's figures looked
// up; the accumulators grouped, then joined to the products.
enum class Forma { Juncao, PorProduto, Agrupados };
QString piso(Forma forma, bool soNegativos)
{
    const QString e1 = stock(QStringLiteral("001")), e2 = stock(QStringLiteral("002"));
    QString dentro;
    switch (forma) {
    case Forma::Juncao:
        dentro = QStringLiteral("select p.codigo, p.nome, %1 as e1, %2 as e2 from produto p "
                                "left join proacu a on a.produto = p.codigo group by p.codigo, p.nome")
                     .arg(e1, e2);
        break;
    case Forma::PorProduto:
        dentro = QStringLiteral("select p.codigo, p.nome, (select %1 from proacu a where a.produto = p.codigo) as e1, "
                                "(select %2 from proacu a where a.produto = p.codigo) as e2 from produto p")
                     .arg(e1, e2);
        break;
    case Forma::Agrupados:
        dentro = QStringLiteral("select p.codigo, p.nome, s.e1, s.e2 from produto p left join "
                                "(select a.produto, %1 as e1, %2 as e2 from proacu a group by a.produto) s "
                                "on s.produto = p.codigo")
                     .arg(e1, e2);
        break;
    }
    // a product without accumulators looked up has no figure: 0
    return QStringLiteral("select s.codigo, s.nome, coalesce(s.e1, 0), coalesce(s.e2, 0) from (%1) s %2 order by %3, s.codigo")
        .arg(dentro, soNegativos ? QStringLiteral("where s.e1 < 0 or s.e2 < 0") : QString(),
             Sql::ordemAlfabetica(QStringLiteral("s.nome")));
}

// The floor of "Acertar" on the connection `h`, through the engine's own
// calls in a transaction of its own: per warehouse the line, its number read
// in the insert that stores it, and its accumulator moved or added by one
// statement (no counter: the program counts none here).
void acertoPiso(PisoMotor::Preparadas& h, const QString& codigo, const QString& nome, double q1, double q2)
{
    h.corre(QStringLiteral("begin"));
    for (const auto& [armazem, q] : {std::pair{QStringLiteral("001"), q1}, std::pair{QStringLiteral("002"), q2}}) {
        h.corre(QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, quant) "
                               "values (?, ?, ?, ?, 'Z+', %1, 'E+', ?)")
                    .arg(PisoStock::proximoNumero()),
                {codigo, nome, armazem, Relogio::hojeBD(), QStringLiteral("Z+"), q});
        h.corre(PisoStock::acumulado(PisoStock::entradas()), {codigo, armazem, q, Currency().toDb(), Currency().toDb()});
    }
    h.corre(QStringLiteral("commit"));
}

// The floor and the program's step run in turn, Rondas times each: the
// medians of wall time and of this thread's processor time (on the files the
// engine works in this thread, and the processor time leaves out the waits a
// shared machine's load puts in; on the server it works in another process).
struct Turnos {
    double piso = 0, programa = 0;
    double pisoCpu = 0, programaCpu = 0;
};
Turnos emTurnos(const std::function<void()>& piso, const std::function<void()>& programa)
{
    std::vector<double> v[4];
    for (int i = 0; i < Rondas; ++i)
        for (int lado = 0; lado < 2; ++lado) {
            QElapsedTimer t;
            t.start();
            const double cpu = Medida::processador();
            (lado == 0 ? piso : programa)();
            v[lado].push_back(Medida::processador() - cpu);
            v[2 + lado].push_back(t.nsecsElapsed() / 1e6);
        }
    for (auto& x : v)
        std::sort(x.begin(), x.end());
    const auto med = [](const std::vector<double>& x) { return x[x.size() / 2]; };
    return {med(v[2]), med(v[3]), med(v[0]), med(v[1])};
}

struct Figuras {
    int produtos = 0;
    bool ficheiros = true;
    Turnos lista[2];
    long long linhasPiso[2] = {}, linhas[2] = {};
    Turnos carregar;          // the window not shown
    Turnos carregarMostrada;  // shown, its first page painted
    int linhasJanela = 0;
    double acerto = 0, acertoPiso = 0;
    double pico[2] = {};  // MB: a third of the shop, the whole
    int produtosPico[2] = {};
};

// The window loaded under "Todos" and its grid scrolled to the last row and
// back: the peak of memory over it.
double picoJanela()
{
    QCoreApplication::processEvents();
    Medida::esquecePico();
    {
        std::unique_ptr<WUtilSTK> w(WUtilSTK::abre());
        w->resize(1000, 700);
        w->show();
        w->Todos->setChecked(true);
        w->carregar();
        QCoreApplication::processEvents();
        QScrollBar* b = w->ListView1->verticalScrollBar();
        for (int v = 0; v <= b->maximum(); v += std::max(1, b->maximum() / 50)) {
            b->setValue(v);
            QCoreApplication::processEvents();
        }
        w->ListView1->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return Medida::picoMemoria();
}

Figuras corre(double escala)
{
    Figuras f;
    f.ficheiros = !db().servidor();
    const int produtos = std::max(3, int(Produtos * escala));
    const int terco = std::max(1, produtos / 3);
    enche(1, terco, 0);
    db().exec(QStringLiteral("analyze"));
    f.produtosPico[0] = terco;
    f.pico[0] = picoJanela();
    enche(terco + 1, produtos, std::max(1, int(LinhasStock * escala)));
    db().exec(QStringLiteral("analyze"));
    f.produtos = produtos;
    f.produtosPico[1] = produtos;
    f.pico[1] = picoJanela();

    QSqlDatabase c = db().handle();
    QString pisoTodos;
    for (int so = 0; so < 2; ++so) {
        // the better of the two statements, then it and the list in turn
        QString melhor;
        double menor = 0;
        for (Forma forma : {Forma::Juncao, Forma::PorProduto, Forma::Agrupados}) {
            const QString sql = piso(forma, so == 1);
            const double ms = Medida::mediana(3, [&] { PisoMotor::corre(c, sql); });
            if (melhor.isEmpty() || ms < menor) {
                melhor = sql;
                menor = ms;
            }
        }
        if (so == 0)
            pisoTodos = melhor;
        StockZero::ListaStocks lista;
        f.lista[so] = emTurnos([&] { f.linhasPiso[so] = PisoMotor::corre(c, melhor).linhas; },
                               [&] { lista.carrega(so == 1); });
        f.linhas[so] = lista.rowCount();
        if (f.linhas[so] != f.linhasPiso[so])
            PisoMotor::falha("the list's floor", "not as many rows as the list");
    }
    {
        std::unique_ptr<WUtilSTK> w(WUtilSTK::abre());
        w->Todos->setChecked(true);
        // as a window not shown, then shown with its first page painted
        f.carregar = emTurnos([&] { PisoMotor::corre(c, pisoTodos); }, [&] { w->carregar(); });
        w->resize(1000, 700);
        w->show();
        QCoreApplication::processEvents();
        f.carregarMostrada = emTurnos([&] { PisoMotor::corre(c, pisoTodos); },
                                      [&] {
                                          w->carregar();
                                          QCoreApplication::processEvents();
                                      });
        f.linhasJanela = w->lista->rowCount();
    }
    // (the copy below opens the connection again)
    c = QSqlDatabase();
    // "Acertar" on this database and its floor on a copy of it, in turn,
    // product by product; the rows both stored compared
    {
        const BaseServidor::Copia copia;
        Db chao(copia.pasta(), QStringLiteral("bench_stkzero_piso"));
        PisoMotor::Preparadas h(chao.handle());
        int i = 0, j = 0;
        const Medida::Alternadas a = Medida::medianasAlternadas(
            21,
            [&] {
                const QString codigo = QStringLiteral("%1").arg(++j * 7, 15, 10, QLatin1Char('0'));
                acertoPiso(h, codigo, QStringLiteral("x"), 1.5, 2.5);
            },
            [&] {
                const QString codigo = QStringLiteral("%1").arg(++i * 7, 15, 10, QLatin1Char('0'));
                StockZero::AcertaStock(codigo, QStringLiteral("x"), 1.5, 2.5);
            });
        f.acerto = a.b;
        f.acertoPiso = a.a;
        PisoMotor::confere(QStringLiteral("\"Acertar\", its lines"), db().handle(), chao.handle(),
                           QStringLiteral("select * from movpro where tipo = 'Z+'"));
        PisoMotor::confere(QStringLiteral("\"Acertar\", the accumulators"), db().handle(), chao.handle(),
                           QStringLiteral("select * from proacu"));
    }
    return f;
}

void imprimeTurnos(const char* oque, const Turnos& t, bool ficheiros)
{
    std::printf("  %-44s %8.1f ms; floor %8.1f ms; ratio %.2f", oque, t.programa, t.piso, t.programa / t.piso);
    if (ficheiros)
        std::printf("; processor time %.1f / %.1f ms, ratio %.2f", t.programaCpu, t.pisoCpu, t.programaCpu / t.pisoCpu);
    std::printf("\n");
}

void imprime(const char* onde, const Figuras& f)
{
    std::printf("%s: %d products, 3 accumulators each\n", onde, f.produtos);
    std::printf("  rows: every product %lld (floor %lld), only below 0 %lld (floor %lld), the window %d\n", f.linhas[0],
                f.linhasPiso[0], f.linhas[1], f.linhasPiso[1], f.linhasJanela);
    imprimeTurnos("list, every product", f.lista[0], f.ficheiros);
    imprimeTurnos("list, only below 0", f.lista[1], f.ficheiros);
    imprimeTurnos("\"Carregar\" (Todos)", f.carregar, f.ficheiros);
    imprimeTurnos("\"Carregar\", window shown, first page painted", f.carregarMostrada, f.ficheiros);
    std::printf("  \"Acertar\", both warehouses %6.2f ms; floor (the engine's own calls, in turn on a copy) %6.2f ms; "
                "ratio %.2f\n",
                f.acerto, f.acertoPiso, f.acerto / f.acertoPiso);
    for (int k = 0; k < 2; ++k)
        std::printf("  peak memory, the window loaded and scrolled through, %6d products: %6.1f MB\n",
                    f.produtosPico[k], f.pico[k]);
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    Relogio::define(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    const Figuras local = corre(escala);
    imprime("SQLite files", local);
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s)
        return bancada.avisos == 0 ? 0 : 1;
    Figuras servidor;
    {
        Db::closeMain();
        BaseServidor::Base base(*s);
        Db::openMain(base.pasta());
        servidor = corre(escala);
        imprime(qPrintable(QStringLiteral("server (%1)").arg(base.descricao())), servidor);
        Db::closeMain();
    }
    std::printf("server against the files: \"Carregar\" %.2f, its floor %.2f; peak memory %.2f and %.2f\n",
                servidor.carregar.programa / local.carregar.programa, servidor.carregar.piso / local.carregar.piso,
                servidor.pico[0] / local.pico[0], servidor.pico[1] / local.pico[1]);
    return bancada.avisos == 0 ? 0 : 1;
}

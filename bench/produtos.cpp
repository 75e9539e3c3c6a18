// The product file with 50,000 products: opening the product window on the
// first product, stepping to the last with the browse bar, and Novo with its
// code proposal, when the highest code is all digits and when codes with
// letters sort after it; entering the search tab, a search on a name
// fragment, the candidate grid's first page, and the checks of Eliminar
// against 1,000,000 stock lines with and without the index on their product.
// Each against its floor, the bare SQL that feeds it run through the engine's
// own calls (a list's first page read as the list reads it: one page in its
// order, nothing counted), the two in turn, as a ratio. On the SQLite files
// and, given a server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a
// database there.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/PaginaModel.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/Navegador.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "products/Composicao.h"
#include "products/EliminaProduto.h"
#include "products/PesquisaProdutos.h"
#include "products/WProduto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Quantos = 50000;
constexpr int Rondas = 15;

void criaProdutos()
{
    Transaction tx;
    db().exec(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('001', 'ROLOS', 'P')"));
    db().exec(QStringLiteral("insert into situacao (CODIGO, DESCRICAO) values ('1', 'NORMAL')"));
    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values "
                             "('V1', 'NORMAL', 23, 'V')"));
    for (int f = 1; f <= 200; ++f)
        db().exec(QStringLiteral("insert into fornecedor (CODIGO, NOME) values (?, ?)"),
                  {QString::number(f).rightJustified(8, QLatin1Char('0')), QStringLiteral("FORNECEDOR %1").arg(f)});
    GeraLoja::Lote lote(QStringLiteral("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, "
                                       "pvenda1, PTab, prec_medio, Contador)"),
                        QStringLiteral("(?, ?, '001', '1', ?, 'V1', ?, ?, ?, 0)"));
    for (int i = 1; i <= Quantos; ++i)
        lote.junta({QString::number(i).rightJustified(15, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i),
                   QString::number(i % 200 + 1).rightJustified(8, QLatin1Char('0')), 1.5 + i % 97, 1.0 + i % 89,
                   0.8 + i % 83});
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// A query read whole through the engine's own calls, as the bare SQL under an
// action.
void leTudo(const QString& sql, const QVariantList& binds = {}) { PisoMotor::corre(db().handle(), sql, binds); }

// The window's action `janela` (each run after `preparar`, untimed) and its
// floor `piso`, in turn, Rondas rounds each (which goes first moves round by
// round): the medians and their ratio printed under `nome`, with `nota`
// taken afterwards; the ratio noted for the side-by-side figures.
void emTurno(const char* nome, const std::function<void()>& preparar, const std::function<void()>& janela,
             const std::function<void()>& piso, const std::function<QString()>& nota = {})
{
    std::vector<double> vj, vp;
    for (int i = 0; i < Rondas; ++i)
        for (int k = 0; k < 2; ++k) {
            if ((i + k) % 2 == 0) {
                preparar();
                vj.push_back(ms(janela));
            } else {
                vp.push_back(ms(piso));
            }
        }
    std::sort(vj.begin(), vj.end());
    std::sort(vp.begin(), vp.end());
    const double j = vj[vj.size() / 2], p = vp[vp.size() / 2];
    std::printf("  %-46s %8.2f ms   floor %7.3f ms   ratio %7.1f   %s\n", nome, j, p, j / p,
                nota ? nota().toLocal8Bit().constData() : "");
    BaseServidor::anota(QString::fromUtf8(nome) + QStringLiteral(" / floor"), j / p);
}

void corre()
{
    int avisos = 0;  // notices are counted, not shown
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });

    const double criacao = ms(criaProdutos);
    std::printf("%d products written in %.0f ms (one transaction)\n", Quantos, criacao);
    std::printf("median of %d runs each\n\n", Rondas);

    Produtos::WProduto* w = nullptr;
    emTurno(
        "open on the first product", [&] { delete w; w = nullptr; },
        [&] {
            w = new Produtos::WProduto;
            w->show();
            QCoreApplication::processEvents();
        },
        [] {
            leTudo(QStringLiteral("select rowid, * from produto order by Codigo limit 1"));
            leTudo(QStringLiteral("select NOME from fornecedor where CODIGO = '00000001'"));
        },
        [&] { return QStringLiteral("shows %1").arg(w->Codigo->text()); });

    emTurno(
        "step to the last product",
        [&] {
            w->DProdutos->Primeiro->click();
            QCoreApplication::processEvents();
        },
        [&] {
            w->DProdutos->Ultimo->click();
            QCoreApplication::processEvents();
        },
        [] {
            leTudo(QStringLiteral("select rowid, * from produto order by Codigo desc limit 1"));
            leTudo(QStringLiteral("select NOME from fornecedor where CODIGO = '00000001'"));
        },
        [&] { return QStringLiteral("shows %1").arg(w->Codigo->text()); });

    auto cancela = [&] {
        if (w->Cancelar->isEnabled())
            w->Cancelar->click();
        QCoreApplication::processEvents();
    };
    auto novo = [&] {
        w->Novo->click();
        QCoreApplication::processEvents();
    };
    emTurno(
        "Novo, highest code all digits", cancela, novo,
        [] {
            leTudo(QStringLiteral("select rowid, * from produto order by Codigo desc limit 1"));
            leTudo(QStringLiteral("select Codigo from produto order by Codigo desc limit 1"));
        },
        [&] { return QStringLiteral("proposes %1").arg(w->Codigo->text()); });
    cancela();

    // codes with letters written elsewhere sort after the numbers
    {
        Transaction tx;
        for (int i = 0; i < 20; ++i)
            db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador) values (?, 'LETRAS', 0)"),
                      {QStringLiteral("ABC") + QString::number(i).rightJustified(12, QLatin1Char('0'))});
        tx.commit();
    }
    emTurno(
        "Novo, letter codes sorting last", cancela, novo,
        [] {
            leTudo(QStringLiteral("select rowid, * from produto order by Codigo desc limit 1"));
            leTudo(QStringLiteral("select Codigo from produto"));
        },
        [&] { return QStringLiteral("proposes %1").arg(w->Codigo->text()); });
    cancela();

    // The search tab lists every product by code as it is entered: one page
    // read, as the list reads its first (PaginaModel's 200 rows), in the
    // order of the codes' index; nothing counted.
    const Produtos::ConsultaPesquisa todos = Produtos::PesquisaTodos();
    const QString primeiraPagina = QStringLiteral("%1 %2 limit 200").arg(todos.sql, todos.ordem);
    emTurno(
        "enter the search tab",
        [&] {
            w->SSTab1->setCurrentIndex(0);
            QCoreApplication::processEvents();
        },
        [&] {
            w->SSTab1->setCurrentIndex(1);
            QCoreApplication::processEvents();
        },
        [&] { leTudo(primeiraPagina, todos.binds); },
        [&] { return QStringLiteral("%1 listed").arg(w->pesquisa()->conta()); });
    std::printf("    plan of its floor:\n");
    Medida::imprimePlano(primeiraPagina, todos.binds);

    // the same match as the window's (on the server a match of any case, as
    // on the files) and the same order, the names', one page
    w->Chave_Pesqui->setText(QStringLiteral("PRODUTO 123"));
    const Produtos::ConsultaPesquisa filtrada = Produtos::PesquisaFiltrada({QStringLiteral("PRODUTO 123")});
    const QString paginaFiltrada = QStringLiteral("%1 %2 limit 200").arg(filtrada.sql, filtrada.ordem);
    emTurno(
        "search a name fragment", [] {},
        [&] {
            w->NomeX->click();
            QCoreApplication::processEvents();
        },
        [&] { leTudo(paginaFiltrada, filtrada.binds); },
        [&] { return QStringLiteral("%1 found").arg(w->pesquisa()->conta()); });
    std::printf("    plan of its floor:\n");
    Medida::imprimePlano(paginaFiltrada, filtrada.binds);

    // what "Todos" does (its tab is open for composite products only): its
    // first page, in the names' order as the grid reads it
    const Produtos::ConsultaGrelha candidatos = Produtos::CandidatosTodos();
    const QString paginaCandidatos = QStringLiteral("%1 %2 limit 200").arg(candidatos.sql, candidatos.ordem);
    emTurno(
        "candidate grid, first page", [] {},
        [&] {
            w->candidatos()->define(candidatos.sql, candidatos.binds, candidatos.ordem);
            QCoreApplication::processEvents();
        },
        [&] { leTudo(paginaCandidatos, candidatos.binds); },
        [&] { return QStringLiteral("%1 rows").arg(w->candidatos()->total()); });
    std::printf("    plan of its floor:\n");
    Medida::imprimePlano(paginaCandidatos, candidatos.binds);

    // 1,000,000 stock lines over the first 40,000 products; the product deleted has none
    {
        Transaction tx;
        GeraLoja::Lote lote(QStringLiteral("insert into movpro (produto, armazem, tipo, numero, quant)"),
                            QStringLiteral("(?, '001', 'CO', ?, 1)"));
        for (int i = 0; i < 1000000; ++i)
            lote.junta({QString::number(i % 40000 + 1).rightJustified(15, QLatin1Char('0')), QString::number(i)});
        lote.acaba();
        tx.commit();
        GeraLoja::estatisticas();
    }
    const QString livre = QString::number(45000).rightJustified(15, QLatin1Char('0'));
    auto verifica = [&] {
        Alert::respostasDeTeste({0});
        Produtos::EliminaProduto(livre);
    };
    auto verificaSql = [&] {
        for (const char* t : {"movpro", "envelopes", "envlinkit", "moldlin"})
            leTudo(QStringLiteral("select produto from %1 where produto = '%2'").arg(QLatin1String(t), livre));
    };
    emTurno("Eliminar checks, index movpro_P", [] {}, verifica, verificaSql);
    db().exec(QStringLiteral("drop index movpro_P"));
    emTurno("Eliminar checks, no index", [] {}, verifica, verificaSql);
    Alert::limpaTeste();

    std::printf("\n%d notices\n", avisos);

    delete w;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    BaseServidor::emCadaMotor(corre);
    return 0;
}

// The product file with 50,000 products: opening the product window on the
// first product, stepping to the last with the browse bar, and Novo with its
// code proposal, when the highest code is all digits and when codes with
// letters sort after it; entering the search tab, a search on a name
// fragment, the candidate grid's first page, and the checks of Eliminar
// against 1,000,000 stock lines with and without the index on their product.
// Each against its floor, the bare SQL that feeds it run through the engine's
// own calls, as a ratio. On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "BaseServidor.h"
#include "GeraLoja.h"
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

double mediana(const std::function<void()>& preparar, const std::function<void()>& f)
{
    std::vector<double> v;
    for (int i = 0; i < Rondas; ++i) {
        preparar();
        v.push_back(ms(f));
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A query read whole through the engine's own calls, as the bare SQL under an
// action.
void leTudo(const QString& sql) { PisoMotor::corre(db().handle(), sql); }

void linha(const char* nome, double janela, double sql, const QString& nota)
{
    std::printf("  %-46s %8.2f ms   floor %7.3f ms   ratio %7.1f   %s\n", nome, janela, sql, janela / sql,
                nota.toLocal8Bit().constData());
    BaseServidor::anota(QString::fromUtf8(nome) + QStringLiteral(" / floor"), janela / sql);
}

void corre()
{
    int avisos = 0;  // notices are counted, not shown
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });

    const double criacao = ms(criaProdutos);
    std::printf("%d products written in %.0f ms (one transaction)\n", Quantos, criacao);
    std::printf("median of %d runs each\n\n", Rondas);

    Produtos::WProduto* w = nullptr;
    const double abrir = mediana([&] { delete w; w = nullptr; }, [&] {
        w = new Produtos::WProduto;
        w->show();
        QCoreApplication::processEvents();
    });
    const double abrirSql = mediana([] {}, [] {
        leTudo(QStringLiteral("select rowid, * from produto order by Codigo limit 1"));
        leTudo(QStringLiteral("select NOME from fornecedor where CODIGO = '00000001'"));
    });
    linha("open on the first product", abrir, abrirSql, QStringLiteral("shows %1").arg(w->Codigo->text()));

    const double ultimo = mediana(
        [&] {
            w->DProdutos->Primeiro->click();
            QCoreApplication::processEvents();
        },
        [&] {
            w->DProdutos->Ultimo->click();
            QCoreApplication::processEvents();
        });
    const double ultimoSql = mediana([] {}, [] {
        leTudo(QStringLiteral("select rowid, * from produto order by Codigo desc limit 1"));
        leTudo(QStringLiteral("select NOME from fornecedor where CODIGO = '00000001'"));
    });
    linha("step to the last product", ultimo, ultimoSql, QStringLiteral("shows %1").arg(w->Codigo->text()));

    auto cancela = [&] {
        if (w->Cancelar->isEnabled())
            w->Cancelar->click();
        QCoreApplication::processEvents();
    };
    auto novo = [&] {
        w->Novo->click();
        QCoreApplication::processEvents();
    };
    const double novoDigitos = mediana(cancela, novo);
    const double novoDigitosSql = mediana([] {}, [] {
        leTudo(QStringLiteral("select rowid, * from produto order by Codigo desc limit 1"));
        leTudo(QStringLiteral("select Codigo from produto order by Codigo desc limit 1"));
    });
    linha("Novo, highest code all digits", novoDigitos, novoDigitosSql,
          QStringLiteral("proposes %1").arg(w->Codigo->text()));
    cancela();

    // codes with letters written elsewhere sort after the numbers
    {
        Transaction tx;
        for (int i = 0; i < 20; ++i)
            db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador) values (?, 'LETRAS', 0)"),
                      {QStringLiteral("ABC") + QString::number(i).rightJustified(12, QLatin1Char('0'))});
        tx.commit();
    }
    const double novoLetras = mediana(cancela, novo);
    const double novoLetrasSql = mediana([] {}, [] {
        leTudo(QStringLiteral("select rowid, * from produto order by Codigo desc limit 1"));
        leTudo(QStringLiteral("select Codigo from produto"));
    });
    linha("Novo, letter codes sorting last", novoLetras, novoLetrasSql,
          QStringLiteral("proposes %1").arg(w->Codigo->text()));
    cancela();

    // the search tab lists every product by code as it is entered
    const double pesquisas = mediana(
        [&] {
            w->SSTab1->setCurrentIndex(0);
            QCoreApplication::processEvents();
        },
        [&] {
            w->SSTab1->setCurrentIndex(1);
            QCoreApplication::processEvents();
        });
    const double pesquisasSql = mediana([] {}, [] {
        leTudo(QStringLiteral("select count(*) from produto"));
        leTudo(QStringLiteral("select Codigo, NOME, FAMILIA, SITUACAO, SERVICO, FORNEC_EXT from produto "
                              "order by Codigo limit 200"));
    });
    linha("enter the search tab", pesquisas, pesquisasSql, QStringLiteral("%1 listed").arg(w->pesquisa()->conta()));

    w->Chave_Pesqui->setText(QStringLiteral("PRODUTO 123"));
    const double pesquisar = mediana([] {}, [&] {
        w->NomeX->click();
        QCoreApplication::processEvents();
    });
    // the same match as the window's (on the server a match of any case,
    // as on the files) and the same order, the names' (a plain "like" in the
    // order of the bytes was no floor of it there)
    const double pesquisarSql = mediana([] {}, [] {
        PisoMotor::corre(db().handle(),
                         QStringLiteral("select Codigo, NOME, FAMILIA, SITUACAO, SERVICO, FORNEC_EXT from produto "
                                        "where record > 0 and %1 order by %2, Codigo, %3 limit 200")
                             .arg(Sql::semelhante(QStringLiteral("NOME")), Sql::ordemAlfabetica(QStringLiteral("NOME")),
                                  Sql::idLinha()),
                         {QStringLiteral("%PRODUTO 123%")});
    });
    linha("search a name fragment", pesquisar, pesquisarSql, QStringLiteral("%1 found").arg(w->pesquisa()->conta()));

    // what "Todos" does (its tab is open for composite products only)
    const double candidatos = mediana([] {}, [&] {
        const Produtos::ConsultaGrelha c = Produtos::CandidatosTodos();
        w->candidatos()->define(c.sql, c.binds, c.ordem);
        QCoreApplication::processEvents();
    });
    const double candidatosSql = mediana([] {}, [] {
        leTudo(QStringLiteral("select Codigo, NOME, COMPOSTO, prec_medio from produto order by NOME limit 200"));
    });
    linha("candidate grid, first page", candidatos, candidatosSql,
          QStringLiteral("%1 rows").arg(w->candidatos()->total()));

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
    const double comIndice = mediana([] {}, verifica);
    const double comIndiceSql = mediana([] {}, verificaSql);
    linha("Eliminar checks, index movpro_P", comIndice, comIndiceSql, QString());
    db().exec(QStringLiteral("drop index movpro_P"));
    const double semIndice = mediana([] {}, verifica);
    const double semIndiceSql = mediana([] {}, verificaSql);
    linha("Eliminar checks, no index", semIndice, semIndiceSql,
          QStringLiteral("%1 times the indexed checks").arg(semIndice / comIndice, 0, 'f', 0));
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

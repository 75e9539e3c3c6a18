// The product file with 50,000 products: opening the product window on the
// first product, stepping to the last with the browse bar, and Novo with its
// code proposal, when the highest code is all digits and when codes with
// letters sort after it. Each against the bare SQL that feeds it, as a ratio.
#include "common/Mensagens.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/Navegador.h"
#include "platform/Db.h"
#include "products/WProduto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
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
    for (int i = 1; i <= Quantos; ++i)
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, "
                                 "pvenda1, PTab, prec_medio, Contador) values (?, ?, '001', '1', ?, 'V1', ?, ?, ?, 0)"),
                  {QString::number(i).rightJustified(15, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i),
                   QString::number(i % 200 + 1).rightJustified(8, QLatin1Char('0')), 1.5 + i % 97, 1.0 + i % 89,
                   0.8 + i % 83});
    tx.commit();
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

// A query read whole and closed, as the bare SQL under an action.
void leTudo(const QString& sql)
{
    QSqlQuery q = db().exec(sql);
    while (q.next())
        (void)q.value(0);
}

void linha(const char* nome, double janela, double sql, const QString& nota)
{
    std::printf("  %-46s %8.2f ms   bare SQL %7.3f ms   ratio %7.1f   %s\n", nome, janela, sql, janela / sql,
                nota.toLocal8Bit().constData());
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QTemporaryDir dir;
    Db::openMain(dir.path());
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
    std::printf("\n%d notices\n", avisos);

    delete w;
    Db::closeMain();
    return 0;
}

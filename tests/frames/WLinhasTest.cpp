// The line pickers as the clerk uses them, offscreen: the group window with
// its stock labels, the material question and the waiting mark; the
// configuration picker; both reached from the order window's line prompt.
#include "common/Alert.h"
#include "common/Valor.h"
#include "frames/Linhas.h"
#include "frames/WLinhas.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace Escriturario;
using namespace Molduras;

namespace {

void produto(const char* codigo, double stock, int calcarea = 0, int calccomp = 0, int calcuni = 0)
{
    db().exec(QStringLiteral("insert into produto (Codigo, NOME, MOLDURAS, COMPOSTO, CALCAREA, CALCCOMP, CALCUNI, pvenda1, "
                             "prec_medio, Contador) values (?, 'N', -1, 0, ?, ?, ?, 3.5, 1.25, 0)"),
              {QString::fromLatin1(codigo), calcarea, calccomp, calcuni});
    db().exec(QStringLiteral("insert into proacu (produto, armazem, qea, qsa) values (?, '001', ?, 0)"),
              {QString::fromLatin1(codigo), stock});
}

QStringList linhas()
{
    QStringList out;
    QSqlQuery q = db().exec("select produto, pdescricao, tipocalc, aguarda, obs from moldlin order by record");
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString()}
                   .join('|');
    return out;
}

QString situacao() { return db().scalar("select situacao from molduras where numero = 12").toString(); }

class WLinhasTest : public DbTest {
protected:
    void SetUp() override
    {
        Alert::limpaTeste();
        db().exec("insert into molduras (numero, data, cliente, situacao) values (12, '2026-01-01', '1', 'P')");
        db().exec("insert into TabProMold (Codigo, Descricao) values ('001', 'MADEIRAS'), ('002', 'VAZIO')");
        produto("P0", 0, 0, 0, 0);
        produto("P3", 3, 0, -1, 0);
        db().exec("insert into tabprolinmold (tabpro, produto, descricao) values "
                  "('001', 'P3', 'PINHO 3'), ('001', 'P0', 'CARVALHO')");
    }
    void TearDown() override { Alert::limpaTeste(); }

    // Runs `f` on the group window once it is up.
    void naJanela(std::function<void(WGrupoLin*)> f)
    {
        quando<WGrupoLin>([f](WGrupoLin* d) {
            f(d);
            if (d->isVisible())
                d->reject();
        });
    }
};

TEST_F(WLinhasTest, AProductWithoutStockWaitsAndTheOrderGoesToA)
{
    WGrupoLin w("001", "MADEIRAS", 12);
    EXPECT_EQ(w.Label1->text(), "MADEIRAS");
    naJanela([&](WGrupoLin* d) {
        // by product: P0 first
        EXPECT_EQ(d->Existe->text(), "0,00");
        clicaLinha(d->DBGrid1, 1);
        EXPECT_EQ(d->Existe->text(), "3,00");
        EXPECT_EQ(d->lblPendente->text(), "3,00");
        clicaLinha(d->DBGrid1, 0);
        d->Obs->setText("canto");
        clica(d->Selecionar);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    EXPECT_EQ(rec.textos(), QStringList{"Esta Encomenda aguarda material do Fornecedor"});
    EXPECT_EQ(linhas(), QStringList{"P0|CARVALHO|X|-1|canto"});
    EXPECT_EQ(situacao(), "A");
}

TEST_F(WLinhasTest, AShortVirtualStockAsksAndACancelWritesNothing)
{
    // a pending budget reserves 2 x (1 + 0.5) of P3: virtual stock 0
    db().exec("insert into molduras (numero, data, cliente, situacao, orcamento, orcacomp, orcalarg) "
              "values (13, '2026-01-01', '1', 'N', -1, 1, 0.5)");
    db().exec("insert into moldlin (numero, produto) values (13, 'P3')");
    const int antes = linhas().size();
    WGrupoLin w("001", "MADEIRAS", 12);
    naJanela([&](WGrupoLin* d) {
        clicaLinha(d->DBGrid1, 1);
        EXPECT_EQ(d->lblPendente->text(), "0,00");
        digita(d->CompArea, "1");
        digita(d->LargArea, "1");
        Alert::respostasDeTeste({0});
        clica(d->Selecionar);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(linhas().size(), antes);
        Alert::respostasDeTeste({1});
        clica(d->Selecionar);
    });
    w.exec();
    EXPECT_EQ(rec.textos(), (QStringList{"Atenção que não existe material para efectuar o serviço!",
                                         "Atenção que não existe material para efectuar o serviço!"}));
    EXPECT_EQ(Alert::pedidos().last().Titulo, "Não existe material para efectuar o serviço");
    ASSERT_EQ(linhas().size(), antes + 1);
    EXPECT_EQ(linhas().last(), "P3|PINHO 3|C|0|");
    EXPECT_EQ(situacao(), "P");
}

TEST_F(WLinhasTest, AProductNoLongerAFrameProductAndAnEmptyGroupAreRefused)
{
    WGrupoLin w("001", "MADEIRAS", 12);
    db().exec("update produto set COMPOSTO = -1 where Codigo = 'P3'");
    naJanela([&](WGrupoLin* d) {
        clicaLinha(d->DBGrid1, 1);
        clica(d->Selecionar);
        EXPECT_TRUE(d->isVisible());
    });
    w.exec();
    EXPECT_EQ(rec.textos(), QStringList{"Este Produto Foi Eliminado do Ficheiro de Produtos"});
    EXPECT_TRUE(linhas().isEmpty());

    rec.clear();
    WGrupoLin vazio("002", "VAZIO", 12);
    EXPECT_EQ(vazio.exec(), QDialog::Rejected);
    EXPECT_EQ(rec.textos(), QStringList{"Este Grupo Não Tem Produtos Inseridos !"});
}

TEST_F(WLinhasTest, TheConfigurationPickerAddsAPricedLineOrRefusesAnEmptyConfiguration)
{
    db().exec("insert into tabdivmolduras (Codigo, Descricao) values ('011', 'VAZIA'), ('010', 'KIT')");
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pvenda, pcusto) values ('010', 'A', 3, 0.8, 0.3)");
    WMoldDiv w(12);
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), "011");
    quando(w, [&] {
        clica(w.Selecionar);
        EXPECT_TRUE(w.isVisible());
        clicaLinha(w.ListView1, 1);
        clica(w.Selecionar);
    });
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    EXPECT_EQ(rec.textos(), QStringList{"Este Codigo de Diversos não contém Produtos!\nImpossivel Lançar."});
    EXPECT_EQ(linhas(), QStringList{"010|KIT|U|0|"});
}

TEST_F(WLinhasTest, AnEmptyGroupReturnsToThePickerWhichStaysForMoreGroups)
{
    WGrupoMold g(12);
    EXPECT_EQ(g.windowTitle(), "Grupos de Molduras");
    quando(g, [&] {
        clicaLinha(g.DBGrid1, 1);  // VAZIO
        tecla(Qt::Key_Return);     // Enter anywhere opens the group
        EXPECT_TRUE(g.isVisible());
        tecla(Qt::Key_Escape);
    });
    g.exec();
    EXPECT_EQ(rec.textos(), QStringList{"Este Grupo Não Tem Produtos Inseridos !"});
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(WLinhasTest, EmptyListsDoNothing)
{
    db().exec("delete from TabProMold");
    WGrupoMold g(12);
    g.selecionar();
    WMoldDiv d(12);
    d.selecionar();
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_TRUE(linhas().isEmpty());
}

// ---------------------------------------------------------------------------

class CenaLinhas {
public:
    explicit CenaLinhas(bool grupo) : m_grupo(grupo)
    {
        db().exec("insert into molduras (numero, data, cliente, situacao) values (12, '2026-01-01', '1', 'P')");
        produto("P0", 0);
        db().exec("insert into tabdivmolduras (Codigo, Descricao) values ('010', 'KIT')");
        db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pvenda, pcusto) values ('010', 'A', 3, 0.8, 0.3)");
    }
    static QStringList dados() { return fotografia({"molduras", "moldlin"}); }
    void faz()
    {
        ProdutoMoldura p{"P0", {}, {}, false, false, true};
        try {
            if (m_grupo)
                AdicionaLinhaGrupo(12, {"P0", "X"}, p, "");
            else
                AdicionaLinhaConfiguracao(12, "010");
        } catch (const Erro&) {
        }
    }
    bool m_grupo;
};

TEST(FalhaPassoLinhas, BothAddsStoreTheLineAndTheSituationTogetherOrNothing)
{
    for (bool grupo : {true, false}) {
        EmCadaPasso<CenaLinhas>(
            [grupo] { return std::make_unique<CenaLinhas>(grupo); }, [](CenaLinhas& c) { c.faz(); }, [](CenaLinhas&, MsgRecorder&) {},
            [](CenaLinhas&, const Passo& p) { EXPECT_EQ(p.depois, p.antes); }, 20);
    }
}

}

// "Verificação de Stocks (< 0)" opened from its menu item inside the main
// window: the list under each option, the proposals, the typed quantities,
// the postings and the row that follows; the main file held for this station
// from the opening to the closing; a posting failing at each statement.
#include "common/Alert.h"
#include "maintenance/Manutencao.h"
#include "maintenance/StockZero.h"
#include "maintenance/WUtilSTK.h"
#include "platform/Sql.h"
#include "platform/Relogio.h"
#include "stock/Stock.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QSysInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <optional>

using namespace Escriturario;

namespace {
void produto(const QString& codigo, const QString& nome)
{
    db().exec("insert into produto (codigo, nome, contador) values (?, ?, 7)", {codigo, nome});
}
void acumulado(const QString& produto, const QString& armazem, double qea, double qsa)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, 0, 0, 0)",
              {produto, armazem, qea, qsa});
}
// Agulha: 2 and -0.75; Bico: -1.5 and no row in "002"; Caixa: 5 and 1.
void loja()
{
    produto("A", "Bico");
    acumulado("A", "001", 2, 3.5);
    produto("B", "Agulha");
    acumulado("B", "001", 2, 0);
    acumulado("B", "002", 0, 0.75);
    produto("C", "Caixa");
    acumulado("C", "001", 5, 0);
    acumulado("C", "002", 1, 0);
}
// The rows as the grid shows them.
QStringList linhas(const QTreeView* l)
{
    QStringList out;
    const QAbstractItemModel* m = l->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        QStringList c;
        for (int k = 0; k < 4; ++k)
            c << m->index(i, k).data().toString();
        out << c.join(' ');
    }
    return out;
}
// The displays and the boxes: MExiste1, Acerto1, MExiste2, Acerto2.
QStringList caixas(const WUtilSTK* w)
{
    return {w->MExiste1->text(), w->Acerto1->text(), w->MExiste2->text(), w->Acerto2->text()};
}
QStringList zetas()
{
    QStringList out;
    QSqlQuery q = db().exec("select produto, nomep, armazem, data, numero, afecta, quant from movpro "
                            "where tipo = 'Z+' and produto <> 'X' order by numero");
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString(), q.value(5).toString(), q.value(6).toString()}
                   .join(' ');
    return out;
}
QString selecionada(const QTreeView* l)
{
    const QModelIndexList s = l->selectionModel()->selectedRows();
    return s.size() == 1 && s.first().row() == l->currentIndex().row() ? s.first().data().toString() : QString();
}

class WUtilSTKTest : public ComPrograma {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasManutencao));
        loja();
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        outra.reset();
        curta.reset();
        Alert::limpaTeste();
        prog.reset();
        Relogio::define({});
    }
    WUtilSTK* abre()
    {
        sub = abreDoMenu(m, "u08");
        w = sub ? qobject_cast<WUtilSTK*>(sub->widget()) : nullptr;
        prog->rec.clear();
        return w;
    }
    // Another station on the shop's data, quick to give up (and this one too).
    Db& estacao()
    {
        if (!outra) {
            curta.emplace(50);
            outra = std::make_unique<Db>(db().dir(), QStringLiteral("outra_estacao_stk"));
        }
        return *outra;
    }
    bool estacaoLeEEscreve()
    {
        try {
            estacao().scalar("select count(*) from produto");
            estacao().exec("insert into History (utilizador, observa, Accao) values ('02', 'x', 'y')");
            return true;
        } catch (const Erro&) {
            return false;
        }
    }
    // The error number a posting of the other station meets; 0 when stored.
    int estacaoLanca()
    {
        return numeroDoErro([this] {
            Transaction lancamento(estacao());
            estacao().exec("insert into History (utilizador, observa, Accao) values ('02', 'x', 'z')");
            lancamento.commit();
        });
    }
    void acerta()
    {
        Alert::respostasDeTeste({1});
        clica(w->Command2);
    }
    std::unique_ptr<Db> outra;
    std::optional<EsperaCurta> curta;
    QMdiSubWindow* sub = nullptr;
    WUtilSTK* w = nullptr;
};
}

TEST_F(WUtilSTKTest, TheListTheProposalsAndThePostingsOfAClerk)
{
    ASSERT_TRUE(abre());
    EXPECT_EQ(w->windowTitle(), "Verificação de Stocks abaixo de Zero");
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(w->M0->isChecked());
    db().exec("insert into movpro (produto, tipo, numero) values ('X', 'Z+', '0000000419'), ('X', 'FR', '0000009000')");

    clica(w->Command1);
    EXPECT_EQ(linhas(w->ListView1), (QStringList{"B Agulha 2 -0,75", "A Bico -1,5 0"}));
    EXPECT_EQ(w->Bar1->value(), 0);
    // under "Só com exist. <0" only a stock below 0 gets its proposal
    clicaLinha(w->ListView1, 1);
    EXPECT_EQ(caixas(w), (QStringList{"-1,5", "1,5", "0", ""}));
    clicaLinha(w->ListView1, 0);
    EXPECT_EQ(caixas(w), (QStringList{"2", "", "-0,75", "0,75"}));
    // the option at the time of the click counts, not the one of the loading
    escolhe(w->Todos);
    clicaLinha(w->ListView1, 0);
    EXPECT_EQ(caixas(w), (QStringList{"2", "-2", "-0,75", "0,75"}));
    EXPECT_EQ(linhas(w->ListView1).size(), 2);

    // "001" left empty: only "002" is posted; the next row follows as if clicked
    // entering a box selects its text: the clerk types over it
    w->Acerto1->setFocus();
    QCoreApplication::processEvents();
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(w->Acerto1->text(), "");
    acerta();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Acertar");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a actualização do Stock do Produto ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "");
    EXPECT_EQ(zetas(), (QStringList{"B Agulha 002 2024-03-05 0000000420 E+ 0.75"}));
    EXPECT_EQ(StockProduto("B", "002"), 0.0);
    EXPECT_EQ(StockProduto("B", "001"), 2.0);
    EXPECT_EQ(linhas(w->ListView1), (QStringList{"A Bico -1,5 0"}));
    EXPECT_EQ(selecionada(w->ListView1), "A");
    EXPECT_EQ(caixas(w), (QStringList{"-1,5", "1,5", "0", "0"}));

    // a quantity typed over the proposal, and a warehouse without its row
    w->Acerto2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Acerto2->selectedText(), "0");
    escreve("3");
    acerta();
    EXPECT_EQ(zetas(), (QStringList{"B Agulha 002 2024-03-05 0000000420 E+ 0.75",
                                    "A Bico 001 2024-03-05 0000000421 E+ 1.5",
                                    "A Bico 002 2024-03-05 0000000422 E+ 3"}));
    EXPECT_EQ(db().scalar("select qea from proacu where produto = 'A' and armazem = '001'").toDouble(), 3.5);
    EXPECT_EQ(StockProduto("A", "002"), 3.0);
    EXPECT_EQ(db().scalar("select contador from produto where codigo = 'A'").toInt(), 7);
    EXPECT_TRUE(linhas(w->ListView1).isEmpty());
    EXPECT_EQ(caixas(w), (QStringList{"", "", "", ""}));
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();

    // nothing selected: nothing asked, nothing written
    Alert::limpaTeste();
    acerta();
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(zetas().size(), 3);

    // loaded again under "Todos": every product; both boxes 0 posts nothing and drops the row
    clica(w->Command1);
    EXPECT_EQ(linhas(w->ListView1), (QStringList{"B Agulha 2 0", "A Bico 0 3", "C Caixa 5 1"}));
    clicaLinha(w->ListView1, 1);
    w->Acerto2->setFocus();
    substitui("0");
    acerta();
    EXPECT_EQ(zetas().size(), 3);
    EXPECT_EQ(linhas(w->ListView1), (QStringList{"B Agulha 2 0", "C Caixa 5 1"}));
    EXPECT_EQ(selecionada(w->ListView1), "C");
    EXPECT_EQ(caixas(w), (QStringList{"5", "-5", "1", "-1"}));
    // a confirmation refused: nothing
    Alert::respostasDeTeste({0});
    clica(w->Command2);
    EXPECT_EQ(zetas().size(), 3);
    EXPECT_EQ(linhas(w->ListView1).size(), 2);
}

// A list longer than the grid holds at once: the clerk goes to its end and
// back with the keys, zeroes a product far down, and the rows close up.
TEST_F(WUtilSTKTest, ALongListWalkedWithTheKeys)
{
    {
        Transaction tx;
        // "Z0001" ... "Z0900" after the shop's three, each -1 in "001"
        db().exec(QString("with recursive n(i) as (select cast(? as integer) union all select i + 1 from n where i < ?) "
                          "insert into produto (codigo, nome, contador) select 'Z' || %1, 'Zona ' || %1, 0 from n")
                      .arg(Sql::preencheZeros("i", 4)),
                  {1, 900});
        db().exec(QString("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) "
                          "select codigo, '001', 0, 1, 0, 0, 0 from produto where codigo >= 'Z'"));
        tx.commit();
    }
    ASSERT_TRUE(abre());
    clica(w->Command1);
    ASSERT_EQ(w->lista->rowCount(), 902);
    w->ListView1->setFocus();
    tecla(Qt::Key_End);
    EXPECT_EQ(selecionada(w->ListView1), "Z0900");
    EXPECT_EQ(caixas(w), (QStringList{"-1", "1", "0", ""}));
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up);
    EXPECT_EQ(selecionada(w->ListView1), "Z0898");
    acerta();
    EXPECT_EQ(zetas(), (QStringList{"Z0898 Zona 0898 001 2024-03-05 0000000001 E+ 1"}));
    EXPECT_EQ(StockProduto("Z0898", "001"), 0.0);
    EXPECT_EQ(w->lista->rowCount(), 901);
    EXPECT_EQ(selecionada(w->ListView1), "Z0899");
    EXPECT_EQ(linhas(w->ListView1).mid(898), (QStringList{"Z0897 Zona 0897 -1 0", "Z0899 Zona 0899 -1 0",
                                                          "Z0900 Zona 0900 -1 0"}));
    tecla(Qt::Key_Home);
    EXPECT_EQ(selecionada(w->ListView1), "B");
    EXPECT_EQ(caixas(w), (QStringList{"2", "", "-0,75", "0,75"}));
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}

// The bar follows every product read, the last one not listed too, up to the
// end; then it is back at 0 for the next load.
TEST_F(WUtilSTKTest, TheProgressBarMovesWithEveryProductRead)
{
    ASSERT_TRUE(abre());
    ASSERT_TRUE(w->M0->isChecked());
    QList<int> valores;
    QObject::connect(w->Bar1, &QProgressBar::valueChanged, [&](int v) { valores << v; });
    clica(w->Command1);
    EXPECT_EQ(linhas(w->ListView1).size(), 2);
    EXPECT_EQ(valores, (QList<int>{33, 66, 100, 0}));
}

TEST_F(WUtilSTKTest, AQuantityThatIsNotANumberPostsNothing)
{
    ASSERT_TRUE(abre());
    clica(w->Command1);
    const QStringList antes = fotografia({"movpro", "proacu"});
    const QString milhares = "Quantidade Inválida !\nEscreva o número sem separador de milhares, com \",\" ou \".\" só "
                             "antes das casas decimais.";
    for (const auto& [t, aviso] : {std::pair{"abc", QString("Quantidade Inválida !\nO número não pode ter letras.")},
                                   {"2,5x", "Quantidade Inválida !\nO número não pode ter letras."},
                                   {"1e3", "Quantidade Inválida !\nO número não pode ter expoente: escreva 1000 e não 1e3."},
                                   {"1.2.3", milhares},
                                   {"1.234,5", milhares}}) {
        clicaLinha(w->ListView1, 1);
        w->Acerto2->setFocus();
        substitui(t);
        prog->rec.clear();
        Alert::limpaTeste();
        acerta();
        EXPECT_EQ(prog->rec.textos(), QStringList{aviso}) << t;
        // refused before the question is asked
        EXPECT_TRUE(Alert::pedidos().isEmpty()) << t;
        EXPECT_EQ(foco(), w->Acerto2) << t;
        EXPECT_EQ(fotografia({"movpro", "proacu"}), antes) << t;
        EXPECT_EQ(linhas(w->ListView1), (QStringList{"B Agulha 2 -0,75", "A Bico -1,5 0"})) << t;
        EXPECT_EQ(caixas(w), (QStringList{"-1,5", "1,5", "0", t})) << t;
    }
    // a comma for the decimal point, blanks around
    substitui(w->Acerto2, " 0,25 ");
    acerta();
    EXPECT_EQ(zetas(), (QStringList{"A Bico 001 2024-03-05 0000000001 E+ 1.5", "A Bico 002 2024-03-05 0000000002 E+ 0.25"}));
}

// A stock below the ten-thousandth: the list, the displays and the proposal
// show it in plain decimals, and the box reads its proposal back as the same
// figure, which brings the stock to 0 (never "5e-05", refused by its box).
TEST_F(WUtilSTKTest, ATinyStockIsProposedAndPostedAsItStands)
{
    db().exec("delete from proacu");
    db().exec("delete from produto");
    produto("D", "Dente");
    acumulado("D", "001", 0, 0.00005);
    ASSERT_TRUE(abre());
    clica(w->Command1);
    EXPECT_EQ(linhas(w->ListView1), (QStringList{"D Dente -0,00005 0"}));
    clicaLinha(w->ListView1, 0);
    EXPECT_EQ(caixas(w), (QStringList{"-0,00005", "0,00005", "0", ""}));
    acerta();
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    EXPECT_EQ(zetas(), (QStringList{"D Dente 001 2024-03-05 0000000001 E+ 5e-05"}));
    EXPECT_NEAR(StockProduto("D", "001"), 0.0, 1e-12);
}

TEST_F(WUtilSTKTest, WhileOpenTheMainFileIsThisStationsAlone)
{
    ASSERT_TRUE(estacaoLeEEscreve());
    ASSERT_TRUE(abre());
    EXPECT_FALSE(estacaoLeEEscreve());
    EXPECT_EQ(estacaoLanca(), ErrNo::RegistoBloqueado);
    // this station works on: a posting from the window
    clica(w->Command1);
    clicaLinha(w->ListView1, 1);
    acerta();
    EXPECT_EQ(zetas().size(), 1);
    EXPECT_FALSE(estacaoLeEEscreve());
    w->Fechar->setFocus();
    tecla(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(fechaFilha(sub));
    EXPECT_TRUE(estacaoLeEEscreve());
    EXPECT_EQ(estacaoLanca(), 0);
    EXPECT_EQ(estacao().scalar("select count(*) from movpro where tipo = 'Z+'").toInt(), 1);

    // another station posting: the window does not open, the failure told once
    {
        Transaction lancamento(estacao());
        estacao().exec("insert into History (utilizador, observa, Accao) values ('02', 'x', 'y')");
        prog->rec.clear();
        m->item("u08")->trigger();
        Esperas::assenta();
        EXPECT_TRUE(m->mdi()->subWindowList().isEmpty());
        EXPECT_EQ(prog->rec.msgs.size(), 1);
        // on the server naming the station posting
        EXPECT_TRUE(avisoDeOcupado(prog->rec.textos().join('|').section('\n', -1),
                                   QSysInfo::machineHostName() + QStringLiteral("/SE")))
            << prog->rec.textos().join('|').toStdString();
        lancamento.commit();
    }
    EXPECT_TRUE(estacaoLeEEscreve());
    ASSERT_TRUE(abre());
    EXPECT_FALSE(estacaoLeEEscreve());
    EXPECT_TRUE(fechaFilha(sub));
    EXPECT_TRUE(estacaoLeEEscreve());
}

// The connection to the server lost while the window holds the shop's data,
// another station posting meanwhile: the clerk's next action is refused and
// said so, nothing is posted from the list as it was, and the list is loaded
// afresh under the hold taken again; or, another station having taken the
// shop's data meanwhile, the window closes and says so.
TEST_F(WUtilSTKTest, AfterTheConnectionWasLostTheListIsLoadedAgainOrTheWindowCloses)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "a connection to lose only on the server";
    Db& ela = estacao();
    const auto corta = [&] { ela.exec("select pg_terminate_backend(?, 10000)", {db().scalar("select pg_backend_pid()")}); };
    const QString perdida = "Perdeu-se a ligação ao servidor e com ela a posse exclusiva dos dados da loja: outro posto "
                            "pode tê-los alterado entretanto. Comece o trabalho de novo.";
    ASSERT_TRUE(abre());
    clica(w->Command1);
    clicaLinha(w->ListView1, 1);
    EXPECT_EQ(caixas(w), (QStringList{"-1,5", "1,5", "0", ""}));
    corta();
    // Bico's stock in "001" brought to 0 by another station
    ela.exec("update proacu set qsa = 2 where produto = 'A' and armazem = '001'");
    acerta();
    EXPECT_TRUE(zetas().isEmpty());
    EXPECT_EQ(prog->rec.textos(), QStringList{perdida});
    EXPECT_EVENTUALLY(linhas(w->ListView1) == QStringList{"B Agulha 2 -0,75"});
    EXPECT_EQ(estacaoLanca(), ErrNo::RegistoBloqueado);
    clicaLinha(w->ListView1, 0);
    acerta();
    EXPECT_EQ(zetas(), QStringList{"B Agulha 002 2024-03-05 0000000001 E+ 0.75"});

    corta();
    {
        PosseExclusiva dela(ela);
        prog->rec.clear();
        clica(w->Command1);
        EXPECT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
        EXPECT_EQ(prog->rec.textos(), (QStringList{perdida, "Perdeu-se a ligação ao servidor e outro posto tomou "
                                                            "entretanto os dados da loja. A verificação de stocks vai fechar."}));
    }
    EXPECT_TRUE(estacaoLeEEscreve());
}

namespace {
struct CenaAcerto {
    std::unique_ptr<WUtilSTK> w;
    CenaAcerto()
    {
        Relogio::define(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        loja();
        w.reset(WUtilSTK::abre());
        w->show();
        QApplication::setActiveWindow(w.get());
        w->Todos->setChecked(true);
        w->carregar();
        w->ListView1->setCurrentIndex(w->ListView1->model()->index(0, 0));
    }
    ~CenaAcerto()
    {
        w.reset();
        Alert::limpaTeste();
        Relogio::define({});
    }
    void faz()
    {
        Alert::respostasDeTeste({1});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QStringList dados() const { return fotografia({"movpro", "proacu", "produto"}); }
};
}

TEST(WUtilSTKFalhas, APostingFailingAtAnyStatementKeepsTheRowAndItsBoxes)
{
    EmCadaPasso<CenaAcerto>(
        [] { return std::make_unique<CenaAcerto>(); }, [](CenaAcerto& c) { c.faz(); },
        [](CenaAcerto& c, MsgRecorder& rec) {
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            EXPECT_EQ(linhas(c.w->ListView1), (QStringList{"A Bico -1,5 0", "C Caixa 5 1"}));
        },
        [](CenaAcerto& c, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('|').toStdString();
            EXPECT_EQ(linhas(c.w->ListView1), (QStringList{"B Agulha 2 -0,75", "A Bico -1,5 0", "C Caixa 5 1"}));
            EXPECT_EQ(selecionada(c.w->ListView1), "B");
            EXPECT_EQ(caixas(c.w.get()), (QStringList{"2", "-2", "-0,75", "0,75"}));
        },
        40);
}

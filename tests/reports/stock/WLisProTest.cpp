// The product list the way a clerk uses it: opened from its menu item inside
// the main window, offscreen, with keys and typed codes; the listing read
// back from the preview file.
#include "common/Alert.h"
#include "platform/LinhasGuardadas.h"
#include "common/SelOpta.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/Impressao.h"
#include "report/WEcran.h"
#include "reports/stock/WLisPro.h"
#include "support/Escriturario.h"
#include "JanelaStock.h"
#include "Listagens.h"
#include "support/Fixtures.h"
#include "app/ProgramaInteiro.h"
#include "tables/Preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using namespace RelStock;

namespace {


QString codigo(int n) { return QStringLiteral("%1").arg(n, 15, 10, QLatin1Char('0')); }

class WLisProTest : public JanelaStockTest {
protected:
    void TearDown() override
    {
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JanelaStockTest::TearDown();
    }
    void produto(int n, const QVariant& nome, const QVariant& ptab = {})
    {
        db().exec("insert into produto (Codigo, NOME, PTab, pvenda1, Contador) values (?, ?, ?, ?, 0)",
                  {codigo(n), nome, ptab, 1.5});
    }
    void abre()
    {
        sub = abreDoMenu(m, "d0301");
        ASSERT_TRUE(sub);
        w = qobject_cast<WLisPro*>(sub->widget());
        ASSERT_TRUE(w);
    }
    // "&Imprimir" by its access key, the question answered `resposta`; the
    // listing is then done.
    void imprime(int resposta = 1) { imprimePorTecla(resposta); }
    // The codes printed at x 0 from y 50 down on page `p` of the preview.
    static QStringList codigos(int p)
    {
        QStringList out;
        for (const preview::Item& i : preview::pagina(p))
            if (i.tipo == RegistoImp::Texto && i.y >= 50 && i.x == 0)
                out << i.texto;
        return out;
    }

    WLisPro* w = nullptr;
};

TEST_F(WLisProTest, OpensWithEveryBoxTickedAndItsControls)
{
    db().exec("insert into situacao (CODIGO, DESCRICAO) values ('X', 'EXTINTO')");
    abre();
    EXPECT_EQ(w->windowTitle(), "Listagem de Produtos");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(w->Fechar->text(), "Cancela&r");
    for (QCheckBox* c : {w->Todos_Pro, w->Todos_Fam, w->Todos_Sit, w->Todos_For, w->Ord_Cod})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w->ProIni, w->ProFim, w->P1, w->P2, w->Fam, w->P3, w->Situacao,
                                                      w->P4, w->FornecedorIni, w->P5})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->TipoPreco->Chave(), "1");
    EXPECT_EQ(w->TipoPreco->Combo1->currentText(), "Preco Venda 1");
    EXPECT_EQ(w->TipoPreco->numeroOpcoes(), 6);

    // unticking "Todas situações" enables and focuses the field; ticking keeps its text
    marca(w->Todos_Sit);
    EXPECT_TRUE(w->Situacao->isEnabled());
    EXPECT_TRUE(w->P4->isEnabled());
    EXPECT_EQ(foco(), w->Situacao);
    escreve("X");
    marca(w->Todos_Sit);
    EXPECT_FALSE(w->Situacao->isEnabled());
    EXPECT_FALSE(w->P4->isEnabled());
    EXPECT_EQ(w->Situacao->text(), "X");

    // the order pair
    marca(w->Ord_Nom);
    EXPECT_FALSE(w->Ord_Cod->isChecked());
    marca(w->Ord_Nom);
    EXPECT_TRUE(w->Ord_Cod->isChecked());
    EXPECT_FALSE(w->Ord_Nom->isChecked());

    // the walk: the first code, the last, the price kind, print
    marca(w->Todos_Pro);
    EXPECT_EQ(foco(), w->ProIni);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->ProFim);
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->TipoPreco));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Command2);
}

TEST_F(WLisProTest, AbsentCodeAndCancelledLookup)
{
    produto(42, "ROLO");
    abre();
    marca(w->Todos_Pro);
    escreve("42");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->ProIni->text(), codigo(42));
    EXPECT_EQ(w->DProIni->text(), "ROLO");
    escreve("43");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->ProFim->text(), "");
    EXPECT_EQ(foco(), w->ProFim);

    QString titulo;
    quando<WPesqTabelas>([&titulo](WPesqTabelas* p) {
        titulo = p->windowTitle();
        p->Cancelar->click();
    });
    clica(w->P1);
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(titulo, "Pesquisa de Produtos");
    EXPECT_EQ(w->ProIni->text(), "000000000000042");
    EXPECT_EQ(w->DProIni->text(), "ROLO");
    EXPECT_EQ(foco(), w->ProIni);
}

TEST_F(WLisProTest, AnAbsentLastCodeAndAltIPrintsNothing)
{
    produto(1, "ROLO");
    abre();
    marca(w->Todos_Pro);
    w->ProFim->setFocus();
    GravadorImpressao g;
    escreve("99");
    acesso(Qt::Key_I);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(g.documentos, 0);
}

TEST_F(WLisProTest, PagesOf54FromThePreviewFile)
{
    for (int i = 1; i <= 61; ++i)
        produto(i, QStringLiteral("PRODUTO %1").arg(i), i == 3 ? QVariant(987.65) : QVariant(2));
    db().exec("update produto set NOME = null, pvenda1 = null where Codigo = ?", {codigo(4)});
    abre();
    // the table price under its heading
    w->TipoPreco->setChave("4");
    w->Command2->setFocus();
    imprime();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de Impressão Pretendida ?");
    ASSERT_TRUE(WEcran::aberta());
    ASSERT_EQ(estadoImpressao().TotalPaginas, 2);
    EXPECT_EQ(codigos(1).size(), 54);
    EXPECT_EQ(codigos(2), (QStringList{codigo(55), codigo(56), codigo(57), codigo(58), codigo(59), codigo(60),
                                       codigo(61)}));
    const QList<preview::Item> p1 = preview::pagina(1);
    const QList<preview::Item> p2 = preview::pagina(2);
    EXPECT_EQ(preview::textosEm(p2, 50).first(), codigo(55) + "@0");
    EXPECT_TRUE(preview::textosEm(p2, 30).contains("2@170"));
    EXPECT_EQ(preview::textosEm(p1, 10), QStringList{"--------->  Listagem de Produtos  <--------@48"});
    EXPECT_EQ(preview::textosEm(p1, 40), (QStringList{"Codigo@5", "Descrição@44", "Preço Tabela@150"}));
    EXPECT_EQ(preview::textosEm(p1, 58), (QStringList{codigo(3) + "@0", "PRODUTO 3@39", "987,65@140"}));
    // a product without name or price: the code alone
    EXPECT_EQ(preview::textosEm(p1, 62), (QStringList{codigo(4) + "@0", "2,00@140"}));
    EXPECT_EQ(preview::textosEm(p1, 262).first(), codigo(54) + "@0");
}

TEST_F(WLisProTest, RangeBlankEndNameOrderAndShortPaper)
{
    for (int i = 1; i <= 12; ++i)
        produto(i, QStringLiteral("PRODUTO %1").arg(i));
    abre();
    marca(w->Todos_Pro);
    escreve("5");
    tecla(Qt::Key_Return);
    escreve("9");
    tecla(Qt::Key_Return);
    GravadorImpressao g;
    w->Command2->setFocus();
    imprime();
    QStringList impressos;
    for (const GravadorImpressao::Item& i : g.daPagina(1))
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50 && i.op.x == 0)
            impressos << i.op.texto;
    EXPECT_EQ(impressos, (QStringList{codigo(5), codigo(6), codigo(7), codigo(8), codigo(9)}));

    // a blank last code: the header only
    w->ProFim->clear();
    w->Command2->setFocus();
    imprime();
    EXPECT_EQ(g.paginas, 1);
    for (const GravadorImpressao::Item& i : g.itens)
        EXPECT_LT(i.op.y, 50) << i.op.texto.toStdString();

    // name order, the alphabet's
    db().exec("delete from produto");
    produto(1, "Azul");
    produto(2, "Água");
    produto(3, "agenda");
    marca(w->Todos_Pro);
    marca(w->Ord_Nom);
    w->Command2->setFocus();
    imprime();
    impressos.clear();
    for (const GravadorImpressao::Item& i : g.daPagina(1))
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50 && i.op.x == 39)
            impressos << i.op.texto;
    EXPECT_EQ(impressos, (QStringList{"agenda", "Água", "Azul"}));

    // paper kind 2: no line below its depth
    for (int i = 4; i <= 80; ++i)
        produto(i, QStringLiteral("PRODUTO %1").arg(i));
    sessao().TipoPapel = 2;
    w->Command2->setFocus();
    imprime();
    EXPECT_GE(g.paginas, 3);
    for (const GravadorImpressao::Item& i : g.itens)
        EXPECT_LE(i.op.y, 135) << i.op.texto.toStdString();
}

// By name over a whole shop's products, where the server walks the index of
// names and codes: names in the alphabet's order (the plain letter before
// the accented one, capitals before small letters) and equal names by code,
// whatever order the products were made in.
TEST_F(WLisProTest, NameOrderKeepsAccentsCaseAndEqualNamesByCode)
{
    struct Esperado {
        int codigo;
        const char* nome;
    };
    // in the order printed; made in another
    const Esperado primeiros[] = {{40, "Agua"}, {12, "Água"}, {33, "água"}, {7, "Águeda"},
                                  {20, "Ana"},  {31, "Ana"},  {5, "ana"},   {2, "Aveiro"}};
    constexpr int Outros = 2000;
    {
        Transaction tx;
        for (int i : {7, 0, 5, 3, 6, 2, 4, 1})
            produto(primeiros[i].codigo, QString::fromUtf8(primeiros[i].nome));
        for (int i = 0; i < Outros; ++i)
            produto(100 + (i * 7919) % Outros, QStringLiteral("Zona %1").arg(i, 4, 10, QLatin1Char('0')));
        tx.commit();
    }
    QStringList esperados;
    for (const Esperado& e : primeiros)
        esperados << codigo(e.codigo);
    for (int i = 0; i < Outros; ++i)
        esperados << codigo(100 + (i * 7919) % Outros);
    abre();
    marca(w->Ord_Nom);
    GravadorImpressao g;
    w->Command2->setFocus();
    imprime();
    QStringList impressos;
    for (const GravadorImpressao::Item& i : g.itens)
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50 && i.op.x == 0)
            impressos << i.op.texto;
    EXPECT_EQ(impressos, esperados);
    EXPECT_EQ(g.terminados, 1);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
}

// Each statement of the list's read refused in turn (on the server its
// start, its settings, its query and its end): one notice, no document.
TEST_F(WLisProTest, EachStepOfTheReadRefusedGivesOneNoticeAndNoDocument)
{
    for (int i = 1; i <= 3; ++i)
        produto(i, QStringLiteral("PRODUTO %1").arg(i));
    abre();
    // in code order, then by name
    for (bool porNome : {false, true}) {
        if (porNome)
            marca(w->Ord_Nom);
        falhaCadaPasso(prog->rec, [&] {
            w->Command2->setFocus();
            imprime();
        });
    }
}

TEST_F(WLisProTest, AnEmptyFileAndAFailingQuery)
{
    abre();
    {
        GravadorImpressao vazio;
        w->Command2->setFocus();
        imprime();
        EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem Produtos "});
        EXPECT_EQ(vazio.documentos, 0);
    }
    GravadorImpressao g;

    {
        Transaction tx;
        for (int i = 1; i <= 700; ++i)
            produto(i, QStringLiteral("PRODUTO %1").arg(i));
        tx.commit();
    }
    // the query itself, then a row read back half-way through the listing
    for (bool consulta : {true, false}) {
        prog->rec.clear();
        if (consulta)
            db().setFailureHook([](const QString& sql) { return sql.contains("produto"); });
        else
            LinhasGuardadas::defineFalha([](qint64 linha) { return linha == 501; });
        w->Command2->setFocus();
        imprime();
        db().setFailureHook({});
        LinhasGuardadas::defineFalha({});
        EXPECT_EQ(prog->rec.msgs.size(), 1);
        EXPECT_FALSE(WEcran::aberta());
        EXPECT_EQ(g.terminados, 0);
    }
}

}

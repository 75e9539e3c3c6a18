// On a screen of 1024 x 768 (the test program's screen, lumora_test ECRA):
// every window opened from the menu, and those the program opens from them,
// stands inside the screen, its frame in the main window's work area, and
// shows its buttons and scroll bars whole.
#include "ProgramaInteiro.h"
#include "counter/BalcaoJanelaFixture.h"

#include "common/Janelas.h"
#include "common/WPassMov.h"
#include "counter/WBalcCli.h"
#include "counter/WBalcEnv.h"
#include "counter/WBalcMenu.h"
#include "counter/WBalcMold.h"
#include "counter/WBalcProd.h"
#include "counter/WBalcTipo.h"
#include "counter/WRecibos.h"
#include "envelopes/WEnvProd.h"
#include "common/Larguras.h"
#include "frames/WLinhas.h"
#include "frames/WMolduras.h"
#include "movements/WTransfere.h"
#include "products/WProduto.h"
#include "reports/frames/WLisEncBagPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <functional>
#include <memory>

namespace {

// The window's frame on the screen.
QRect naTela(const QWidget* w)
{
    if (w->isWindow())
        return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// What of `janela` does not stand inside `area` (in the screen's
// coordinates): its frame, and each button and scroll bar it shows.
QStringList foraDe(QWidget* janela, const QRect& area, QWidget* moldura)
{
    QStringList fora;
    const QRect r = naTela(moldura);
    if (!area.contains(r))
        fora << QStringLiteral("%1: frame %2,%3 %4x%5 out of %6,%7 %8x%9")
                    .arg(janela->objectName())
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(area.x())
                    .arg(area.y())
                    .arg(area.width())
                    .arg(area.height());
    QList<QWidget*> controlos;
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>())
        controlos << b;
    for (QScrollBar* b : janela->findChildren<QScrollBar*>())
        controlos << b;
    for (QWidget* c : controlos) {
        if (!c->isVisibleTo(janela) || c->width() <= 0 || c->height() <= 0)
            continue;
        // a control inside a scrolled area counts where that area shows it
        QRect visto = naTela(c);
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
            visto &= naTela(p);
            if (p == janela)
                break;
        }
        if (visto.isEmpty())
            continue;  // on a page of a tab not shown, scrolled out of its area, or put out of the window's on purpose
        if (!area.contains(naTela(c)))
            fora << QStringLiteral("%1: %2 '%3' out of the screen")
                        .arg(janela->objectName(), c->objectName(),
                             qobject_cast<QAbstractButton*>(c) ? qobject_cast<QAbstractButton*>(c)->text()
                                                                : QStringLiteral("scroll bar"));
    }
    return fora;
}

// What of the modal window that `abre` shows stands out of the screen; the
// window then closes.
QStringList modalForaDoEcra(const std::function<void()>& abre)
{
    QStringList fora{QStringLiteral("no modal window")};
    atende<QWidget>(abre, [&fora](QWidget* w) {
        fora = foraDe(w, QGuiApplication::primaryScreen()->availableGeometry(), w);
        Modais::fecha(w);
    });
    return fora;
}

}

TEST(Ecra, EveryWindowFitsAScreenOf1024By768)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768))
        << "the test program runs on a screen of 1024x768 (lumora_test ECRA)";
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    const QRect ecra = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(ecra.contains(m->frameGeometry())) << m->frameGeometry().width() << "x" << m->frameGeometry().height();
    const auto area = [m] { return naTela(m->mdi()->viewport()); };
    QStringList fora;
    const auto olhaFilha = [&](const QString& codigo) {
        QMdiSubWindow* s = m->mdi()->activeSubWindow();
        if (!s || !s->widget()) {
            fora << codigo + QStringLiteral(": no window");
            return;
        }
        fora << foraDe(s->widget(), area(), s);
        QPointer<QMdiSubWindow> fecha = s;
        s->close();
        EXPECT_EVENTUALLY(!fecha);
    };
    for (const Item& i : Itens) {
        if (!*i.janela)
            continue;
        const QString codigo = QString::fromLatin1(i.codigo);
        const Janelas::Entrada* e = Janelas::procura(codigo);
        ASSERT_TRUE(e) << i.codigo;
        if (e->modo == Janelas::Modo::Modal) {
            fora << modalForaDoEcra([&] { m->item(codigo)->trigger(); });
        } else if (e->modo == Janelas::Modo::Rotina) {
            // a routine that opens a window of its own beside the main window
            m->item(codigo)->trigger();
            QPointer<QWidget> propria;
            EXPECT_EVENTUALLY([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String(i.janela) && w->isVisible())
                        propria = w;
                return !propria.isNull();
            }());
            if (!propria) {
                fora << codigo + QStringLiteral(": no window");
                continue;
            }
            fora << foraDe(propria, ecra, propria);
            propria->close();
            EXPECT_EVENTUALLY(!propria);
        } else {
            m->item(codigo)->trigger();
            janelaAssente(m);
            olhaFilha(codigo);
        }
    }
    // the windows the program opens from others
    for (const char* codigo :
         {"WMoldMenuBalcao", "WMoldSit", "mnuUtilReduz", "mnuConvEuros", "mnuHorarios", "WProdEnc", "WMolduras"}) {
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(codigo));
        ASSERT_TRUE(e) << codigo;
        if (e->modo == Janelas::Modo::Modal) {
            fora << modalForaDoEcra([&] { Janelas::abre(QString::fromLatin1(codigo)); });
        } else {
            Janelas::abre(QString::fromLatin1(codigo));
            janelaAssente(m);
            olhaFilha(QString::fromLatin1(codigo));
        }
    }
    // the windows of the counter and of the workshop over the main window
    EstadoVenda venda;
    QLabel rotulo;
    QLineEdit caixa;
    const std::function<QWidget*()> sobre[] = {
        [&] { return new RelMolduras::WLisEncBagPreview(m); },  // "Encomendas de Baguetes"
        [&] { return new WBalcMenu(m); },
        [&] { return new WBalcProd(venda, m); },
        [&] { return new WBalcEnv(venda, m); },
        [&] { return new WBalcMold(venda, m); },
        [&] { return new WBalcCli(venda, m); },
        [&] { return new WBalcTipo(venda, QStringLiteral("FA"), m); },
        [&] { return new WRecibos(QStringLiteral("00000001"), m); },
        [&] { return new Molduras::WGrupoMold(1, m); },
        [&] { return new Molduras::WGrupoLin(QStringLiteral("001"), QStringLiteral("MOLDURAS"), 1, m); },
        [&] { return new Molduras::WMoldDiv(1, m); },
        [&] { return new WEnvProd(true, true, &caixa, &rotulo, m); },
        [&] { return new WEnvKit(&caixa, &rotulo, m); },
        [&] { return new Movimentos::WTransfere(m); },
        [&] { return new WPassMov(m); },
    };
    for (const auto& cria : sobre) {
        std::unique_ptr<QWidget> w(cria());
        if (!w->isWindow())
            w->setWindowFlag(Qt::Window);
        w->show();
        EXPECT_EVENTUALLY(w->isVisible());
        fora << foraDe(w.get(), ecra, w.get());
    }
    EXPECT_EQ(fora, QStringList{});
    EXPECT_EQ(m->mdi()->subWindowList().size(), 0);
}

namespace {

// Rows whose names fill their fields, for the grids that list them.
void enchePalavrasLongas()
{
    const QString nome = QStringLiteral("MOLDURA DE MADEIRA DE CARVALHO COM FILETE DOURADO");
    db().exec("insert into fam_produto (COD_FAM, DES_FAM) values ('001', 'MOLDURAS')");
    db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, COMPOSTO, prec_medio, pvenda1, "
              "Contador) values ('000000000000001', ?, '001', 'A', '00000001', -1, 12.5, 30.6, 0), "
              "('000000000000002', ?, '001', 'A', '00000001', 0, 0, 10.2, 0)",
              {nome, QStringLiteral("VIDRO ANTI-REFLEXO PARA MOLDURAS DE GRANDE FORMATO")});
    db().exec("insert into composicao (produtobase, produtoref, quantref) values "
              "('000000000000001', '000000000000002', 0.4)");
    db().exec("insert into kit (Codigo, Descricao, Preco) values ('001', ?, 30.6)", {nome});
    db().exec("insert into kitlin (kit, produto, pdescricao, quant, preco, pmc) values "
              "('001', '000000000000002', ?, 0.4, 30.6, 0)",
              {nome});
    db().exec("insert into tabdivmolduras (Codigo, Descricao) values ('001', ?)", {nome});
    db().exec("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pcusto, pvenda) values "
              "('001', '000000000000002', ?, 0.4, 0, 30.6)",
              {nome});
    db().exec("insert into TabProMold (Codigo, Descricao) values ('001', ?)", {nome});
    db().exec("insert into tabprolinmold (tabpro, produto, descricao) values ('001', '000000000000002', ?)", {nome});
    db().exec("insert into molduras (numero, data, cliente, nomecli, situacao) values "
              "(1, '2026-12-15', '00000001', 'JOAQUIM DA SILVA', 'P')");
    db().exec("insert into moldlin (numero, produto, pdescricao, quant, pcusto, pvenda, tipocalc, obs) values "
              "(1, '000000000000002', ?, 10.2, 30.6, 12, 'A', 'CANTO')",
              {nome});
}

// One line for each column of each grid of `janela` (of every page of its
// tabs) that cuts a text it shows while room is left empty at the grid's
// right: a text cut with "..." has the room the grid has.
QStringList cortadosComEspaco(QWidget* janela)
{
    QStringList out;
    const auto olha = [&] {
        QCoreApplication::processEvents();
        for (QAbstractItemView* v : janela->findChildren<QAbstractItemView*>()) {
            auto* t = qobject_cast<QTableView*>(v);
            auto* a = qobject_cast<QTreeView*>(v);
            QHeaderView* h = t ? t->horizontalHeader() : a ? a->header() : nullptr;
            if (!h || !v->isVisible() || !v->model())
                continue;
            // the room a column needs: its caption's and its texts'; free is
            // the room at the grid's right past its last column, and what of
            // that column it does not need when it is stretched to the edge
            const int linhas = std::min(v->model()->rowCount(), 30);
            QList<int> precisa(h->count(), 0);
            int livre = v->viewport()->width();
            int ultima = -1;
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c))
                    continue;
                precisa[c] = larguraColuna(v, c);
                for (int r = 0; r < linhas; ++r)
                    precisa[c] = std::max(precisa[c], larguraAmostra(v->font(), v->model()->index(r, c).data().toString())
                                                          + margemCelula(v));
                livre -= h->sectionSize(c);
                if (h->visualIndex(c) > (ultima < 0 ? -1 : h->visualIndex(ultima)))
                    ultima = c;
            }
            if (ultima >= 0 && h->stretchLastSection())
                livre += std::max(0, h->sectionSize(ultima) - precisa[ultima]);
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c) || precisa[c] <= h->sectionSize(c))
                    continue;
                // cut, while the grid has room its columns do not use
                const int falta = precisa[c] - h->sectionSize(c);
                if (livre > 4)
                    out << QStringLiteral("%1.%2 column %3 lacks %4 px with %5 px free")
                               .arg(janela->objectName(), v->objectName())
                               .arg(c)
                               .arg(falta)
                               .arg(livre);
            }
        }
    };
    Escriturario::emCadaPagina(janela, olha);
    out.removeDuplicates();
    return out;
}

}

// The grids that list names (a product's, a kit's, a configuration's, a frame
// order's lines) give them the room the grid has, and show every figure of a
// column in that column's form.
TEST(Ecra, TheGridsGiveTheirTextsTheRoomTheyHaveAndEachFigureItsColumnsForm)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    enchePalavrasLongas();
    QStringList cortados;
    for (const Item& i : Itens) {
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(i.codigo));
        if (!*i.janela || !e || e->modo != Janelas::Modo::NaoModal)
            continue;
        const char* codigo = i.codigo;
        SCOPED_TRACE(codigo);
        QMdiSubWindow* s = abreItem(m, codigo);
        ASSERT_TRUE(s && s->widget());
        cortados << cortadosComEspaco(s->widget());
        EXPECT_TRUE(fechaFilha(s));
    }
    Janelas::abre(QStringLiteral("WMolduras"));
    janelaAssente(m);
    auto* encomenda = Molduras::WMolduras::instancia();
    ASSERT_TRUE(encomenda);
    encomenda->CarregaLinhas(1);
    cortados << cortadosComEspaco(encomenda);
    EXPECT_EQ(cortados, QStringList{});

    // a configuration's and a kit's lines: each figure in its column's form
    const struct {
        const char* codigo;
        QStringList figuras;
    } composicoes[] = {{"t12", {"0,400000", "0,00", "30,60"}}, {"t10", {"0,40", "0,00", "30,60"}}};
    for (const auto& c : composicoes) {
        SCOPED_TRACE(c.codigo);
        QMdiSubWindow* s = abreItem(m, c.codigo);
        ASSERT_TRUE(s && s->widget());
        auto* lista = s->widget()->findChild<QTreeWidget*>(QStringLiteral("ListView2"));
        ASSERT_TRUE(lista);
        ASSERT_EQ(lista->topLevelItemCount(), 1);
        const QTreeWidgetItem* l = lista->topLevelItem(0);
        EXPECT_EQ((QStringList{l->text(2), l->text(3), l->text(4)}), c.figuras);
        for (int k : {2, 3, 4})
            EXPECT_TRUE(l->textAlignment(k) & Qt::AlignRight) << k;
        EXPECT_TRUE(fechaFilha(s));
    }

    // the frame order's figures: the quantity to four places, the prices to two
    ASSERT_EQ(encomenda->ListView1->topLevelItemCount(), 1);
    const QTreeWidgetItem* linha = encomenda->ListView1->topLevelItem(0);
    EXPECT_EQ((QStringList{linha->text(4), linha->text(5), linha->text(6)}), (QStringList{"10,2000", "30,60", "12,00"}));
    for (int c : {4, 5, 6})
        EXPECT_TRUE(linha->textAlignment(c) & Qt::AlignRight) << c;
    EXPECT_TRUE(fechaFilha(m->mdi()->activeSubWindow()));
}

// The product search's captions, the title of the frame of its boxes, each
// stand over their box: the first letter of each caption over its box.
TEST(Ecra, TheProductSearchsCaptionsStandOverTheirBoxes)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    QMdiSubWindow* s = abreItem(m, "f03");
    auto* w = s ? qobject_cast<Produtos::WProduto*>(s->widget()) : nullptr;
    ASSERT_TRUE(w);
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* frame = qobject_cast<QGroupBox*>(w->Chave_Pesqui->parentWidget());
    ASSERT_TRUE(frame);
    QStyleOptionGroupBox o;
    o.initFrom(frame);
    o.text = frame->title();
    o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    o.lineWidth = 1;
    const int titulo = frame->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, frame).left();
    const QFontMetricsF fm(frame->font());
    const std::pair<const char*, QLineEdit*> legendas[] = {{"Nome", w->Chave_Pesqui},
                                                           {"Fam.", w->FamiliaX},
                                                           {"Sit.", w->SituacaoX},
                                                           {"Ser.", w->ServicoX},
                                                           {"Fornec.", w->FornecedorX}};
    for (const auto& [legenda, caixa] : legendas) {
        SCOPED_TRACE(legenda);
        const qsizetype onde = frame->title().indexOf(QLatin1String(legenda));
        ASSERT_GE(onde, 0);
        const double x = titulo + fm.horizontalAdvance(frame->title().left(onde));
        const QRect r(caixa->mapTo(frame, QPoint(0, 0)), caixa->size());
        // a few pixels before its box's edge at most: over the box's text
        EXPECT_GE(x, r.left() - 5) << r.left();
        EXPECT_LT(x, r.right()) << r.right();
    }
    EXPECT_TRUE(fechaFilha(s));
}

namespace {
class BalcaoEcra : public WBalcaoTest {};
using namespace Escriturario;
}

// On the screen of 1024 x 768, a sale line's description takes the room the
// sale's list has beyond its other columns: no room is left empty at the
// list's right while it is cut.
TEST_F(BalcaoEcra, TheSalesDescriptionTakesTheRoomTheListHas)
{
    WBalcao::satelites().produto = [](EstadoVenda& v) {
        v.Produto = "000000000000077";
        v.ProdutoD = "MOLDURA DE MADEIRA DE CARVALHO COM FILETE DOURADO";
        v.Quantidade = 1;
        v.PVenda = cur("30.6");
    };
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    int vezes = 0;
    std::function<void(WBalcMenu*)> escolhe = [&](WBalcMenu* menu) {
        if (vezes++ == 0) {
            quando<WBalcMenu>(escolhe);
            clica(menu->Produtos);
        } else {
            clica(menu->Fechar);
        }
    };
    quando<WBalcMenu>(escolhe);
    clica(w->cmdMenu);
    voltaAoPrincipal();
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    const QHeaderView* h = w->ListView1->header();
    const QTreeWidgetItem* linha = w->ListView1->topLevelItem(0);
    // the room left at the list's right: past its columns, and what its last
    // column does not need when it is stretched to the edge
    int livre = w->ListView1->viewport()->width(), ultima = -1;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c)) {
            livre -= h->sectionSize(c);
            ultima = c;
        }
    if (h->stretchLastSection())
        livre += h->sectionSize(ultima) - larguraColuna(w->ListView1, ultima, linha->text(ultima));
    const int descricao = h->sectionSize(1);
    const int precisa = larguraAmostra(w->ListView1->font(), linha->text(1)) + margemCelula(w->ListView1);
    // whole where the list has the room; else the list has none left at its right
    if (descricao < precisa) {
        EXPECT_LE(livre, 0);
    }
    EXPECT_GE(descricao, larguraColuna(w->ListView1, 1, amostraNome()));
}

// Every figure the windows of the menu show, in their boxes, labels and
// grids, in the program's one form: its own separators (the shop's, from its
// command line), a zero before the decimals, a column's figures all with the
// column's places, and at the right of their box or cell. The windows are
// walked with the usual separators and again with the other pair, and each
// figure follows them: none is written in a form of its own.
#include "support/Escriturario.h"
#include "support/Figuras.h"
#include "support/Fixtures.h"
#include "LojaCheia.h"
#include "ProgramaInteiro.h"

#include "common/Formatos.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "counter/WBalcCli.h"
#include "counter/WBalcEnv.h"
#include "counter/WBalcMenu.h"
#include "counter/WBalcMold.h"
#include "counter/WBalcProd.h"
#include "counter/WBalcTipo.h"
#include "counter/WRecibos.h"
#include "envelopes/WEnvProd.h"
#include "movements/WTransfere.h"
#include "frames/WLinhas.h"
#include "frames/WMoldEdit.h"
#include "frames/WMolduras.h"
#include "maintenance/WUtilSTK.h"
#include "maintenance/WVePmcComp.h"
#include "reports/frames/WLisEncBag.h"
#include "reports/frames/WLisEncBagPreview.h"
#include "reports/stock/WMapaEnc.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <functional>

namespace {

// What the windows showed: each text where it stood ("WProduto/ListView3
// 0,4"), whether it stood at its box's or cell's right, and its grid's column.
struct Visto {
    QString texto;
    bool direita = false;
    QString coluna;  // a grid's column ("WProduto/ListView3 #4"), none for a box
};
using Vistos = QMap<QString, Visto>;

QString nome(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// The decimal places a figure shows, in the program's form.
int casas(const QString& t)
{
    const qsizetype d = t.indexOf(separadorDecimal());
    return d < 0 ? 0 : int(t.trimmed().remove(QLatin1Char('%')).size() - d - 1);
}

void junta(Vistos& v, const QString& onde, const QString& texto, Qt::Alignment lado, const QString& coluna = {})
{
    if (pareceFigura(texto))
        v.insert(onde, {texto.trimmed(), bool(lado & Qt::AlignRight), coluna});
}

// The figures `janela` shows now: its boxes, labels and the rows of its grids
// in sight and below (the first 40).
void olha(QWidget* janela, const QString& item, Vistos& v)
{
    QCoreApplication::processEvents();
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QString onde = item + QLatin1Char('/') + nome(w->parentWidget() && qobject_cast<Valor*>(w->parentWidget())
                                                                 ? w->parentWidget()
                                                                 : w);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            junta(v, onde, e->text(), e->alignment());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            junta(v, onde, l->text(), l->alignment());
        } else if (auto* g = qobject_cast<QAbstractItemView*>(w); g && g->model() && !qobject_cast<QHeaderView*>(w)) {
            const QAbstractItemModel* m = g->model();
            const auto* t = qobject_cast<QTableView*>(g);
            const auto* a = qobject_cast<QTreeView*>(g);
            const QHeaderView* h = t ? t->horizontalHeader() : a ? a->header() : nullptr;
            for (int r = 0; r < std::min(m->rowCount(), 40); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    if (h && h->isSectionHidden(c))
                        continue;
                    const QModelIndex i = m->index(r, c);
                    const QVariant lado = i.data(Qt::TextAlignmentRole);
                    const QString coluna = QStringLiteral("%1 #%2").arg(onde).arg(c);
                    junta(v, QStringLiteral("%1 %2").arg(coluna).arg(r), i.data().toString(),
                          Qt::Alignment(lado.isValid() ? lado.toInt() : int(Qt::AlignLeft)), coluna);
                }
        }
    }
}

// The figures of every page of `janela`'s tabs.
void olhaPaginas(QWidget* janela, const QString& item, Vistos& v)
{
    Escriturario::emCadaPagina(janela, [&] { olha(janela, item, v); });
}

// What is not in the program's form among the figures seen: a separator of
// another form, a decimal part without its zero before it, a figure at the
// left of its box or cell, a grid's column of figures with unlike places.
QStringList foraDaForma(const Vistos& vistos)
{
    QStringList out;
    QMap<QString, QMap<int, QString>> porColuna;  // a column's places, with a figure that shows them
    for (auto i = vistos.cbegin(); i != vistos.cend(); ++i) {
        const Visto& v = i.value();
        if (!temSeparador(v.texto)) {
            if (!v.coluna.isEmpty())
                porColuna[v.coluna].insert(0, v.texto);
            continue;
        }
        if (!naForma(v.texto, separadorMilhares(), separadorDecimal()))
            out << QStringLiteral("%1 '%2' not in the program's form").arg(i.key(), v.texto);
        else if (!v.direita)
            out << QStringLiteral("%1 '%2' at the left").arg(i.key(), v.texto);
        if (!v.coluna.isEmpty())
            porColuna[v.coluna].insert(casas(v.texto), v.texto);
    }
    for (auto c = porColuna.cbegin(); c != porColuna.cend(); ++c) {
        // whole numbers alone are counts or codes, not figures of places
        if (c.value().size() > 1)
            out << QStringLiteral("%1 with unlike places: %2").arg(c.key(), QStringList(c.value().values()).join(u' '));
    }
    return out;
}

// Each figure of `antes` with a separator, as `depois` (seen with the
// separators swapped) should show it.
QStringList naoSeguem(const Vistos& antes, const Vistos& depois)
{
    QStringList out;
    for (auto i = antes.cbegin(); i != antes.cend(); ++i) {
        if (!temSeparador(i.value().texto) || !depois.contains(i.key()))
            continue;
        if (depois.value(i.key()).texto != trocaSeparadores(i.value().texto))
            out << QStringLiteral("%1 '%2', then '%3' with the other separators")
                       .arg(i.key(), i.value().texto, depois.value(i.key()).texto);
    }
    return out;
}

// Every window of the menu, those opened from the counter and the workshop,
// the lists a button fills, with the shop's rows: the figures they show.
Vistos percorre(AWMain* m)
{
    Vistos v;
    // what a window shows after a button
    const QHash<QString, std::function<void(QWidget*)>> passos = {
        {"d0306", [](QWidget* w) { qobject_cast<RelStock::WMapaEnc*>(w)->Processar->click(); }},
        {"u07", [](QWidget* w) { qobject_cast<WVePmcComp*>(w)->Command2->click(); }},
        {"u08", [](QWidget* w) { qobject_cast<WUtilSTK*>(w)->Command1->click(); }},
        // "Encomendas de Baguetes": the proposal of a family
        {"mnuImpEncMold", [&v](QWidget* w) {
             auto* e = qobject_cast<RelMolduras::WLisEncBag*>(w);
             e->Fam[0]->setText(QStringLiteral("000"));
             e->Tipo->setText(QStringLiteral("VD"));
             atende<RelMolduras::WLisEncBagPreview>([e] { e->cmdProcessar->click(); },
                                                    [&v](RelMolduras::WLisEncBagPreview* g) {
                                                        olha(g, QStringLiteral("WLisEncBagPreview"), v);
                                                        g->cmdFechar->click();
                                                    });
         }},
    };
    for (const Item& i : Itens) {
        if (!*i.janela)
            continue;
        const QString item = QString::fromLatin1(i.codigo);
        const Janelas::Entrada* e = Janelas::procura(item);
        if (!e)
            continue;
        if (e->modo == Janelas::Modo::Modal) {
            atende<QWidget>([&] { m->item(item)->trigger(); }, [&](QWidget* w) {
                olhaPaginas(w, item, v);
                Modais::fecha(w);
            });
        } else if (e->modo == Janelas::Modo::Rotina) {
            m->item(item)->trigger();
            QPointer<QWidget> propria;
            EXPECT_EVENTUALLY((propria = propriaDe(i.janela)));
            if (!propria)
                continue;
            olhaPaginas(propria, item, v);
            propria->close();
            EXPECT_EVENTUALLY(!propria);
        } else {
            QMdiSubWindow* s = abreItem(m, i.codigo);
            if (!s || !s->widget())
                continue;
            olhaPaginas(s->widget(), item, v);
            if (passos.contains(item)) {
                passos.value(item)(s->widget());
                olha(s->widget(), item + QStringLiteral("+"), v);
            }
            QPointer<QMdiSubWindow> fecha = s;
            s->close();
            EXPECT_EVENTUALLY(!fecha);
        }
    }
    for (const char* codigo :
         {"WMoldMenuBalcao", "WMoldSit", "mnuUtilReduz", "mnuConvEuros", "mnuHorarios", "WProdEnc", "WMolduras"}) {
        const QString item = QString::fromLatin1(codigo);
        const Janelas::Entrada* e = Janelas::procura(item);
        if (!e)
            continue;
        if (e->modo == Janelas::Modo::Modal) {
            atende<QWidget>([&] { Janelas::abre(item); }, [&](QWidget* w) {
                olhaPaginas(w, item, v);
                Modais::fecha(w);
            });
        } else {
            Janelas::abre(item);
            janelaAssente(m);
            QMdiSubWindow* s = m->mdi()->activeSubWindow();
            if (!s || !s->widget())
                continue;
            olhaPaginas(s->widget(), item, v);
            QPointer<QMdiSubWindow> fecha = s;
            s->close();
            EXPECT_EVENTUALLY(!fecha);
        }
    }
    // the counter's dialogs, and the workshop's over a frame order: its
    // groups' contents, its sundries, its measures
    Molduras::WMolduras encomenda;
    encomenda.Numero->setValor(Currency::fromInt(9999999));
    EstadoVenda venda;
    QLabel rotulo;
    QLineEdit caixa;
    const std::function<QWidget*()> sobre[] = {
        [&] { return new WBalcMenu(m); },
        [&] { return new WBalcProd(venda, m); },
        [&] { return new WBalcEnv(venda, m); },
        [&] { return new WBalcMold(venda, m); },
        [&] { return new WBalcCli(venda, m); },
        [&] { return new WBalcTipo(venda, QStringLiteral("FA"), m); },
        [&] { return new WRecibos(QStringLiteral("00000000"), m); },
        [&] { return new WEnvProd(true, true, &caixa, &rotulo, m); },
        [&] { return new WEnvKit(&caixa, &rotulo, m); },
        [&] { return new Movimentos::WTransfere(m); },
        [&] { return new Molduras::WGrupoLin(QStringLiteral("001"), QStringLiteral("MOLDURAS DE MADEIRA"), 9999999, m); },
        [&] { return new Molduras::WMoldDiv(9999999, m); },
        [&] { return new Molduras::WMoldEdit(&encomenda, false, m); },
    };
    for (const auto& cria : sobre) {
        std::unique_ptr<QWidget> w(cria());
        w->show();
        EXPECT_EVENTUALLY(w->isVisible());
        olhaPaginas(w.get(), nome(w.get()), v);
    }
    return v;
}

}

TEST(Figuras, EveryWindowOfTheMenuShowsItsFiguresInTheProgramsOneForm)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    preenche();
    Vistos usuais, outros;
    {
        Separadores s(".", ",");
        usuais = percorre(m);
        EXPECT_EQ(foraDaForma(usuais), QStringList{});
    }
    {
        // the other pair, which a shop may give on its command line
        Separadores s(",", ".");
        outros = percorre(m);
        EXPECT_EQ(foraDaForma(outros), QStringList{});
    }
    EXPECT_EQ(naoSeguem(usuais, outros), QStringList{});
    // the walk saw the figures of the grids and the boxes
    EXPECT_GT(usuais.size(), 100);
}

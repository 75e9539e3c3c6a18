// The boxes of every window the way the clerk meets them: a lookup or a
// question cancelled leaves every box as it was, and a notice given in one
// child window, another one open beside it, gives the focus back to the box
// that raised it.
#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/EDatas.h"
#include "common/EHora.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Valor.h"
#include "common/WAlert.h"
#include "janelas/WPesqTabelas.h"
#include "products/WProduto.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "ProgramaInteiro.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

using namespace Escriturario;

namespace {

// A lookup's button: a caption of one letter or digit ("&C", "&P", "&1"),
// or "Pe&squisa".
bool botaoDePesquisa(const QPushButton* b)
{
    QString t = b->text();
    t.remove(QLatin1Char('&'));
    return (t.trimmed().size() == 1 || b->objectName().startsWith(QLatin1String("Pesq"))) && b->isEnabled()
           && b->isVisible();
}

// A box of the window itself, not the inner box of a number, date or time box.
bool caixaPropria(const QLineEdit* e)
{
    const QWidget* p = e->parentWidget();
    return !qobject_cast<const Valor*>(p) && !qobject_cast<const EDatas*>(p) && !qobject_cast<const EHora*>(p);
}

// What the boxes of `w` hold, by name: every box the clerk types in, and
// every description that shows something.
QMap<QString, QString> textos(QWidget* w)
{
    QMap<QString, QString> out;
    int n = 0;
    const auto nome = [&n](const QObject* o) { return o->objectName() + '#' + QString::number(n++); };
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        const QString k = nome(e);
        if ((e->isEnabled() && !e->isReadOnly()) || !e->text().isEmpty())
            out.insert(k, e->text());
    }
    for (Valor* v : w->findChildren<Valor*>())
        out.insert(nome(v), v->valor().toString());
    for (QLabel* l : w->findChildren<QLabel*>()) {
        const QString k = nome(l);
        if (l->frameShape() != QFrame::NoFrame && !l->text().isEmpty())
            out.insert(k, l->text());
    }
    return out;
}

// The boxes that no longer hold what they held. A code may have been
// completed meanwhile by the window's own steps ("1" shown as "00000001"),
// and a description empty before may show the code's name.
QStringList mudadas(const QMap<QString, QString>& antes, const QMap<QString, QString>& depois)
{
    const auto semZeros = [](QString t) {
        t = t.trimmed();
        if (SoDigitos(t))
            while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
                t.remove(0, 1);
        return t;
    };
    QStringList out;
    for (auto it = antes.begin(); it != antes.end(); ++it)
        if (semZeros(depois.value(it.key())) != semZeros(it.value()))
            out << it.key() + ": " + it.value() + " -> " + depois.value(it.key());
    return out;
}

// While it lives, every modal window that comes up is cancelled as the clerk
// cancels it, once it is up (Modais: found by its showing), its class kept.
class Cancelador {
public:
    QStringList vistas;

private:
    SempreQue<QWidget> m_cancela{[this](QWidget* d) {
        vistas << QString::fromLatin1(d->metaObject()->className());
        if (auto* p = qobject_cast<WPesqTabelas*>(d))
            p->Cancelar->click();
        else if (auto* a = qobject_cast<WAlert*>(d))
            a->Command4->click();
        else
            Modais::fecha(d);
    }};
};

class CaixasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p = std::make_unique<Programa>();
        m = entra(*p, registaJanelasTodas);
        ASSERT_TRUE(m);
        Alert::limpaTeste();
        // a row of code 1 in each file a lookup reads: the code "1" typed in
        // any box names a row (a code found is never emptied for not being so)
        db().exec("insert into clientes (CODIGO, NOME) values ('00000001', 'CLIENTES DIVERSOS')");
        db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, Contador) values "
                  "('000000000000001', 'ROLO', '001', '1', '00000001', '01', 0)");
        db().exec("insert into fornecedor (CODIGO, NOME) values ('00000001', 'FOTO LDA')");
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'CENTRAL')");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values ('01', 'NORMAL', 23, 'V')");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk) values "
                  "('01', 'VENDA', 'FC', 'S+', 'S+'), ('1', 'RECIBO', 'CL', 'C+', 'NA')");
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        p.reset();
    }
    std::unique_ptr<Programa> p;
    AWMain* m = nullptr;
};

}

// Every lookup of every child window of the menu cancelled: the boxes hold
// what they held (a code typed, the walk-in customer, a description), never
// the empty texts of a cancel.
TEST_F(CaixasTest, CancelInEachLookupLeavesTheBoxesAsTheyWere)
{
    int pesquisas = 0;
    const auto cancelando = [](const std::function<void()>& f) {
        Cancelador cancela;
        f();
    };
    emCadaJanelaDoMenu(m, cancelando, [&](const Item&, const QPointer<QWidget>& w) {
        const auto pagina = [&] {
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (!botaoDePesquisa(b))
                    continue;
                SCOPED_TRACE(b->objectName().toStdString());
                // every box the clerk may type in holds something
                for (QLineEdit* c : w->findChildren<QLineEdit*>())
                    if (caixaPropria(c) && c->isEnabled() && !c->isReadOnly() && c->text().isEmpty())
                        c->setText(c->maxLength() < 32767 ? QString(c->maxLength() - 1, '0') + '1' : QStringLiteral("1"));
                const QMap<QString, QString> antes = textos(w);
                Cancelador cancela;
                b->click();
                QCoreApplication::processEvents();
                if (!cancela.vistas.contains(QLatin1String("WPesqTabelas")))
                    continue;
                ++pesquisas;
                EXPECT_EQ(mudadas(antes, textos(w)), QStringList{});
            }
        };
        // on each page of the window; a master file's lookups on a new record too
        emCadaPagina(w, cancelando, pagina);
    });
    // the product's supplier, the promotions' product, the configuration's
    // warehouses, customer and types, the movements' codes, the listings' ranges...
    EXPECT_GE(pesquisas, 90);
}

// "Quantidade Inválida!" given in the product window while "Tabela de
// Situações" (or "Configurações de Molduras") is open beside it: once the
// clerk has read it, the product window is the active one and the focus is in
// the box the notice is about, where the next keys go.
TEST_F(CaixasTest, ANoticeInOneChildWindowLeavesTheFocusInItsBox)
{
    for (const char* outra : {"t05", "t12"}) {
        SCOPED_TRACE(outra);
        QMdiSubWindow* s = abreItem(m, outra);
        ASSERT_TRUE(s);
        // the product window comes forward, and stays so once the other's
        // activation steps have run
        m->item(QStringLiteral("f03"))->trigger();
        ASSERT_EVENTUALLY([this] {
            QMdiSubWindow* a = m->mdi()->activeSubWindow();
            return a && qobject_cast<Produtos::WProduto*>(a->widget());
        }());
        ASSERT_TRUE(janelaAssente(m));
        QMdiSubWindow* sp = m->mdi()->activeSubWindow();
        auto* w = qobject_cast<Produtos::WProduto*>(sp->widget());
        ASSERT_TRUE(w);
        clica(w->Alterar);
        digita(w->UltTransf, QStringLiteral("2x"));
        // the program's own notice box, OK pressed as the clerk presses it
        setMsgSink({});
        QStringList vistos;
        quando<QMessageBox>([&vistos](QMessageBox* b) {
            vistos << b->text();
            clica(qobject_cast<QPushButton*>(b->buttons().first()));
        });
        clica(w->Actualizar);
        ASSERT_EVENTUALLY(!vistos.isEmpty() && !QApplication::activeModalWidget());
        // offscreen, the window system gives the main window its activation back
        QApplication::setActiveWindow(m);
        ASSERT_TRUE(janelaAssente(m));
        EXPECT_EQ(vistos, QStringList{"Quantidade Inválida!\nO número não pode ter letras."});
        EXPECT_EQ(m->mdi()->activeSubWindow(), sp);
        EXPECT_TRUE(temFoco(w->UltTransf));
        // the clerk's next keys go into that box
        substitui(QStringLiteral("3"));
        EXPECT_EQ(w->UltTransf->text(), "3");
        p->rec.clear();
        setMsgSink([this](const QString& t, const QString& c, Icone i) { p->rec.msgs.append({t, c, i}); });
        clica(w->Cancelar);
        for (QMdiSubWindow* f : {sp, s}) {
            QPointer<QMdiSubWindow> fecha = f;
            f->close();
            ASSERT_EVENTUALLY(!fecha);
        }
    }
}

// The customer window as a clerk reaches it, from the menu inside the main
// window, over a few hundred customers and postal codes read seven rows a
// page: Ctrl+End shows the last customer in one press, a search after
// scrolling opens on its first match, and a step to the next record is a few
// keyed reads, none of them a count or a read by offset.
#include "app/Registo.h"
#include "common/Alert.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/JanelaFicha.h"
#include "janelas/Navegador.h"
#include "platform/Sql.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/GrelhaLonga.h"
#include "support/Programa.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Escriturario;

namespace {

constexpr int Clientes = 300;

class ListaClientesTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        const QStringList nomes{"ANA", "Ana", "ÁLVARO", "ALVARO", "BEATRIZ", "ÉVORA LDA", "EVORA LDA", "ZÉ"};
        Transaction tx(db());
        for (int i = 0; i < Clientes; ++i) {
            const QString postal = QStringLiteral("%1").arg(1000 + i, 7, 10, QLatin1Char('0'));
            db().exec("insert into postais (CODIGO, DESCRICAO) values (?, ?)",
                      {postal, nomes[(i * 3) % nomes.size()] + QStringLiteral(" POSTAL")});
            db().exec("insert into clientes (CODIGO, NOME, CODPOST) values (?, ?, ?)",
                      {QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), nomes[i % nomes.size()], postal});
        }
        tx.commit();
    }
    void TearDown() override
    {
        db().setFailureHook({});
        Alert::limpaTeste();
        prog.reset();
    }
    Fichas::JanelaFicha* abre()
    {
        QMdiSubWindow* sub = abreDoMenu(m, QStringLiteral("f01"));
        EXPECT_TRUE(sub && janelaAssente(m));
        return sub ? qobject_cast<Fichas::JanelaFicha*>(sub->widget()) : nullptr;
    }
    static QStringList porNome(const QString& onde = {}, const QVariantList& valores = {})
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select CODIGO from clientes %1 order by %2, %3")
                                    .arg(onde, Sql::ordemAlfabetica(Sql::nome("NOME")), Sql::idLinha()),
                                valores);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static QString actual(Fichas::JanelaFicha* w)
    {
        const QModelIndex i = w->ListView1->currentIndex();
        return i.isValid() ? w->lista->texto(i.row(), 0) : QString();
    }
};

}

TEST_F(ListaClientesTest, CtrlEndShowsTheLastCustomerAndASearchOpensOnItsFirstMatch)
{
    Fichas::JanelaFicha* w = abre();
    ASSERT_TRUE(w);
    w->lista->setTamanhoPagina(7);
    w->SSTab1->setCurrentIndex(1);
    clica(w->VerTodos);
    const QStringList todos = porNome();
    ASSERT_EQ(todos.size(), Clientes);
    EXPECT_EQ(actual(w), todos.first());

    w->ListView1->setFocus();
    QTest::keyClick(w->ListView1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(actual(w), todos.last());
    EXPECT_LE(w->lista->rowCount(), 7);
    // up from the end, across the page read before it
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(w->ListView1, Qt::Key_Up);
    EXPECT_EQ(actual(w), todos[Clientes - 11]);
    QTest::keyClick(w->ListView1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(actual(w), todos.first());

    // the scroll bar dragged to its bottom shows the end, then Ctrl+Home the top again
    QScrollBar* barra = w->ListView1->verticalScrollBar();
    w->ListView1->setFixedHeight(w->ListView1->rowHeight(0) * 4);
    QCoreApplication::processEvents();
    ASSERT_GT(barra->maximum(), 0);
    barra->setSliderDown(true);
    barra->setValue(barra->maximum());
    barra->setSliderDown(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(actual(w), todos.last());
    EXPECT_EQ(barra->value(), barra->maximum());
    QTest::keyClick(w->ListView1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(actual(w), todos.first());

    // scrolled down, then a search and "Ver Todos": each opens on its first row
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(w->ListView1, Qt::Key_PageDown);
    EXPECT_GT(w->ListView1->currentIndex().row(), 20);
    w->filtros[0]->setText(QStringLiteral("evora"));
    clica(w->PNome);
    const QStringList evora = porNome(QStringLiteral("where ") + Sql::semelhante(Sql::nome("NOME")), {QStringLiteral("%vora%")});
    ASSERT_FALSE(evora.isEmpty());
    EXPECT_EQ(actual(w), evora.first());
    EXPECT_EQ(w->ListView1->currentIndex().row(), 0);
    EXPECT_EQ(w->ListView1->verticalScrollBar()->value(), 0);

    w->ListView1->setFocus();
    QTest::keyClick(w->ListView1, Qt::Key_End, Qt::ControlModifier);
    w->filtros[0]->clear();
    clica(w->VerTodos);
    EXPECT_EQ(actual(w), todos.first());
    EXPECT_EQ(w->ListView1->verticalScrollBar()->value(), 0);
}

// The search tab scrolled to its end (the bar dragged there), then a search
// of a few rows (fewer than a page, more than the grid shows), one of many
// pages, "Ver Todos" and a heading clicked: each opens at its top with its
// first row selected and the bar at its top, and every row of it is reached
// by the arrows, PageDown and the bar.
TEST_F(ListaClientesTest, EveryResultOpensAtItsTopWithEveryRowReachableAfterTheEnd)
{
    {
        Transaction tx(db());
        // a few, fewer than a page and more than the grid shows; and several pages
        for (int i = 0; i < 5; ++i)
            db().exec("insert into clientes (CODIGO, NOME) values (?, ?)",
                      {QStringLiteral("%1").arg(900 + i, 8, 10, QLatin1Char('0')), QStringLiteral("SANTOS R %1").arg(i)});
        for (int i = 0; i < 30; ++i)
            db().exec("insert into clientes (CODIGO, NOME) values (?, ?)",
                      {QStringLiteral("%1").arg(950 + i, 8, 10, QLatin1Char('0')), QStringLiteral("PEREIRA %1").arg(i)});
        tx.commit();
    }
    Fichas::JanelaFicha* w = abre();
    ASSERT_TRUE(w);
    w->lista->setTamanhoPagina(7);
    w->SSTab1->setCurrentIndex(1);
    QTableView* v = w->ListView1;
    v->setFixedHeight(v->horizontalHeader()->height() + v->rowHeight(0) * 4);
    QCoreApplication::processEvents();

    struct Caso {
        const char* filtro;  // typed in the name's box; none: "Ver Todos"
        int linhas;
    };
    for (const Caso& c : {Caso{"SANTOS R", 5}, Caso{"PEREIRA", 30}, Caso{nullptr, Clientes + 35}}) {
        w->filtros[0]->clear();
        clica(w->VerTodos);
        GrelhaLonga::arrastaAoFim(v);
        ASSERT_FALSE(w->lista->noInicio());
        if (c.filtro) {
            w->filtros[0]->setText(QString::fromLatin1(c.filtro));
            clica(w->PNome);
        } else {
            clica(w->VerTodos);
        }
        QCoreApplication::processEvents();
        const char* onde = c.filtro ? c.filtro : "Ver Todos";
        ASSERT_NO_FATAL_FAILURE(GrelhaLonga::abertaNoTopo(v, onde));
        ASSERT_NO_FATAL_FAILURE(GrelhaLonga::todasAlcancaveis(v, c.linhas, onde));
    }

    // a heading clicked at the end of a short result sorts it again from its top
    w->filtros[0]->setText(QStringLiteral("SANTOS R"));
    clica(w->PNome);
    GrelhaLonga::arrastaAoFim(v);
    v->horizontalHeader()->sectionClicked(1);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(GrelhaLonga::abertaNoTopo(v, "sorted"));
    ASSERT_NO_FATAL_FAILURE(GrelhaLonga::todasAlcancaveis(v, 5, "sorted"));
}

TEST_F(ListaClientesTest, TheNextRecordIsAFewKeyedReads)
{
    Fichas::JanelaFicha* w = abre();
    ASSERT_TRUE(w);
    auto* postal = w->findChild<Fichas::CaixaConsulta*>();
    ASSERT_TRUE(postal);
    QStringList instrucoes;
    db().setFailureHook([&](const QString& sql) {
        instrucoes << sql;
        return false;
    });
    for (int passo = 0; passo < 3; ++passo) {
        instrucoes.clear();
        QTest::mouseClick(w->navegador->Seguinte, Qt::LeftButton);
        EXPECT_EQ(w->Codigo->text(), QStringLiteral("%1").arg(passo + 2, 8, 10, QLatin1Char('0')));
        EXPECT_LE(instrucoes.size(), 6) << instrucoes.join('\n').toStdString();
        for (const QString& s : instrucoes) {
            EXPECT_FALSE(s.contains("count(", Qt::CaseInsensitive)) << s.toStdString();
            EXPECT_FALSE(s.contains("offset", Qt::CaseInsensitive)) << s.toStdString();
        }
    }
    db().setFailureHook({});
    // the postal code's description shown, read by its code
    bool mostrado = false;
    for (auto* c : w->findChildren<Fichas::CaixaConsulta*>())
        mostrado = mostrado || c->currentText().endsWith(QStringLiteral(" POSTAL"));
    EXPECT_TRUE(mostrado);
}

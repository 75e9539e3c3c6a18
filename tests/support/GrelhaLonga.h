#pragma once
// A grid over a long list read by key, as the clerk sees it and moves through
// it: whether its scroll bar tells the rows it shows, and whether every row of
// the list it holds is reached by the arrows, PageDown and the bar.
#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace GrelhaLonga {

// Whether the row `linha` is shown from its top to its bottom.
inline bool inteira(const QTableView* v, int linha)
{
    const int topo = v->rowViewportPosition(linha);
    return topo >= 0 && topo + v->rowHeight(linha) <= v->viewport()->height();
}

// A key to the grid, and the events it starts (the grid lays itself out again
// after a reset only once they ran).
inline void tecla(QTableView* v, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(v, Qt::Key(k), m);
    QCoreApplication::processEvents();
}

// The scroll bar tells where the rows shown are: at its top exactly when the
// first row is at the top, at its bottom exactly when the last row is shown
// whole, and in between at the row shown at the top.
inline void barraConcorda(const QTableView* v, const char* onde)
{
    const QScrollBar* b = v->verticalScrollBar();
    const int n = v->model()->rowCount();
    if (n == 0)
        return;
    EXPECT_EQ(b->value() == b->minimum(), v->rowAt(0) == 0 && v->rowViewportPosition(0) == 0)
        << onde << ": bar " << b->value() << " of " << b->maximum() << ", row " << v->rowAt(0) << " at the top";
    EXPECT_EQ(b->value() == b->maximum(), inteira(v, n - 1))
        << onde << ": bar " << b->value() << " of " << b->maximum() << ", last row " << n - 1 << " at "
        << v->rowViewportPosition(n - 1);
    if (b->value() != b->maximum()) {
        EXPECT_EQ(v->rowAt(0), b->value()) << onde;
    }
}

// The grid as a list opens after a search, "Ver Todos" or a new sort: the
// first row current and shown at the top, the bar at its top.
inline void abertaNoTopo(const QTableView* v, const char* onde)
{
    ASSERT_GT(v->model()->rowCount(), 0) << onde;
    EXPECT_EQ(v->currentIndex().row(), 0) << onde;
    EXPECT_EQ(v->verticalScrollBar()->value(), 0) << onde;
    EXPECT_EQ(v->rowAt(0), 0) << onde;
    barraConcorda(v, onde);
}

// Every one of the `linhas` rows of the list reached from its first row, the
// bar telling each step: Down to the last and no further, Ctrl+Home back to
// the top, PageDown to the last, the bar dragged to its top and to its bottom.
inline void todasAlcancaveis(QTableView* v, int linhas, const char* onde)
{
    v->setFocus();
    for (int r = 1; r < linhas; ++r) {
        tecla(v, Qt::Key_Down);
        ASSERT_EQ(v->currentIndex().row(), r) << onde << ": " << v->model()->rowCount() << " rows read, bar "
                                              << v->verticalScrollBar()->value() << " of "
                                              << v->verticalScrollBar()->maximum();
        EXPECT_TRUE(inteira(v, r)) << onde << ": row " << r << " not shown";
        barraConcorda(v, onde);
    }
    tecla(v, Qt::Key_Down);
    EXPECT_EQ(v->currentIndex().row(), linhas - 1) << onde;
    EXPECT_EQ(v->model()->rowCount(), linhas) << onde;

    tecla(v, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v->currentIndex().row(), 0) << onde;
    barraConcorda(v, onde);
    for (int passo = 0; passo <= linhas && v->currentIndex().row() < linhas - 1; ++passo) {
        tecla(v, Qt::Key_PageDown);
        EXPECT_TRUE(inteira(v, v->currentIndex().row())) << onde;
        barraConcorda(v, onde);
    }
    EXPECT_EQ(v->currentIndex().row(), linhas - 1) << onde;

    QScrollBar* b = v->verticalScrollBar();
    for (const bool fim : {false, true}) {
        b->setSliderDown(true);
        b->setValue(fim ? b->maximum() : b->minimum());
        b->setSliderDown(false);
        QCoreApplication::processEvents();
        EXPECT_TRUE(inteira(v, fim ? linhas - 1 : 0)) << onde << (fim ? ": bar at its bottom" : ": bar at its top");
        barraConcorda(v, onde);
    }
}

// The bar's handle dragged to its bottom and held there while the mouse
// moves on `passos` times, as the clerk does to see the list's end: each
// move at the bottom reads on (the whole list, after a few), and the release
// reads the list from its end where it was not read to it.
inline void arrastaAoFim(QTableView* v, int passos = 1)
{
    QScrollBar* b = v->verticalScrollBar();
    QStyleOptionSlider o;
    o.initFrom(b);
    o.subControls = QStyle::SC_All;
    o.orientation = b->orientation();
    o.minimum = b->minimum();
    o.maximum = b->maximum();
    o.sliderPosition = b->sliderPosition();
    o.sliderValue = b->value();
    o.singleStep = b->singleStep();
    o.pageStep = b->pageStep();
    o.upsideDown = b->invertedAppearance();
    const QRect pega = b->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, b);
    QTest::mousePress(b, Qt::LeftButton, {}, pega.center());
    QPoint fim(pega.center().x(), b->height() + pega.height());
    for (int i = 0; i < passos; ++i) {
        fim.ry() += 1;
        QMouseEvent arrasta(QEvent::MouseMove, fim, b->mapToGlobal(fim), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &arrasta);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(b, Qt::LeftButton, {}, fim);
    QCoreApplication::processEvents();
    const int n = v->model()->rowCount();
    EXPECT_TRUE(n > 0 && inteira(v, n - 1)) << "the last row not shown after the drag";
    EXPECT_EQ(b->value(), b->maximum());
}

}

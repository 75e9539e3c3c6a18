#include "common/GrelhaPaginada.h"

#include "common/Paginador.h"
#include "common/TrataErro.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

class LigacaoPaginada : public QObject {
public:
    LigacaoPaginada(QAbstractItemView* vista, ListaPaginada* lista) : QObject(vista), m_vista(vista), m_lista(lista)
    {
        vista->installEventFilter(this);
        QScrollBar* barra = vista->verticalScrollBar();
        connect(barra, &QScrollBar::valueChanged, this, [this](int v) { mudouBarra(v); });
        connect(barra, &QScrollBar::sliderReleased, this, [this, barra] {
            if ((m_arrastadaAoFim || barra->value() == barra->maximum()) && !m_lista->noFim())
                vaiAoFim();
            m_arrastadaAoFim = false;
        });
        liga();
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_vista && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool ctrl = k->modifiers() & Qt::ControlModifier;
            if (ctrl && k->key() == Qt::Key_End) {
                vaiAoFim();
                return true;
            }
            if (ctrl && k->key() == Qt::Key_Home) {
                vaiAoInicio();
                return true;
            }
            // up from the first row read: the rows before it first
            if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_PageUp) && !m_lista->noInicio() &&
                m_vista->currentIndex().row() <= 0)
                leAntes();
        }
        return QObject::eventFilter(o, e);
    }

private:
    // The model's resets open the grid on the row the list names.
    void liga()
    {
        QAbstractItemModel* m = m_vista->model();
        if (m)
            connect(m, &QAbstractItemModel::modelReset, this, [this] { abre(); });
    }

    void abre()
    {
        // The grid laid out for the rows read now before they are placed,
        // not later as it would by itself: until then its bar keeps the range
        // and the place it had over the rows read before (the end of a long
        // list), and a place set meanwhile is measured against them.
        m_vista->doItemsLayout();
        QAbstractItemModel* m = m_vista->model();
        const int linha = m_lista->linhaAberta();
        const int coluna = std::max(0, m_vista->currentIndex().column());
        if (linha < 0 || !m) {
            m_vista->scrollToTop();
        } else {
            const QModelIndex i = m->index(linha, std::min(coluna, std::max(0, m->columnCount() - 1)));
            m_vista->setCurrentIndex(i);
            if (linha == 0)
                m_vista->scrollToTop();
            else if (linha == m->rowCount() - 1 && m_lista->noFim())
                m_vista->scrollToBottom();
            else
                m_vista->scrollTo(i, QAbstractItemView::PositionAtCenter);
        }
        // the rows shown follow the bar, also where it was at that place
        // already and so moved nothing
        m_vista->doItemsLayout();
    }

    void vaiAoFim()
    {
        tenta([this] { m_lista->fim(); });
        abreNa(m_vista->model() ? m_vista->model()->rowCount() - 1 : -1);
        m_vista->scrollToBottom();
    }

    void vaiAoInicio()
    {
        tenta([this] { m_lista->inicio(); });
        abreNa(0);
        m_vista->scrollToTop();
    }

    void abreNa(int linha)
    {
        QAbstractItemModel* m = m_vista->model();
        if (!m || linha < 0 || linha >= m->rowCount())
            return;
        m_vista->setCurrentIndex(m->index(linha, std::max(0, m_vista->currentIndex().column())));
    }

    int leAntes() { return m_lista->leAntes(); }

    void mudouBarra(int v)
    {
        QScrollBar* barra = m_vista->verticalScrollBar();
        if (barra->isSliderDown() && v == barra->maximum() && !m_lista->noFim())
            m_arrastadaAoFim = true;
        if (v == barra->minimum() && !m_lista->noInicio() && !m_aLer) {
            m_aLer = true;
            const int n = leAntes();
            // the row that was at the top stays there
            if (n > 0 && m_vista->model())
                m_vista->scrollTo(m_vista->model()->index(n, 0), QAbstractItemView::PositionAtTop);
            m_aLer = false;
        }
    }

    QPointer<QAbstractItemView> m_vista;
    ListaPaginada* m_lista;
    bool m_arrastadaAoFim = false;
    bool m_aLer = false;
};

}

void ligaListaPaginada(QAbstractItemView* vista, ListaPaginada* lista)
{
    if (vista && lista)
        new LigacaoPaginada(vista, lista);
}

void linhasSoNaPrimeiraColuna(QAbstractItemView* vista)
{
    QItemSelectionModel* s = vista->selectionModel();
    if (!s)
        return;
    QObject::connect(s, &QItemSelectionModel::currentChanged, vista, [vista](const QModelIndex& i) {
        if (i.isValid() && i.column() != 0)
            vista->setCurrentIndex(i.siblingAtColumn(0));
    });
}

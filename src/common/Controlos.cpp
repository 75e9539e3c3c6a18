/*
 * Builds buttons, frames and read-only grids with common settings, and limits how often progress
 * is painted during long work. A button passes its text through the access-key search, and every
 * key after the first gets a shortcut of its own. Both progress functions carry a private
 * Espacamento that decides which updates are shown.
 */
#include "common/Controlos.h"

#include "platform/Relogio.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    teclasSeguintes(b);
    return b;
}

QList<QKeySequence> teclasAcesso(const QString& texto)
{
    QList<QKeySequence> teclas;
    for (qsizetype i = texto.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < texto.size();
         i = texto.indexOf(QLatin1Char('&'), i + 2)) {
        // A doubled "&" is a literal ampersand, and the step of 2 passes over both: in "A&&B &C"
        // the search goes from 1 to 5 and finds only C.
        if (texto.at(i + 1) == QLatin1Char('&'))
            continue;
        if (const QKeySequence k = QKeySequence::mnemonic(texto.mid(i)); !k.isEmpty())
            teclas << k;
    }
    return teclas;
}

void teclasSeguintes(QAbstractButton* b)
{
    const QList<QKeySequence> teclas = teclasAcesso(b->text());
    // Starts at 1 because the button itself answers to its first access key. The text is read
    // once, so a later change of text adds no shortcuts.
    for (qsizetype i = 1; i < teclas.size(); ++i) {
        auto* atalho = new QShortcut(teclas[i], b->window(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(atalho, &QShortcut::activated, b, [b] {
            // The shortcut belongs to the window and can fire while the button is hidden or
            // disabled.
            if (b->isVisible() && b->isEnabled())
                b->click();
        });
    }
}

QGroupBox* moldura(const QString& titulo, QWidget* conteudo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QVBoxLayout(g);
    conteudo->setParent(g);
    // the frame's own margins are the content's: none again inside it, which
    // would make a window of several frames taller than the screen
    if (QLayout* dentro = conteudo->layout())
        dentro->setContentsMargins(0, 0, 0, 0);
    l->addWidget(conteudo);
    return g;
}

QTableView* grelhaLeitura(const QString& nome, QWidget* pai)
{
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void mostraLinha(QTableView* grelha, int linha)
{
    // The view has a selection model only once its model is set, so that must come first.
    QItemSelectionModel* s = grelha->selectionModel();
    if (linha < 0) {
        s->clearSelection();
        return;
    }
    const QModelIndex i = grelha->model()->index(linha, 0);
    s->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grelha->scrollTo(i);
}

bool Espacamento::vez()
{
    const qint64 agora = Relogio::milissegundos();
    // Refused calls leave m_ultima alone, so a steady stream still gets through: after one at
    // 1000, 1060 is refused and 1100 passes.
    if (m_ultima >= 0 && agora - m_ultima < 100)
        return false;
    m_ultima = agora;
    return true;
}

std::function<void(const QString&)> progressoEspacado(QLabel* rotulo)
{
    return [rotulo, ritmo = Espacamento()](const QString& t) mutable {
        // An empty text is always shown, so clearing the label is never lost to the spacing.
        if (t.isEmpty())
            ritmo.reinicia();
        else if (!ritmo.vez())
            return;
        rotulo->setText(t);
        // Paints at once, without waiting for the event loop, which long work may be holding up.
        rotulo->repaint();
    };
}

std::function<void(int, int)> progressoEspacado(QProgressBar* barra)
{
    return [barra, ritmo = Espacamento()](int feitas, int total) mutable {
        // The last step is always shown, so the bar does not stop short of its end.
        if (feitas >= total)
            ritmo.reinicia();
        else if (!ritmo.vez())
            return;
        // The maximum goes first because the bar ignores a value outside its range: 150 of 200
        // would be lost while the maximum was still 100.
        barra->setMaximum(total);
        barra->setValue(feitas);
        barra->repaint();
    };
}


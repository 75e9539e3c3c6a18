/*
 * Builds the counter windows' controls, each owned by the parent given, with widths derived from
 * font metrics so they follow the font in use.
 */
#include "counter/ControlosBalcao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit* caixaBalcao(const char* nome, int largura, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura > 0)
        e->setMaxLength(largura);
    // The box is sized for its capacity plus two wide letters: 10 characters give 12, while 60 are
    // held to 42 and scroll.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(std::min(largura, 40) + 2, QLatin1Char('W'))));
    return e;
}

QLabel* rotuloBalcao(const char* nome, int caracteres, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('N'))));
    return l;
}

QGroupBox* grupoBalcao(const QString& titulo, const QList<QWidget*>& ws, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* h = new QHBoxLayout(g);
    for (QWidget* w : ws) {
        // The control leaves its former parent, so the frame now owns and deletes it.
        w->setParent(g);
        h->addWidget(w);
    }
    h->addStretch();
    return g;
}

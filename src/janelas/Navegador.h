#pragma once
// The record navigation bar of a record source: first, previous, next and
// last record around its caption.
#include <QWidget>

class QLabel;
class QToolButton;

namespace Fichas {

class Navegador : public QWidget {
    Q_OBJECT
public:
    Navegador(const QString& legenda, QWidget* parent);
    QToolButton* Primeiro;
    QToolButton* Anterior;
    QToolButton* Seguinte;
    QToolButton* Ultimo;
    QLabel* Legenda;
Q_SIGNALS:
    void primeiro();
    void anterior();
    void seguinte();
    void ultimo();
};

}

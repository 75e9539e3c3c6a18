#pragma once
// The boxes, labels and frames the counter's own windows are laid out with.
#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// A text box named `nome` taking `largura` characters (any number when 0),
// wide enough to show them (up to 40).
QLineEdit* caixaBalcao(const char* nome, int largura, QWidget* pai);
// A sunken label named `nome`, `caracteres` wide at least.
QLabel* rotuloBalcao(const char* nome, int caracteres, QWidget* pai);
// The controls `ws` in a row inside a frame captioned `titulo`.
QGroupBox* grupoBalcao(const QString& titulo, const QList<QWidget*>& ws, QWidget* pai);

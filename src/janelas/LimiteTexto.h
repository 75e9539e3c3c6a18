#pragma once
// Limits what the clerk can type into a text box to a number of characters,
// without cutting a longer text that the program itself writes there (a
// proposed code, a stored row), which the database then judges. A line feed,
// tab or other control character becomes a blank, as the box shows it.
#include <QValidator>

class QLineEdit;

namespace Tabelas {

class LimiteTexto : public QValidator {
public:
    LimiteTexto(int largura, QObject* parent) : QValidator(parent), m_largura(largura) {}
    State validate(QString& texto, int& pos) const override;

private:
    int m_largura;
};

void limitaDigitacao(QLineEdit* caixa, int largura);

}

/*
 * Caps typed text at a fixed number of UTF-16 units by a validator its box owns.
 */
#include "tables/LimiteTexto.h"

#include <QLineEdit>

namespace Tabelas {

QValidator::State LimiteTexto::validate(QString& texto, int&) const
{
    return texto.size() <= m_largura ? Acceptable : Invalid;
}

void limitaDigitacao(QLineEdit* caixa, int largura) { caixa->setValidator(new LimiteTexto(largura, caixa)); }

}

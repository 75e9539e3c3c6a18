/*
 * Exchanges control characters before measuring; a text of exactly m_largura characters passes and
 * a longer one is refused.
 */
#include "janelas/LimiteTexto.h"

#include "common/ControloEntrada.h"

#include <QLineEdit>

namespace Tabelas {

QValidator::State LimiteTexto::validate(QString& texto, int&) const
{
    trocaControlos(texto);
    return texto.size() <= m_largura ? Acceptable : Invalid;
}

void limitaDigitacao(QLineEdit* caixa, int largura) { caixa->setValidator(new LimiteTexto(largura, caixa)); }

}

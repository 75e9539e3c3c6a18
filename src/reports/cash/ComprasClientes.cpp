/*
 * Turns sale lines sorted by customer into one total per customer in a single pass, holding one
 * line read ahead. The line that ends a group stays in m_linha and opens the next one. Unsorted
 * lines would split a customer into several groups.
 */
#include "reports/cash/ComprasClientes.h"

#include "common/Codigos.h"
#include "platform/Sql.h"

QString chaveCliente(const QVariant& cliente)
{
    const QString t = cliente.isNull() ? QString() : cliente.toString().trimmed();
    return t.isEmpty() ? QString() : PreencheZeros(t, 8);
}

QString ordemCliente(const QString& campo) { return Sql::preencheZeros(Sql::nome(campo), 8); }

AgrupaClientes::AgrupaClientes(Fonte proxima) : m_proxima(std::move(proxima)) {}

// Moves to the next line that names a customer.
bool AgrupaClientes::avanca()
{
    while ((m_temLinha = m_proxima(m_linha))) {
        m_chave = chaveCliente(m_linha.cliente);
        if (!m_chave.isEmpty())
            return true;
    }
    return false;
}

bool AgrupaClientes::proximo(ComprasCliente& g)
{
    if (!m_iniciado) {
        m_iniciado = true;
        avanca();
    }
    if (!m_temLinha)
        return false;
    g = ComprasCliente{m_chave, 0, Currency()};
    do {
        ++g.linhas;
        const Currency preco = Currency::fromDb(m_linha.punit);
        // A null quantity adds nothing to the total, though its line is counted.
        const double quant = m_linha.quant.isNull() ? 0.0 : m_linha.quant.toDouble();
        g.total += preco * quant;
    } while (avanca() && m_chave == g.codigo);
    return true;
}

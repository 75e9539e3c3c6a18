/*
 * Keeps the lines of a listing in a list, with a table of optional keys and an index of product
 * codes built on demand by Find. Add keeps a valid index up to date, while Remove and Sort only
 * mark it invalid and leave the work to the next Find. Positions are 1-based throughout, so each
 * access to the list subtracts one.
 */
#include "envelopes/CCEnvelopes.h"

#include "platform/Erro.h"

#include <algorithm>

namespace {
// The collection's own failure numbers: a key given twice, and a position or key that is not there.
constexpr int ChaveRepetida = 457;

Erro foraDoIntervalo() { return Erro(ErrNo::IndiceForaDoIntervalo, QStringLiteral("Subscript out of range")); }
}

CEnvelope& CCEnvelopes::Add(const QString& produto, const QString& descricao, Currency quant, Currency punit,
                            Currency pmc, Currency desconto, qint16 kit, const QString& sKey)
{
    if (!sKey.isEmpty() && m_chaves.contains(sKey))
        throw Erro(ChaveRepetida, QStringLiteral("This key is already associated with an element of this collection"));
    auto l = std::make_shared<CEnvelope>();
    l->Produto = produto;
    l->Descricao = descricao;
    l->Quant = quant;
    l->PUnit = punit;
    l->PMC = pmc;
    l->Kit = kit;
    l->Desconto = desconto;
    m_linhas.append(l);
    // Count() already includes the new line, so it is that line's position. An invalid index is
    // left alone, since Find will build it from all the lines.
    if (m_indiceValido) {
        const QString codigo = l->Produto.trimmed();
        if (!m_indice.contains(codigo))  // the first line of a code is the one found
            m_indice.insert(codigo, Count());
    }
    // The raw pointer stays good while the list grows, because the list moves shared pointers and
    // not the lines themselves.
    if (!sKey.isEmpty())
        m_chaves.insert(sKey, l.get());
    return *l;
}

int CCEnvelopes::Find(const QString& produto) const
{
    const QString procurado = produto.trimmed();
    if (m_indiceValido) {
        // A line found is checked: a code changed through Item() sends the
        // search back to the walk that builds the index again.
        const int p = m_indice.value(procurado, -1);
        // A miss in a valid index is final and costs no walk, which relies on codes not changing
        // after Add.
        if (p < 0)
            return -1;
        if (p <= Count() && m_linhas[p - 1]->Produto.trimmed() == procurado)
            return p;
    }
    m_indice.clear();
    // Walks backwards because insert overwrites: for codes A, B, A it stores A=3, B=2 and then
    // A=1, leaving the first position of each.
    for (qsizetype i = m_linhas.size(); i > 0; --i)
        m_indice.insert(m_linhas[i - 1]->Produto.trimmed(), int(i));
    m_indiceValido = true;
    return m_indice.value(procurado, -1);
}

CEnvelope& CCEnvelopes::Item(int posicao)
{
    if (posicao < 1 || posicao > Count())
        throw foraDoIntervalo();
    return *m_linhas[posicao - 1];
}

CEnvelope& CCEnvelopes::Item(const QString& chave) { return Item(posicaoDe(chave)); }

int CCEnvelopes::posicaoDe(const QString& chave) const
{
    // An unknown key gives a null pointer, the loop does not run and 0 comes back, which Item and
    // Remove reject as out of range.
    const CEnvelope* l = m_chaves.value(chave);
    for (qsizetype i = 0; l && i < m_linhas.size(); ++i)
        if (m_linhas[i].get() == l)
            return int(i + 1);
    return 0;
}

void CCEnvelopes::Remove(int posicao)
{
    if (posicao < 1 || posicao > Count())
        throw foraDoIntervalo();
    const CEnvelope* l = m_linhas[posicao - 1].get();
    // Keys go before the line does, as they hold raw pointers that would dangle once the list
    // drops it.
    for (auto it = m_chaves.begin(); it != m_chaves.end();) {
        if (it.value() == l)
            it = m_chaves.erase(it);
        else
            ++it;
    }
    m_linhas.removeAt(posicao - 1);
    m_indiceValido = false;
}

void CCEnvelopes::Remove(const QString& chave) { Remove(posicaoDe(chave)); }

void CCEnvelopes::Sort()
{
    // Sorts copies and writes them back into the same objects, so a key, like a reference, stays
    // with its position and afterwards gives the line sorted into it.
    QList<CEnvelope> conteudos;
    conteudos.reserve(m_linhas.size());
    for (const auto& l : m_linhas)
        conteudos.append(*l);
    std::stable_sort(conteudos.begin(), conteudos.end(),
                     [](const CEnvelope& a, const CEnvelope& b) { return a.Produto < b.Produto; });
    for (qsizetype i = 0; i < m_linhas.size(); ++i)
        *m_linhas[i] = conteudos[i];
    m_indiceValido = false;
}

#pragma once
// The lines of the envelope movement listing while they are added up: one
// CEnvelope per product, component or kit ("K" + the kit code), kept in
// memory for one run, in insertion order until sorted by their key.
#include "platform/Currency.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

struct CEnvelope {
    qint16 Kit = 0;       // 1: first made from a kit line or a kit's component
    Currency Desconto;
    Currency PMC;         // the sum of quantity x unit cost
    Currency PUnit;       // the sum of quantity x unit price
    Currency Quant;
    QString Descricao;
    QString Produto;      // the product code, or "K" + the kit code
};

class CCEnvelopes {
public:
    // Appends a line (under `sKey` when it is not empty; a key already present
    // throws Erro and adds nothing). It never merges with a line of the same code.
    CEnvelope& Add(const QString& produto, const QString& descricao, Currency quant, Currency punit, Currency pmc,
                   Currency desconto, qint16 kit, const QString& sKey = QString());
    // The first position (1-based) whose code, trimmed, equals `produto`
    // trimmed (exact, case-sensitive), or -1. Looked up in an index of the
    // codes: a line's code is its identity, not changed once added.
    int Find(const QString& produto) const;
    // The line at a position (1 .. Count) or under a key; anything else throws Erro.
    CEnvelope& Item(int posicao);
    CEnvelope& Item(const QString& chave);
    int Count() const { return int(m_linhas.size()); }
    // Removes the line; the later ones move up.
    void Remove(int posicao);
    void Remove(const QString& chave);
    // Ascending by code, code unit by code unit, case-sensitive, untrimmed, and
    // stable. The contents move between positions: a reference keeps its position.
    void Sort();

    // In position order.
    auto begin() const { return m_linhas.cbegin(); }
    auto end() const { return m_linhas.cend(); }

private:
    int posicaoDe(const QString& chave) const;

    QList<std::shared_ptr<CEnvelope>> m_linhas;
    QHash<QString, CEnvelope*> m_chaves;
    // The first position of each trimmed code, kept as lines are added and
    // built again after a removal or a sort.
    mutable QHash<QString, int> m_indice;
    mutable bool m_indiceValido = false;
};

#pragma once
// The lines a frame order takes: a frame product picked from a product group
// (with its real and virtual stock, and the waiting mark when it has none),
// or a whole configuration priced from its products.
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <optional>

namespace Molduras {

// The length of moulding that pending budgets will use: 2 x (length + width)
// of each budgeted order not invoiced and still "N" or "A", once for each of
// its lines of the product; 0 when none qualifies. Throws Erro.
Currency MatReservado(const QString& produto);
// The stock in hand over all warehouses less the reserved material, each to
// four places. Throws Erro.
Currency ExistenciaVirtual(const QString& produto);

// A frame product as the group lines take it.
struct ProdutoMoldura {
    QString codigo;
    Currency pvenda1;
    Currency prec_medio;
    bool calcarea = false;
    bool calccomp = false;
    bool calcuni = false;
};
// The frame products that are not composite, by code. Throws Erro.
QList<ProdutoMoldura> ProdutosMoldura();

// Whether the virtual stock falls short of the frame's perimeter
// (2 x width + 2 x length), checked only when both measures are above 0.
bool FaltaMaterial(Currency virtual_, Currency comprimento, Currency largura);

// One product of a group, as the group window lists it.
struct LinhaGrupo {
    QString produto;
    QString descricao;
};
// The products of group `codigo`, by product. Throws Erro.
QList<LinhaGrupo> linhasGrupo(const QString& codigo);

// Adds the group line to order `numero` in one transaction: the product's
// prices and pricing kind, `obs`, and the waiting mark when its stock in hand,
// read again now, is 0 or less; a waiting line puts the order in "A". Answers
// whether the line waits. Throws Erro (nothing stored).
bool AdicionaLinhaGrupo(qint64 numero, const LinhaGrupo& linha, const ProdutoMoldura& produto, const QString& obs);

// One configuration, as the configuration picker lists it.
struct Configuracao {
    QString codigo;
    QString descricao;
};
// Every configuration in stored order. Throws Erro.
QList<Configuracao> configuracoes();
// Adds configuration `codigo` to order `numero` as one line priced from its
// products; false (nothing stored) for a configuration without products.
// Throws Erro.
bool AdicionaLinhaConfiguracao(qint64 numero, const QString& codigo);

}

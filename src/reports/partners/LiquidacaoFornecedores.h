#pragma once
// The supplier settlement without windows: what the shop owes each supplier
// for the goods it sold in a period, every item valued at cost and credited
// to the supplier of that item. The run adds up its contributions in memory
// and, once complete, replaces the two work tables of the connection
// (`transaf` a row per supplier, `transap` a row per supplier and product) in
// one transaction: the tables always hold the last complete run.
#include "platform/Currency.h"

#include <QHash>
#include <QString>
#include <functional>
#include <utility>

namespace RelParceiros {

// The selection of a run: dates as "dd-mm-yyyy"; all suppliers or one code,
// all products or one code (the texts as the boxes hold them).
struct SelecaoLiquidacao {
    QString dataIni, dataFim;
    bool todosFornecedores = true;
    QString fornecedor;
    bool todosProdutos = true;
    QString produto;
};

// The computation a start date takes: January from the sale lines, any other
// month (or a start that is empty or no date) from the cost history.
enum class Caminho { Vendas, HistoricoCustos };
Caminho CaminhoPagFor(const QString& dataIni);

// The contributions of one run, summed per supplier and per supplier and
// product, subject to the selection.
class AcumuladorLiquidacao {
public:
    explicit AcumuladorLiquidacao(const SelecaoLiquidacao& s) : m_selecao(s) {}
    // not copied: it keeps a pointer into its own sums
    AcumuladorLiquidacao(const AcumuladorLiquidacao&) = delete;
    AcumuladorLiquidacao& operator=(const AcumuladorLiquidacao&) = delete;

    // One contribution, computed in double and rounded to money here (half to
    // even), passed to AcumTransaF and then AcumTransaP.
    void contribui(const QString& fornecedor, const QString& produto, double custo, double venda, double quant);
    // Throws Erro (the supplier's name cannot be read).
    void AcumTransaF(const QString& fornecedor, const QString& produto, Currency vcusto, Currency vvenda);
    void AcumTransaP(const QString& fornecedor, const QString& produto, Currency vcusto, Currency vvenda,
                     double quant);

    // Empties both work tables and writes the run's rows, in one transaction
    // of the connection's own tables. Throws Erro: the tables as they were.
    void substitui() const;

    struct LinhaF {
        QString nomef;
        Currency vcusto, vvenda;
    };
    struct LinhaP {
        double quant = 0;
        Currency vcusto, vvenda;
    };

private:
    bool seleccionado(const QString& fornecedor, const QString& produto) const;

    // A supplier's sums: its row of transaf once AcumTransaF has added to it,
    // and its rows of transap by product.
    struct Fornecedor {
        bool temF = false;
        LinhaF f;
        QHash<QString, LinhaP> produtos;
    };
    // The supplier's sums, the last one found kept at hand: the lines of one
    // supplier mostly come together.
    Fornecedor& fornecedor(const QString& codigo);
    // The supplier's sums for the product, the last ones found kept at hand
    // while the supplier stays: the lines come in order of product.
    LinhaP& linha(const QString& fornecedor, const QString& produto);

    SelecaoLiquidacao m_selecao;
    // written in order of their codes by substitui()
    QHash<QString, Fornecedor> m_fornecedores;
    Fornecedor* m_ultimo = nullptr;
    QString m_codigoUltimo;
    // into m_ultimo's products: let go whenever another supplier is found
    LinhaP* m_linha = nullptr;
    QString m_produtoUltimo;
};

// Both work tables emptied, in one transaction. Throws Erro.
void esvaziaLiquidacao();

// How a run ended: the tables replaced; nothing to settle (the notice shown,
// the tables emptied); or a failure (reported once, the tables as they were).
enum class FimLiquidacao { Calculada, SemMovimentos, Falhou };

// The computation from the sale lines of the period (movpro rows with a
// customer): each "P", "E" and "M" line valued at cost per its product,
// envelope or frame order, and credited to the supplier of each item.
// `progresso` hears (line n, of N) as the lines are settled.
FimLiquidacao liquidaVendas(const SelecaoLiquidacao& s, const std::function<void(int, int)>& progresso = {});

// The computation from the cost history (histpmc): the events dated within
// the period (a blank start sets no lower bound, a blank end selects
// nothing), of the supplier box as typed when not all, by supplier; each
// costed at quant x pmc x the VAT factor of its product's current sale VAT
// code, with no sale value. No event: "Não existem Registos nestas Condições !"
// and the tables emptied.
FimLiquidacao liquidaHistorico(const SelecaoLiquidacao& s, const std::function<void(int, int)>& progresso = {});

// The last settlement by supplier and product, for its grid and listing: the
// rows whose supplier and product are still in their files, identical rows
// once, by supplier and product; fields fornecedor, nomef, produto, nomep,
// quant, vcusto (nothing bound); without its order, which ordemPagForDis()
// gives.
QString consultaPagForDis();
QString ordemPagForDis();

}

#pragma once
// The lookups of the movement windows, one table for the three: each small
// button opens the lookup window on its table and copies the row chosen into
// a code field and the label beside it (the VAT lookups also the rate).
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Movimentos {

struct PesquisaMov {
    QString janela;       // "WMovcli", "WMovFor", "WMovPro"
    QString botao;        // the button's name
    QString texto;        // its caption ("&C")
    QString tabela;
    QString campoFiltro;  // the fixed condition's field (empty: none)
    QString valorFiltro;
    QStringList campos;
    QStringList titulos;
    QList<int> larguras;
    QString titulo;       // the lookup window's caption
    QString campoCodigo;  // the field the code goes into
    QString rotulo;       // the label the description goes into
    bool taxa = false;    // column 3 into the rate Ivat
};

// Every lookup of the three windows.
const QList<PesquisaMov>& pesquisasMovimentos();
// The lookup of button `botao` of window `janela`; null when there is none.
const PesquisaMov* pesquisaMov(const QString& janela, const QString& botao);

// What the search tab's party filter is in each window.
struct FiltroParte {
    QString caixaTodos;   // "TCliente"
    QString textoTodos;   // "Todos os Clientes"
    QString caixa;        // "PCliente"
    QString rotulo;       // "DCliente"
    int largura = 8;
    QString tabela;       // "clientes"
    QString inexistente;  // "Cliente Inexistente !"
};
FiltroParte filtroParte(const QString& janela);

// The name of party `codigo` of `tabela` ("clientes", "fornecedor",
// "produto"); nullopt when missing. Throws Erro.
std::optional<QString> NomeParte(const QString& tabela, const QString& codigo);

}

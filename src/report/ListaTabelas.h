#pragma once
// The printed listings of the reference tables. They share one pattern: the
// order question, the screen-or-printer question, the empty-table message, a
// page header, one row every 4 mm from y 35 and a page break at LimitePagina
// with the credit footer. Each listing is a description of its table, title,
// orders and columns; ListaTabela() prints any of them through the report
// engine's listing frame, from the frame's copy of the table's rows.
#include "report/ListingFrame.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace Tabelas {

// A printed column: the field fitted to `largura` characters (cut or filled
// with blanks on the right; 0 prints the value whole) at x, and its heading.
struct ColunaListagem {
    QString campo;
    int largura = 0;
    int x = 0;
    QString cabecalho;
    int xCabecalho = 0;
    // The printed text of the field's value (a missing value arrives null);
    // none: the value as text, blanks for a missing one.
    std::function<QString(const QVariant&)> formata;
    bool direita = false;           // right-aligned in its width (filled with blanks on the left)
    bool vazioNaoImprime = false;   // a blank value prints nothing at all
};

struct DescricaoListagem {
    QString tabela;
    // Company line, title and the positions of the page header; the column
    // headings come from `colunas`.
    StandardHeader cabecalho;
    QStringList ordemNumerica;   // fields of the code index (answer 1)
    QStringList ordemAlfabetica; // fields of the second index (answer 2)
    QString opcao2 = QStringLiteral("&Alfabética");
    QList<ColunaListagem> colunas;
};

// The text of one field fitted to its column.
QString ajustaColuna(const ColunaListagem& c, const QVariant& valor);

// Asks the order and the destination and prints the listing of `d`.
void ListaTabela(const DescricaoListagem& d);

DescricaoListagem listagemArmazens();
DescricaoListagem listagemPostais();
DescricaoListagem listagemFamCli();
DescricaoListagem listagemFamFor();
DescricaoListagem listagemTabIva();
DescricaoListagem listagemSituacoes();

// Printed forms of the VAT and situation columns.
QString textoTaxa(const QVariant& taxa);       // "###0.000" and "%", 23 → "23.000%"
QString textoZona(const QVariant& zona);       // "E" → "E - Com. Europeia"
QString textoTipoIva(const QVariant& tipo);    // "V" → "V - Vendas"
QString textoBloqueio(const QVariant& flag);   // "Activa" / "Desactiva"
// Printed forms of the movement-type columns.
QString nomeModulo(const QVariant& modulo);    // "FC" → "Fact.Clientes"
QString textoSimNao(const QVariant& valor);    // "S" → "Sim", "N" → "Não"

void ListaArmazens();
void ListaPostais();
void ListaFamCli();
void ListaFamFor();
void ListaTabIva();
void ListaSituacoes();
// The movement types, two lines a type, grouped by module whichever order is
// answered; a page holds at most 14 types and never runs past the page depth.
void ListaTipoMov();

}

using Tabelas::ListaArmazens;
using Tabelas::ListaFamCli;
using Tabelas::ListaFamFor;
using Tabelas::ListaPostais;
using Tabelas::ListaSituacoes;
using Tabelas::ListaTabIva;
using Tabelas::ListaTipoMov;

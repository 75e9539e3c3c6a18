#pragma once
// What makes one small reference table's window: everything in which the
// members of the common window (warehouses, postal codes, families, VAT rates,
// situations, movement types...) differ from one another is written down here,
// once per member; the window and its logic read nothing else.
#include "common/Alert.h"
#include "common/CicloEdicao.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace Tabelas {

// One row of the member's table, as read: its row id and its fields by
// lower-case name.
using Linha = ::Registo;

// A column of the grid.
struct ColunaGrelha {
    QString titulo;        // heading
    QString campo;         // field shown
    QString amostra = {};  // its widest value, as larguraColuna() takes it (none: the heading's width)
    int casas = -1;        // a figure's places (FiguraGrelha, at the cell's right); -1: a text
};

// How a typed code is made whole when the field is left.
struct NormalizaCodigo {
    int preencheZeros = 0;    // > 0: filled on the left with "0" to this width (PreencheZeros)
    bool maiusculas = false;  // then turned to upper case
};

// The Cancelar step after the pending row is abandoned.
enum class AposCancelar {
    Primeira,  // the table is read again and the first row becomes current
    Fica,      // the row current before the edit (after Novo: the row Novo moved to) stays
};

// What a save does after the database has refused it (Continua: the table is
// read again and the window returns to browse, as after a save).
using ::FalhaGravacao;

// The keys between the inputs.
enum class Teclas {
    NavegaCampos,  // Enter/Esc walk the inputs tagged "1"
    SoEnter,       // Enter passes to the next input; Esc does nothing
};

// The buttons of the first row, in the order the member lays them out.
enum class Botao { Novo, Alterar, Gravar, Cancelar, Eliminar };

// An input beyond code and description (a rate, a chooser, a check box...).
// It is enabled with the description, shows the current row's field on every
// move, and its value goes into the row on save.
struct EntradaExtra {
    QString nome;     // control's name
    QString campo;    // field of the row it shows and writes
    QString moldura;  // caption of the frame around it (empty: none)
    std::function<QWidget*(QWidget* pai)> cria;
    std::function<QVariant(const QWidget*)> le;
    std::function<void(QWidget*, const QVariant&)> mostra;  // not called for a missing (null) value
    QVariant aoNovo;                  // shown by Novo; invalid: keeps what it showed
    QVariant semLinhas;               // shown when the table is left empty; invalid: keeps
    QVariant seNulo;                  // shown for a row with no value in the field; invalid: keeps
    bool navega = true;               // a stop of the Enter/Esc walk (tag "1")
    bool naoNegativo = false;         // the save refuses a value below zero
    bool depoisDoGravar = false;      // its place in the tab order is after the save button
    int linha = 0;                    // the line of further inputs it sits on (0 the first)
    QStringList valores;              // what the grid may show for its field, the widest among them
                                      // read whole (a chooser's keys, a rate's places)
};

// A text box of `largura` characters; a row without a value shows it empty.
EntradaExtra caixaTexto(const QString& nome, const QString& campo, int largura, const QString& moldura);
// A check box, stored as -1 (set) or 0; a row without a value shows it clear.
EntradaExtra caixaVerificacao(const QString& nome, const QString& campo, const QString& texto);
// A chooser of one option of `lista` ("key:text;"), showing and storing the
// key; a key outside the list shows the first option. It keeps what it showed
// on Novo and when the table is left empty.
EntradaExtra listaOpcoes(const QString& nome, const QString& campo, const QString& lista, const QString& moldura);
// A number box with `decimais` decimals, stored as the number it shows; it
// keeps what it showed on Novo and shows 0 when the table is left empty.
EntradaExtra caixaNumero(const QString& nome, const QString& campo, int decimais, const QString& moldura);

// The question that confirms a delete.
using ::Confirmacao;

// Audit texts written to History (empty: none).
using Historico = ::Auditoria;

struct DescricaoTabela {
    // window
    QString janela;        // the window's name (WArmazem)
    QString titulo;        // caption
    QString grelha;        // the grid's name
    QList<ColunaGrelha> colunas;

    // data
    QString tabela;             // the member's table
    QString ordem;              // ORDER BY of the data source (code order)
    bool semOrdemAteGravar = false;  // stored order until the first save of an opening
    QString campoCodigo;
    QString campoDescricao;
    int larguraCodigo = 3;      // what can be typed; a written proposal may be longer
    int larguraDescricao = 25;
    QString molduraCodigo = QStringLiteral("Código");
    QString molduraDescricao = QStringLiteral("Descrição");
    QList<EntradaExtra> extras;

    // behaviour
    NormalizaCodigo normaliza;
    bool propoeCodigo = false;
    bool exigeCodigo = false;     // "O Codigo não pode ser em Branco !" for an exactly empty new code
    bool exigeDescricao = false;  // "Falta preencher a Descrição!!!" for an exactly empty description
    FalhaGravacao falhaGravacao = FalhaGravacao::Para;
    bool focoCodigoAposFalha = false;  // after a refused save in new, the focus goes to Codigo
    bool alterarParaNaFalha = false;   // a row that cannot be put into edit keeps browse
    AposCancelar aposCancelar = AposCancelar::Primeira;
    bool testaTabelaVazia = false;     // Eliminar on an empty table: the notice instead of the question
    QString avisoAlterarSemLinhas;     // Alterar on an empty table: this notice (empty: no test)
    Confirmacao confirmacao;
    Historico historico;
    Teclas teclas = Teclas::NavegaCampos;
    // Further refusals of the member before Alterar and before the delete question,
    // given the current row (null on an empty table); each shows its own notice
    // and answers false to stop.
    std::function<bool(const Linha* actual)> podeAlterar;
    std::function<bool(const Linha* actual)> podeEliminar;

    // buttons
    QList<Botao> botoes = {Botao::Novo, Botao::Alterar, Botao::Gravar, Botao::Cancelar, Botao::Eliminar};
    QString nomeGravar = QStringLiteral("Actualizar");
    QString textoGravar = QStringLiteral("Actuali&zar");
    QString textoFechar = QStringLiteral("&Fechar");
    bool botaoDireito = false;         // right button on the window shows the main window's pop-up menu
    std::function<void()> listagem;    // Imprimir; none: no Imprimir button
};

}

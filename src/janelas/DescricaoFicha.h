#pragma once
// What makes one master file's window (customers, suppliers): everything in
// which the members of the common window differ is written down here, once
// per member; the window and its logic read nothing else.
#include "common/Alert.h"
#include "common/CicloEdicao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Fichas {

// How a control of the record tab reaches its field.
enum class Tipo {
    Texto,   // text box bound to the field
    Lista,   // drop-down over a reference table: shows one column, stores another
    Mostra,  // read-only text box showing the field as stored (the postal code beside its list)
    Valor,   // decimal number (Valor), loaded and written by the window
    Inteiro, // whole number between limits (Inteiro), loaded and written by the window
    Data,    // date (EDatas): shown "dd-mm-yyyy", stored "yyyy-mm-dd" (empty for none)
    Opcoes,  // coded option list (SelOpta): the selected key is stored
};

// The reference table behind a drop-down.
struct Consulta {
    QString tabela;  // fam_cliente
    QString mostra;  // the column shown (DES_FAM)
    QString guarda;  // the column stored into the record (COD_FAM)
    QString ordem;   // the column the rows are listed by
};

// Where a control stands on the record tab: rows of a left and a right cell,
// each a caption and its controls, or one cell over the full width.
enum class Lado { Esquerdo, Direito, Inteira };

struct CampoFicha {
    QString controlo;  // the control's name
    QString campo;     // the field of the table
    Tipo tipo = Tipo::Texto;

    int largura = 0;   // characters that can be typed (text boxes, Valor)
    int decimais = 0;  // Valor
    int minimo = 0;    // Inteiro
    int maximo = 0;
    QString lista;     // Opcoes: "key:text;key:text;"
    Consulta consulta; // Lista
    QString sufixo;    // a label after the control ("%")
    bool visivel = true;

    int linha = 0;     // row of the record tab (1 is the code's row)
    Lado lado = Lado::Esquerdo;
    QString rotulo;    // caption of the cell
    bool junto = false;  // beside the previous control, in its cell

    // Values the window writes into the control (invalid: it keeps what it showed).
    QVariant aoNovo;       // by Novo and by the creation from the code field
    QVariant antesDeLer;   // before every record is loaded
    QVariant seNulo;       // when the field holds no value (bound controls always show nothing)
    QVariant semRegistos;  // when the table is left without records (bound controls are emptied)

    bool ligado() const { return tipo == Tipo::Texto || tipo == Tipo::Lista || tipo == Tipo::Mostra; }
    bool editavel() const { return tipo != Tipo::Mostra; }
};

// Shorthands for the members' descriptions: a text box bound to `campo` in
// its cell, a drop-down over `consulta`, and a control set beside the one
// before it, in the same cell.
inline CampoFicha texto(const char* controlo, const char* campo, int largura, int linha, Lado lado,
                        const QString& rotulo)
{
    CampoFicha c;
    c.controlo = QLatin1String(controlo);
    c.campo = QLatin1String(campo);
    c.largura = largura;
    c.linha = linha;
    c.lado = lado;
    c.rotulo = rotulo;
    return c;
}

inline CampoFicha lista(const char* controlo, const char* campo, Consulta consulta, int linha, Lado lado,
                        const QString& rotulo)
{
    CampoFicha c = texto(controlo, campo, 0, linha, lado, rotulo);
    c.tipo = Tipo::Lista;
    c.consulta = std::move(consulta);
    return c;
}

inline CampoFicha junto(CampoFicha c)
{
    c.junto = true;
    return c;
}

// A column of the search result list.
struct ColunaLista {
    QString titulo;
    QString campo;
    int largura = 0;  // twips
    bool centrada = false;
    QString amostra = {};  // its widest value, read whole (the code's: its places)
};

// A filter box of the search tab: its text is looked for anywhere in the field.
struct FiltroPesquisa {
    QString controlo;
    QString campo;
    int largura = 0;
    int cabecalho = 0;  // characters of the frame's header line above the box
};

// What a store does after the database has refused it (always reported).
using ::FalhaGravacao;

// The question that confirms a delete.
using ::Confirmacao;

// Audit texts written to History (empty: none).
using ::Auditoria;

struct DescricaoFicha {
    // window
    QString janela;  // WClientes
    QString titulo;  // caption
    QString separadorFicha = QStringLiteral("&Página 1");
    QString separadorPesquisa;
    QString campoModo;  // the hidden mode field (T_Controlo)

    // data
    QString tabela;
    QString campoCodigo = QStringLiteral("CODIGO");
    int larguraCodigo = 8;
    QString rotuloCodigo = QStringLiteral("Código ......:");
    QString fonte;              // the data source's name, given to its navigation bar
    QString legendaNavegador;   // the navigation bar's caption
    QString dicaNavegador;      // its tooltip (empty: none)
    QList<CampoFicha> campos;   // the record tab's controls, in layout order
    QString controloNome = QStringLiteral("Nome");  // takes the focus in new and alter

    // buttons
    QString nomeGravar = QStringLiteral("Aceitar");
    QString textoGravar = QStringLiteral("Acei&tar");
    QString textoFechar = QStringLiteral("&Sair");

    // search tab
    QString textoAbrir;        // Command1
    QString textoPesq1, textoPesq2;
    QString textoPesquisar = QStringLiteral("Pesquisa&r");
    QString molduraFiltros;    // caption of the filter frame (the header line)
    QList<FiltroPesquisa> filtros;  // the first is the name key
    QList<ColunaLista> colunas;     // the first is the code
    QString campoOrdem = QStringLiteral("NOME");  // name order of the search and of Ver Todos

    // keys of the record tab
    QStringList cadeiaEnter;          // the fixed Enter chain, ending at the store button
    QHash<QString, QString> enterPara;  // further Enter moves (Deferencia → Obs1)
    bool enterConsome = true;         // an Enter that moves the focus ends there (else the field left still gets it)
    bool escCancela = true;           // Esc anywhere presses Cancela
    QStringList escParaNome;          // Esc in these gives the name field the focus
    bool cancelaMostraFicha = true;   // Cancela shows the record tab (else it moves the focus only)

    // behaviour
    Auditoria auditoria;
    FalhaGravacao falhaGravacao = FalhaGravacao::Para;
    bool numeroNaPergunta = false;    // the code field shows the bare number while the creation is asked
    QString avisoEliminarVazio;       // Eliminar on an empty table
    QString tituloAvisoEliminarVazio;
    Confirmacao confirmacao;
    QString codigoSemRegistos;        // the code field after the last record is deleted (null: kept)
    bool eliminarMostraFicha = true;  // Eliminar ends on the record tab
    bool pesquisaLimpaChave = false;  // entering the search tab empties the name key before Ver Todos
    bool fichaFocaCodigo = true;      // returning to the record tab gives the code field the focus

    const CampoFicha* campo(const QString& controlo) const
    {
        for (const CampoFicha& c : campos)
            if (c.controlo == controlo)
                return &c;
        return nullptr;
    }
};

}

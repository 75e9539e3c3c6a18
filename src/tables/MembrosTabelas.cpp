/*
 * Builds the descriptions of seven reference tables and opens a window from each. A description
 * function starts from a default DescricaoTabela and sets what its table needs: the captions, the
 * grid columns, the SQL table and its code and description fields, the widths, and the choices
 * made after a cancel or a failed write. The window classes add nothing of their own: each
 * constructor hands its description to JanelaTabela, which does the work. The movement types also
 * carry two functions, asked before a change and before a deletion. A setting not named here keeps
 * its default.
 */
#include "tables/MembrosTabelas.h"

#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "report/ListaTabelas.h"
#include "tables/TiposMovimento.h"

namespace Tabelas {

namespace {
// These captions are built during static initialisation, so the description functions must not be
// called from the static initialiser of another source file.
const QString TextoCodigo = QStringLiteral("Código");
const QString TextoDescricao = QStringLiteral("Descrição");

// The question of the members that ask "Confirma a eliminação de Registo ?" in the caption.
Confirmacao confirmaNoTitulo()
{
    // The strings are the caption, the message and the text of the confirming button, in that
    // order; here the question is the first and in the other helper it is the second.
    return {QStringLiteral("Confirma a eliminação de Registo ?"), QStringLiteral("Eliminação"),
            QStringLiteral("Confirma")};
}

// The question of the members that ask it in the message.
Confirmacao confirmaNaMensagem()
{
    return {QStringLiteral("Eliminação"), QStringLiteral("Confirma a Eliminação do Registo ?"),
            QStringLiteral("&Confirma")};
}
}

DescricaoTabela descricaoArmazem()
{
    DescricaoTabela d;
    d.janela = QStringLiteral("WArmazem");
    d.titulo = QStringLiteral("TABELA DE ARMAZENS");
    d.grelha = QStringLiteral("GridArmazem");
    // Each column pairs the heading shown with the field it takes from the row.
    d.colunas = {{TextoCodigo, QStringLiteral("CODIGO")}, {TextoDescricao, QStringLiteral("DESCRICAO")}};
    d.tabela = QStringLiteral("armazem");
    d.ordem = QStringLiteral("codigo");
    d.campoCodigo = QStringLiteral("CODIGO");
    d.campoDescricao = QStringLiteral("DESCRICAO");
    d.larguraCodigo = 3;
    d.larguraDescricao = 25;
    // The fill equals the code width, so a typed 7 becomes 007 and still fits. With equal lengths,
    // the order by code as text is also the order by number.
    d.normaliza.preencheZeros = 3;
    d.propoeCodigo = true;
    d.falhaGravacao = FalhaGravacao::Para;
    d.alterarParaNaFalha = true;
    d.aposCancelar = AposCancelar::Primeira;
    d.testaTabelaVazia = true;
    d.confirmacao = confirmaNoTitulo();
    d.textoFechar = QStringLiteral("&Cancelar");
    // The listing is handed over as a function and not run here; menu item L01 runs the same one.
    d.listagem = ListaArmazens;
    return d;
}

DescricaoTabela descricaoPostais()
{
    DescricaoTabela d;
    d.janela = QStringLiteral("WPostais");
    d.titulo = QStringLiteral("TABELA DE CÓDIGOS POSTAIS");
    d.grelha = QStringLiteral("DBGrid1");
    d.colunas = {{TextoCodigo, QStringLiteral("CODIGO")}, {TextoDescricao, QStringLiteral("DESCRICAO")}};
    d.tabela = QStringLiteral("postais");
    d.ordem = QStringLiteral("codigo");
    d.campoCodigo = QStringLiteral("CODIGO");
    d.campoDescricao = QStringLiteral("DESCRICAO");
    // Postal codes take neither a zero fill nor a proposed code from this description: normaliza
    // and propoeCodigo keep their defaults.
    d.larguraCodigo = 7;
    d.larguraDescricao = 25;
    d.exigeDescricao = true;
    d.falhaGravacao = FalhaGravacao::Para;
    d.focoCodigoAposFalha = true;
    d.aposCancelar = AposCancelar::Fica;
    d.confirmacao = confirmaNaMensagem();
    // The set of buttons is spelled out here and for the VAT table; the other descriptions keep
    // the default set.
    d.botoes = {Botao::Novo, Botao::Alterar, Botao::Gravar, Botao::Eliminar, Botao::Cancelar};
    d.nomeGravar = QStringLiteral("Aceitar");
    d.textoGravar = QStringLiteral("Acei&tar");
    d.textoFechar = QStringLiteral("&Fechar");
    d.botaoDireito = true;
    d.listagem = ListaPostais;
    return d;
}

DescricaoTabela descricaoFamCliente()
{
    DescricaoTabela d;
    d.janela = QStringLiteral("WFam_Cliente");
    d.titulo = QStringLiteral("TABELA DE FAMILIAS DE CLIENTES");
    d.grelha = QStringLiteral("GridFam_Cli");
    d.colunas = {{TextoCodigo, QStringLiteral("COD_FAM")}, {TextoDescricao, QStringLiteral("DES_FAM")}};
    d.tabela = QStringLiteral("fam_cliente");
    d.ordem = QStringLiteral("cod_fam");
    d.campoCodigo = QStringLiteral("COD_FAM");
    d.campoDescricao = QStringLiteral("DES_FAM");
    d.larguraCodigo = 3;
    d.larguraDescricao = 25;
    d.normaliza.preencheZeros = 3;
    d.propoeCodigo = true;
    // The customer and supplier family tables share field names and widths but not behaviour: this
    // one sets Continua and Primeira, the supplier one Para and Fica. Do not copy settings from
    // one to the other as if they were twins.
    d.falhaGravacao = FalhaGravacao::Continua;
    d.aposCancelar = AposCancelar::Primeira;
    d.testaTabelaVazia = true;
    d.confirmacao = confirmaNoTitulo();
    d.textoFechar = QStringLiteral("Cancela&r");
    d.listagem = ListaFamCli;
    return d;
}

DescricaoTabela descricaoFamFornece()
{
    DescricaoTabela d;
    d.janela = QStringLiteral("WFam_Fornece");
    d.titulo = QStringLiteral("TABELA DE FAMILIAS DE FORNECEDORES");
    d.grelha = QStringLiteral("DBGrid1");
    d.colunas = {{TextoCodigo, QStringLiteral("COD_FAM")}, {TextoDescricao, QStringLiteral("DES_FAM")}};
    d.tabela = QStringLiteral("fam_fornece");
    d.ordem = QStringLiteral("cod_fam");
    d.campoCodigo = QStringLiteral("COD_FAM");
    d.campoDescricao = QStringLiteral("DES_FAM");
    d.larguraCodigo = 3;
    d.larguraDescricao = 25;
    d.normaliza.preencheZeros = 3;
    d.propoeCodigo = true;
    // An empty description is refused for supplier families, while the customer families do not
    // set this demand.
    d.exigeDescricao = true;
    d.falhaGravacao = FalhaGravacao::Para;
    d.focoCodigoAposFalha = true;
    d.aposCancelar = AposCancelar::Fica;
    d.confirmacao = confirmaNaMensagem();
    d.textoGravar = QStringLiteral("Acei&tar");
    d.textoFechar = QStringLiteral("Cancela&r");
    d.botaoDireito = true;
    d.listagem = ListaFamFor;
    return d;
}

DescricaoTabela descricaoTabelaIva()
{
    DescricaoTabela d;
    d.janela = QStringLiteral("WTabela_IVA");
    d.titulo = QStringLiteral("TABELA DE IVA");
    d.grelha = QStringLiteral("DBGrid1");
    // Zone, type and rate are shown in the grid under the same field names that the extra entries
    // below edit, so a renamed field has to change in both places.
    d.colunas = {{TextoCodigo, QStringLiteral("CODIGO")},
                 {TextoDescricao, QStringLiteral("DESCRICAO")},
                 {QStringLiteral("Taxa"), QStringLiteral("taxa"), {}, 3},
                 {QStringLiteral("Zona"), QStringLiteral("Zona")},
                 {QStringLiteral("Tipo"), QStringLiteral("tipo_compvend")}};
    d.tabela = QStringLiteral("tabela_iva");
    d.ordem = QStringLiteral("codigo");
    d.campoCodigo = QStringLiteral("CODIGO");
    d.campoDescricao = QStringLiteral("DESCRICAO");
    d.larguraCodigo = 2;
    d.larguraDescricao = 25;
    // The first value is the zero fill, equal to the code width of 2, so 5 becomes 05; the second
    // is the change of case that the movement types turn off.
    d.normaliza = {2, true};
    d.propoeCodigo = true;
    d.exigeDescricao = true;
    d.falhaGravacao = FalhaGravacao::Para;
    d.focoCodigoAposFalha = true;
    d.aposCancelar = AposCancelar::Fica;
    d.confirmacao = confirmaNaMensagem();
    // zone and rate on one line, the type below them; the tab order is zone, type, rate
    EntradaExtra zona = listaOpcoes(QStringLiteral("SOZona"), QStringLiteral("Zona"),
                                    QStringLiteral("A:Açores;M:Madeira;C:Continente;E:Comunidade Europeia;"
                                                   "T:Paises Terceiros;"),
                                    QStringLiteral("Zona"));
    // Each option is "key:text;" and the key is what the record holds. The configuration window
    // looks up its counter VAT code with tipo_compvend equal to V, so these keys cannot change
    // alone.
    EntradaExtra tipo = listaOpcoes(QStringLiteral("SOTipo"), QStringLiteral("tipo_compvend"),
                                    QStringLiteral("V:Vendas;C:Compras;"), QStringLiteral("Tipo"));
    tipo.linha = 1;
    EntradaExtra taxa = caixaNumero(QStringLiteral("VTaxa"), QStringLiteral("taxa"), 3, QStringLiteral("Taxa %"));
    // a rate below zero would take tax off every document of the code
    taxa.naoNegativo = true;
    // The order of this list gives the tab order, while linha gives the line on screen; that is
    // how the type comes second and still sits below the rate.
    d.extras = {zona, tipo, taxa};
    d.botoes = {Botao::Novo, Botao::Alterar, Botao::Gravar, Botao::Eliminar, Botao::Cancelar};
    d.nomeGravar = QStringLiteral("Aceitar");
    d.textoGravar = QStringLiteral("Acei&tar");
    d.textoFechar = QStringLiteral("&Fechar");
    d.botaoDireito = true;
    d.listagem = ListaTabIva;
    return d;
}

DescricaoTabela descricaoSituacao()
{
    DescricaoTabela d;
    d.janela = QStringLiteral("WSituacao");
    d.titulo = QStringLiteral("TABELA DE SITUAÇÕES");
    d.grelha = QStringLiteral("GridSit");
    d.colunas = {{TextoCodigo, QStringLiteral("CODIGO")}, {TextoDescricao, QStringLiteral("DESCRICAO")}};
    d.tabela = QStringLiteral("situacao");
    d.ordem = QStringLiteral("codigo");
    d.semOrdemAteGravar = true;
    d.campoCodigo = QStringLiteral("CODIGO");
    d.campoDescricao = QStringLiteral("DESCRICAO");
    // One character is the whole code, which is why the fill below is 1 and not 3 as in the
    // warehouse table.
    d.larguraCodigo = 1;
    d.larguraDescricao = 20;
    d.molduraCodigo = QStringLiteral("Cód.");
    // blanks dropped, an empty code becomes "0"
    d.normaliza = {1, false};
    d.propoeCodigo = true;
    d.falhaGravacao = FalhaGravacao::Continua;
    d.aposCancelar = AposCancelar::Primeira;
    d.testaTabelaVazia = true;
    d.avisoAlterarSemLinhas = QStringLiteral("Não existem movimentos para alterar!");
    d.confirmacao = confirmaNoTitulo();
    // The history texts stand in the order creation, change, deletion.
    d.historico = {QStringLiteral("Cri.Tab.Situações"), QStringLiteral("Alt.Tab.Situações"),
                   QStringLiteral("Eli.Reg.Situações")};
    d.teclas = Teclas::SoEnter;
    d.extras = {caixaVerificacao(QStringLiteral("Bloq_Cli"), QStringLiteral("BLOQ_CLI"),
                                 QStringLiteral("Bloqueia Clientes")),
                caixaVerificacao(QStringLiteral("Bloq_For"), QStringLiteral("BLOQ_FOR"),
                                 QStringLiteral("Bloqueia Fornecedores")),
                caixaVerificacao(QStringLiteral("Bloq_Pro"), QStringLiteral("BLOQ_PRO"),
                                 QStringLiteral("Bloqueia Produtos"))};
    d.nomeGravar = QStringLiteral("Actualizar");
    d.textoGravar = QStringLiteral("Actuali&zar");
    d.textoFechar = QStringLiteral("&Fechar");
    d.botaoDireito = true;
    d.listagem = ListaSituacoes;
    return d;
}

DescricaoTabela descricaoTipoMov()
{
    DescricaoTabela d;
    d.janela = QStringLiteral("WTipo_Mov");
    d.titulo = QStringLiteral("TABELA DE TIPOS DE MOVIMENTO");
    d.grelha = QStringLiteral("DBGrid1");
    d.colunas = {{QStringLiteral("Cód."), QStringLiteral("CODIGO")},
                 {TextoDescricao, QStringLiteral("DESCRICAO")},
                 {QStringLiteral("Mod."), QStringLiteral("MODULO")},
                 {QStringLiteral("IVA"), QStringLiteral("AFECTA_IVA")},
                 {QStringLiteral("Dev."), QStringLiteral("E_DEVOLUCAO")},
                 {QStringLiteral("Cli."), QStringLiteral("AFECTA_CLI")},
                 {QStringLiteral("For."), QStringLiteral("AFECTA_FOR")},
                 {QStringLiteral("Stk."), QStringLiteral("AFECTA_STK")}};
    d.tabela = QStringLiteral("tipo_mov");
    d.ordem = QStringLiteral("codigo");
    // The two functions below read the code from the current row under this same name.
    d.campoCodigo = QStringLiteral("codigo");
    d.campoDescricao = QStringLiteral("descricao");
    d.larguraCodigo = 3;
    d.larguraDescricao = 30;
    // codes are taken as typed: neither filled nor changed in case
    d.normaliza = {0, false};
    d.propoeCodigo = true;
    d.exigeCodigo = true;
    d.exigeDescricao = true;
    d.falhaGravacao = FalhaGravacao::Para;
    d.focoCodigoAposFalha = true;
    d.alterarParaNaFalha = true;
    d.aposCancelar = AposCancelar::Primeira;
    d.confirmacao = confirmaNaMensagem();

    // Makes one option list with its line and the key a new record starts from. The plain char
    // arguments are read as Latin-1, so names, fields and keys must stay ASCII; captions with
    // accents come as QString.
    auto lista = [](const char* nome, const char* campo, const QString& opcoes, const QString& moldura,
                    const char* aoNovo, int linha) {
        EntradaExtra e = listaOpcoes(QString::fromLatin1(nome), QString::fromLatin1(campo), opcoes, moldura);
        e.aoNovo = QString::fromLatin1(aoNovo);
        e.linha = linha;
        return e;
    };
    EntradaExtra observacoes =
        caixaTexto(QStringLiteral("Observacoes"), QStringLiteral("OBSERVACOES"), 30, QStringLiteral("Observações"));
    observacoes.linha = 2;
    EntradaExtra imprime =
        caixaVerificacao(QStringLiteral("Imprime"), QStringLiteral("Imprime"), QStringLiteral("Imprime Documento"));
    imprime.linha = 2;
    imprime.depoisDoGravar = true;
    // Each starting key must exist in its own list: CL is in ListaModulos, and NA is in the three
    // account and stock lists. ListaSimNao and ListaNaoSim hold the same two keys in opposite
    // order, so that the usual answer comes first: S for VAT, N for a return.
    d.extras = {lista("SOModulo", "Modulo", ListaModulos, QStringLiteral("Módulo"), "CL", 0),
                lista("SOIva", "afecta_iva", ListaSimNao, QStringLiteral("Afecta I.V.A."), "S", 0),
                lista("SODevolucao", "e_devolucao", ListaNaoSim, QStringLiteral("Devolução"), "N", 0),
                lista("SOClientes", "afecta_cli", ListaContaClientes, QStringLiteral("Clientes"), "NA", 1),
                lista("SOFornecedores", "afecta_for", ListaContaFornecedores, QStringLiteral("Fornecedores"), "NA", 1),
                lista("SOStocks", "afecta_stk", ListaStocks, QStringLiteral("Stocks"), "NA", 1),
                observacoes,
                imprime};

    // a type that movements already carry cannot be changed at all
    d.podeAlterar = [](const Linha* actual) {
        // Without a current row the code is empty, and the search then runs for an empty type.
        const QString codigo = actual ? actual->valor(QStringLiteral("codigo")).toString() : QString();
        // Starts as true, and a failed search returns false before it is used, so a type opens for
        // change only after a search that found no movements.
        bool temMovimentos = true;
        if (!tenta([&] { temMovimentos = tipoTemMovimentos(codigo); }))
            return false;
        if (!temMovimentos)
            return true;
        MsgBox(QStringLiteral("EsteTipo já Tem Movimentos. Impossivel Alterar."), QStringLiteral("ERRO"),
               Icone::Erro);
        return false;
    };
    // the transfer's own types stay; nothing else is looked at
    d.podeEliminar = [](const Linha* actual) {
        // With no current row the deletion is refused and the usual error for that case is
        // reported, since there is no code to compare.
        if (!actual) {
            TrataErro(semRegistoActual());
            return false;
        }
        // The comparison ignores case, so "tf+" is held back just like "TF+". Movements are not
        // searched here, unlike in the check before a change.
        if (tipoReservado(actual->valor(QStringLiteral("codigo")).toString())) {
            MsgBox(QStringLiteral("Impossivel Eliminar. Este Tipo é reservado às transferências automáticas"));
            return false;
        }
        return true;
    };
    // This is the one description that sets no listagem; the listing of movement types is
    // registered as menu item L07.
    d.nomeGravar = QStringLiteral("Aceitar");
    d.textoGravar = QStringLiteral("Acei&tar");
    d.textoFechar = QStringLiteral("&Fechar");
    d.botaoDireito = true;
    return d;
}

}

// The description is built afresh for each window and handed over before the base class is
// constructed, so two open windows never share one.
WArmazem::WArmazem(QWidget* parent) : JanelaTabela(Tabelas::descricaoArmazem(), parent) {}
WPostais::WPostais(QWidget* parent) : JanelaTabela(Tabelas::descricaoPostais(), parent) {}
WFam_Cliente::WFam_Cliente(QWidget* parent) : JanelaTabela(Tabelas::descricaoFamCliente(), parent) {}
WFam_Fornece::WFam_Fornece(QWidget* parent) : JanelaTabela(Tabelas::descricaoFamFornece(), parent) {}
WTabela_IVA::WTabela_IVA(QWidget* parent) : JanelaTabela(Tabelas::descricaoTabelaIva(), parent) {}
WSituacao::WSituacao(QWidget* parent) : JanelaTabela(Tabelas::descricaoSituacao(), parent) {}
WTipo_Mov::WTipo_Mov(QWidget* parent) : JanelaTabela(Tabelas::descricaoTipoMov(), parent) {}

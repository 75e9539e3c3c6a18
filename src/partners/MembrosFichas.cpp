/*
 * Describes the customer and supplier master files as data, one DescricaoFicha for each, and
 * contains no window logic. Each function fills a fresh description with its table, fields,
 * filters, list columns, key order and messages, and returns it by value for a JanelaFicha to be
 * built from. Fields with special rules are prepared as locals first and then placed in campos.
 * Controls are referred to by name across the parts, so a renamed field has to be renamed in the
 * Enter chain and the key lists as well.
 */
#include "partners/MembrosFichas.h"

namespace Fichas {

namespace {
// The widest values of the search list's columns: every place of the field
const QString AmostraFamilia = QStringLiteral("NNN");
// One character, the same length as the SituacaoX filter. These samples are namespace-scope
// objects set up at program start, so the two functions must not be called from the initialiser of
// a static object in another source, which could run before them.
const QString AmostraSituacao = QStringLiteral("N");
// Twelve digits, the length given to the Contribuinte field; the telephone sample below has 15 for
// the same reason. If a field grows, its sample has to grow with it.
const QString AmostraContribuinte = QString(12, QLatin1Char('0'));
const QString AmostraTelefone = QString(15, QLatin1Char('0'));
}

DescricaoFicha descricaoClientes()
{
    // One shared value for the numeric defaults below, so that they hold a number and not an empty
    // variant.
    const QVariant zero = 0;
    DescricaoFicha d;
    d.janela = QStringLiteral("WClientes");
    d.titulo = QStringLiteral("TABELA DE CLIENTES");
    d.separadorPesquisa = QStringLiteral("Pes&quisas");
    d.campoModo = QStringLiteral("T_Controlo");
    d.tabela = QStringLiteral("clientes");
    d.fonte = QStringLiteral("DClientes");
    // The leading spaces are part of the caption and push the text to the right within the bar;
    // the supplier file uses 23.
    d.legendaNavegador = QString(32, QLatin1Char(' ')) + QStringLiteral("Navegar nos Registos");
    d.dicaNavegador = QStringLiteral("Permite movimentar-se nas Fichas dos Clientes");

    CampoFicha deferencia = texto("Deferencia", "DEFERENCIA", 20, 1, Lado::Direito, QStringLiteral("Deferênc.:"));
    // Written into the field when a new record is begun, so the clerk starts from the usual
    // salutation and can change it.
    deferencia.aoNovo = QStringLiteral("Exmº. Senhor");

    CampoFicha tipoCli = texto("TipoCli", "TipoCli", 0, 5, Lado::Esquerdo, QStringLiteral("Tipo Cliente :"));
    tipoCli.tipo = Tipo::Opcoes;
    // Each option is a code, a colon and its text, closed by a semicolon: "P:Profissional;" pairs
    // the code P with the text Profissional. Codes already held in records depend on these
    // letters.
    tipoCli.lista = QStringLiteral("A:Amador;P:Profissional;R:Retalho;");
    tipoCli.seNulo = QString();  // the first option

    CampoFicha arredondamento =
        texto("Arredondamento", "Arredondamento", 0, 5, Lado::Direito, QStringLiteral("Arredondam.:"));
    arredondamento.tipo = Tipo::Opcoes;
    // The code equals the number of decimal places, so "2" stands for two places. The supplier
    // list uses the same five codes.
    arredondamento.lista = QStringLiteral("0:Zero casas decimais;1:Uma casa decimal;2:Duas casas decimais;"
                                          "3:Três casas decimais;4:Quatro casas decimais;");
    arredondamento.seNulo = QString();

    CampoFicha condPagam = texto("CondPagam", "Cond_Pagam", 0, 6, Lado::Esquerdo, QStringLiteral("Cond.Pagam...:"));
    condPagam.tipo = Tipo::Inteiro;
    // The limits keep the value between 0 and 32000, which also fits a signed 16-bit column.
    condPagam.minimo = 0;
    condPagam.maximo = 32000;
    // Three separate cases get zero: a new record, a row whose column is null, and a table without
    // records. A case left out here would keep the default of the description.
    condPagam.aoNovo = condPagam.seNulo = condPagam.semRegistos = zero;

    CampoFicha desconto = texto("Desconto", "Desconto", 20, 6, Lado::Direito, QStringLiteral("Desconto ..:"));
    desconto.tipo = Tipo::Valor;
    // Three decimals, one more than the card percentage further down, so 2.125 can be held as it
    // is.
    desconto.decimais = 3;
    desconto.aoNovo = desconto.seNulo = desconto.semRegistos = zero;

    CampoFicha descofam = texto("L_DESCOFAM", "DESCOFAM", 16, 0, Lado::Esquerdo, {});
    descofam.tipo = Tipo::Valor;
    descofam.decimais = 3;
    // Not visible, but still listed in campos, so it is handled along with the record's other
    // fields.
    descofam.visivel = false;
    descofam.aoNovo = descofam.seNulo = zero;

    CampoFicha postal = texto("Text1", "CODPOST", 7, 9, Lado::Esquerdo, QStringLiteral("Cód.Postal ..:"));
    // Bound to the same CODPOST column as the CodPost drop-down. This one displays the bare code,
    // while the drop-down shows the description that belongs to it.
    postal.tipo = Tipo::Mostra;

    CampoFicha validade = junto(texto("Validade", "Validade", 0, 11, Lado::Direito, {}));
    validade.tipo = Tipo::Data;
    validade.seNulo = QString();

    CampoFicha percCartao = texto("evalPercCartao", "perccartao", 10, 12, Lado::Direito, {});
    percCartao.tipo = Tipo::Valor;
    percCartao.decimais = 2;
    percCartao.sufixo = QStringLiteral("%");
    // Set to zero ahead of each load, so a percentage from the record shown before cannot linger.
    percCartao.antesDeLer = zero;

    // The locals are copied into the list at this point, so later changes to them would have no
    // effect. A drop-down names its table, the column shown and the column stored, then one more
    // column: the code for family and status, but the description for postal codes.
    d.campos = {
        deferencia,
        texto("Nome", "NOME", 50, 2, Lado::Inteira, QStringLiteral("Nome ........:")),
        lista("Familia", "FAMILIA",
              {QStringLiteral("fam_cliente"), QStringLiteral("DES_FAM"), QStringLiteral("COD_FAM"), QStringLiteral("COD_FAM")},
              3, Lado::Inteira, QStringLiteral("Família .....:")),
        lista("Situacao", "SITUACAO",
              {QStringLiteral("situacao"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO")},
              4, Lado::Esquerdo, QStringLiteral("Situação ....:")),
        texto("Contribuinte", "CONTRIBUINTE", 12, 4, Lado::Direito, QStringLiteral("Contrib....:")),
        tipoCli,
        arredondamento,
        condPagam,
        desconto,
        texto("Morada", "MORADA", 50, 7, Lado::Inteira, QStringLiteral("Morada ......:")),
        texto("T_Local", "LOCAL", 50, 8, Lado::Inteira, QStringLiteral("Local .......:")),
        postal,
        junto(lista("CodPost", "CODPOST",
                    {QStringLiteral("postais"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                    9, Lado::Esquerdo, {})),
        texto("Telefone_1", "TELEFONE_1", 15, 9, Lado::Direito, QStringLiteral("Telefone 1 :")),
        texto("Telefone_2", "TELEFONE_2", 15, 10, Lado::Esquerdo, QStringLiteral("Telefone 2 ..:")),
        texto("Telemovel", "TELEMOVEL", 15, 10, Lado::Direito, QStringLiteral("Telemóvel .:")),
        texto("Fax", "FAX", 12, 11, Lado::Esquerdo, QStringLiteral("FAX..........:")),
        texto("txtCartao", "Cartao", 7, 11, Lado::Direito, QStringLiteral("Nr Cartão..:")),
        validade,
        texto("Obs1", "OBS1", 60, 12, Lado::Esquerdo, QStringLiteral("Observações .:")),
        percCartao,
        texto("Obs2", "OBS2", 60, 13, Lado::Inteira, {}),
        descofam,
    };

    d.textoAbrir = QStringLiteral("&Ir para a Ficha do Cliente Seleccionado");
    d.textoPesq1 = QStringLiteral("Pesquisar Início Chave (NOME)");
    d.textoPesq2 = QStringLiteral("Pesquisar Toda Chave");
    // One string serves as the heading for all six filter boxes, so its runs of spaces place the
    // words over them. A change to the order or width of the filters means spacing it again.
    d.molduraFiltros = QStringLiteral("Nome                  Fam. Sit Contribuinte Telefone 1     Telefone 2 ");
    // The name filter has to stay first, because the window takes the first entry as the name key.
    // The first number repeats the length of the field searched, for example 12 for Contribuinte.
    d.filtros = {{QStringLiteral("Chave_Pesquisa"), QStringLiteral("NOME"), 50, 22},
                 {QStringLiteral("FamiliaX"), QStringLiteral("FAMILIA"), 3, 5},
                 {QStringLiteral("SituacaoX"), QStringLiteral("SITUACAO"), 1, 4},
                 {QStringLiteral("ContribuinteX"), QStringLiteral("CONTRIBUINTE"), 12, 13},
                 {QStringLiteral("Telefone1X"), QStringLiteral("TELEFONE_1"), 15, 15},
                 {QStringLiteral("Telefone2X"), QStringLiteral("TELEFONE_2"), 15, 15}};
    // The columns with a narrow code or number carry a sample of their widest value; code and name
    // have only the width given.
    d.colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 720},
                 {QStringLiteral("Nome"), QStringLiteral("NOME"), 4441},
                 {QStringLiteral("Familia"), QStringLiteral("FAMILIA"), 600, false, AmostraFamilia},
                 {QStringLiteral("Situação"), QStringLiteral("SITUACAO"), 600, false, AmostraSituacao},
                 {QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 1000, false, AmostraContribuinte},
                 {QStringLiteral("Telefone_1"), QStringLiteral("TELEFONE_1"), 1440, false, AmostraTelefone},
                 {QStringLiteral("Telefone_2"), QStringLiteral("TELEFONE_2"), 1441, false, AmostraTelefone}};

    // This is the order in which Enter walks the form, and it departs from the layout: txtCartao
    // comes before Fax although Fax stands to its left. Deferencia, Text1, Validade,
    // evalPercCartao and L_DESCOFAM are not on the walk. It ends on the store button, under the
    // name the customer window gives it.
    d.cadeiaEnter = {QStringLiteral("Nome"),       QStringLiteral("Familia"),      QStringLiteral("Situacao"),
                     QStringLiteral("Contribuinte"), QStringLiteral("TipoCli"),    QStringLiteral("Arredondamento"),
                     QStringLiteral("CondPagam"),  QStringLiteral("Desconto"),     QStringLiteral("Morada"),
                     QStringLiteral("T_Local"),    QStringLiteral("CodPost"),      QStringLiteral("Telefone_1"),
                     QStringLiteral("Telefone_2"), QStringLiteral("Telemovel"),    QStringLiteral("txtCartao"),
                     QStringLiteral("Fax"),        QStringLiteral("Obs1"),         QStringLiteral("Obs2"),
                     QStringLiteral("Aceitar")};
    // These two controls are outside the chain and would have no successor in it, so their target
    // is named here.
    d.enterPara = {{QStringLiteral("Deferencia"), QStringLiteral("Obs1")},
                   {QStringLiteral("L_DESCOFAM"), QStringLiteral("Obs1")}};

    // Three texts, for creating, altering and deleting a record in that order. The supplier file
    // leaves the set empty.
    d.auditoria = {QStringLiteral("Cri.Ficheiro Clientes"), QStringLiteral("Alt.Ficheiro Clientes"),
                   QStringLiteral("Ficheiro Clientes ELI")};
    d.avisoEliminarVazio = QStringLiteral("Não exintem movimentos!");
    // Title, question and button caption, in that order; the ampersand marks the shortcut letter
    // of the button.
    d.confirmacao = {QStringLiteral("Eliminação"), QStringLiteral("Confirma a Eliminação do Registo ?"),
                     QStringLiteral("Confi&rma")};
    return d;
}

}

namespace Fichas {

// Where the supplier file departs from the customer file: its own fields (a
// supplier type, no card, discount, salutation or validity), lookups by
// description, no audit rows, a store that goes back to browse after a refusal,
// its own delete texts, and keys that only move the focus.
DescricaoFicha descricaoFornecedor()
{
    // Needed here only for the payment terms, the one numeric field of the supplier file.
    const QVariant zero = 0;
    DescricaoFicha d;
    d.janela = QStringLiteral("WFornecedor");
    d.titulo = QStringLiteral("TABELA DE FORNECEDORES");
    d.separadorPesquisa = QStringLiteral("Pes&quisa");
    d.campoModo = QStringLiteral("L_Controlo");
    d.tabela = QStringLiteral("fornecedor");
    d.fonte = QStringLiteral("DFornecedor");
    d.legendaNavegador = QString(23, QLatin1Char(' ')) + QStringLiteral("Navegar nos Registos");

    // Type and rounding are taken from the record shown before by Novo and by
    // a creation from the code field; a row without value shows the first option.
    CampoFicha tipo = texto("TipoFornece", "tipofor", 0, 5, Lado::Esquerdo, QStringLiteral("Tip.Fornece..:"));
    tipo.tipo = Tipo::Opcoes;
    tipo.lista = QStringLiteral("C:Crédito;D:Dinheiro;");
    // No value is given for a new record, which is why Novo carries the old choice over, as said
    // above.
    tipo.seNulo = QString();

    CampoFicha arredondamento = texto("TipArred", "arredondamento", 0, 5, Lado::Direito, QStringLiteral("Arredond...:"));
    arredondamento.tipo = Tipo::Opcoes;
    arredondamento.lista = QStringLiteral("0:Zero casas decimais;1:Uma casa decimal;2:Duas casas decimais;"
                                          "3:Três casas decimais;4:Quatro casas decimais;");
    arredondamento.seNulo = QString();

    CampoFicha condPag = texto("CondPag", "cond_pagam", 0, 6, Lado::Esquerdo, QStringLiteral("Cond.Pagam...:"));
    condPag.tipo = Tipo::Inteiro;
    condPag.minimo = 0;
    condPag.maximo = 32000;
    // Same range and same three zero cases as the customer field, so both files treat payment
    // terms alike.
    condPag.aoNovo = condPag.seNulo = condPag.semRegistos = zero;

    CampoFicha postal = texto("Text1", "CODPOST", 7, 9, Lado::Esquerdo, QStringLiteral("Cod.Postal ..:"));
    // Paired with the CodPost drop-down over the same column, as in the customer file.
    postal.tipo = Tipo::Mostra;

    d.campos = {
        texto("Nome", "NOME", 50, 2, Lado::Inteira, QStringLiteral("Nome ........:")),
        lista("Familia", "FAMILIA",
              {QStringLiteral("fam_fornece"), QStringLiteral("DES_FAM"), QStringLiteral("COD_FAM"), QStringLiteral("DES_FAM")},
              3, Lado::Inteira, QStringLiteral("Família .....:")),
        lista("Situacao", "SITUACAO",
              {QStringLiteral("situacao"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
              4, Lado::Esquerdo, QStringLiteral("Situação ....:")),
        texto("Contribuinte", "CONTRIBUINTE", 12, 4, Lado::Direito, QStringLiteral("Contrib ...:")),
        tipo,
        arredondamento,
        condPag,
        texto("Morada", "MORADA", 50, 7, Lado::Inteira, QStringLiteral("Morada ......:")),
        texto("Local1", "LOCAL", 50, 8, Lado::Inteira, QStringLiteral("Local .......:")),
        postal,
        junto(lista("CodPost", "CODPOST",
                    {QStringLiteral("postais"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                    9, Lado::Esquerdo, {})),
        texto("Telefone_1", "TELEFONE_1", 15, 9, Lado::Direito, QStringLiteral("Telefone 1 :")),
        texto("Telefone_2", "TELEFONE_2", 15, 10, Lado::Esquerdo, QStringLiteral("Telefone 2 ..:")),
        texto("Telemovel", "TELEMOVEL", 15, 10, Lado::Direito, QStringLiteral("Telemóvel .:")),
        texto("Fax", "FAX", 12, 11, Lado::Esquerdo, QStringLiteral("Fax .........:")),
        texto("Obs1", "OBS1", 70, 12, Lado::Inteira, QStringLiteral("Observações .:")),
        texto("Obs2", "OBS2", 70, 13, Lado::Inteira, {}),
    };

    // The Enter chain below ends on this name, so the two must change together or the walk loses
    // its last stop.
    d.nomeGravar = QStringLiteral("Actualizar");
    d.textoGravar = QStringLiteral("Actuali&zar");
    d.textoFechar = QStringLiteral("&Fechar");

    d.textoAbrir = QStringLiteral("&Ir para a Ficha do Fornecedor Selecionado");
    d.textoPesq1 = QStringLiteral("Pesquisar INICIO Chave (Nome)");
    d.textoPesq2 = QStringLiteral("Pesquisa toda a chave");
    d.textoPesquisar = QStringLiteral("Persquisa&r");
    d.molduraFiltros = QStringLiteral("Nome                  Fam. Sit Contribuinte Telefone 1     Telefone 2 ");
    // The same boxes, lengths and order as in the customer file, which is why the heading above
    // can be the same string.
    d.filtros = {{QStringLiteral("Chave_Pesquisa"), QStringLiteral("NOME"), 50, 22},
                 {QStringLiteral("FamiliaX"), QStringLiteral("FAMILIA"), 3, 5},
                 {QStringLiteral("SituacaoX"), QStringLiteral("SITUACAO"), 1, 4},
                 {QStringLiteral("ContribuinteX"), QStringLiteral("CONTRIBUINTE"), 12, 13},
                 {QStringLiteral("Telefone1X"), QStringLiteral("TELEFONE_1"), 15, 15},
                 {QStringLiteral("Telefone2X"), QStringLiteral("TELEFONE_2"), 15, 15}};
    // Unlike in the customer list, the flag after the width is set for family and status.
    d.colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 720},
                 {QStringLiteral("Nome"), QStringLiteral("NOME"), 4441},
                 {QStringLiteral("Família"), QStringLiteral("FAMILIA"), 600, true, AmostraFamilia},
                 {QStringLiteral("Situação"), QStringLiteral("SITUACAO"), 601, true, AmostraSituacao},
                 {QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 1000, false, AmostraContribuinte},
                 {QStringLiteral("Telefone 1"), QStringLiteral("TELEFONE_1"), 1440, false, AmostraTelefone},
                 {QStringLiteral("Telefone 2"), QStringLiteral("TELEFONE_2"), 1440, false, AmostraTelefone}};

    // Visits every field of campos except Text1, which only displays, so no enterPara detours are
    // given.
    d.cadeiaEnter = {QStringLiteral("Nome"),       QStringLiteral("Familia"),    QStringLiteral("Situacao"),
                     QStringLiteral("Contribuinte"), QStringLiteral("TipoFornece"), QStringLiteral("TipArred"),
                     QStringLiteral("CondPag"),    QStringLiteral("Morada"),     QStringLiteral("Local1"),
                     QStringLiteral("CodPost"),    QStringLiteral("Telefone_1"), QStringLiteral("Telefone_2"),
                     QStringLiteral("Telemovel"),  QStringLiteral("Fax"),        QStringLiteral("Obs1"),
                     QStringLiteral("Obs2"),       QStringLiteral("Actualizar")};
    // Together with escCancela this turns off the fuller key handling of the customer file: in the
    // supplier window these keys only move the focus.
    d.enterConsome = false;
    d.escCancela = false;
    // These names must match controls in campos. They are the three drop-downs other than family
    // and status.
    d.escParaNome = {QStringLiteral("TipoFornece"), QStringLiteral("TipArred"), QStringLiteral("CodPost")};
    d.cancelaMostraFicha = false;

    // Left empty on purpose: supplier changes write no audit rows.
    d.auditoria = {};
    // After a refused store the window returns to browse and does not stay in the edit.
    d.falhaGravacao = FalhaGravacao::Continua;
    d.numeroNaPergunta = true;
    d.avisoEliminarVazio = QStringLiteral("Não foi selecionado o registo a eliminar !");
    // The warning for deleting with nothing selected gets its own title here; the customer file
    // sets only the text.
    d.tituloAvisoEliminarVazio = QStringLiteral("Aviso");
    d.confirmacao = {QStringLiteral("Eliminação"), QStringLiteral("Confirma a eliminação de Registo ?"),
                     QStringLiteral("Confi&rma")};
    d.codigoSemRegistos = QStringLiteral("00000000");
    d.eliminarMostraFicha = false;
    d.pesquisaLimpaChave = true;
    d.fichaFocaCodigo = false;
    return d;
}

}

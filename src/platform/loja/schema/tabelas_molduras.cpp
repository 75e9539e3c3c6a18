#include "platform/loja/Schema.h"

namespace Schema {

namespace {
// A frame order or budget, one row an order, with what its closing, its budget,
// the counter sale and the telephone follow-up write on it. The number is
// unique; the totals, the product made for stock and the next call date stay
// empty until they are set.
Tabela molduras()
{
    Tabela t;
    t.nome = QStringLiteral("molduras");
    t.campos = {inteiro(QStringLiteral("numero")),
                data(QStringLiteral("data")),
                texto(QStringLiteral("cliente"), 8, true),
                texto(QStringLiteral("nomecli"), 50),
                texto(QStringLiteral("moradacli"), 50),
                texto(QStringLiteral("telefonecli"), 50),
                texto(QStringLiteral("tipotrabalho"), 100),
                data(QStringLiteral("dataentrega")),
                // the budget
                logico(QStringLiteral("orcamento"), true),
                moeda(QStringLiteral("valorca")),
                moeda(QStringLiteral("orcacomp")),
                moeda(QStringLiteral("orcalarg")),
                texto(QStringLiteral("situacao"), 1, true),
                // the closing
                moeda(QStringLiteral("total")),
                moeda(QStringLiteral("totalcusto")),
                moeda(QStringLiteral("enccomp")),
                moeda(QStringLiteral("enclarg")),
                data(QStringLiteral("dataenc")),
                texto(QStringLiteral("prodfabric"), 15, true),
                // the counter sale
                logico(QStringLiteral("facturado"), true),
                texto(QStringLiteral("facttipo"), 0, true),
                texto(QStringLiteral("factnum")),
                data(QStringLiteral("datafact")),
                texto(QStringLiteral("utilizador")),
                dataHora(QStringLiteral("datahora")),
                data(QStringLiteral("Insistencia"))};
    t.indices = {{QStringLiteral("molduras_N"), {QStringLiteral("numero")}, true}};
    return t;
}

// The lines of a frame order: a product, or a configuration whose code stands
// in `produto` (`tipodiv` set), with its price and cost frozen when entered.
Tabela moldlin()
{
    Tabela t;
    t.nome = QStringLiteral("moldlin");
    t.campos = {contador(QStringLiteral("record")),
                inteiro(QStringLiteral("numero")),
                texto(QStringLiteral("produto"), 15, true),
                texto(QStringLiteral("pdescricao")),
                real(QStringLiteral("quant"), 0),
                moeda(QStringLiteral("pcusto")),
                moeda(QStringLiteral("pvenda")),
                texto(QStringLiteral("tipocalc"), 1),
                logico(QStringLiteral("tipodiv")),
                texto(QStringLiteral("obs")),
                logico(QStringLiteral("aguarda"))};
    // by product too: the material reserved by pending budgets is read at every
    // row of the group window
    t.indices = {{QStringLiteral("moldlin_N"), {QStringLiteral("numero")}, false},
                 {QStringLiteral("moldlin_R"), {QStringLiteral("record")}, true},
                 {QStringLiteral("moldlin_P"), {QStringLiteral("produto")}, false}};
    return t;
}

// A configuration or a product group of the workshop: a three-character code
// and its name. One header a code, whatever the letter case: two would share
// the same products.
Tabela cabecalho(const QString& nome)
{
    Tabela t;
    t.nome = nome;
    t.campos = {texto(QStringLiteral("Codigo"), 3, true), texto(QStringLiteral("Descricao"), 50)};
    t.indices = {{nome + QStringLiteral("_C"), {QStringLiteral("Codigo")}, true}};
    return t;
}

// The products of a configuration, each with the cost and price it had when
// inserted; a product is at most once in a configuration.
Tabela tabdivlinmold()
{
    Tabela t;
    t.nome = QStringLiteral("tabdivlinmold");
    t.campos = {texto(QStringLiteral("tabdiv"), 3, true),
                texto(QStringLiteral("produto"), 15, true),
                texto(QStringLiteral("descricao")),
                real(QStringLiteral("quant")),
                moeda(QStringLiteral("pcusto")),
                moeda(QStringLiteral("pvenda"))};
    t.indices = {{QStringLiteral("tabdivlinmold_T"), {QStringLiteral("tabdiv")}, false},
                 {QStringLiteral("tabdivlinmold_T_P"), {QStringLiteral("tabdiv"), QStringLiteral("produto")}, true}};
    return t;
}

// The products of a group; a product is at most once in a group.
Tabela tabprolinmold()
{
    Tabela t;
    t.nome = QStringLiteral("tabprolinmold");
    t.campos = {texto(QStringLiteral("tabpro"), 3, true),
                texto(QStringLiteral("produto"), 15, true),
                texto(QStringLiteral("descricao"))};
    t.indices = {{QStringLiteral("tabprolinmold_T"), {QStringLiteral("tabpro")}, false},
                 {QStringLiteral("tabprolinmold_T_P"), {QStringLiteral("tabpro"), QStringLiteral("produto")}, true}};
    return t;
}

// The notes of the telephone calls about finished orders; read by order
// number with queries.
Tabela histTelefMold()
{
    Tabela t;
    t.nome = QStringLiteral("HistTelefMold");
    t.campos = {inteiro(QStringLiteral("Numero")), data(QStringLiteral("Data")), texto(QStringLiteral("Hora"), 5),
                texto(QStringLiteral("Descricao")), data(QStringLiteral("Insistencia"))};
    t.indices = {{QStringLiteral("HistTelefMold_N"), {QStringLiteral("Numero")}, false}};
    return t;
}

// The call reasons with their days to the next call; the row with an empty
// reason holds the default days, so a reason starts empty rather than missing.
Tabela configuraTelefMold()
{
    Tabela t;
    t.nome = QStringLiteral("ConfiguraTelefMold");
    Campo descricao = texto(QStringLiteral("Descricao"), 50);
    descricao.omissao = QString(QLatin1String(""));
    t.campos = {descricao, texto(QStringLiteral("Dias"))};
    return t;
}
}

QList<Tabela> tabelasMolduras()
{
    return {molduras(),
            moldlin(),
            cabecalho(QStringLiteral("tabdivmolduras")),
            tabdivlinmold(),
            cabecalho(QStringLiteral("TabProMold")),
            tabprolinmold(),
            histTelefMold(),
            configuraTelefMold()};
}

}

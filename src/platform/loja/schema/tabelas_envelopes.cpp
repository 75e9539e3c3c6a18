#include "platform/loja/Schema.h"

namespace Schema {

namespace {
// One line of a photo envelope: a product or a kit, with what the closing and
// the counter sale write on it later. The number is the series number as
// plain decimal text; a new line is not yet sold and carries no discount.
Tabela envelopes()
{
    Tabela t;
    t.nome = QStringLiteral("envelopes");
    t.campos = {texto(QStringLiteral("numero")),
                data(QStringLiteral("data")),
                // a product code, or a kit code on a kit line
                texto(QStringLiteral("produto"), 15, true),
                texto(QStringLiteral("descpro")),
                real(QStringLiteral("quant")),
                moeda(QStringLiteral("punit")),
                moeda(QStringLiteral("pmc")),
                logico(QStringLiteral("kit")),
                texto(QStringLiteral("kitnum"), 0, true),
                texto(QStringLiteral("obs"), 50),
                texto(QStringLiteral("processado"), 1),
                texto(QStringLiteral("origem"), 1),
                contador(QStringLiteral("record")),
                // written by the closing
                texto(QStringLiteral("cliente"), 8, true),
                moeda(QStringLiteral("desconto"), 0),
                dataHora(QStringLiteral("datahora")),
                texto(QStringLiteral("utilizador")),
                // written by the counter sale
                logico(QStringLiteral("facturado")),
                texto(QStringLiteral("facttipo"), 0, true),
                texto(QStringLiteral("factnum"), 10),
                data(QStringLiteral("datafact"))};
    t.indices = {{QStringLiteral("envelopes_N"), {QStringLiteral("numero")}, false},
                 {QStringLiteral("envelopes_R"), {QStringLiteral("record")}, true},
                 {QStringLiteral("envelopes_n_F"), {QStringLiteral("numero"), QStringLiteral("facturado")}, false}};
    return t;
}

// The components of a kit line of an envelope, copied from the kit when the
// line was added; `envreco` is the kit line's record.
Tabela envlinkit()
{
    Tabela t;
    t.nome = QStringLiteral("envlinkit");
    t.campos = {texto(QStringLiteral("envelope")),
                texto(QStringLiteral("produto"), 15, true),
                texto(QStringLiteral("DescPro")),
                real(QStringLiteral("Quant")),
                moeda(QStringLiteral("Preco")),
                moeda(QStringLiteral("PMC")),
                inteiro(QStringLiteral("envreco"))};
    t.indices = {
        {QStringLiteral("envlinkit_E_R"), {QStringLiteral("envelope"), QStringLiteral("envreco")}, false}};
    return t;
}

// A series of envelope numbers, one row a number: whether it is used and the
// colour of its cell in the number grid. The number's index is known as SerieD
// and Seriea, the very names of the tables, which this engine will not take
// for an index as well: it carries the suffix _N.
Tabela serie(const QString& nome, const QString& indice)
{
    Tabela t;
    t.nome = nome;
    t.campos = {inteiro(QStringLiteral("Numero")), logico(QStringLiteral("sit")), inteiro(QStringLiteral("cor"))};
    t.indices = {{indice, {QStringLiteral("Numero")}, true}};
    return t;
}

// Work table of the kit-component output of one date: one row a component
// product with its summed quantity. A table of the connection: each station
// gathers its own date.
Tabela transaenv()
{
    Tabela t;
    t.temporaria = true;
    t.nome = QStringLiteral("transaenv");
    t.campos = {texto(QStringLiteral("produto"), 15, true), texto(QStringLiteral("descricao")),
                real(QStringLiteral("quant"))};
    t.indices = {{QStringLiteral("transaenv_P"), {QStringLiteral("produto")}, true}};
    return t;
}
}

QList<Tabela> tabelasEnvelopes()
{
    return {envelopes(), envlinkit(), serie(QStringLiteral("seried"), QStringLiteral("SerieD_N")),
            serie(QStringLiteral("seriea"), QStringLiteral("Seriea_N")), transaenv()};
}

}

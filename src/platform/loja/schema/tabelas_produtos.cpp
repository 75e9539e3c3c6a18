#include "platform/loja/Schema.h"

namespace Schema {

namespace {
// The product master: one row per article bought, sold, processed on photo
// envelopes or used in the frame workshop. A new product starts with every
// amount at 0 and every flag at no; its counter must read as a number.
Tabela produto()
{
    auto quantidade = [](const char* nome) { return real(QLatin1String(nome), 0); };
    auto valor = [](const char* nome) { return moeda(QLatin1String(nome), 0); };
    auto marca = [](const char* nome) { return logico(QLatin1String(nome)); };

    Tabela t;
    t.nome = QStringLiteral("produto");
    t.campos = {
        // identity and classification
        obrigatorio(texto(QStringLiteral("Codigo"), 15, true)),
        alfabetico(texto(QStringLiteral("NOME"), 50)),
        texto(QStringLiteral("FAMILIA"), 3, true),
        texto(QStringLiteral("SITUACAO"), 1, true),
        marca("SERVICO"),
        contador(QStringLiteral("record")),
        // supplier and VAT
        texto(QStringLiteral("FORNEC_EXT"), 8, true),
        texto(QStringLiteral("RefFornecedor")),
        texto(QStringLiteral("IVA_VEND_TAB"), 2, true),
        // prices and costs
        valor("pvenda1"),
        valor("pvenda2"),
        valor("pvenda3"),
        valor("PTab"),
        valor("ultprectab"),
        valor("prec_medio"),
        valor("COEFCompras1"),
        valor("COEFCompras2"),
        valor("COEFCompras3"),
        valor("COEFCompras4"),
        // stock and ordering parameters
        quantidade("stkminimo"),
        quantidade("stkmaximo"),
        quantidade("enc_minima"),
        marca("encomendar"),
        inteiro(QStringLiteral("ENCActivo"), 0),
        valor("EncStockMinimo"),
        quantidade("EncQuantidade"),
        quantidade("EncEncAnterior"),
        quantidade("EncExistencia"),
        valor("EncEncomendaMinima"),
        quantidade("EncEncomenda"),
        // kind flags
        marca("COMPOSTO"),
        marca("ENVELOPE"),
        marca("filmes"),
        marca("repeticoes"),
        marca("MOLDURAS"),
        marca("CALCAREA"),
        marca("CALCCOMP"),
        marca("CALCUNI"),
        marca("promocao"),
        // transfer alert
        marca("Alerta"),
        obrigatorio(quantidade("Contador")),
        // the threshold may stay empty, which counts as 0
        real(QStringLiteral("UltTransf")),
    };
    // pro_nc: the product list by name, code breaking ties, in the index's
    // order (pro_n keeps equal names in the order their rows were made, for
    // the lists paging through names)
    t.indices = {{QStringLiteral("pro_c"), {QStringLiteral("Codigo")}, true},
                 {QStringLiteral("pro_n"), {QStringLiteral("NOME")}, false},
                 {QStringLiteral("pro_nc"), {QStringLiteral("NOME"), QStringLiteral("Codigo")}, false}};
    return t;
}

// The components of composite products, one row per component.
Tabela composicao()
{
    Tabela t;
    t.nome = QStringLiteral("composicao");
    t.campos = {texto(QStringLiteral("produtobase"), 15, true),
                texto(QStringLiteral("produtoref"), 15, true),
                real(QStringLiteral("quantref"), 0)};
    t.indices = {{QStringLiteral("composicao_pb"), {QStringLiteral("produtobase")}, false},
                 {QStringLiteral("composicao_pr"), {QStringLiteral("produtoref")}, false},
                 {QStringLiteral("composicao_PB_PR"),
                  {QStringLiteral("produtobase"), QStringLiteral("produtoref")},
                  true}};
    return t;
}

// The product families with the reorder parameters applied to their products.
Tabela famProduto()
{
    Tabela t;
    t.nome = QStringLiteral("fam_produto");
    t.campos = {texto(QStringLiteral("COD_FAM"), 3, true),
                alfabetico(texto(QStringLiteral("DES_FAM"), 25)),
                moeda(QStringLiteral("perc")),
                moeda(QStringLiteral("NumMetros")),
                moeda(QStringLiteral("EncMin")),
                moeda(QStringLiteral("MaxStkMin")),
                texto(QStringLiteral("TipoEncomenda"), 1, true)};
    t.indices = {{QStringLiteral("fampro_c"), {QStringLiteral("COD_FAM")}, true},
                 {QStringLiteral("FAMPRO_N"), {QStringLiteral("DES_FAM")}, false}};
    return t;
}

// Loyalty-card promotions: a price or a discount for a product over a period.
// Readers select by product and dates with their own criteria.
Tabela promocoes()
{
    Tabela t;
    t.nome = QStringLiteral("promocoes");
    t.campos = {texto(QStringLiteral("produto"), 15, true),
                data(QStringLiteral("dataini")),
                data(QStringLiteral("datafim")),
                moeda(QStringLiteral("preco")),
                real(QStringLiteral("desconto"))};
    return t;
}

// Kits sold inside photo envelopes, with a price of their own.
Tabela kit()
{
    Tabela t;
    t.nome = QStringLiteral("kit");
    t.campos = {texto(QStringLiteral("Codigo"), 3, true),
                texto(QStringLiteral("Descricao"), 50),
                moeda(QStringLiteral("Preco"))};
    t.indices = {{QStringLiteral("kit_C"), {QStringLiteral("Codigo")}, true}};
    return t;
}

// The products of a kit, each a frozen copy of its name, price and cost; a
// product is at most once in a kit.
Tabela kitlin()
{
    Tabela t;
    t.nome = QStringLiteral("kitlin");
    t.campos = {texto(QStringLiteral("kit"), 3, true),
                texto(QStringLiteral("produto"), 15, true),
                texto(QStringLiteral("pdescricao")),
                real(QStringLiteral("quant")),
                moeda(QStringLiteral("preco")),
                moeda(QStringLiteral("pmc"))};
    t.indices = {{QStringLiteral("kitlin_K"), {QStringLiteral("kit")}, false},
                 {QStringLiteral("kitlin_K_P"), {QStringLiteral("kit"), QStringLiteral("produto")}, true}};
    return t;
}
}

QList<Tabela> tabelasProdutos()
{
    return {produto(), composicao(), famProduto(), promocoes(), kit(), kitlin()};
}

}

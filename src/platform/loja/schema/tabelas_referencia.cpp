#include "platform/loja/Schema.h"

#include "platform/Db.h"

namespace Schema {

namespace {
// A text that starts empty rather than missing.
Campo vazio(Campo c)
{
    c.omissao = QString(QLatin1String(""));
    return c;
}

// The general settings: exactly one row, created with the database and never
// added to or deleted; every reader reads it afresh when it needs a value.
Tabela configura()
{
    Tabela t;
    t.nome = QStringLiteral("configura");
    t.campos = {vazio(texto(QStringLiteral("CodCliDiv"), 8, true)),
                vazio(texto(QStringLiteral("ObsVenda1"), 50)),
                vazio(texto(QStringLiteral("ObsVenda2"), 50))};
    for (int i = 0; i <= 6; ++i)
        t.campos << vazio(texto(QStringLiteral("c_tipo%1").arg(i), 3, true));
    for (int i = 0; i <= 6; ++i)
        t.campos << vazio(texto(QStringLiteral("f_tipo%1").arg(i), 3, true));
    t.campos += {inteiro(QStringLiteral("p_precoprom"), 1),
                 moeda(QStringLiteral("p_descmin"), 0),
                 moeda(QStringLiteral("p_descmax"), 0),
                 moeda(QStringLiteral("p_agrava"), 0),
                 moeda(QStringLiteral("AgravaPMold"), 0),
                 moeda(QStringLiteral("AgravaPrazo"), 0),
                 moeda(QStringLiteral("AgravaOrca"), 0),
                 vazio(texto(QStringLiteral("EnvArma"), 3, true)),
                 vazio(texto(QStringLiteral("MoldArma"), 3, true)),
                 vazio(texto(QStringLiteral("PEnvelope"), 15, true)),
                 vazio(texto(QStringLiteral("PMoldura"), 15, true)),
                 moeda(QStringLiteral("NumDiasNaoAtende"), 0),
                 vazio(texto(QStringLiteral("balcarma"), 3, true)),
                 vazio(texto(QStringLiteral("tipodefaultbalcao"), 3, true)),
                 vazio(texto(QStringLiteral("balciva"), 2, true)),
                 // Stored as "yyyy-mm-dd" by the counter's opening and as
                 // "dd-mm-yyyy" by the configuration window: read it as a date.
                 vazio(texto(QStringLiteral("UltDatFact"), 10)),
                 moeda(QStringLiteral("DescontoCartao"), 0),
                 vazio(texto(QStringLiteral("passdc"), 10)),
                 vazio(texto(QStringLiteral("ultimaserie")))};
    t.criar = [](Db& db) { db.exec(QStringLiteral("insert into configura default values")); };
    return t;
}

// The company letterhead: seven lines in one row.
Tabela firma()
{
    Tabela t;
    t.nome = QStringLiteral("Firma");
    t.campos = {vazio(texto(QStringLiteral("L1")))};
    for (int i = 2; i <= 7; ++i)
        t.campos << vazio(texto(QStringLiteral("L%1").arg(i), 50));
    t.criar = [](Db& db) {
        db.exec(QStringLiteral("insert into Firma (L1) values (?)"), {QStringLiteral("Nome da Firma")});
    };
    return t;
}
}

namespace {
// A small reference table: a code compared without regard to case, unique,
// and a description; the second index gives the alphabetical order.
Tabela codigoDescricao(const QString& nome, const QString& codigo, int larguraCodigo,
                       const QString& descricao, const QString& indiceCodigo, const QString& indiceNome)
{
    Tabela t;
    t.nome = nome;
    t.campos = {texto(codigo, larguraCodigo, true), alfabetico(texto(descricao, 25))};
    t.indices = {{indiceCodigo, {codigo}, true}, {indiceNome, {descricao}, false}};
    return t;
}

// A list of ready-made texts, kept in the order they were written.
Tabela textosFeitos(const QString& nome)
{
    Tabela t;
    t.nome = nome;
    t.campos = {texto(QStringLiteral("Obs"), 50)};
    return t;
}
}

namespace {
// The VAT codes: a two-character code, its rate in percent, its zone and
// whether it serves sales ("V") or purchases ("C").
Tabela tabelaIva()
{
    Tabela t;
    t.nome = QStringLiteral("tabela_iva");
    t.campos = {texto(QStringLiteral("CODIGO"), 2, true), texto(QStringLiteral("DESCRICAO"), 25),
                real(QStringLiteral("taxa")), texto(QStringLiteral("Zona"), 1),
                texto(QStringLiteral("tipo_compvend"), 1)};
    t.indices = {{QStringLiteral("tabiva_c"), {QStringLiteral("CODIGO")}, true},
                 {QStringLiteral("TABIVA_N"), {QStringLiteral("tipo_compvend"), QStringLiteral("CODIGO")}, false}};
    return t;
}

// The situations carried by customers, suppliers and products, with the
// flags that block each of them.
Tabela situacao()
{
    Tabela t;
    t.nome = QStringLiteral("situacao");
    t.campos = {texto(QStringLiteral("CODIGO"), 1, true), texto(QStringLiteral("DESCRICAO"), 20),
                logico(QStringLiteral("BLOQ_CLI")), logico(QStringLiteral("BLOQ_FOR")),
                logico(QStringLiteral("BLOQ_PRO"))};
    t.indices = {{QStringLiteral("situacao_c"), {QStringLiteral("CODIGO")}, true},
                 {QStringLiteral("SITUACAO_N"), {QStringLiteral("DESCRICAO")}, false}};
    return t;
}

// The movement types: the module a type belongs to and how a document of the
// type moves VAT, the customer and supplier accounts and stock.
Tabela tipoMov()
{
    Tabela t;
    t.nome = QStringLiteral("tipo_mov");
    t.campos = {texto(QStringLiteral("codigo"), 3, true), texto(QStringLiteral("descricao"), 30),
                texto(QStringLiteral("Modulo"), 2), texto(QStringLiteral("afecta_iva"), 1),
                texto(QStringLiteral("e_devolucao"), 1), texto(QStringLiteral("afecta_cli"), 2),
                texto(QStringLiteral("afecta_for"), 2), texto(QStringLiteral("afecta_stk"), 2),
                logico(QStringLiteral("Imprime")), texto(QStringLiteral("OBSERVACOES"), 30)};
    t.indices = {{QStringLiteral("tipmov_c"), {QStringLiteral("codigo")}, true},
                 {QStringLiteral("TIPMOV_M"), {QStringLiteral("Modulo")}, false}};
    return t;
}
}

QList<Tabela> tabelasReferencia()
{
    return {configura(), firma(),
            codigoDescricao(QStringLiteral("armazem"), QStringLiteral("CODIGO"), 3, QStringLiteral("DESCRICAO"),
                            QStringLiteral("armazem_c"), QStringLiteral("ARMAZEM_N")),
            codigoDescricao(QStringLiteral("postais"), QStringLiteral("CODIGO"), 7, QStringLiteral("DESCRICAO"),
                            QStringLiteral("postal_c"), QStringLiteral("POSTAL_N")),
            textosFeitos(QStringLiteral("observacoes")), textosFeitos(QStringLiteral("obsmold")),
            tabelaIva(), situacao(), tipoMov()};
}

}

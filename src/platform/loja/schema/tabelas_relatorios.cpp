#include "platform/loja/Schema.h"

#include "platform/Db.h"

namespace Schema {

namespace {
// Work tables of the supplier settlement: the cost and sale values credited to
// each supplier, and to each supplier and product. Tables of the connection:
// each station sees its own last settlement, replaced whole by the next.
Tabela transaf()
{
    Tabela t;
    t.temporaria = true;
    t.nome = QStringLiteral("transaf");
    t.campos = {texto(QStringLiteral("fornecedor"), 8, true), texto(QStringLiteral("nomef")),
                moeda(QStringLiteral("vcusto"), 0), moeda(QStringLiteral("vvenda"), 0)};
    t.indices = {{QStringLiteral("transaf_F"), {QStringLiteral("fornecedor")}, true}};
    return t;
}

Tabela transap()
{
    Tabela t;
    t.temporaria = true;
    t.nome = QStringLiteral("transap");
    t.campos = {texto(QStringLiteral("fornecedor"), 8, true), texto(QStringLiteral("produto"), 15, true),
                real(QStringLiteral("quant"), 0), moeda(QStringLiteral("vcusto"), 0),
                moeda(QStringLiteral("vvenda"), 0)};
    t.indices = {{QStringLiteral("transap_F_P"), {QStringLiteral("fornecedor"), QStringLiteral("produto")}, true}};
    return t;
}

// The loyalty-card result of one customer for one processed period; found
// with queries on customer and dates.
Tabela movcartao()
{
    Tabela t;
    t.ficheiro = DbFile::Cartao;
    t.nome = QStringLiteral("movcartao");
    t.campos = {texto(QStringLiteral("cartao")), texto(QStringLiteral("cliente"), 8, true),
                texto(QStringLiteral("nome")),   moeda(QStringLiteral("vtransa")),
                moeda(QStringLiteral("valor")),  moeda(QStringLiteral("vmeta")),
                moeda(QStringLiteral("saldo")),  data(QStringLiteral("datai")),
                data(QStringLiteral("dataf"))};
    // the customer's latest period before a date, and the periods by start
    // (the period check, a month of the history, the period listings)
    t.indices = {{QStringLiteral("movcartao_C_F"), {QStringLiteral("cliente"), QStringLiteral("dataf")}},
                 {QStringLiteral("movcartao_I"), {QStringLiteral("datai")}}};
    return t;
}

// The amount to deduct in the card processing: exactly one row, read when the
// processing window opens and written back when it closes.
Tabela config()
{
    Tabela t;
    t.ficheiro = DbFile::Cartao;
    t.nome = QStringLiteral("config");
    t.campos = {moeda(QStringLiteral("valor"), 0)};
    t.criar = [](Db& db) {
        db.exec(QStringLiteral("insert into %1.config default values").arg(DbFiles::schemaName(DbFile::Cartao)));
    };
    return t;
}
}

QList<Tabela> tabelasRelatorios()
{
    return {transaf(), transap(), movcartao(), config()};
}

}

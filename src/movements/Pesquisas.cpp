/*
 * Holds the lookups of the three movement windows as data, so a window finds what a button opens
 * by its own name and the button's. The small builders fill in what lookups on the same table
 * share, pesquisasMovimentos assembles them once into a static list, and pesquisaMov searches it.
 * filtroParte describes the party filter of each search tab, and NomeParte reads a party's name
 * from the kind of table such a filter names.
 */
#include "movements/Pesquisas.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QSqlQuery>

namespace Movimentos {

namespace {
// These lists are set up at program start and copied into the table on its first use, so
// pesquisasMovimentos must not be called from the static initialisation of another source file,
// where they might not exist yet.
const QStringList CodigoDescricao{QStringLiteral("codigo"), QStringLiteral("descricao")};
const QStringList CodigoNome{QStringLiteral("codigo"), QStringLiteral("nome")};

// The field list, the titles and the widths run in parallel, so entry n of each describes the same
// column; a column added to one has to be added to all three. The two empty braces leave the
// lookup without a fixed condition.
PesquisaMov clientes(const QString& botao, const QString& texto, const QString& campo, const QString& rotulo)
{
    return {QStringLiteral("WMovcli"), botao, texto, QStringLiteral("clientes"), {}, {}, CodigoNome,
            {QStringLiteral("Codigo"), QStringLiteral("Nome do Cliente")}, {8, 50},
            QStringLiteral("Pesquisa de Clientes"), campo, rotulo};
}
// Takes the window as a parameter, unlike clientes and produtos, because both WMovFor and WMovPro
// look up suppliers.
PesquisaMov fornecedores(const QString& janela, const QString& botao, const QString& texto, const QString& campo,
                         const QString& rotulo)
{
    return {janela, botao, texto, QStringLiteral("fornecedor"), {}, {}, CodigoNome,
            {QStringLiteral("Codigo"), QStringLiteral("Nome do Fornecedor")}, {8, 50},
            QStringLiteral("Pesquisa de Fornecedores"), campo, rotulo};
}
PesquisaMov produtos(const QString& botao, const QString& texto, const QString& campo, const QString& rotulo)
{
    return {QStringLiteral("WMovPro"), botao, texto, QStringLiteral("produto"), {}, {}, CodigoNome,
            {QStringLiteral("Codigo"), QStringLiteral("Nome do Produto")}, {15, 50},
            QStringLiteral("Pesquisa de Produtos"), campo, rotulo};
}
// An empty modulo empties the filter field as well, so the search tabs list the types of every
// module. With "CL" the condition is modulo = "CL", as the customer entry needs.
PesquisaMov tipos(const QString& janela, const QString& botao, const QString& texto, const QString& modulo,
                  const QString& campo, const QString& rotulo)
{
    return {janela, botao, texto, QStringLiteral("tipo_mov"), modulo.isEmpty() ? QString() : QStringLiteral("modulo"),
            modulo, CodigoDescricao, {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50},
            QStringLiteral("Pesquisa de Tipos de Movimento"), campo, rotulo};
}
// The closing true sets taxa, which sends the third column to the rate field, so "taxa" has to
// stay third in the field list. The tipo given is "V" for the customer window and "C" for the
// other two.
PesquisaMov ivas(const QString& janela, const QString& tipo)
{
    return {janela, QStringLiteral("P_I"), QStringLiteral("&I"), QStringLiteral("tabela_iva"),
            QStringLiteral("tipo_compvend"), tipo,
            {QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("taxa")},
            {QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Taxa")}, {3, 30, 5},
            QStringLiteral("Pesquisa da Tabela de Ivas"), QStringLiteral("Ivac"), QStringLiteral("IvaD"), true};
}
}

const QList<PesquisaMov>& pesquisasMovimentos()
{
    const QString cli = QStringLiteral("WMovcli"), forn = QStringLiteral("WMovFor"), pro = QStringLiteral("WMovPro");
    const QString P1 = QStringLiteral("P1"), P2 = QStringLiteral("P2"), PT = QStringLiteral("P_T");
    const QString t1 = QStringLiteral("&1"), t2 = QStringLiteral("&2"), tT = QStringLiteral("&T");
    const QString tipo = QStringLiteral("Tipo"), tipoD = QStringLiteral("TipoD");
    const QString ptipo = QStringLiteral("PTipo"), dtipo = QStringLiteral("DTipo");
    // Button names such as "P1" or "P_T" recur from window to window, so only the pair of window
    // and button identifies an entry. If a pair were entered twice, pesquisaMov would return the
    // first.
    static const QList<PesquisaMov> t{
        clientes(QStringLiteral("P_C"), QStringLiteral("&C"), QStringLiteral("Cliente"), QStringLiteral("ClienteD")),
        tipos(cli, PT, tT, QStringLiteral("CL"), tipo, tipoD),
        ivas(cli, QStringLiteral("V")),
        tipos(cli, P1, t1, {}, ptipo, dtipo),
        clientes(P2, t2, QStringLiteral("PCliente"), QStringLiteral("DCliente")),
        fornecedores(forn, QStringLiteral("P_F"), QStringLiteral("&F"), QStringLiteral("Fornecedor"),
                     QStringLiteral("FornecedorD")),
        tipos(forn, PT, tT, QStringLiteral("FO"), tipo, tipoD),
        ivas(forn, QStringLiteral("C")),
        tipos(forn, P1, t1, {}, ptipo, dtipo),
        fornecedores(forn, P2, t2, QStringLiteral("PFornecedor"), QStringLiteral("DFornecedor")),
        {pro, QStringLiteral("P_A"), QStringLiteral("&A"), QStringLiteral("armazem"), {}, {}, CodigoDescricao,
         {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50},
         QStringLiteral("Pesquisa da Tabela de Armazens"), QStringLiteral("ArmazemC"), QStringLiteral("ArmazemD")},
        fornecedores(pro, QStringLiteral("Command2"), QStringLiteral("&F"), QStringLiteral("Fornecedor"),
                     QStringLiteral("FornecedorD")),
        ivas(pro, QStringLiteral("C")),
        produtos(QStringLiteral("P_P"), QStringLiteral("&P"), QStringLiteral("Produto"), QStringLiteral("ProdutoD")),
        tipos(pro, PT, tT, QStringLiteral("ST"), tipo, tipoD),
        tipos(pro, P1, t1, {}, ptipo, dtipo),
        produtos(P2, t2, QStringLiteral("PProduto"), QStringLiteral("DProduto")),
    };
    return t;
}

const PesquisaMov* pesquisaMov(const QString& janela, const QString& botao)
{
    // The loop goes over the static list by reference, so the pointer returned stays valid after
    // the call and callers must not delete it. Names are compared exactly, upper and lower case
    // included: "WMovcli" matches and "WMovCli" does not.
    for (const PesquisaMov& p : pesquisasMovimentos())
        if (p.janela == janela && p.botao == botao)
            return &p;
    return nullptr;
}

FiltroParte filtroParte(const QString& janela)
{
    if (janela == QLatin1String("WMovFor"))
        return {QStringLiteral("TFornecedor"), QStringLiteral("Todos os Fornecedores"), QStringLiteral("PFornecedor"),
                QStringLiteral("DFornecedor"), 8, QStringLiteral("fornecedor"),
                QStringLiteral("Fornecedores Inexistente !")};
    if (janela == QLatin1String("WMovPro"))
        return {QStringLiteral("TProduto"), QStringLiteral("Todos os Produtos"), QStringLiteral("PProduto"),
                QStringLiteral("DProduto"), 15, QStringLiteral("produto"), QStringLiteral("Produto Inexistente !")};
    // The customer filter is also the answer for any window name not tested above, so a new window
    // needs its own branch.
    return {QStringLiteral("TCliente"), QStringLiteral("Todos os Clientes"), QStringLiteral("PCliente"),
            QStringLiteral("DCliente"), 8, QStringLiteral("clientes"), QStringLiteral("Cliente Inexistente !")};
}

std::optional<QString> NomeParte(const QString& tabela, const QString& codigo)
{
    // A table name cannot be a bound parameter, so it goes through Sql::nomeVerificado before it
    // is put into the text; the code is bound.
    QSqlQuery q = db().exec(
        QStringLiteral("select NOME from %1 where CODIGO = ?").arg(Sql::nomeVerificado(tabela)), {codigo});
    if (!db().next(q))
        return std::nullopt;
    // A row whose NOME is null still gives a value, an empty text; nullopt is kept for a missing
    // row.
    return q.value(0).toString();
}

}

// The partner lists' selection and order, the code kinds and the page depth,
// on a temporary database, without windows.
#include "platform/Db.h"
#include "reports/partners/CodigosRelatorio.h"
#include "reports/partners/ListasParceiros.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <QVariant>

using namespace RelParceiros;

namespace {

// Seeds partner rows in the fixture's temporary database and compares what the list queries return
// with lists worked out by hand. The helper cliente writes the rows, and codigos turns a selection
// into SQL and binds through consultaLista, runs it and keeps the rows in the order read, so one
// comparison covers both selection and order. Other tests pass typed codes through normalizaCodigo
// into procuraCodigo, or call profundidadePagina, which needs no database here.
class ListasParceirosTest : public DbTest {
protected:
    // An argument left out stays an invalid QVariant and is bound as NULL, which is what "none"
    // means in the cases below. The table name goes in through arg because SQL placeholders can
    // stand for values only.
    void cliente(const QString& codigo, const QString& nome, const QVariant& familia = {},
                 const QVariant& situacao = {}, const QVariant& codpost = {}, const QString& tabela = "clientes")
    {
        db().exec(QStringLiteral("insert into %1 (CODIGO, NOME, FAMILIA, SITUACAO, CODPOST) values (?, ?, ?, ?, ?)")
                      .arg(tabela),
                  {codigo, nome, familia, situacao, codpost});
    }
    QStringList codigos(Parceiro p, const SelecaoLista& s)
    {
        // The SQL and its binds must come from the same call, since the placeholders depend on the
        // criteria in force.
        const ConsultaLista c = consultaLista(p, s);
        QSqlQuery q = db().exec(c.sql, c.binds);
        QStringList out;
        while (db().next(q))
            out << q.value(0).toString();
        return out;
    }
    // Twelve customers: families 002 and 003 or none, situations 1 and 2 or
    // none, postal codes 4700 and 4800 or none.
    void dozeClientes()
    {
        // Stands for NULL in the table below.
        const QVariant n;
        // Each row holds family, situation and postal code, and its position gives the code: the
        // first row becomes 00000001. Row 8 has "4700 " with a trailing space on purpose. Changing
        // or moving a row changes the expected lists of the cases.
        const QList<QList<QVariant>> linhas = {
            {"002", "1", "4700"}, {"003", n, "4700"}, {n, "2", n},       {"002", "1", "4800"},
            {"002", "2", "4700"}, {n, n, "4700"},     {"003", "1", n},   {"002", n, "4700 "},
            {"003", "2", "4800"}, {"002", "1", "4700"}, {n, "1", "4800"}, {"003", n, n},
        };
        for (int i = 0; i < linhas.size(); ++i)
            cliente(QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), QStringLiteral("CLIENTE %1").arg(i + 1),
                    linhas[i][0], linhas[i][1], linhas[i][2]);
    }
};

// Pads to eight digits exactly as dozeClientes does, so numeros({1, 12}) gives "00000001" and
// "00000012".
QStringList numeros(std::initializer_list<int> l)
{
    QStringList out;
    for (int i : l)
        out << QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
    return out;
}

TEST_F(ListasParceirosTest, TheCriteriaKeepThePartnersTheySelect)
{
    dozeClientes();
    struct Caso {
        const char* nome;
        // Changes a default selection, so a case states only what differs from "everything
        // selected".
        std::function<void(SelecaoLista&)> escolhe;
        QStringList esperados;
    };
    // Family and situation let through the partners that have none, while the postal code does
    // not. For family 002, rows 1, 4, 5, 8 and 10 match and rows 3, 6 and 11 have no family; for
    // postal code 4700, row 3 has none and drops out.
    const QList<Caso> casos = {
        {"all", [](SelecaoLista&) {}, numeros({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"range, both ends in",
         [](SelecaoLista& s) {
             s.todosCodigos = false;
             s.codigoIni = "00000004";
             // The spaces around the last code must be ignored for customer 9 to stay in the
             // range.
             s.codigoFim = " 00000009 ";
         },
         numeros({4, 5, 6, 7, 8, 9})},
        {"family 002 and those with none",
         [](SelecaoLista& s) {
             s.todasFamilias = false;
             s.familia = "002";
         },
         numeros({1, 3, 4, 5, 6, 8, 10, 11})},
        {"postal code 4700, not others nor none",
         [](SelecaoLista& s) {
             s.todosPostais = false;
             s.codPostal = "4700";
         },
         numeros({1, 2, 5, 6, 8, 10})},
        {"situation 2 and those with none",
         [](SelecaoLista& s) {
             s.todasSituacoes = false;
             s.situacao = "2";
         },
         numeros({2, 3, 5, 6, 8, 9, 12})},
        {"empty first code: no lower bound",
         [](SelecaoLista& s) {
             s.todosCodigos = false;
             s.codigoFim = "00000003";
         },
         numeros({1, 2, 3})},
        {"empty last code: nobody",
         [](SelecaoLista& s) {
             s.todosCodigos = false;
             s.codigoIni = "00000003";
         },
         {}},
        {"first above last: nobody",
         [](SelecaoLista& s) {
             s.todosCodigos = false;
             s.codigoIni = "00000009";
             s.codigoFim = "00000004";
         },
         {}},
        {"family and range together",
         [](SelecaoLista& s) {
             // Both criteria must hold: of codes 4 to 10, customers 7 and 9 fall out because their
             // family is 003.
             s.todasFamilias = false;
             s.familia = "002";
             s.todosCodigos = false;
             s.codigoIni = "00000004";
             s.codigoFim = "00000010";
         },
         numeros({4, 5, 6, 8, 10})},
        {"a checked box ignores its field",
         [](SelecaoLista& s) {
             // The "all" flags keep their defaults here, so neither the family nor the first code
             // may reach the query.
             s.familia = "003";
             s.codigoIni = "00000011";
         },
         numeros({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh selection for each case keeps one case's criteria out of the next.
        SelecaoLista s;
        c.escolhe(s);
        EXPECT_EQ(codigos(Parceiro::Cliente, s), c.esperados);
    }
}

TEST_F(ListasParceirosTest, TheNameOrderIgnoresCaseAndTheCodeBreaksTies)
{
    // "silva" and "SILVA" tie once case is ignored, so code 1 must come before code 3 although it
    // was inserted later.
    cliente("00000003", "silva");
    cliente("00000001", "SILVA");
    cliente("00000002", "Abreu");
    SelecaoLista s;
    s.porNome = true;
    EXPECT_EQ(codigos(Parceiro::Cliente, s), numeros({2, 1, 3}));
    s.porNome = false;
    EXPECT_EQ(codigos(Parceiro::Cliente, s), numeros({1, 2, 3}));
}

TEST_F(ListasParceirosTest, TheSupplierListReadsTheSupplierFile)
{
    // With a row only among the customers, the two checks show that tabelaVazia looks at the table
    // of the partner asked for.
    cliente("00000001", "CLIENTE");
    EXPECT_FALSE(tabelaVazia(Parceiro::Cliente));
    EXPECT_TRUE(tabelaVazia(Parceiro::Fornecedor));
    cliente("00000005", "FORNECEDOR", "009", {}, {}, "fornecedor");
    SelecaoLista s;
    s.todasFamilias = false;
    s.familia = "009";
    EXPECT_EQ(codigos(Parceiro::Fornecedor, s), numeros({5}));
    EXPECT_EQ(descricaoLista(Parceiro::Fornecedor).vazia, "Não existem Fornecedores ");
}

TEST_F(ListasParceirosTest, CodesArePaddedAsTheirKindSaysAndSoughtExactly)
{
    cliente("00000007", "FOTO SETE");
    db().exec("insert into fam_fornece (COD_FAM, DES_FAM) values ('004', 'VIDROS')");
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('470', 'BRAGA')");
    struct Caso {
        TipoCodigo tipo;
        QString digitado, procurado;
        bool existe;
        QString descricao;
    };
    // Partner codes are padded to eight digits and family codes to three, while postal codes stay
    // as typed. "4700" must not find the stored "470", and family 004 exists for suppliers only.
    const QList<Caso> casos = {
        {TipoCodigo::Cliente, " 7 ", "00000007", true, "FOTO SETE"},
        {TipoCodigo::Cliente, "8", "00000008", false, {}},
        {TipoCodigo::Fornecedor, "7", "00000007", false, {}},
        {TipoCodigo::FamiliaFornecedor, "4", "004", true, "VIDROS"},
        {TipoCodigo::FamiliaCliente, "4", "004", false, {}},
        {TipoCodigo::CodigoPostal, "470", "470", true, "BRAGA"},
        {TipoCodigo::CodigoPostal, "4700", "4700", false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        const QString n = normalizaCodigo(c.tipo, c.digitado);
        EXPECT_EQ(n, c.procurado);
        // The lookup gets the normalised code, as the stored codes are padded too.
        const Encontrado r = procuraCodigo(c.tipo, n);
        EXPECT_EQ(r.existe, c.existe);
        EXPECT_EQ(r.descricao, c.descricao);
    }
}

// Limits 130 and 135 give one more than themselves; the other limits tried, 40 among them, give
// 265, so 264 is then the last depth a line may take.
TEST(ProfundidadePagina, ShortPapersBreakAtTheirDepthOthersAt264)
{
    // a line at the depth returned or deeper opens a new page
    const QList<std::pair<int, int>> casos = {{0, 265}, {260, 265}, {270, 265}, {130, 131}, {135, 136}, {40, 265}};
    for (const auto& [limite, profundidade] : casos)
        EXPECT_EQ(profundidadePagina(limite), profundidade) << limite;
}

}

TEST_F(ListasParceirosTest, TheListByNameReadsInPortugueseOrderAsTheSearchDoes)
{
    // Accents and case must not decide the order: a plain comparison by character code would put
    // "Álvaro" after "Zulmira". "Çara" precedes "Carla" because its fourth-letter comparison is
    // never reached: "a" sorts before "l" at the end of "Car" and "Çar" alike.
    const QStringList nomes{"Zulmira", "Álvaro", "alberto", "Óscar", "Olga", "Çara", "Carla", "Ângela"};
    for (const char* tabela : {"clientes", "fornecedor"}) {
        for (int i = 0; i < nomes.size(); ++i)
            cliente(QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), nomes[i], {}, {}, {}, tabela);
    }
    SelecaoLista s;
    s.porNome = true;
    for (Parceiro p : {Parceiro::Cliente, Parceiro::Fornecedor}) {
        const ConsultaLista c = consultaLista(p, s);
        QSqlQuery q = db().exec(c.sql, c.binds);
        QStringList lidos;
        // Column 1 is the name; codigos reads column 0 and would not show the accents.
        while (db().next(q))
            lidos << q.value(1).toString();
        EXPECT_EQ(lidos, (QStringList{"alberto", "Álvaro", "Ângela", "Çara", "Carla", "Olga", "Óscar", "Zulmira"}));
    }
}

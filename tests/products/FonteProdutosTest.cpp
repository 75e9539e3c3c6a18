// The product window's record source: the code Novo proposes, the saves
// through the product store with what a change leaves to a purchase posted
// meanwhile, and the reads beside the record (supplier name, sale VAT rates).
#include "products/FonteProdutos.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Produtos;

namespace {

// Exercises FonteProdutos as the product window would, but without the window. A Produto is turned
// into a field list by camposProduto(), stored with insere() or altera(), and read back through
// the source or by a direct select. A change has an order to keep: move to a record, call
// editaActual(), then altera() with the rowid it gave. Another station is played by a second
// connection to the same database.
class FonteProdutosTest : public DbTest {
protected:
    // The default name "X" is what the refused change further down expects to find untouched.
    void produto(const QString& codigo, const QString& nome = QStringLiteral("X"))
    {
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador) values (?, ?, 0)"), {codigo, nome});
    }
};

TEST_F(FonteProdutosTest, ProposesTheHighestAllDigitCodePlusOne)
{
    // The highest code counts by its number, not its text: with 999 and 5 stored the proposal is
    // 1000, and with 7 and a short "12" it is 13. Codes holding letters are passed over. The last
    // case is beyond 32 bits, so the number needs a wider type.
    const struct {
        QStringList existentes;
        const char* proposta;
    } casos[] = {
        {{}, "000000000000001"},
        {{"000000000000041"}, "000000000000042"},
        {{"000000000000999", "000000000000005"}, "000000000001000"},
        {{"000000000070000"}, "000000000070001"},  // past a 16-bit number
        {{"000000000000123", "000000000000ABC"}, "000000000000124"},
        {{"000000000000123", "ABC"}, "000000000000124"},
        {{"000000000000007", "12"}, "000000000000013"},  // a short code written elsewhere counts by its number
        {{"000123456789012"}, "000123456789013"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.proposta);
        // All cases share one database, so each starts from an empty table.
        db().exec(QStringLiteral("delete from produto"));
        for (const QString& e : c.existentes)
            produto(e);
        FonteProdutos f;
        EXPECT_EQ(f.propoeCodigo(), QLatin1String(c.proposta));
        EXPECT_EQ(f.propostaGuardada(), QLatin1String(c.proposta));
        // never a code in use
        EXPECT_FALSE(existeProduto(QLatin1String(c.proposta)));
        // With proposing switched off the code comes back empty, although the table still has
        // rows.
        f.setPropoe(false);
        EXPECT_EQ(f.propoeCodigo(), QString());
    }
}

TEST_F(FonteProdutosTest, FieldsOfTheWindowGoThroughTheStoreAndComeBack)
{
    // Codigo stays empty here, as the code goes to insere() apart from the fields. Members left
    // alone, such as filmes, must come back at their defaults.
    Produto p;
    p.NOME = QStringLiteral("MOLDURA PINHO");
    p.FAMILIA = QStringLiteral("001");
    p.SITUACAO = QStringLiteral("1");
    p.FORNEC_EXT = QStringLiteral("00000007");
    p.IVA_VEND_TAB = QStringLiteral("A1");
    p.pvenda1 = Currency::fromRaw(171032);
    p.COEFCompras3 = Currency::fromRaw(230000);
    p.stkmaximo = 40;
    p.repeticoes = true;
    p.MOLDURAS = true;
    // Of the calculation flags this one alone is set, and calculo() must turn it into
    // Calculo::Comprimento after the round trip.
    p.CALCCOMP = true;
    p.UltTransf = 12;
    FonteProdutos f;
    const qint64 rowid = f.insere(QStringLiteral("000000000000058"), camposProduto(p));
    // The source has to stand on the new row before produtoActual() is dereferenced.
    ASSERT_TRUE(f.vaiPara(rowid));
    const Produto lido = *f.produtoActual();
    EXPECT_EQ(lido.Codigo, "000000000000058");
    EXPECT_EQ(lido.NOME, p.NOME);
    EXPECT_EQ(lido.FORNEC_EXT, p.FORNEC_EXT);
    EXPECT_EQ(lido.pvenda1, p.pvenda1);
    EXPECT_EQ(lido.COEFCompras3, p.COEFCompras3);
    EXPECT_EQ(lido.stkmaximo, 40.0);
    EXPECT_TRUE(lido.repeticoes);
    EXPECT_FALSE(lido.filmes);
    EXPECT_EQ(calculo(lido), Calculo::Comprimento);
    EXPECT_EQ(lido.UltTransf, 12.0);
    EXPECT_EQ(lido.Contador, 0.0);
    EXPECT_EQ(db().scalar(QStringLiteral("select Contador from produto")).toDouble(), 0.0);
}

// The window read P for a change; then the direct stock entry stored a new
// sale price 1 and coefficients and a purchase a new cost, and a sale counted.
// Saving the change keeps each of them unless the clerk changed its box.
TEST_F(FonteProdutosTest, AChangeKeepsWhatAPurchaseStoredSinceTheRead)
{
    // The last three members are the values expected in the table. The row starts at 5, 2 and 3,
    // and the other station makes it 9.99, 7.5 and 4.25. A clerk who types price 8 must end with
    // 8, 7.5 and 4.25: the typed box wins and the others keep the newer values.
    const struct {
        const char* nome;
        std::function<void(Produto&)> clerk;
        double pvenda1, coef2, precMedio;
    } casos[] = {
        {"name only", [](Produto&) {}, 9.99, 7.5, 4.25},
        {"sale price typed", [](Produto& p) { p.pvenda1 = Currency::fromInt(8); }, 8, 7.5, 4.25},
        {"coefficient typed", [](Produto& p) { p.COEFCompras2 = Currency::fromInt(1); }, 9.99, 1, 4.25},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec(QStringLiteral("delete from produto"));
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, pvenda1, COEFCompras2, prec_medio, Contador) "
                                 "values ('000000000000005', 'ROLO', 5, 2, 3, 0)"));
        FonteProdutos f;
        ASSERT_TRUE(f.primeiro());
        // Must come before the other station writes: the row as read here is what tells a box the
        // clerk changed from one merely left as it was.
        const qint64 rowid = f.editaActual();
        // This copy still holds the old 5, 2 and 3 when it is saved, so writing every field back
        // would undo the other station's update.
        Produto entrada = *f.produtoActual();
        {
            // The block closes the second connection before the change is saved.
            std::unique_ptr<Db> outra = tmp.outraEstacao();
            outra->exec(QStringLiteral("update produto set pvenda1 = 9.99, COEFCompras2 = 7.5, prec_medio = 4.25, "
                                       "Contador = Contador + 3"));
        }
        entrada.NOME = QStringLiteral("ROLO 36");
        c.clerk(entrada);
        f.altera(rowid, camposProduto(entrada));
        QSqlQuery q = db().exec(QStringLiteral("select NOME, pvenda1, COEFCompras2, prec_medio, Contador from produto"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "ROLO 36");
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), c.pvenda1);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), c.coef2);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), c.precMedio);
        // The counter went from 0 to 3 elsewhere, and the 0 still in the clerk's copy must not
        // overwrite it.
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 3.0);
    }
}

TEST_F(FonteProdutosTest, AChangeWithoutARowReadForItIsRefused)
{
    produto(QStringLiteral("000000000000005"));
    FonteProdutos f;
    ASSERT_TRUE(f.primeiro());
    Produto p = *f.produtoActual();
    p.NOME = QStringLiteral("MUDADO");
    // Standing on the record is not enough. Without editaActual() there is no row to compare with,
    // so altera() throws and the stored name stays "X".
    EXPECT_THROW(f.altera(f.actual().rowid, camposProduto(p)), Erro);
    EXPECT_EQ(db().scalar(QStringLiteral("select NOME from produto")).toString(), "X");
}

TEST_F(FonteProdutosTest, SupplierNameAndSaleRates)
{
    db().exec(QStringLiteral("insert into fornecedor (CODIGO, NOME) values ('00000007', 'FOTO LDA')"));
    // A short code is filled with zeros to eight digits before the search, so "7" finds
    // "00000007". An unknown supplier gives an empty optional.
    EXPECT_EQ(nomeFornecedor(QStringLiteral("7")), std::optional<QString>(QStringLiteral("FOTO LDA")));
    EXPECT_EQ(nomeFornecedor(QStringLiteral("00000007")), std::optional<QString>(QStringLiteral("FOTO LDA")));
    EXPECT_FALSE(nomeFornecedor(QStringLiteral("8")));
    EXPECT_EQ(codigoFornecedor(QStringLiteral(" 7 ")), "00000007");

    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values "
                             "('C1', 'COMPRA NORMAL', 23, 'C'), ('V2', 'VENDA REDUZIDA', 6, 'V'), "
                             "('V1', 'VENDA NORMAL', 23, 'V')"));
    // The purchase rate C1 must be left out, and V1 must come before V2 although it was inserted
    // after it.
    QStringList ivas;
    for (const IvaVenda& i : ivasVenda())
        ivas << i.codigo + QLatin1Char(':') + i.descricao;
    EXPECT_EQ(ivas, (QStringList{"V1:VENDA NORMAL", "V2:VENDA REDUZIDA"}));
}

}

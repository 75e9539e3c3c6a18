// The reference-table listings, read back from the preview file.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "platform/Sessao.h"
#include "report/FicheiroImp.h"
#include "report/Impressao.h"
#include "report/ListaTabelas.h"
#include "report/WEcran.h"
#include "support/Fixtures.h"
#include "tables/MembrosTabelas.h"
#include "tables/Tabelas.h"
#include "Preview.h"
#include "bench/GeraLoja.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace preview;

namespace {

// The first column of the rows of a page, from y 35 down.
QStringList codigos(const QList<Item>& pag)
{
    QStringList out;
    // Rows stand 4 mm apart, and 259 = 35 + 56 * 4 is the 57th, the last that fits on A4. Going on
    // in the same steps would reach 267, where the A4 credit footer also has a text at x 7 and
    // would pass for a code. Papers with a greater depth hold rows that this does not see.
    for (int y = 35; y <= 259; y += 4)
        for (const Item& i : pag)
            if (i.tipo == RegistoImp::Texto && i.y == y && i.x == 7)
                out << i.texto;
    return out;
}

// Tests here insert rows, queue two answers (1 or 2 for the order, then 1 for the screen; 0
// cancels), call a listing and compare the pages read back from the preview file. The fixture sets
// A4 paper, on which 57 rows of 4 mm fit, and tests that need another paper change it themselves.
// Closing the preview between runs matters because later checks treat an open WEcran as proof that
// the latest listing printed.
class ListaTabelasTest : public DbTest {
protected:
    void SetUp() override
    {
        sessao().TipoPapel = 3;  // A4
    }
    void TearDown() override
    {
        fechaPreview();
        Alert::limpaTeste();
    }
    void fechaPreview()
    {
        if (WEcran* e = WEcran::aberta())
            e->close();
        // Runs the deletions that closing may have put off, as no event loop runs between the
        // steps of a test to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void insere(const QString& tabela, const QString& codigo, const QString& descricao)
    {
        // Family tables name their columns differently from the rest. Table and column names
        // cannot be bound as parameters, so they are put into the text of the statement, while the
        // values are bound.
        const bool familia = tabela.startsWith(QLatin1String("fam_"));
        db().exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                      .arg(tabela, familia ? QStringLiteral("COD_FAM") : QStringLiteral("CODIGO"),
                           familia ? QStringLiteral("DES_FAM") : QStringLiteral("DESCRICAO")),
                  {codigo, descricao});
    }
};
}

// Row 57 stands at 35 + 56 * 4 = 259, still above the A4 depth of 260. Row 58 would fall at 263,
// so it opens page 2 at y 35 under a repeated header.
TEST_F(ListaTabelasTest, FiftyEightRowsOnA4GiveTwoPages)
{
    for (int i = 1; i <= 58; ++i)
        insere("armazem", QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("ARMAZEM %1").arg(i));
    Alert::respostasDeTeste({1, 1});
    ListaArmazens();
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Impressão");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de ordenação pretendida");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "&Numérica");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "&Alfabética");
    EXPECT_EQ(Alert::pedidos()[1].Titulo, "Impressão");
    EXPECT_EQ(Alert::pedidos()[1].Messa, "Tipo de Listagem pretendida");
    EXPECT_EQ(Alert::pedidos()[1].Opcao1, "&Ecran");
    EXPECT_EQ(Alert::pedidos()[1].Opcao2, "&Impressora");
    ASSERT_NE(WEcran::aberta(), nullptr);
    ASSERT_EQ(estadoImpressao().TotalPaginas, 2);

    const QList<Item> p1 = pagina(1);
    EXPECT_EQ(textosEm(p1, 8), QStringList{"Noma da Firma@7"});
    EXPECT_EQ(textosEm(p1, 15), QStringList{"Listagem de Armazens@7"});
    const QStringList emissao = textosEm(p1, 22);
    ASSERT_EQ(emissao.size(), 4);
    EXPECT_EQ(emissao[0], "Data de Emissão.:@7");
    // Only the position of the date is checked, as its text depends on the day of the run.
    EXPECT_TRUE(emissao[1].endsWith("@45"));
    EXPECT_EQ(emissao[2], "Página.:@165");
    EXPECT_EQ(emissao[3], "1@185");
    EXPECT_TRUE(temLinhaEm(p1, 27));
    EXPECT_EQ(textosEm(p1, 28), (QStringList{"Código@7", "Descrição@30"}));
    EXPECT_TRUE(temLinhaEm(p1, 33));
    EXPECT_EQ(textosEm(p1, 35), (QStringList{"001@7", "ARMAZEM 1@30"}));
    EXPECT_EQ(textosEm(p1, 259), (QStringList{"057@7", "ARMAZEM 57@30"}));
    EXPECT_EQ(codigos(p1).size(), 57);
    EXPECT_TRUE(temLinhaEm(p1, 265));  // credit footer

    const QList<Item> p2 = pagina(2);
    EXPECT_EQ(textosEm(p2, 15), QStringList{"Listagem de Armazens@7"});
    EXPECT_EQ(textosEm(p2, 22).value(3), "2@185");
    EXPECT_EQ(textosEm(p2, 35), (QStringList{"058@7", "ARMAZEM 58@30"}));
    EXPECT_EQ(codigos(p2), QStringList{"058"});
    EXPECT_TRUE(temLinhaEm(p2, 265));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// The exact fit: a new page may open only when there is another row to print, not as soon as the
// current one is full. Otherwise TotalPaginas would be 2.
TEST_F(ListaTabelasTest, FiftySevenRowsFillOnePageWithNoEmptyPageAfter)
{
    for (int i = 1; i <= 57; ++i)
        insere("fam_cliente", QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("F"));
    Alert::respostasDeTeste({1, 1});
    ListaFamCli();
    ASSERT_EQ(estadoImpressao().TotalPaginas, 1);
    const QList<Item> p1 = pagina(1);
    EXPECT_EQ(textosEm(p1, 8), QStringList{"Nome da Firma@7"});
    EXPECT_EQ(textosEm(p1, 15), QStringList{"Listagem de Famílias de Clientes@7"});
    EXPECT_EQ(codigos(p1).size(), 57);
    EXPECT_TRUE(temLinhaEm(p1, 265));
}

TEST_F(ListaTabelasTest, EmptyTableGivesTheMessageAndNoPreview)
{
    const struct {
        void (*lista)();
    } casos[] = {{ListaArmazens}, {ListaPostais}, {ListaFamCli}, {ListaFamFor}};
    for (const auto& c : casos) {
        rec.clear();
        Alert::respostasDeTeste({2, 1});
        c.lista();
        EXPECT_EQ(rec.textos(), QStringList{"Não exitem movimentos!"});
        EXPECT_EQ(WEcran::aberta(), nullptr);
    }
}

TEST_F(ListaTabelasTest, OrdersAndColumnsOfEachMember)
{
    // Each listing has its own title and its own x for the description, but all share the code at
    // x 7 and the row positions. Each case uses a different table, so the same three codes can be
    // inserted every time.
    const struct {
        const char* tabela;
        void (*lista)();
        const char* titulo;
        int xDescricao;
    } casos[] = {
        {"armazem", ListaArmazens, "Listagem de Armazens", 30},
        {"postais", ListaPostais, "Listagem de Códigos Postais", 35},
        {"fam_cliente", ListaFamCli, "Listagem de Famílias de Clientes", 30},
        {"fam_fornece", ListaFamFor, "Listagem de Famílias de Fornecedores", 35},
    };
    for (const auto& c : casos) {
        const QString t = QString::fromLatin1(c.tabela);
        insere(t, "001", "zeta");
        insere(t, "002", "Alfa");
        // This description is 25 characters long and is expected whole, so the description column
        // of every listing must be at least that wide.
        insere(t, "003", QStringLiteral("DESCRIÇÃO COM VINTE CINCO"));
        const int x = c.xDescricao;
        const auto linha = [x](const QString& cod, const QString& des) {
            return QStringList{cod + QStringLiteral("@7"), des + QStringLiteral("@%1").arg(x)};
        };

        Alert::respostasDeTeste({1, 1});
        c.lista();
        QList<Item> p = pagina(1);
        EXPECT_EQ(textosEm(p, 15), QStringList{QString::fromUtf8(c.titulo) + "@7"});
        EXPECT_EQ(textosEm(p, 28), (QStringList{"Código@7", QStringLiteral("Descrição@%1").arg(x)}));
        EXPECT_EQ(textosEm(p, 35), linha("001", "zeta"));
        EXPECT_EQ(textosEm(p, 39), linha("002", "Alfa"));
        EXPECT_EQ(textosEm(p, 43), linha("003", QStringLiteral("DESCRIÇÃO COM VINTE CINCO")));
        fechaPreview();

        Alert::respostasDeTeste({2, 1});
        c.lista();
        p = pagina(1);
        // By description the order is Alfa, DESCRIÇÃO, zeta, which differs from the order of the
        // codes and of insertion.
        EXPECT_EQ(codigos(p), (QStringList{"002", "003", "001"})) << c.tabela;
        // Needed before the cancel checks: a preview left open here would make their null tests
        // fail.
        fechaPreview();

        // Cancelar at the order question: nothing else is asked or printed
        Alert::respostasDeTeste({0});
        Alert::pedidos().clear();
        c.lista();
        EXPECT_EQ(Alert::pedidos().size(), 1);
        EXPECT_EQ(WEcran::aberta(), nullptr);
        // Cancelar at the destination question
        Alert::respostasDeTeste({1, 0});
        c.lista();
        EXPECT_EQ(WEcran::aberta(), nullptr);
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// Sorting by character value would give Faro, Zona Norte, aveiro, Águeda, Évora, with lower case
// and accents after Z. The expected order ignores case and accents: Águeda, aveiro, Évora, Faro,
// Zona Norte.
TEST_F(ListaTabelasTest, AlphabeticalOrderPutsAccentedWordsAmongTheirLetters)
{
    insere("armazem", "001", "Zona Norte");
    insere("armazem", "002", QString::fromUtf8("Évora"));
    insere("armazem", "003", "Faro");
    insere("armazem", "004", QString::fromUtf8("Águeda"));
    insere("armazem", "005", "aveiro");
    Alert::respostasDeTeste({2, 1});
    ListaArmazens();
    EXPECT_EQ(codigos(pagina(1)), (QStringList{"004", "005", "002", "003", "001"}));
}

// Text longer than the column loses its end, shorter text is filled with blanks on the right, and
// a missing value becomes all blanks. A width of 0 turns the fitting off.
TEST(AjustaColuna, CutsOrFillsToTheWidth)
{
    Tabelas::ColunaListagem c;
    c.largura = 3;
    EXPECT_EQ(Tabelas::ajustaColuna(c, QVariant("ABCDE")), "ABC");
    EXPECT_EQ(Tabelas::ajustaColuna(c, QVariant("A")), "A  ");
    EXPECT_EQ(Tabelas::ajustaColuna(c, QVariant()), "   ");
    c.largura = 0;
    EXPECT_EQ(Tabelas::ajustaColuna(c, QVariant("ABCDE")), "ABCDE");
}

// "1000-01" is exactly seven characters, so a code column any narrower would cut it.
TEST_F(ListaTabelasTest, APostalCodeKeepsItsSevenCharacters)
{
    insere("postais", "1000-01", "LISBOA");
    Alert::respostasDeTeste({1, 1});
    ListaPostais();
    EXPECT_EQ(textosEm(pagina(1), 35), (QStringList{"1000-01@7", "LISBOA@35"}));
}

TEST_F(ListaTabelasTest, EachPaperKindBreaksAtItsDepthWithTheFooterBelow)
{
    // 60 rows are more than any of these papers holds on one page, so every case has to break at
    // least once.
    for (int i = 1; i <= 60; ++i)
        insere("armazem", QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("A"));
    // A row prints while its y is below the depth. At 130 the 24th row is at 127 and the next
    // would be at 131. At 135 the 25th is at 131 and the next would be exactly at 135, which no
    // longer fits. At 270 the 59th is at 267.
    const struct {
        int papel, limite, porPagina;
    } casos[] = {{3, 260, 57}, {4, 130, 24}, {1, 270, 59}, {6, 270, 59}, {2, 135, 25}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.papel);
        sessao().TipoPapel = c.papel;
        Alert::respostasDeTeste({1, 1});
        ListaArmazens();
        ASSERT_NE(WEcran::aberta(), nullptr);
        const int paginas = estadoImpressao().TotalPaginas;
        ASSERT_EQ(paginas, (60 + c.porPagina - 1) / c.porPagina);
        int total = 0;
        for (int p = 1; p <= paginas; ++p) {
            const QList<Item> pag = pagina(p);
            int linhas = 0, ultima = 0;
            for (const Item& i : pag)
                if (i.tipo == RegistoImp::Texto && i.x == 7 && i.y >= 35 && i.y < c.limite) {
                    ++linhas;
                    ultima = std::max(ultima, i.y);
                }
            EXPECT_EQ(linhas, std::min(c.porPagina, 60 - total)) << "page " << p;
            // With the count already checked, this shows that the rows follow each other without a
            // gap: 24 rows must end at 35 + 4 * 23 = 127.
            EXPECT_EQ(ultima, 35 + 4 * (linhas - 1)) << "page " << p;
            total += linhas;
            EXPECT_TRUE(temLinhaEm(pag, c.limite + 5)) << "page " << p;
            // Takes what follows the last "@", that is the x of the first footer text. Its wording
            // is not compared.
            EXPECT_EQ(textosEm(pag, c.limite + 7).value(0).section('@', -1), "7") << "page " << p;
        }
        EXPECT_EQ(total, 60);
        fechaPreview();
    }
}

TEST_F(ListaTabelasTest, HeaderAndRowsOfEveryPageInPlainCourierTen)
{
    // Row 58 is the only one on page 2 and has no description, so the text at y 35, x 30 is "A" on
    // page 1 and blank on page 2.
    for (int i = 1; i <= 58; ++i)
        insere("armazem", QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), i == 58 ? QString() : "A");
    Alert::respostasDeTeste({1, 1});
    ListaArmazens();
    ASSERT_EQ(estadoImpressao().TotalPaginas, 2);
    QFile f(caminhoFicheiroImp());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const EstadoImpressao& e = estadoImpressao();
    for (int p = 1; p <= 2; ++p) {
        int creditos = 0;
        QString numero, descricao;
        // Reads the raw records because the checks need the font, the size and the blanks around a
        // text. The start and end of each page are indexed from 1, like the page numbers.
        for (const RegistoImp& r : leRegistos(f, e.InicioPagina[p], e.FimPagina[p])) {
            if (r.tipoReg() != RegistoImp::Texto)
                continue;
            const std::string onde = QStringLiteral("page %1 y %2 x %3").arg(p).arg(r.y()).arg(r.x()).toStdString();
            // 267 is the A4 depth of 260 plus 7. No row can stand there on this paper, so y alone
            // identifies the footer.
            if (r.y() == 267) {  // the credit footer, in its own font
                EXPECT_EQ(r.fonte().trimmed(), "arial") << onde;
                ++creditos;
                continue;
            }
            EXPECT_EQ(r.fonte().trimmed(), "courier new") << onde;
            EXPECT_EQ(r.tamanho(), 10.0f) << onde;
            EXPECT_FALSE(r.negrito() || r.sublinhado() || r.italico()) << onde;
            if (r.y() == 22 && r.x() == 185)
                numero = r.texto().left(3);
            if (r.y() == 35 && r.x() == 30)
                descricao = r.texto();
        }
        EXPECT_EQ(creditos, 2) << p;
        EXPECT_EQ(numero, QStringLiteral(" %1 ").arg(p));  // one leading blank
        // a row without a description prints blanks there
        EXPECT_EQ(descricao.trimmed(), p == 1 ? "A" : "") << p;
        // Together with the line above, this tells a field printed as blanks from one not printed
        // at all, which would leave descricao empty.
        EXPECT_FALSE(descricao.isEmpty()) << p;
    }
}

TEST_F(ListaTabelasTest, TheWindowsAndTheMenuPrintThroughTheirListings)
{
    registaJanelasTabelas();
    insere("fam_fornece", "001", "PAPEL");
    Alert::respostasDeTeste({1, 1});
    // The window goes through its own Imprimir button, and the listing must be that of the
    // window's table. The answers are queued before the click because the questions are asked
    // while it is being handled.
    WFam_Fornece w;
    w.show();
    QTest::mouseClick(w.Imprimir, Qt::LeftButton);
    ASSERT_NE(WEcran::aberta(), nullptr);
    EXPECT_EQ(textosEm(pagina(1), 15), QStringList{"Listagem de Famílias de Fornecedores@7"});
    fechaPreview();

    insere("armazem", "001", "LOJA");
    Alert::respostasDeTeste({1, 1});
    EXPECT_TRUE(Janelas::abre("L01"));
    ASSERT_NE(WEcran::aberta(), nullptr);
    EXPECT_EQ(textosEm(pagina(1), 35), (QStringList{"001@7", "LOJA@30"}));
}

// A long listing prints from its copy of the table: another station's posting
// commits while it is still printing, without waiting for it, and the listing
// shows the table as it was copied.
TEST_F(ListaTabelasTest, AnotherStationPostsWhileALongListingPrints)
{
    constexpr int Linhas = 50000;
    {
        // in one statement: a row a statement would cost the server a round trip each
        Transaction tx;
        GeraLoja::enche("postais", Linhas, "CODIGO, DESCRICAO", GeraLoja::codigo("i", 7) + ", 'TERRA ' || i");
        // Committed before the second connection starts, so that the other station sees the rows
        // and meets no transaction left open here.
        tx.commit();
    }
    auto outra = tmp.outraEstacao();
    // a held read would make its commit wait: it gives up almost at once
    const EsperaCurta curta(50);
    int paginaDaPostagem = 0;
    QString falha;
    // Starts as true and is cleared only by the hook, so the check below also fails if page 400 is
    // never reached.
    bool lendo = true;
    // The hook runs inside the listing, on this same thread, so the posting falls at a known
    // point: page 400 of 878. It holds references to local variables and therefore has to be
    // removed before the test returns.
    ListingFrame::setPageHook([&](int pagina) {
        if (pagina != 400)
            return;
        lendo = db().leituraAberta();
        try {
            Transaction tx(*outra);
            // This code sorts after all the copied ones, so a listing that read the live table
            // would end with it.
            outra->exec("insert into postais (CODIGO, DESCRICAO) values ('9999999', 'NOVA')");
            outra->exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA')");
            tx.commit();
            // Set only after the commit has succeeded. If the posting fails it stays 0, and the
            // error text is kept for the checks instead of being thrown through the listing.
            paginaDaPostagem = pagina;
        } catch (const Erro& e) {
            falha = e.descricao();
        }
    });
    Alert::respostasDeTeste({1, 1});
    ListaPostais();
    ListingFrame::setPageHook({});

    EXPECT_EQ(falha, QString());
    EXPECT_FALSE(lendo);
    EXPECT_EQ(paginaDaPostagem, 400);
    EXPECT_EQ(db().scalar("select count(*) from postais").toInt(), Linhas + 1);
    EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 1);
    // every row copied, and only those: 57 a page
    ASSERT_EQ(estadoImpressao().TotalPaginas, (Linhas + 56) / 57);
    const QStringList ultima = codigos(pagina(estadoImpressao().TotalPaginas));
    ASSERT_FALSE(ultima.isEmpty());
    EXPECT_EQ(ultima.last(), "0050000");
    // 399 full pages hold 22743 rows, so page 400 must begin with 0022744, even though the posting
    // was made at that page.
    EXPECT_EQ(codigos(pagina(400)).first(), QStringLiteral("%1").arg(399 * 57 + 1, 7, 10, QLatin1Char('0')));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// Each field is filled to its column character by character whatever its
// bytes (accented letters, characters beyond the first plane, blanks, a
// missing value), as the column's own fitting of the value gives it, and a
// blank field of a column that prints no blanks prints nothing.
TEST_F(ListaTabelasTest, EveryFieldPrintsAsItsColumnFitsIt)
{
    // The values include codes that fill all seven characters with accents, an empty description,
    // hard spaces at the ends, and a character that takes two QChar units.
    const QString campos[][2] = {
        {"1000-01", "LISBOA"},
        {"12", ""},
        {"ÁÉÍ-ÓÚ", "ÁGUEDA ÉVORA ÍLHAVO ÓBIDO"},
        {"ÁÉÍÓÚÀÂ", "SÃO JOÃO DA MADEIRA"},
        {"\U0001F600-1", "VILA \U0001F600 DE CIMA"},
        {"9999-9\u00A0", "\u00A0ESPAÇO DURO\u00A0"},
        {"8888-8", "DESCRIÇÃO COM VINTE CINC"},
    };
    for (const auto& c : campos)
        insere("postais", c[0], c[1]);
    db().exec(QStringLiteral("insert into postais (CODIGO, DESCRICAO) values ('7777-7', null)"));
    const Tabelas::DescricaoListagem d = Tabelas::listagemPostais();
    // The expected text comes from ajustaColuna, field by field, so the printed page is compared
    // with the single-value fitting. Both sides are trimmed, as the page is read back without
    // outer blanks; filling is therefore not what this comparison shows.
    QStringList esperado;
    for (const auto& c : campos)
        esperado << Tabelas::ajustaColuna(d.colunas[0], c[0]).trimmed() + "@7|" +
                        Tabelas::ajustaColuna(d.colunas[1], c[1]).trimmed() + "@35";
    esperado << Tabelas::ajustaColuna(d.colunas[0], "7777-7").trimmed() + "@7|" +
                    Tabelas::ajustaColuna(d.colunas[1], QVariant()).trimmed() + "@35";
    // the preview file's code page has no character beyond the first plane:
    // a question mark for each of its two halves
    esperado.replaceInStrings(QStringLiteral("\U0001F600"), QStringLiteral("??"));
    Alert::respostasDeTeste({1, 1});
    ListaPostais();
    const QList<Item> p = pagina(1);
    QStringList impresso;
    for (int y = 35; y < 35 + 4 * int(esperado.size()); y += 4)
        impresso << textosEm(p, y).join('|');
    // Both lists are sorted because the sequence of the accented codes is not the point here, only
    // the content of each row.
    impresso.sort();
    esperado.sort();
    EXPECT_EQ(impresso, esperado);
    fechaPreview();

    // the VAT table's description prints nothing when blank
    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values "
                             "('01', '   ', 23, 'C', 'V'), ('02', 'NORMAL', 23, 'C', 'V'), ('03', '', 6, 'C', 'V')"));
    Alert::respostasDeTeste({1, 1});
    ListaTabIva();
    const QList<Item> iva = pagina(1);
    QStringList descricoes;
    // Rows 01, 02 and 03 stand at y 35, 39 and 43. Descriptions of blanks and of nothing must both
    // leave no text at x 24, so only the second row is found; y is kept to show which row it was.
    for (int y = 35; y <= 43; y += 4)
        for (const Item& i : iva)
            if (i.tipo == RegistoImp::Texto && i.y == y && i.x == 24)
                descricoes << QStringLiteral("%1:%2").arg(y).arg(i.texto);
    EXPECT_EQ(descricoes, QStringList{"39:NORMAL"});
}

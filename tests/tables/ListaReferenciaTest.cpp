// The listings of VAT rates, situations and movement types, read back from
// the preview file; and the menu items of their windows and listings.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "platform/Sessao.h"
#include "report/ListaTabelas.h"
#include "report/WEcran.h"
#include "support/Fixtures.h"
#include "tables/MembrosTabelas.h"
#include "tables/Tabelas.h"
#include "Preview.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace preview;

namespace {

// Each test fills tables, queues the answers to the questions a listing asks, runs it, then reads
// the pages back from the preview file as "text@x" strings found at a given y. Listings run on the
// test's own thread, so their output can be read as soon as the call returns. The fixture starts
// each test on A4 paper and closes the preview between listings, because several checks rely on
// WEcran::aberta() being null or belonging to the latest listing.
class ListaReferenciaTest : public DbTest {
protected:
    void SetUp() override { sessao().TipoPapel = 3; }
    void TearDown() override
    {
        fechaPreview();
        Alert::limpaTeste();
    }
    void fechaPreview()
    {
        if (WEcran* e = WEcran::aberta())
            e->close();
        // Deferred deletes normally wait for an event loop, which the test does not run between
        // steps. Delivering them here means that a window which puts off its own deletion is gone
        // before the next listing opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void tipo(const QString& codigo, const QString& modulo, const QString& obs = {},
              const QString& descricao = QStringLiteral("DESCRICAO"))
    {
        // The flags are the same for every type, so the expected columns are too: Sim, Não, D+,
        // NA, S+. An empty obs is stored as null, which lets a test cover a type without remarks.
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
                  "afecta_stk, OBSERVACOES) values (?, ?, ?, 'S', 'N', 'D+', 'NA', 'S+', ?)",
                  {codigo, descricao, modulo, obs.isEmpty() ? QVariant() : QVariant(obs)});
    }
    // The codes of the types on a page (first column at x 4 below the header).
    static QStringList tiposDaPagina(const QList<Item>& pag)
    {
        QList<Item> sel;
        // Titles also stand at x 4, so y 35 keeps the header out. There is no lower bound on the
        // page: a footer text at x 4 would be counted as a type.
        for (const Item& i : pag)
            if (i.tipo == RegistoImp::Texto && i.x == 4 && i.y >= 35)
                sel << i;
        std::stable_sort(sel.begin(), sel.end(), [](const Item& a, const Item& b) { return a.y < b.y; });
        QStringList out;
        for (const Item& i : sel)
            out << i.texto;
        return out;
    }
};

}

TEST_F(ListaReferenciaTest, MovementTypesNeverRunPastThePageDepth)
{
    // A type starts every 16 mm from y 35. At depth 130 the sixth starts at 115 and a seventh
    // would start at 131. At 270 a fifteenth would start at 259 with its remark at 263, both above
    // the depth, yet 14 are expected: the room a type needs is more than these two lines.
    const struct {
        int papel, limite, porPagina;
    } casos[] = {{4, 130, 6}, {2, 135, 6}, {3, 260, 14}, {1, 270, 14}};
    const QStringList modulos = {"CL", "FO", "ST", "FC", "FF"};
    // Codes run from 01 to 20 while the modules rotate by i % 5, so 01 is FO and 05 is CL. Every
    // module gets four types, and each page mixes codes that are far apart.
    for (int i = 1; i <= 20; ++i)
        tipo(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), modulos.at(i % modulos.size()),
             QStringLiteral("OBS %1").arg(i));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.limite);
        sessao().TipoPapel = c.papel;
        Alert::respostasDeTeste({1, 1});
        ListaTipoMov();
        ASSERT_NE(WEcran::aberta(), nullptr);
        EXPECT_EQ(sessao().LimitePagina, c.limite);
        const int paginas = estadoImpressao().TotalPaginas;
        // Division rounded up: 20 types at 6 a page give 25 / 6 = 4 pages, and at 14 a page 33 /
        // 14 = 2.
        EXPECT_EQ(paginas, (20 + c.porPagina - 1) / c.porPagina);
        int total = 0;
        for (int p = 1; p <= paginas; ++p) {
            const QList<Item> pag = pagina(p);
            const QStringList tipos = tiposDaPagina(pag);
            // Every page but the last must be full: 6, 6, 6 and 2 types on the short papers, 14
            // and 6 on the long ones.
            EXPECT_EQ(tipos.size(), std::min(c.porPagina, 20 - total)) << "page " << p;
            total += int(tipos.size());
            // every line of the body stands above the depth, and so above the credit footer
            for (const Item& i : pag) {
                // The range runs from below the header rule to just above the footer rule at
                // limite + 5. Text in the gap between the depth and that rule is therefore caught
                // as well.
                if (i.y > 33 && i.y < c.limite + 5) {
                    EXPECT_LT(i.y, c.limite) << "page " << p << " " << i.texto.toStdString();
                }
            }
            EXPECT_TRUE(temLinhaEm(pag, c.limite + 5)) << "page " << p;
            // each type's remark line is on its page, 4 mm below it
            for (int y = 35; y < c.limite; y += 16) {
                const QStringList l = textosEm(pag, y);
                // The last page may hold fewer types, so an empty y is passed over. The "@4"
                // ending confirms that the line found is the first line of a type.
                if (!l.isEmpty() && l.first().endsWith("@4")) {
                    EXPECT_EQ(textosEm(pag, y + 4).value(0), "Observações:@15");
                }
            }
        }
        EXPECT_EQ(total, 20);
        fechaPreview();
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// Both answers to the order question must give the same sequence, by module code: CL, FC, ST, XY.
// Sorting by type code alone would put A+ before FR, so the expected list tells the two apart.
TEST_F(ListaReferenciaTest, MovementTypeLinesAreGroupedByModuleWhicheverOrder)
{
    tipo("FR", "FC", {}, "FACTURA RECIBO");
    tipo("A+", "ST", "ENTRADA DE ACERTO");
    tipo("01", "CL");
    tipo("Q", "XY");
    for (int resposta : {1, 2}) {
        Alert::respostasDeTeste({resposta, 1});
        ListaTipoMov();
        // Asserted, not just expected, because the next lines index the first two questions.
        ASSERT_GE(Alert::pedidos().size(), 2);
        EXPECT_EQ(Alert::pedidos()[0].Opcao2, "&Módulo");
        EXPECT_EQ(Alert::pedidos()[1].Opcao1, "&Ecran");
        const QList<Item> p = pagina(1);
        EXPECT_EQ(textosEm(p, 8), QStringList{"Nome da Firma@4"});
        EXPECT_EQ(textosEm(p, 15), QStringList{"Listagem de Tipos de Movimento@4"});
        const QStringList emissao = textosEm(p, 22);
        // The four texts are the date label, the date, the page label and the page number. The
        // date changes from day to day, so its text is not compared.
        ASSERT_EQ(emissao.size(), 4);
        EXPECT_EQ(emissao[0], "Data de Emissão .:@4");
        EXPECT_EQ(emissao[2], "Página.:@165");
        EXPECT_EQ(emissao[3], "1@185");
        EXPECT_EQ(textosEm(p, 28), (QStringList{"Cód.@4", "Descrição@15", "Módulo@80", "IVA@110", "Dev.@120",
                                                "Cli.@150", "For.@160", "Stk.@170"}));
        // These four types start at y 35, 51, 67 and 83, which is where the checks below look for
        // them.
        EXPECT_EQ(tiposDaPagina(p), (QStringList{"01", "FR", "A+", "Q"}));
        EXPECT_EQ(textosEm(p, 35), (QStringList{"01@4", "DESCRICAO@15", "Clientes@80", "Sim@110", "Não@120",
                                                "D+@150", "NA@160", "S+@170"}));
        // a type without remarks prints the label and blanks
        EXPECT_EQ(textosEm(p, 39), (QStringList{"Observações:@15", "@42"}));
        EXPECT_EQ(textosEm(p, 51), (QStringList{"FR@4", "FACTURA RECIBO@15", "Fact.Clientes@80", "Sim@110",
                                                "Não@120", "D+@150", "NA@160", "S+@170"}));
        // The third type starts at 67, so its remark is at 71.
        EXPECT_EQ(textosEm(p, 71), (QStringList{"Observações:@15", "ENTRADA DE ACERTO@42"}));
        EXPECT_EQ(textosEm(p, 83).value(2), "XY@80");  // a module outside the table prints as stored
        EXPECT_TRUE(temLinhaEm(p, 265));
        fechaPreview();
        Alert::limpaTeste();
    }
}

// The fourteenth type starts at 35 + 13 * 16 = 243 with its remark at 247. A fifteenth would start
// at 259 and put its remark at 263, past the A4 depth of 260, so it must move whole to page 2.
TEST_F(ListaReferenciaTest, FifteenthTypeOpensPageTwoOnA4)
{
    for (int i = 1; i <= 15; ++i)
        tipo(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), "CL");
    Alert::respostasDeTeste({1, 1});
    ListaTipoMov();
    ASSERT_EQ(estadoImpressao().TotalPaginas, 2);
    const QList<Item> p1 = pagina(1);
    EXPECT_EQ(textosEm(p1, 243).value(0), "14@4");
    EXPECT_EQ(textosEm(p1, 247).value(0), "Observações:@15");
    EXPECT_TRUE(temLinhaEm(p1, 265));
    const QList<Item> p2 = pagina(2);
    EXPECT_EQ(tiposDaPagina(p2), QStringList{"15"});
    EXPECT_EQ(textosEm(p2, 22).value(3), "2@185");
}

TEST_F(ListaReferenciaTest, EmptyTablesGiveTheirMessages)
{
    const struct {
        void (*lista)();
        const char* mensagem;
    } casos[] = {{ListaTipoMov, "Não existem movimentos!"},
                 {ListaTabIva, "Não exitem movimentos!"},
                 {ListaSituacoes, "Não exitem movimentos!"}};
    for (const auto& c : casos) {
        rec.clear();
        Alert::respostasDeTeste({1, 1});
        c.lista();
        EXPECT_EQ(rec.textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(WEcran::aberta(), nullptr);
        // cancelled at the order question: nothing more
        Alert::respostasDeTeste({0});
        // Cleared so that the count below covers this call alone. A count of 1 shows that the
        // destination question was not asked after the cancel.
        Alert::pedidos().clear();
        c.lista();
        EXPECT_EQ(Alert::pedidos().size(), 1);
    }
}

TEST_F(ListaReferenciaTest, VatListingColumnsAndItsOrderByType)
{
    // The rows cover a plain rate, an empty description and a rate whose text, "100,000%", fills
    // all eight characters of its column.
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values "
              "('01', 'NORMAL', 23, 'E', 'V'), ('02', '', 6, 'A', 'C'), ('03', 'TERCEIROS', 100, 'T', 'V')");
    Alert::respostasDeTeste({1, 1});
    ListaTabIva();
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "&Tipo");
    QList<Item> p = pagina(1);
    EXPECT_EQ(textosEm(p, 15), QStringList{"Listagem da Tabela de I.V.A.@7"});
    EXPECT_EQ(textosEm(p, 22).value(2), "Página.:@170");
    EXPECT_EQ(textosEm(p, 22).value(3), "1@190");
    EXPECT_EQ(textosEm(p, 28), (QStringList{"Código@7", "Descrição@24", "Taxa@88", "Zona@104", "Tipo@175"}));
    EXPECT_EQ(textosEm(p, 35),
              (QStringList{"01@7", "NORMAL@24", "23,000%@80", "E - Com. Europeia@104", "V - Vendas@175"}));
    // an empty description prints nothing
    EXPECT_EQ(textosEm(p, 39), (QStringList{"02@7", "6,000%@80", "A - Açores@104", "C - Compras@175"}));
    EXPECT_EQ(textosEm(p, 43).value(2), "100,000%@80");
    fechaPreview();

    // By type, purchases (C) come before sales (V), so 02 moves to the front. 01 and 03 share a
    // type and stay in code order.
    Alert::respostasDeTeste({2, 1});
    ListaTabIva();
    p = pagina(1);
    QStringList codigos;
    for (int y : {35, 39, 43})
        codigos << textosEm(p, y).value(0);
    EXPECT_EQ(codigos, (QStringList{"02@7", "01@7", "03@7"}));
}

// The decimal mark is a comma and the value is rounded, so 12.3456 gives 12,346. A missing rate
// gives an empty text, unlike zero, which prints as 0,000%.
TEST(TextoTaxa, ThreeDecimalsAndPercentRightAlignedInEight)
{
    const struct {
        QVariant taxa;
        const char* texto;
    } casos[] = {{23, "23,000%"}, {6.5, "6,500%"}, {0, "0,000%"}, {12.3456, "12,346%"}, {QVariant(), ""}};
    for (const auto& c : casos)
        EXPECT_EQ(Tabelas::textoTaxa(c.taxa), c.texto) << c.taxa.toString().toStdString();
    Tabelas::ColunaListagem taxa = Tabelas::listagemTabIva().colunas.at(2);
    // "23,000%" has seven characters, so one blank goes in front. "1000,000%" has nine, and the
    // cut to eight takes the last one, the percent sign.
    EXPECT_EQ(Tabelas::ajustaColuna(taxa, 23), " 23,000%");
    EXPECT_EQ(Tabelas::ajustaColuna(taxa, 1000), "1000,000");
}

TEST_F(ListaReferenciaTest, SituationListingPrintsTheFlagsAsWords)
{
    // A stored -1 prints as Activa and 0 as Desactiva. B is inserted before A, so finding A first
    // shows that the rows were sorted.
    db().exec("insert into situacao (CODIGO, DESCRICAO, BLOQ_CLI, BLOQ_FOR, BLOQ_PRO) values "
              "('B', 'BLOQUEADO P/CLIENTES', -1, 0, 0), ('A', 'ACTIVO', 0, -1, -1)");
    Alert::respostasDeTeste({1, 1});
    ListaSituacoes();
    QList<Item> p = pagina(1);
    EXPECT_EQ(textosEm(p, 15), QStringList{"Listagem de Situações@7"});
    EXPECT_EQ(textosEm(p, 28),
              (QStringList{"Código@7", "Descrição@35", "Bloq.Cli.@80", "Bloq.For.@110", "Bloq.Pro.@140"}));
    EXPECT_EQ(textosEm(p, 35), (QStringList{"A@7", "ACTIVO@30", "Desactiva@80", "Activa@110", "Activa@140"}));
    EXPECT_EQ(textosEm(p, 39),
              (QStringList{"B@7", "BLOQUEADO P/CLIENTES@30", "Activa@80", "Desactiva@110", "Desactiva@140"}));
    fechaPreview();
    Alert::respostasDeTeste({2, 1});
    ListaSituacoes();
    // ACTIVO sorts before BLOQUEADO, so the order by description is again A, then B.
    EXPECT_EQ(textosEm(pagina(1), 35).value(0), "A@7");
    EXPECT_EQ(textosEm(pagina(1), 39).value(0), "B@7");
}

TEST_F(ListaReferenciaTest, TheMenuOpensTheWindowsAndRunsTheListings)
{
    // Must come first: the lookups below find only items that have been registered.
    registaJanelasTabelas();
    const struct {
        const char* item;
        const char* janela;
    } janelas[] = {{"t01", "WTabela_IVA"}, {"t04", "WTipo_Mov"}, {"t05", "WSituacao"}};
    for (const auto& j : janelas) {
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(j.item));
        ASSERT_NE(e, nullptr) << j.item;
        EXPECT_EQ(e->modo, Janelas::Modo::NaoModal);
        // The test owns the window made by cria(), so the smart pointer destroys it at the end of
        // each round.
        std::unique_ptr<QWidget> w(e->cria());
        EXPECT_EQ(w->objectName(), j.janela);
    }
    // One row in each table, since a listing of an empty table gives a message and opens no
    // preview.
    db().exec("insert into situacao (CODIGO, DESCRICAO) values ('1', 'ACTIVO')");
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values ('01', 'N', 23, 'C', 'V')");
    tipo("FR", "FC");
    const struct {
        const char* item;
        const char* titulo;
    } listas[] = {{"L06", "Listagem de Situações@7"},
                  {"L07", "Listagem de Tipos de Movimento@4"},
                  {"L08", "Listagem da Tabela de I.V.A.@7"}};
    for (const auto& l : listas) {
        // These items have the mode of a routine: opening one runs its listing straight away,
        // where the items above create a window.
        EXPECT_EQ(Janelas::procura(QString::fromLatin1(l.item))->modo, Janelas::Modo::Rotina);
        Alert::respostasDeTeste({1, 1});
        EXPECT_TRUE(Janelas::abre(QString::fromLatin1(l.item)));
        ASSERT_NE(WEcran::aberta(), nullptr) << l.item;
        EXPECT_EQ(textosEm(pagina(1), 15), QStringList{QString::fromUtf8(l.titulo)});
        fechaPreview();
    }

    // the windows print through their own listings
    for (auto* w : {static_cast<Tabelas::JanelaTabela*>(new WTabela_IVA), static_cast<Tabelas::JanelaTabela*>(new WSituacao)}) {
        std::unique_ptr<Tabelas::JanelaTabela> janela(w);
        janela->show();
        Alert::respostasDeTeste({1, 1});
        QTest::mouseClick(janela->Imprimir, Qt::LeftButton);
        ASSERT_NE(WEcran::aberta(), nullptr);
        // Each of the two tables holds a single row, so the code shown in the window must also be
        // the first one listed.
        EXPECT_EQ(textosEm(pagina(1), 35).value(0), janela->Codigo->text() + "@7");
        fechaPreview();
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

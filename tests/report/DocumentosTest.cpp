// The sale document and the receipt on the recorder: the columns of a line,
// the page breaks, the customer blocks, the amount in words, the copies and
// a printer that fails.
#include "ReportFixture.h"
#include "report/Documentos.h"
#include "report/GravadorImpressao.h"
#include "support/FalhaPasso.h"

namespace {

// Seeds what the tests share: the letterhead, the remarks, the types VD and RB, and customer 42
// with postal code 4000. Each test adds its own documents and lines.
class Documentos : public ReportTest {
protected:
    void SetUp() override
    {
        // Runs first because the statements below need its database, and the two updates need rows
        // that are already there.
        ReportTest::SetUp();
        db().exec("update Firma set L1 = 'Foto Kora', L2 = 'Rua Direita 1', L7 = 'NIF 500'");
        db().exec("update configura set ObsVenda1 = 'Obrigado', ObsVenda2 = 'Volte sempre'");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values "
                  "('VD', 'Venda a Dinheiro  ', 'FC', 'S+'), ('RB', 'Recibo', 'CL', 'C+')");
        db().exec("insert into postais (CODIGO, DESCRICAO) values ('4000', 'Porto')");
        db().exec("insert into clientes (CODIGO, NOME, DEFERENCIA, MORADA, LOCAL, CODPOST, CONTRIBUINTE) values "
                  "('00000042', 'Ana Sousa', 'Exma Senhora', 'Rua A', 'Porto', '4000', '123456789')");
    }
    Db& db() { return tmp.db(); }

    // The amounts are fixed, 12.75 less 1.59 giving 11.16, whatever lines are added by linhas. The
    // address, telephone and contribcli are filled in even when nomecli is left out.
    void documento(const QString& tipo, const QString& numero, const QString& nomecli = {})
    {
        db().exec("insert into movcli (Tipo, Numero, Cliente, Data, Valor, descontov, TotalDoc, obs, nomecli, "
                  "moradacli, Telefonecli, contribcli) values (?, ?, '00000042', '2026-07-01', 12.75, 1.59, 11.16, "
                  "'pago', ?, 'Rua B', '22123', '999')",
                  {tipo, numero, nomecli});
    }
    void linhas(const QString& numero, int n)
    {
        // An insert with an empty list of values is not valid SQL, so a document without lines
        // returns here.
        if (n == 0)
            return;
        QStringList valores;
        QVariantList binds;
        for (int i = 1; i <= n; ++i) {
            // The type is fixed at VD. Quantity 3 at 4.25 makes 12.75 a line. Only the number and
            // the name are bound, so 3 lines give 6 values.
            valores << "('VD', ?, ?, 3, 12.5, 4.25)";
            binds << numero << QStringLiteral("Produto %1").arg(i);
        }
        db().exec("insert into movpro (tipo, numero, nomep, quant, desct, punit) values " + valores.join(", "), binds);
    }
};

// The text printed at (y, x) on `pagina`, or "<none>".
QString em(const GravadorImpressao& g, int pagina, double y, double x)
{
    for (const auto& i : g.daPagina(pagina))
        if (i.op.tipo == OperacaoImp::Texto && i.op.y == y && i.op.x == x)
            return i.op.texto;
    return QStringLiteral("<none>");
}

bool contem(const GravadorImpressao& g, int pagina, const QString& texto)
{
    return g.textos(pagina).contains(texto);
}

TEST_F(Documentos, ALinePrintsItsColumnsWithTheRightSeparators)
{
    documento("VD", "0000000001");
    linhas("0000000001", 1);
    // This second line prints 4 below the first, at 64. Its 2 times 1234.5 makes 2.469,00, which
    // brings in the thousands separator.
    db().exec("insert into movpro (tipo, numero, nomep, quant, desct, punit) values ('VD', '0000000001', 'Grande', "
              "2, 0, 1234.5)");
    GravadorImpressao g;
    ImpDocumento(Destino::Impressora, "VD", "0000000001", 1);
    EXPECT_EQ(em(g, 1, 60, 2), "Produto 1");
    // Quantity, price and total are filled with blanks on the left to 14 characters: here eleven
    // blanks and "3,0". The discount is not filled. The line total is 3 times 4.25, with the 12,5
    // discount left out.
    EXPECT_EQ(em(g, 1, 60, 110), QString(11, ' ') + "3,0");
    EXPECT_EQ(em(g, 1, 60, 113), "12,5");
    EXPECT_EQ(em(g, 1, 60, 140), QString(10, ' ') + "4,25");
    EXPECT_EQ(em(g, 1, 60, 170), QString(9, ' ') + "12,75");
    EXPECT_EQ(em(g, 1, 64, 113), "0");
    EXPECT_EQ(em(g, 1, 64, 140), "      1.234,50");
    EXPECT_EQ(em(g, 1, 64, 170), "      2.469,00");
    // the header, the footer and the title
    EXPECT_EQ(em(g, 1, 0, 0), "Foto Kora");
    EXPECT_EQ(em(g, 1, 35, 0), "Venda a Dinheiro  N.º 0000000001   Data: 01-07-2026");
    EXPECT_EQ(em(g, 1, 40, 170), "Página: 1");
    EXPECT_EQ(em(g, 1, 123, 5), "Obrigado");
    EXPECT_EQ(em(g, 1, 130, 165), "         11,16");
    EXPECT_EQ(sessao().TipoPapel, 2);

    // The separators are taken from the session at printing time, so the same document now gives
    // 1,234.50. The recorder is used again, and its page 1 is then that of the latest document.
    sessao().SepMilhar = ",";
    sessao().SepDecimal = ".";
    ImpDocumento(Destino::Impressora, "VD", "0000000001", 1);
    EXPECT_EQ(em(g, 1, 64, 140), "      1,234.50");
    EXPECT_EQ(em(g, 1, 64, 110), QString(11, ' ') + "2.0");
    EXPECT_EQ(em(g, 1, 120, 165), "          1.59");
}

TEST_F(Documentos, PagesBreakAfterThirteenLinesWithTheCarryText)
{
    const QString carrega = " A TRANSPORTAR PARA A PÁGINA SEGUINTE ";
    struct Caso {
        int linhas, paginas;
    };
    // A page holds 13 lines, and the cases sit on both sides of each break: 13 fills one page and
    // 14 needs two, 26 fills two and 27 needs three. A document without lines still gets one page.
    for (const Caso c : {Caso{0, 1}, Caso{13, 1}, Caso{14, 2}, Caso{26, 2}, Caso{27, 3}}) {
        const QString numero = QStringLiteral("%1").arg(c.linhas, 10, 10, QChar('0'));
        documento("VD", numero);
        linhas(numero, c.linhas);
        GravadorImpressao g;
        ImpDocumento(Destino::Ecran, "VD", numero, 1);
        ASSERT_EQ(g.paginas, c.paginas) << c.linhas;
        for (int p = 1; p <= c.paginas; ++p) {
            EXPECT_EQ(contem(g, p, carrega), p < c.paginas) << c.linhas << " page " << p;
            EXPECT_EQ(em(g, p, 40, 170), QStringLiteral("Página: %1").arg(p));
            // the totals only on the last page
            EXPECT_EQ(contem(g, p, "TOTAL DOCUMENTO...:"), p == c.paginas);
        }
        if (c.linhas > 13) {
            EXPECT_EQ(em(g, 2, 60, 2), "Produto 14");
        }
        if (c.linhas == 0) {
            EXPECT_EQ(em(g, 1, 50, 5), "Designação do Produto");
        }
        // On a single page procura finds nothing and 125 is compared with itself; with more pages
        // the carry text must stand at 125.
        EXPECT_EQ(g.procura(carrega) ? g.procura(carrega)->op.y : 125, 125);
    }
}

TEST_F(Documentos, TheCustomerBlockComesFromTheDocumentOrTheCustomerFile)
{
    // The two documents differ only in number and nomecli, so nomecli alone decides. With a name,
    // the block comes from the document and the telephone stands where the postal code would.
    // Without one, the customer file is used, and the document's own 999 gives way to 123456789.
    documento("VD", "0000000001", "Rui Diverso");
    documento("VD", "0000000002");
    GravadorImpressao g;
    ImpDocumento(Destino::Impressora, "VD", "0000000001", 1);
    EXPECT_EQ(em(g, 1, 13, 120), "Exmo Senhor(s)");
    EXPECT_EQ(em(g, 1, 18, 120), "Rui Diverso");
    EXPECT_EQ(em(g, 1, 32, 120), "Telef:22123");
    EXPECT_EQ(em(g, 1, 32, 130), "<none>");
    EXPECT_EQ(em(g, 1, 40, 80), "Número de Contribuinte..:999");
    EXPECT_EQ(em(g, 1, 40, 0), "Codigo do Cliente..:00000042");

    ImpDocumento(Destino::Impressora, "VD", "0000000002", 1);
    EXPECT_EQ(em(g, 1, 13, 120), "Exma Senhora");
    EXPECT_EQ(em(g, 1, 18, 120), "Ana Sousa");
    EXPECT_EQ(em(g, 1, 32, 120), "4000");
    EXPECT_EQ(em(g, 1, 32, 130), "Porto");
    EXPECT_EQ(em(g, 1, 40, 80), "Número de Contribuinte..:123456789");
}

TEST_F(Documentos, CopiesUnknownTypesAndMissingDocuments)
{
    documento("VD", "0000000001");
    linhas("0000000001", 14);
    // One recorder counts through the whole test: 2 copies, 1 for the screen, none for zero copies
    // and 1 for type XX, ending at 4.
    GravadorImpressao g;
    ImpDocumento(Destino::Impressora, "VD", "0000000001", 2);
    EXPECT_EQ(g.documentos, 2);
    EXPECT_EQ(g.terminados, 2);
    EXPECT_EQ(em(g, 1, 40, 170), "Página: 1");
    // the screen shows one copy
    ImpDocumento(Destino::Ecran, "VD", "0000000001", 3);
    EXPECT_EQ(g.documentos, 3);
    // no copies: nothing printed, the paper kind still set
    sessao().TipoPapel = 3;
    ImpDocumento(Destino::Impressora, "VD", "0000000001", 0);
    EXPECT_EQ(g.documentos, 3);
    EXPECT_EQ(sessao().TipoPapel, 2);

    // a type missing from the type table: no title line
    db().exec("update movcli set Tipo = 'XX' where Numero = '0000000001'");
    // The lines change type along with the header, so the document stays whole and only the type
    // table lacks XX.
    db().exec("update movpro set tipo = 'XX'");
    ImpDocumento(Destino::Impressora, "XX", "0000000001", 1);
    EXPECT_EQ(g.documentos, 4);
    EXPECT_EQ(em(g, 1, 35, 0), "<none>");
    EXPECT_EQ(em(g, 1, 0, 0), "Foto Kora");

    sessao().TipoPapel = 3;
    // A document that does not exist is reported once per call, however many copies are asked for.
    // Nothing is begun on the printer, and the paper kind stays at the 3 set above.
    ImpDocumento(Destino::Impressora, "VD", "0000000099", 3);
    ImpRecibo(Destino::Impressora, "RB", "0000000099", 2);
    EXPECT_EQ(g.documentos, 4);
    EXPECT_EQ(sessao().TipoPapel, 3);
    EXPECT_EQ(rec.textos(), QStringList({"Documento Inexistente !", "Documento Inexistente !"}));
}

TEST_F(Documentos, TheReceiptStatesTheAmountInFiguresAndWords)
{
    // Receipt 3 is the full case. Receipt 4 is the bare one: customer 77 is not in clientes, the
    // total is 0 and there is no remark.
    db().exec("insert into movcli (Tipo, Numero, Cliente, Data, TotalDoc, obs) values "
              "('RB', '0000000003', '00000042', '2026-07-01', 21, 'Factura 12'), "
              "('RB', '0000000004', '00000077', '2026-07-02', 0, NULL)");
    GravadorImpressao g;
    ImpRecibo(Destino::Impressora, "RB", "0000000003", 2);
    EXPECT_EQ(g.documentos, 2);
    EXPECT_EQ(g.paginas, 1);
    EXPECT_EQ(em(g, 1, 80, 110), QString(9, ' ') + "21,00");
    EXPECT_EQ(em(g, 1, 85, 20), "( vinte e um euros )");
    EXPECT_EQ(em(g, 1, 93, 20), "Factura 12");
    EXPECT_EQ(em(g, 1, 50, 30), "Recibo          N.º 0000000003            Data: 01-07-2026");
    EXPECT_EQ(em(g, 1, 40, 0), "Codigo do Cliente..:00000042");
    EXPECT_EQ(em(g, 1, 40, 120), "Número de Contribuinte..:123456789");
    EXPECT_EQ(em(g, 1, 32, 130), "Porto");
    EXPECT_EQ(em(g, 1, 130, 0), QString(27, '_'));
    EXPECT_EQ(em(g, 1, 40, 170), "<none>");
    EXPECT_EQ(sessao().TipoPapel, 2);

    // a customer that is not on file: no block and no code line
    ImpRecibo(Destino::Ecran, "RB", "0000000004", 2);
    EXPECT_EQ(g.documentos, 3);
    EXPECT_EQ(em(g, 1, 40, 0), "<none>");
    EXPECT_EQ(em(g, 1, 40, 120), "<none>");
    EXPECT_EQ(em(g, 1, 18, 120), "<none>");
    EXPECT_EQ(em(g, 1, 80, 110), QString(10, ' ') + "0,00");
    EXPECT_EQ(em(g, 1, 135, 0), "Processado por Computador");
}

// A printer that refuses every document.
class ImpressoraAvariada : public GravadorImpressao {
public:
    void inicia(int destino, bool horizontal) override
    {
        // The base is called before the throw so that the document is counted as begun; the error
        // then keeps it from being ended. Without this call documentos would stay at 0.
        GravadorImpressao::inicia(destino, horizontal);
        throw Erro(ErrNo::ErroImpressora, QStringLiteral("Printer error"));
    }
};

TEST_F(Documentos, AFailingPrinterIsReportedOnceAndTheOtherCopiesAreNotAttempted)
{
    documento("VD", "0000000001");
    linhas("0000000001", 2);
    db().exec("insert into movcli (Tipo, Numero, Cliente, Data, TotalDoc) values "
              "('RB', '0000000003', '00000042', '2026-07-01', 21)");
    for (int recibo = 0; recibo < 2; ++recibo) {
        ImpressoraAvariada g;
        rec.clear();
        if (recibo)
            ImpRecibo(Destino::Impressora, "RB", "0000000003", 2);
        else
            ImpDocumento(Destino::Impressora, "VD", "0000000001", 3);
        // One document begun out of the 3 or 2 copies asked for: the error stops the whole run,
        // not just the copy it struck.
        EXPECT_EQ(g.documentos, 1);
        EXPECT_EQ(g.terminados, 0);
        ASSERT_EQ(rec.msgs.size(), 1) << rec.textos().join("|").toStdString();
        // The text shown follows the error number, not the "Printer error" carried by the
        // exception.
        EXPECT_EQ(rec.msgs[0].texto, "Erro de Impressora");
    }
}

// Each read a document makes failing in turn (its header, letterhead, type,
// customer, lines, remarks): the document is dropped, told once, and no
// further copy is attempted; never a copy printed with a part left out.
TEST_F(Documentos, AReadThatFailsDropsTheDocumentToldOnce)
{
    documento("VD", "0000000001");
    linhas("0000000001", 3);
    documento("RB", "0000000002");
    const struct {
        const char* nome;
        std::function<void()> imprime;
    } casos[] = {
        {"sale document", [] { ImpDocumento(Destino::Impressora, "VD", "0000000001", 2); }},
        {"receipt", [] { ImpRecibo(Destino::Impressora, "RB", "0000000002", 2); }},
    };
    for (const auto& c : casos) {
        // The loop has no bound of its own: n grows until the printing has fewer than n
        // statements. Nothing fails in that run, and it must print both copies.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(c.nome) + ", statement " + std::to_string(n));
            GravadorImpressao g;
            rec.clear();
            // Set just before the printing and switched off right after it, so that no other
            // statement is counted or made to fail.
            FalhaPasso f(n);
            c.imprime();
            f.desliga();
            // A failure at statement 1 comes before any document is begun, so begun and ended are
            // equal. From 2 on, one is left open: a failure during the second copy gives 2 begun
            // and 1 ended.
            if (!f.disparou()) {
                // every read passed: both copies whole
                EXPECT_EQ(g.terminados, 2);
                // At least four statements must have been made to fail in turn, or the loop would
                // have proved little.
                EXPECT_GT(n, 4);
                break;
            }
            // the copy under way was not ended, nor a later one begun
            EXPECT_EQ(g.documentos, g.terminados + (n == 1 ? 0 : 1)) << f.sql().toStdString();
            EXPECT_EQ(rec.textos(), QStringList{textoBloqueado()}) << f.sql().toStdString();
            if (HasFailure())
                break;
        }
    }
}

}

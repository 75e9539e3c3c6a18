// Every printed document and listing of the program with the longest texts
// its fields hold: in the PDF that stands for the printer, no text is drawn
// over another (the word boxes pdftotext finds never overlap), and every text
// is drawn in the program's faces (as pdffonts names them).
#include "report/ReportFixture.h"
#include "report/TextosPdf.h"

#include "common/Alert.h"
#include "envelopes/ImprimeMovEnvelopes.h"
#include "envelopes/ImprimeSaidaKits.h"
#include "envelopes/SaidaKits.h"
#include "envelopes/TalaoEnvelope.h"
#include "frames/MoldSit.h"
#include "frames/Talao.h"
#include "frames/WMoldSit.h"
#include "frames/WTelefonemas.h"
#include "movements/DocFornecedor.h"
#include "products/ListaFamPro.h"
#include "report/Documentos.h"
#include "report/ListaTabelas.h"
#include "reports/cash/ImprimeCaixa.h"
#include "reports/cash/ImprimeDescontos.h"
#include "reports/cash/ListasCartao.h"
#include "reports/frames/ImprimeMolduras.h"
#include "reports/frames/ImprimeProposta.h"
#include "reports/partners/ImprimeAntiguidade.h"
#include "reports/partners/ImprimeContas.h"
#include "reports/partners/ImprimeDiario.h"
#include "reports/partners/ImprimeLiquidacao.h"
#include "reports/partners/ImprimeLista.h"
#include "reports/partners/LiquidacaoFornecedores.h"
#include "reports/stock/ImprimeBalanco.h"
#include "reports/stock/ImprimeDiarioStock.h"
#include "reports/stock/ImprimeEncomendas.h"
#include "reports/stock/ImprimeInventario.h"
#include "reports/stock/ImprimeProdutos.h"
#include "reports/stock/ImprimeVendas.h"
#include "reports/stock/ImprimeVendasPeriodo.h"
#include "reports/stock/PropostaEncomendas.h"
#include "shell/Reparacao.h"
#include "shell/WHistory.h"
#include "support/Figuras.h"
#include "support/Programa.h"

#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A text of `n` letters in words of nine, the widest letters of the report
// fonts ("W" and "M") with a digit among them.
QString longo(int n, QChar primeira = QLatin1Char('W'))
{
    // Builds the text by position within each group of ten: longo(10) gives "WMWM8MWMW" and a
    // space. A length that is a multiple of ten therefore ends in a space, longo(25) ends in the
    // digit 8, and a length of zero or less gives an empty text.
    QString t;
    for (int i = 0; i < n; ++i)
        t += (i % 10 == 9) ? QLatin1Char(' ') : (i % 10 == 4 ? QLatin1Char('8') : (i % 2 ? QLatin1Char('M') : primeira));
    return t;
}

// The day of the seeded rows, in the year-first form the database columns take. The listings below
// also use the same day written as 15-12-2026; changing one form without the other would leave the
// selections looking at a day with no rows.
const char* const Dia = "2026-12-15";

// Fixture that gives each test its own filled shop and two ways of printing into a PDF:
// sobrepostos() returns the complaints about a document, palavras() its words for the test to
// judge. Both take the printing as a function, since the target file has to be set before the
// document is printed.
class Impressos : public ReportTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base fixture's has to be called
        // here, and before any row is written.
        ReportTest::SetUp();
        enche();
    }

    // The shop with a row of every kind the documents print, each text as
    // long as its field holds.
    void enche()
    {
        // Holds the values for L1 to L7 in the order of the placeholders below, so its count must
        // stay at seven.
        QVariantList firma{longo(50, QLatin1Char('A'))};
        for (int i = 2; i <= 7; ++i)
            firma << longo(50, QLatin1Char('0' + i));
        db().exec("update Firma set L1 = ?, L2 = ?, L3 = ?, L4 = ?, L5 = ?, L6 = ?, L7 = ?", firma);
        // The value 'CAIXA' is the same one the cash book entry passes to imprimeCaixa(); keep the
        // two alike.
        db().exec("update configura set ObsVenda1 = ?, ObsVenda2 = ?, passdc = 'CAIXA'", {longo(50), longo(50)});
        // The code is the CODPOST of the customer and the supplier below; the description is what
        // makes the row long.
        db().exec("insert into postais (CODIGO, DESCRICAO) values ('1234567', ?)", {longo(25)});
        db().exec("insert into situacao (CODIGO, DESCRICAO) values ('A', ?)", {longo(20)});
        // Two warehouses, because some listings take a pair of them: 001 holds the sale lines, and
        // 002 is the other end of the pair.
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', ?), ('002', ?)", {longo(25), longo(25)});
        // Both rates are in zone 'C', the zone the VAT map asks for. The product and the first
        // sale line use '01'.
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values "
                  "('01', ?, 23, 'C', 'V'), ('02', ?, 23, 'C', 'C')",
                  {longo(25), longo(25)});
        // One type for each kind of document seeded below: FA for the sale, RB for the receipt, FC
        // for the supplier's document. The type FR is added further down, beside the rows that use
        // it.
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
                  "afecta_stk, Imprime) values "
                  "('FA', ?, 'FC', 'S', 'N', 'D+', 'NA', 'S+', 1), ('RB', ?, 'CL', 'N', 'N', 'C+', 'NA', 'NA', 0), "
                  "('FC', ?, 'FO', 'S', 'N', 'NA', 'C+', 'NA', 0), ('CO', ?, 'ST', 'S', 'N', 'NA', 'NA', 'E+', 0)",
                  {longo(30), longo(30), longo(30), longo(30)});
        // A table name can't be a bound parameter, so it is put into the statement with arg() and
        // only the description is bound. The names come from this fixed list.
        for (const char* t : {"fam_cliente", "fam_fornece", "fam_produto"})
            db().exec(QStringLiteral("insert into %1 (COD_FAM, DES_FAM) values ('001', ?)").arg(QLatin1String(t)),
                      {longo(25)});
        // Customer and supplier get the same code, 00000001, and the same long texts, so the rows
        // below can use that one code in either role.
        for (const char* t : {"clientes", "fornecedor"})
            db().exec(QStringLiteral("insert into %1 (CODIGO, NOME, MORADA, LOCAL, CODPOST, CONTRIBUINTE, "
                                     "TELEFONE_1, FAMILIA, SITUACAO) values ('00000001', ?, ?, ?, '1234567', "
                                     "'999999999999', '999999999999999', '001', 'A')")
                          .arg(QLatin1String(t)),
                      {longo(50), longo(50), longo(50)});
        // Set apart from the loop above, whose statement names only columns it fills in both
        // tables.
        db().exec("update clientes set DEFERENCIA = ?", {longo(20)});
        // The one product of the shop. Its code of fifteen nines is what the sale lines, the
        // envelope, the frame order and the kit refer to, and its supplier is the 00000001 above.
        db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, pvenda1, "
                  "prec_medio, Contador) values ('999999999999999', ?, '001', 'A', '00000001', '01', 9999.99, "
                  "9999.99, 0)",
                  {longo(50)});
        // a sale on credit, a receipt, a supplier's document
        db().exec("insert into movcli (Tipo, Numero, Cliente, Data, Valor, descontov, TotalDoc, obs, Afecta) values "
                  "('FA', '9999999999', '00000001', ?, 99999.99, 9999.99, 99999.99, ?, 'D+'), "
                  "('RB', '9999999999', '00000001', ?, 9999.99, 0, 9999.99, ?, 'C+')",
                  {Dia, longo(50), Dia, longo(50)});
        db().exec("insert into movfor (Tipo, Numero, Fornecedor, Data, Valor, TotalDoc, Obs, Afecta) values "
                  "('FC', '9999999999', '00000001', ?, 99999.99, 99999.99, ?, 'C+')",
                  {Dia, longo(50)});
        // Type and number repeat those of the FA row in movcli; that pair is what the sale
        // document is asked for, so the two rows must change together.
        db().exec("insert into movpro (produto, armazem, data, tipo, numero, cliente, nomep, quant, desct, punit, "
                  "pcusto, afecta) values ('999999999999999', '001', ?, 'FA', '9999999999', '00000001', ?, 99, "
                  "99.99, 999.99, 999.99, 'S+')",
                  {Dia, longo(50)});
        // an envelope and a frame order
        db().exec("insert into envelopes (numero, data, produto, descpro, quant, punit, obs, cliente, desconto, kit, "
                  "origem) values ('1000000001', ?, '999999999999999', ?, 999.5, 9999.99, ?, '00000001', 99, 0, 'E')",
                  {Dia, longo(50), longo(50)});
        // The number 9999999 ties together this order, its line and its call below, and is the
        // number the frame entries print. Name, phone, work and total are passed again by hand to
        // ShowForm() in documentos().
        db().exec("insert into molduras (numero, data, cliente, nomecli, moradacli, telefonecli, tipotrabalho, "
                  "dataentrega, situacao, total) values (9999999, ?, '00000001', ?, ?, ?, ?, ?, 'A', 99999.99)",
                  {Dia, longo(50), longo(50), longo(15, QLatin1Char('9')), longo(100), Dia});
        db().exec("insert into moldlin (numero, produto, pdescricao, quant, pcusto, pvenda, tipocalc, obs, aguarda) "
                  "values (9999999, '999999999999999', ?, 9999.99, 9999.99, 9999.99, 'A', ?, -1)",
                  {longo(50), longo(50)});
        // The same day fills both dates of the call, Data and Insistencia.
        db().exec("insert into HistTelefMold (Numero, Data, Hora, Descricao, Insistencia) values "
                  "(9999999, ?, '23:59', ?, ?)",
                  {Dia, longo(50), Dia});
        // the users who posted and authorised, the history of actions
        db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('01', ?, 'x', 'A01'), "
                  "('02', ?, 'x', 'A02')",
                  {longo(20), longo(20, QLatin1Char('M'))});
        db().exec("insert into History (utilizador, Nome, datahora, observa, Accao) values ('01', ?, ?, ?, ?)",
                  {longo(20), QStringLiteral("2026-12-15 23:59:59"), longo(30), longo(20)});
        // the product's stock and order figures, its frame and card sides
        db().exec("update produto set ENCActivo = 1, encomendar = -1, stkminimo = 9999, enc_minima = 9999, "
                  "EncStockMinimo = 99999.99, EncQuantidade = 99999.99, EncEncAnterior = 99999.99, "
                  "EncExistencia = 99999.99, EncEncomenda = 99999.99, MOLDURAS = -1, PTab = 9999.99");
        // Warehouse 001 has as much out as in (9999 - 9999 = 0), while 002 keeps 99999 - 9999 =
        // 90000. The listing of products missing from the shop goes from 002 to 001 and relies on
        // this difference.
        db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa) values "
                  "('999999999999999', '001', 9999, 9999, 99999.99, 99999.99), "
                  "('999999999999999', '002', 99999, 9999, 999999.99, 99999.99)");
        // The same card number as in the movcartao row below.
        db().exec("update clientes set Cartao = '9999999'");
        // Has no where clause, so it touches the movpro rows present at this point: the FA line
        // alone. The FR line is inserted afterwards and keeps its own values; moving this
        // statement below it would change both.
        db().exec("update movpro set ivac = '01', tipoproduto = 'P', fornecedor = '00000001'");
        // A second sale line, under another type and number, that carries the two users '01' and
        // '02' inserted above.
        db().exec("insert into movpro (produto, armazem, data, tipo, numero, cliente, nomep, quant, desct, descv, "
                  "punit, pcusto, afecta, utilizador, utilizador2) values ('999999999999999', '001', ?, 'FR', "
                  "'9999999998', '00000001', ?, 99, 99.99, 999.99, 999.99, 999.99, 'S+', '01', '02')",
                  {Dia, longo(50)});
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
                  "afecta_stk, Imprime) values ('FR', ?, 'FC', 'S', 'N', 'S+', 'NA', 'S+', 1)",
                  {longo(30)});
        // This table is in the schema wcartao, apart from the others. The three placeholders are
        // the name and the two ends of the period, both on the seeded day.
        db().exec("insert into wcartao.movcartao (cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) "
                  "values ('9999999', '00000001', ?, 99999.99, 99999.99, 99999.99, 99999.99, ?, ?)",
                  {longo(50), Dia, Dia});
        // a kit sold in an envelope, its components
        db().exec("insert into kit (Codigo, Descricao, Preco) values ('999', ?, 9999.99)", {longo(50)});
        // The kit's single component is the shop's product, so the kit needs no other product row.
        db().exec("insert into kitlin (kit, produto, pdescricao, quant, preco, pmc) values "
                  "('999', '999999999999999', ?, 999.99, 9999.99, 9999.99)",
                  {longo(50)});
        // Unlike the first envelope, this one has the kit's code as its product, with kit at -1
        // and kitnum '999'. It is also marked as invoiced on the seeded day, the day the kits'
        // components entry asks for.
        db().exec("insert into envelopes (numero, data, produto, descpro, quant, punit, obs, cliente, desconto, kit, "
                  "kitnum, origem, processado, facturado, datafact) values ('1000000002', ?, '999', ?, 999.5, "
                  "9999.99, ?, '00000001', 99, -1, '999', 'E', 'S', -1, ?)",
                  {Dia, longo(50), longo(50), Dia});
        // The subquery takes the highest record of envelopes to find the kit envelope just
        // inserted. Another envelope inserted between the two statements would draw the component
        // to itself.
        db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) values "
                  "('1000000002', '999999999999999', ?, 9999.99, 9999.99, 9999.99, "
                  "(select max(record) from envelopes))",
                  {longo(50)});
    }

    // The overlaps in the document `imprime` prints to the PDF file that
    // stands for the printer; and whether it printed at all, printed one of
    // the long texts, and in the program's faces alone.
    QStringList sobrepostos(const std::function<void()>& imprime, bool textosLongos)
    {
        // A new name per call (doc1.pdf, doc2.pdf, ...) keeps a document that printed nothing from
        // being judged by the file of the one before.
        const QString pdf = usaPdf(QStringLiteral("doc%1.pdf").arg(++m_n));
        imprime();
        // Without this check a document that failed to print would have no words, hence no
        // overlaps, and could pass.
        if (!QFile::exists(pdf))
            return {QStringLiteral("nothing printed")};
        const QList<PalavraPdf> palavras = palavrasPdf(pdf);
        // Looks for a word starting with longo(4), "WMWM", rather than a whole word of nine, so a
        // text cut short still counts. The firm's lines start with 'A' or a digit and don't
        // satisfy it: the long text has to come from the document's own rows.
        if (textosLongos && std::none_of(palavras.cbegin(), palavras.cend(),
                         [](const PalavraPdf& p) { return p.texto.startsWith(longo(4)); }))
        {
            // Returns the words that were found, so the failure shows what the document printed
            // instead.
            QStringList vistas;
            for (const PalavraPdf& p : palavras)
                vistas << p.texto;
            return {QStringLiteral("no long text printed: ") + vistas.join(QLatin1Char(' '))};
        }
        // Overlaps and foreign faces go into one list; an empty list means the document passed on
        // both counts.
        QStringList erradas = sobreposicoes(palavras);
        for (const QString& face : facesPdf(pdf))
            if (!face.startsWith(QLatin1String("Liberation")))
                erradas << QStringLiteral("drawn in %1").arg(face);
        return erradas;
    }

    // The words of the document `imprime` prints to the PDF file that stands
    // for the printer.
    QList<PalavraPdf> palavras(const std::function<void()>& imprime)
    {
        // Shares the counter with sobrepostos(), so the two never write to the same name within a
        // test. It makes no check that the file exists; the caller judges the words.
        const QString pdf = usaPdf(QStringLiteral("doc%1.pdf").arg(++m_n));
        imprime();
        return palavrasPdf(pdf);
    }

private:
    int m_n = 0;
};

// The figures of `palavras` not in the program's form (with the separators
// `milhar` and `decimal`): a separator of another form, decimals without
// their zero before them.
QStringList foraDaForma(const QList<PalavraPdf>& palavras, QChar milhar, QChar decimal)
{
    QStringList out;
    // A figure without a separator, such as "99", reads the same under either pair, so it is
    // passed over here and in the comparison of the two printings.
    for (const PalavraPdf& p : palavras)
        if (pareceFigura(p.texto) && temSeparador(p.texto) && !naForma(p.texto, milhar, decimal))
            out << QStringLiteral("page %1: '%2' not in the program's form").arg(p.pagina).arg(p.texto);
    return out;
}

// An aggregate filled by position: an entry may stop after its function and take the defaults, but
// one that sets soFicheiros must also spell out textosLongos.
struct Documento {
    const char* nome;
    // Run once by the overlap test and twice by the figures test, so it must set up whatever it
    // needs on each call.
    std::function<void()> imprime;
    bool textosLongos = true;  // it prints a long text (a name, a description)
    bool soFicheiros = false;  // a document of the files' repair alone
};


// Every document and listing the program prints, each with the shop's rows.
std::vector<Documento> documentos()
{
    using RelParceiros::Parceiro;
    // the listings' own question first (order, and so on), then printer
    const auto naImpressora = [](std::function<void()> f, QList<int> antes = {}) {
        // Captures by copy, because the returned function is run long after documentos() has
        // ended.
        return [f, antes] {
            // The answers are queued anew on each run, the listing's own first: antes of {1} gives
            // 1, 2, 2, and an empty antes gives 2, 2.
            Alert::respostasDeTeste(antes + QList<int>{2, 2});
            f();
            // Answers belong to one listing; clearing them here keeps an unused one from reaching
            // the next document.
            Alert::limpaTeste();
        };
    };
    // Dia in its day-first form. Some selections below take this form and others the year-first
    // one, and several listings take both: the year-first dates to select by and this one as a
    // separate argument.
    const QString dia = QStringLiteral("15-12-2026");
    // Entries outside naImpressora either name Destino::Impressora, queue their own answer as the
    // action history does, or, like the tickets, print with no answer queued.
    return {
        // the documents
        {"the sale document", [] { ImpDocumento(Destino::Impressora, "FA", "9999999999", 1); }},
        {"the receipt", [] { ImpRecibo(Destino::Impressora, "RB", "9999999999", 1); }},
        {"the supplier's document",
         [] { Movimentos::ImprimeDocFor(db().scalar("select record from movfor").toLongLong()); }},
        {"the envelope ticket", [] { Envelopes::ImpTalaoEnv("1000000001"); }},
        {"the frame order ticket",
         [] { Molduras::ImprimeTalao(Molduras::talaoGuardado(9999999, true, Currency::fromDouble(99999.99))); }},
        {"the frame order's calls", [] {
             Molduras::frmTelefMoldIns w;
             // Registered before ShowForm(), since it has to be in place when the dialog appears.
             // It prints the calls and then rejects the dialog, so that the test can go on.
             quando<Molduras::frmTelefMoldIns>([](Molduras::frmTelefMoldIns* d) {
                 d->ImpHistTelef();
                 d->reject();
             });
             w.ShowForm(9999999, "15-12-2026", longo(100), longo(50), longo(15, QLatin1Char('9')),
                        Currency::fromDouble(99999.99));
         }},
        // the reference tables
        {"the warehouses", naImpressora([] { Tabelas::ListaArmazens(); }, {1})},
        {"the postal codes", naImpressora([] { Tabelas::ListaPostais(); }, {1})},
        {"the customer families", naImpressora([] { Tabelas::ListaFamCli(); }, {1})},
        {"the supplier families", naImpressora([] { Tabelas::ListaFamFor(); }, {1})},
        {"the product families", naImpressora([] { ListaFamPro(); }, {1})},
        {"the VAT rates", naImpressora([] { Tabelas::ListaTabIva(); }, {1})},
        {"the situations", naImpressora([] { Tabelas::ListaSituacoes(); }, {1})},
        {"the movement types", naImpressora([] { Tabelas::ListaTipoMov(); }, {1})},
        // customers and suppliers
        {"the customer list", naImpressora([] { RelParceiros::imprimeLista(Parceiro::Cliente, {}); })},
        {"the supplier list", naImpressora([] { RelParceiros::imprimeLista(Parceiro::Fornecedor, {}); })},
        {"the customer journal", naImpressora([] {
             // The false that closes this entry, as in the supplier journal and the VAT map, tells
             // the overlap test not to demand a long text.
             RelParceiros::SelecaoDiario s;
             s.dataIni = s.dataFim = "15-12-2026";
             RelParceiros::imprimeDiario(Parceiro::Cliente, s);
         }),
         false},
        {"the supplier journal", naImpressora([] {
             RelParceiros::SelecaoDiario s;
             s.dataIni = s.dataFim = "15-12-2026";
             RelParceiros::imprimeDiario(Parceiro::Fornecedor, s);
         }),
         false},
        {"the customer statement", naImpressora([dia] {
             RelParceiros::imprimeExtractos(Parceiro::Cliente, {"00000001"}, dia, dia);
         })},
        {"the supplier statement", naImpressora([dia] {
             RelParceiros::imprimeExtractos(Parceiro::Fornecedor, {"00000001"}, dia, dia);
         })},
        {"the customer trial balance", naImpressora([dia] {
             RelParceiros::SelecaoBalancete s;
             s.dataIni = s.dataFim = dia;
             RelParceiros::imprimeBalancete(Parceiro::Cliente, s);
         })},
        {"the supplier trial balance", naImpressora([dia] {
             RelParceiros::SelecaoBalancete s;
             s.dataIni = s.dataFim = dia;
             RelParceiros::imprimeBalancete(Parceiro::Fornecedor, s);
         })},
        {"the customers' open items", naImpressora([] { RelParceiros::ListaAntSaldCli({true, {}, "31-12-2026"}); })},
        {"the suppliers' open items", naImpressora([] { RelParceiros::ListaAntSaldFor({true, {}, "31-12-2026"}); })},
        {"the supplier settlement", naImpressora([] {
             // liquidaVendas() has to run first: ImpTransaF() takes no selection and prints what
             // the settlement worked out.
             RelParceiros::SelecaoLiquidacao s;
             s.dataIni = s.dataFim = "2026-12-15";
             RelParceiros::liquidaVendas(s);
             RelParceiros::ImpTransaF();
         })},
        {"the supplier settlement by product", naImpressora([] {
             // Settles again instead of relying on the entry before, so the two settlement
             // listings don't depend on their order in the list.
             RelParceiros::SelecaoLiquidacao s;
             s.dataIni = s.dataFim = "2026-12-15";
             RelParceiros::liquidaVendas(s);
             RelParceiros::ImpPagForDis();
         })},
        // stock and sales
        {"the product list", naImpressora([] { RelStock::imprimeProdutos({}); })},
        {"the inventory map", naImpressora([] {
             RelStock::OpcoesInventario o;
             o.dataBD = "2026-12-31";
             RelStock::SelecaoInventario s;
             // Fifteen zeros to fifteen nines spans the codes of fifteen digits; the shop's
             // product sits exactly on the upper end.
             s.proIni = QString(15, QLatin1Char('0'));
             s.proFim = QString(15, QLatin1Char('9'));
             RelStock::imprimeInventario(s, o);
         })},
        {"the products missing from the shop", naImpressora([] {
             RelStock::SelecaoZero s;
             // The product has a balance of 90000 in 002 and of zero in 001, which is what gives
             // this listing a row.
             s.armazemO = "002";
             s.armazemD = "001";
             RelStock::imprimeZero(s);
         })},
        {"the sales listing", naImpressora([dia] {
             RelStock::SelecaoVendas s;
             s.dataIni = s.dataFim = "2026-12-15";
             RelStock::imprimeVendasDiversas(s, dia, dia);
         })},
        {"the day's sold quantities",
         naImpressora([dia] { RelStock::imprimeVendasDia({dia, "001", "002", longo(25), longo(25)}); })},
        {"the sales journal", naImpressora([dia] {
             RelStock::SelecaoVendasMes s;
             s.dataIni = s.dataFim = "2026-12-15";
             RelStock::imprimeVendasMes(s, dia, dia);
         })},
        {"the VAT map", naImpressora([dia] {
             RelStock::SelecaoMapaIva s;
             s.zona = "C";
             s.dataIni = s.dataFim = "2026-12-15";
             RelStock::imprimeMapaIva(s, dia, dia);
         }),
         false},
        {"the stock journal", naImpressora([] {
             RelStock::SelecaoDiarioStock s;
             s.dataIni = s.dataFim = "2026-12-15";
             RelStock::imprimeDiarioStock(s);
         })},
        {"the stock trial balance", naImpressora([dia] {
             RelStock::SelecaoBalanco s;
             s.dataIni = s.dataFim = "2026-12-15";
             RelStock::imprimeBalanco(s, dia, dia);
         })},
        {"the supplier order proposal", naImpressora([] {
             // The supplier is the one in the product's FORNEC_EXT. The empty list after the
             // function is the same as the default, so the answers are 2, 2.
             RelStock::ImprimeMapaEnc(RelStock::propostaEncomendas({}), "00000001", longo(50));
         }, {})},
        // the cash book, the cards and the discounts
        {"the cash book", naImpressora([dia] { RelCaixa::imprimeCaixa({dia, dia, true, {}, "CAIXA"}); })},
        {"the discount diary", naImpressora([dia] { RelCaixa::imprimeDescontos(dia, dia); })},
        {"the card listing", naImpressora([dia] { ListasCartao::imprimeListagem(dia, dia, Currency()); })},
        {"the card history", naImpressora([dia] { ListasCartao::imprimeHistorico(dia, dia); })},
        {"the card diary", naImpressora([dia] { ListasCartao::imprimeDiario(dia, dia, true, {}); })},
        // envelopes and frames
        {"the envelope movements", naImpressora([] {
             Envelopes::OpcoesMovEnvelopes o;
             // Takes in the kit envelope too, so both seeded envelopes are candidates for the
             // listing.
             o.criterios.incluirKits = true;
             o.criterios.dataIni = o.criterios.dataFim = "2026-12-15";
             o.textoDataIni = o.textoDataFim = "15-12-2026";
             Envelopes::imprimeMovEnvelopes(o);
         })},
        {"the kits' components", [dia] {
             // Prepares the components of the kits invoiced on that day before they are printed;
             // the date is the datafact of the second envelope, here in year-first form.
             Envelopes::ComponentesKitsFacturados("2026-12-15");
             Envelopes::ImpSaidaKits(Destino::Impressora, {dia, "002", "001", longo(25), longo(25)});
         }},
        {"the frame orders by moulding",
         [] { RelMolduras::imprimeLisBag(Destino::Impressora, {"001"}, "2026-12-31", true); }},
        {"the frame orders of a product",
         naImpressora([] { RelMolduras::imprimeLisProMold("999999999999999"); })},
        {"the frame orders of a period", naImpressora([dia] {
             RelMolduras::FiltrosMolduras f;
             f.excluiFacturadas = false;
             RelMolduras::imprimeLisMold(dia, dia, f);
         })},
        {"the moulding order proposal", naImpressora([] {
             RelMolduras::ListagemProposta l;
             // The product's family. The six descriptions below are given directly, not read from
             // the rows.
             l.familias = {"001"};
             l.descricoes = {longo(25), longo(25), longo(25), longo(25), longo(25), longo(25)};
             RelMolduras::imprimeProposta(l);
         })},
        {"the order situation", [] { Molduras::ImpLisMoldSit(Destino::Impressora, Molduras::SitIniciais(), 0); }},
        // the program's own
        {"the action history", [] {
             WHistory w;
             Alert::respostasDeTeste({2});
             w.imprimir();
         }},
        {"the incomplete documents", [] {
             // The incomplete document is handed over as a value, so this entry doesn't depend on
             // the seeded rows. The two closing trues are textosLongos and soFicheiros.
             ImprimeIncompletos({{"FA", "9999999999", "2026-12-15", longo(30), longo(60)}},
                                             Destino::Impressora);
         },
         true, true},
    };
}

}

TEST_F(Impressos, NoTextOfADocumentIsDrawnOverAnother)
{
    // The words are read with pdftotext, so without it the test is skipped rather than failed.
    if (!temPdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const Documento& d : documentos()) {
        // The files' repair has no place when the database is on a server, so its document is left
        // out there.
        if (d.soFicheiros && db().servidor())
            continue;
        // Puts the document's name in any failure below; the complaints themselves don't carry it.
        SCOPED_TRACE(d.nome);
        // Expecting an empty list makes a failure print the complaints themselves, and EXPECT lets
        // the loop go on to the remaining documents.
        EXPECT_EQ(sobrepostos(d.imprime, d.textosLongos), QStringList{});
    }
    EXPECT_EQ(rec.textos(), QStringList{});
}

// Every figure a document prints is in the program's one form: the shop's
// separators, a zero before the decimals; printed again with the other pair
// of separators, each figure follows them.
TEST_F(Impressos, EveryFigureOfADocumentIsInTheProgramsOneForm)
{
    if (!temPdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    // Counts the figures compared over the whole list, so that the test can't pass by finding
    // none.
    int figuras = 0;
    for (const Documento& d : documentos()) {
        if (d.soFicheiros && db().servidor())
            continue;
        SCOPED_TRACE(d.nome);
        QList<PalavraPdf> usuais, outros;
        {
            // The separators hold for the life of s; the braces end it before the other pair is
            // set. The thousands separator comes first, in the same order as in foraDaForma().
            Separadores s(".", ",");
            usuais = palavras(d.imprime);
        }
        {
            Separadores s(",", ".");
            outros = palavras(d.imprime);
        }
        EXPECT_EQ(foraDaForma(usuais, QLatin1Char('.'), QLatin1Char(',')), QStringList{});
        EXPECT_EQ(foraDaForma(outros, QLatin1Char(','), QLatin1Char('.')), QStringList{});
        // The words are paired by position below, so the counts must match before outros is
        // indexed. ASSERT leaves the test at once, and later documents are then not checked.
        ASSERT_EQ(usuais.size(), outros.size());
        QStringList naoSeguem;
        for (qsizetype i = 0; i < usuais.size(); ++i) {
            const QString& t = usuais[i].texto;
            if (!pareceFigura(t) || !temSeparador(t))
                continue;
            ++figuras;
            // Where the first printing has "99.999,99" the second must have "99,999.99" at the
            // same place. A figure written with fixed separators would come out the same twice and
            // be listed here.
            if (outros[i].texto != trocaSeparadores(t))
                naoSeguem << QStringLiteral("'%1', then '%2'").arg(t, outros[i].texto);
        }
        EXPECT_EQ(naoSeguem, QStringList{});
    }
    // A floor well above zero: if figures stopped being recognised, the comparisons above would
    // pass with nothing compared, and this line would fail.
    EXPECT_GT(figuras, 100);
    EXPECT_EQ(rec.textos(), QStringList{});
}

// The documents a salvage left incomplete, from the rows kept and from what
// the damaged file's indexes told of the rows lost.
#include "shell/DocumentosIncompletos.h"
#include "support/Fixtures.h"

namespace {
class DocumentosIncompletosTest : public DbTest {
protected:
    void SetUp() override
    {
        db().exec("delete from tipo_mov");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('VD', 'Venda', 'FC'), "
                  "('FC', 'Factura de fornecedor', 'FF'), ('RC', 'Recibo', 'CL'), ('EN', 'Entrada', 'ST')");
    }
    static void cabecalho(const char* tabela, const char* tipo, const char* numero)
    {
        db().exec(QString("insert into %1 (Tipo, Numero, Data) values (?, ?, '2026-03-02')").arg(tabela),
                  {tipo, numero});
    }
    static void linha(const char* tipo, const char* numero)
    {
        db().exec("insert into movpro (produto, tipo, numero, data) values ('P1', ?, ?, '2026-03-01')", {tipo, numero});
    }
    static Salvamento::Perdida perdida(const char* tabela, QVariantMap v) { return {tabela, 0, v}; }
};
}

TEST_F(DocumentosIncompletosTest, HeadersAndLinesMissingEachOtherAreListedAndNothingElse)
{
    // Whole documents.
    cabecalho("movcli", "VD", "1");
    linha("VD", "1");
    cabecalho("movfor", "FC", "7");
    linha("FC", "7");
    cabecalho("movcli", "RC", "3");  // a receipt has no lines
    linha("EN", "9");                // a stock entry has no header
    db().exec("insert into molduras (numero, data, orcamento, facturado) values (1, '2026-03-03', 0, 0), "
              "(2, '2026-03-03', 0, 0)");  // order 2 has no lines yet
    db().exec("insert into moldlin (numero, produto) values (1, 'VARA')");
    db().exec("insert into envelopes (numero, data, produto, kit) values ('100', '2026-03-04', 'F', 0)");
    // Incomplete ones.
    cabecalho("movcli", "VD", "2");  // its lines are gone
    linha("VD", "4");                // its header is gone
    linha("FC", "8");                // a supplier invoice's header is gone
    db().exec("insert into moldlin (numero, produto) values (5, 'VARA')");  // the order is gone
    db().exec("insert into envelopes (numero, data, produto, kit) values ('101', '2026-03-05', 'KIT', -1)");
    db().exec("insert into envlinkit (envelope, produto, envreco) values ('102', 'ALBUM', 999)");
    cabecalho("movcli", "VD", "5");
    linha("VD", "5");
    Salvamento::Resultado r;
    r.perdidas = {perdida("movpro", {{"tipo", "VD"}, {"numero", "5"}, {"data", "2026-03-01"}}),
                  perdida("movpro", {{"tipo", "VD"}, {"numero", "5"}}),
                  perdida("movpro", {{"tipo", "EN"}, {"numero", "9"}}),
                  perdida("movcli", {{"Tipo", "VD"}, {"Numero", "6"}, {"Data", "2026-03-06"}}),
                  perdida("molduras", {{"numero", qlonglong(8)}}),
                  perdida("envelopes", {{"numero", "100"}}),
                  perdida("clientes", {{"CODIGO", "00000001"}})};

    const QList<DocumentoIncompleto> docs = documentosIncompletos(r);
    const QList<DocumentoIncompleto> esperados{
        {"Envelope", "100", "2026-03-04", "1 Linha"},
        {"Envelope", "101", "2026-03-05", "Componentes do kit"},
        {"Envelope", "102", "", "Linha do kit"},
        {"FC", "8", "2026-03-01", "Cabeçalho"},
        {"Moldura", "5", "", "Cabeçalho"},
        {"Moldura", "8", "", "Cabeçalho"},
        {"VD", "2", "2026-03-02", "Linhas"},
        {"VD", "4", "2026-03-01", "Cabeçalho"},
        {"VD", "5", "2026-03-02", "2 Linhas"},
        {"VD", "6", "2026-03-06", "Cabeçalho"},
    };
    EXPECT_EQ(docs, esperados);
    QStringList textos;
    for (const DocumentoIncompleto& d : docs)
        textos << textoIncompleto(d);
    EXPECT_EQ(textos[6], "Documento incompleto: VD 2 de 02-03-2026: falta Linhas");
    EXPECT_EQ(textos[2], "Documento incompleto: Envelope 102: falta Linha do kit");
}

// A sale, an invoice or a stock entry that lost its header and every line is
// still named by its cost history and by the envelopes and frame orders sold
// with it: each is listed with its date and what still names it.
TEST_F(DocumentosIncompletosTest, DocumentsLostWholeAreFoundByTheRowsThatStillNameThem)
{
    const auto historico = [](const char* tipo, const char* numero, const char* data) {
        db().exec("insert into whistpmc.histpmc (produto, quant, data, tipofact, numfact) values ('P1', 1, ?, ?, ?)",
                  {data, tipo, numero});
    };
    // Whole documents, with their cost history and an envelope sold with one.
    cabecalho("movcli", "VD", "1");
    linha("VD", "1");
    historico("VD", "1", "2026-03-01");
    linha("EN", "2");
    historico("EN", "2", "2026-03-01");
    db().exec("insert into envelopes (numero, data, produto, kit, facturado, facttipo, factnum, datafact) values "
              "('300', '2026-03-01', 'F', 0, -1, 'VD', '1', '2026-03-01')");
    historico("", "", "2026-03-01");  // a cost with no document
    // Lost whole: a sale named by its cost history and two envelopes, one
    // by a frame order alone, a supplier invoice and a stock entry by their
    // cost history, a sale of a type no longer on file.
    historico("VD", "10", "2026-03-07");
    historico("VD", "10", "2026-03-07");
    db().exec("insert into envelopes (numero, data, produto, kit, facturado, facttipo, factnum, datafact) values "
              "('201', '2026-03-01', 'F', 0, -1, 'VD', '10', '2026-03-07'), "
              "('200', '2026-03-01', 'F', 0, -1, 'VD', '10', '2026-03-07'), "
              "('200', '2026-03-01', 'G', 0, -1, 'VD', '10', '2026-03-07')");
    db().exec("insert into molduras (numero, data, orcamento, facturado, facttipo, factnum, datafact) values "
              "(3, '2026-03-03', 0, -1, 'VD', '11', '2026-03-08')");
    historico("FC", "12", "2026-03-09");
    historico("EN", "13", "2026-03-10");
    historico("ZZ", "14", "2026-03-11");

    const QList<DocumentoIncompleto> docs = documentosIncompletos(Salvamento::Resultado{});
    const QList<DocumentoIncompleto> esperados{
        {"EN", "13", "2026-03-10", "Linhas", "1 registo do histórico de custos"},
        {"FC", "12", "2026-03-09", "Cabeçalho e Linhas", "1 registo do histórico de custos"},
        {"VD", "10", "2026-03-07", "Cabeçalho e Linhas", "2 registos do histórico de custos e os envelopes 200 e 201"},
        {"VD", "11", "2026-03-08", "Cabeçalho e Linhas", "a moldura 3"},
        {"ZZ", "14", "2026-03-11", "Cabeçalho e Linhas", "1 registo do histórico de custos"},
    };
    EXPECT_EQ(docs, esperados);
    ASSERT_EQ(docs.size(), esperados.size());
    EXPECT_EQ(textoIncompleto(docs[2]), "Documento incompleto: VD 10 de 07-03-2026: falta Cabeçalho e Linhas; resta 2 "
                                        "registos do histórico de custos e os envelopes 200 e 201");
}

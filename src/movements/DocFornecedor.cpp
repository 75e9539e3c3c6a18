/*
 * Prints a supplier movement as a two-copy document. ImprimeDocFor reads the row once, then for
 * both copies starts the page, has CabDocFor draw the header, writes amount, amount in words and
 * remarks, and closes the page. A step that reports failure ends the whole job, so a trouble in
 * the first copy leaves the second unprinted.
 */
#include "movements/DocFornecedor.h"

#include "common/Codigos.h"
#include "common/Extenso.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/Documentos.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"


namespace Movimentos {

namespace {
const auto letra = LetraDocumento;
const auto procura = LinhaImpressao;
const auto campo = CampoImpressao;
}

void CabDocFor(int destino, const QString& tipo, const QString& numero, const QString& dataTexto,
               const QString& fornecedor)
{
    ImpTimbre(destino);
    // The aliases fix the names that campo() asks for below, whatever the case of the stored
    // column names.
    const auto f = procura(QStringLiteral("select CODIGO as codigo, NOME as nome, MORADA as morada, LOCAL as local, "
                                          "CODPOST as codpost, CONTRIBUINTE as contribuinte "
                                          "from fornecedor where CODIGO = ?"),
                           {fornecedor});
    // An unknown supplier still gets the salutation, and the frame and title below are drawn
    // either way.
    if (f) {
        ImpBlocoMorada(destino,
                       {QStringLiteral("Exmo(s) Senhor(es)"), campo(f, "nome"), campo(f, "morada"), campo(f, "local"),
                        campo(f, "codpost")},
                       DescricaoPostal(campo(f, "codpost")));
        ImpLinhaCodigo(destino, QStringLiteral("Codigo do Fornecedor:"), campo(f, "codigo"),
                       campo(f, "contribuinte"));
    } else {
        ImpBlocoMorada(destino, {QStringLiteral("Exmo(s) Senhor(es)")}, std::nullopt);
    }
    ImpRectangulo(destino, 47, 0, 57, 200);
    ImpTituloRecibo(destino, 5, tipo, numero, dataTexto);
}

void ImprimeDocFor(qint64 record)
{
    constexpr int P = Destino::Impressora;
    // unread (told), nothing is printed: never a document of no amount
    std::optional<QSqlRecord> doc;
    // A failed read and a missing row part here: the failure returns, while a missing row leaves
    // `doc` empty and goes on to print.
    if (!tenta([&] {
            doc = procura(QStringLiteral("select Tipo, Numero, Data, Fornecedor, TotalDoc, Obs from movfor "
                                         "where record = ?"),
                          {record});
        }))
        return;
    const QString dataTexto = FormataData(campo(doc, "Data"));
    // An empty optional must not be dereferenced, so without a row the total is a default
    // Currency.
    const Currency total = doc ? Currency::fromDb(doc->value(QStringLiteral("TotalDoc"))) : Currency();
    sessao().TipoPapel = 2;
    // Declared outside the loop so that this one object spans both copies.
    const CopiasImpressao umTrabalho;
    for (int copia = 0; copia < 2; ++copia) {
        InicioImpressao(P, false);
        if (!DocumentoActivo(P))
            return;
        // The header needs the row's fields, so it is skipped without a row; when it is drawn and
        // fails, printing stops.
        if (doc && !ImprimeDocumento(P, [&] {
                CabDocFor(P, campo(doc, "Tipo"), campo(doc, "Numero"), dataTexto, campo(doc, "Fornecedor"));
            }))
            return;
        letra(11, false);
        ImpTexto(P, 80, 20, QStringLiteral("Valor do Documento :"));
        ImpTexto(P, 80, 110, FormataValor(total, 2, 2, 2, sessao().SepMilhar, sessao().SepDecimal));
        letra(8, true);
        ImpTexto(P, 90, 20, QStringLiteral("( ") + ValorExtenso(total) + QStringLiteral(" )"));
        letra(10, false);
        ImpTexto(P, 100, 20, campo(doc, "Obs"));
        ImpFechoRecibo(P);
        letra(10, false);
        if (!FimCopia(P))
            return;
    }
}

}

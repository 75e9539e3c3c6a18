/*
 * Prints stored customer documents and receipts, with the letterhead, address block, column frame,
 * closing and copy helpers they are built from. ImpDocumento and ImpRecibo first look up the saved
 * header, then for each copy open the print, draw heading and body at fixed millimetre positions,
 * and close it. Text calls take the vertical position before the horizontal one. The font is state
 * shared through sessao(): a helper that sets it leaves it set for whatever is drawn next, so the
 * order of calls decides how text looks. A copy that fails or is no longer active stops the copies
 * after it.
 */
#include "report/Documentos.h"

#include "common/Codigos.h"
#include "common/Extenso.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "stock/Configura.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Short local names held as function pointers: a call through them must give every argument, since
// default values do not carry over, and an overload of any of the three would make its auto
// ambiguous.
const auto letra = LetraDocumento;
const auto procura = LinhaImpressao;
const auto campo = CampoImpressao;

Currency moeda(const QSqlRecord& r, const char* nome) { return Currency::fromDb(r.value(QString::fromLatin1(nome))); }

QString dinheiro(Currency valor) { return FormataValor(valor, 2, 2, 2, sessao().SepMilhar, sessao().SepDecimal); }

std::optional<QSqlRecord> cliente(const QString& codigo)
{
    return procura(QStringLiteral("select CODIGO as codigo, DEFERENCIA as deferencia, NOME as nome, MORADA as morada, "
                                  "LOCAL as local, CODPOST as codpost, CONTRIBUINTE as contribuinte "
                                  "from clientes where CODIGO = ?"),
                   {codigo});
}

// No value means the type is not in tipo_mov, which makes the callers leave out their title line;
// a type with a NULL description gives an empty text instead, and the title is still printed.
std::optional<QString> descricaoTipo(const QString& tipo)
{
    const auto r = procura(QStringLiteral("select descricao from tipo_mov where codigo = ?"), {tipo});
    if (!r)
        return std::nullopt;
    return campo(r, "descricao").trimmed();
}

// The header row of a customer document, or none after "Documento
// Inexistente !" (a failed read is reported and also prints nothing).
std::optional<QSqlRecord> cabecalhoGuardado(const QString& tipo, const QString& numero)
{
    std::optional<QSqlRecord> r;
    // Kept apart from the result of tenta, so that a failed read and a read with no row stay
    // different cases: only the second shows the message here.
    bool encontrado = false;
    const bool lido = tenta([&] {
        QSqlQuery q = db().exec(QStringLiteral("select data, valor, descontov, totaldoc, obs from movcli "
                                               "where Tipo = ? and Numero = ?"),
                                {tipo, numero});
        encontrado = db().next(q);
        if (encontrado)
            r = q.record();
    });
    if (!lido)
        return std::nullopt;
    if (!encontrado)
        MsgBox(QStringLiteral("Documento Inexistente !"));
    return r;
}

// The screen shows one copy.
int copiasPara(int destino, int copias) { return destino == Destino::Ecran ? qMin(copias, 1) : copias; }

}

// Changes only the size and the bold flag of the session's font; its name, underline and italic
// stay as they were. The setting holds until the next change, across helpers and pages.
void LetraDocumento(double tamanho, bool negrito)
{
    sessao().TamanhoLetra = tamanho;
    sessao().LetraNegrito = negrito;
}

// Gives the first row alone, even where the query matches several. Nothing is caught here, so an
// Erro thrown by the read goes up to the caller, such as the ImprimeDocumento around a heading.
std::optional<QSqlRecord> LinhaImpressao(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = db().exec(sql, valores);
    if (db().next(q))
        return q.record();
    return std::nullopt;
}

// Runs `corpo` as one unit: false means the print was already cancelled and the error handled, so
// the caller must not close the copy as well. Only Erro is caught; any other exception passes
// through.
bool ImprimeDocumento(int destino, const std::function<void()>& corpo)
{
    try {
        corpo();
        return true;
    } catch (const Erro& e) {
        CancelaImpressao(destino);
        TrataErro(e);
        return false;
    }
}

// A missing row and a NULL column both give an empty text, which lets the headings print blanks
// without testing each field.
QString CampoImpressao(const std::optional<QSqlRecord>& r, const char* nome)
{
    if (!r)
        return {};
    const QVariant v = r->value(QString::fromLatin1(nome));
    return v.isNull() ? QString() : v.toString();
}

bool FimCopia(int destino)
{
    // Asked before FimImpressao, so that the answer describes the copy as it was while being drawn
    // and not the state after closing.
    const bool bom = DocumentoActivo(destino);
    FimImpressao(destino);
    return bom;
}

std::optional<QString> DescricaoPostal(const QString& codigo)
{
    const auto r = procura(QStringLiteral("select DESCRICAO as descricao from postais where CODIGO = ?"), {codigo});
    if (!r)
        return std::nullopt;
    return campo(r, "descricao");
}

// Prints at most five lines; a shorter list leaves the remaining positions unused. The fifth line
// is the postal code, and `postalD` goes beside it at the same height, only when it has a value.
void ImpBlocoMorada(int destino, const QStringList& linhas, const std::optional<QString>& postalD)
{
    static const int ys[] = {13, 18, 22, 28, 32};
    // Must come before XDescricaoPostal below, which measures the code in the font then current.
    letra(8, false);
    for (int i = 0; i < 5 && i < linhas.size(); ++i)
        ImpTexto(destino, ys[i], 120, linhas[i]);
    if (postalD)
        ImpTexto(destino, 32, XDescricaoPostal(linhas.value(4)), *postalD);
}

// The code starts at 120 and its description follows after one blank, but never before 130. A code
// and blank 8 mm wide would end at 128, so 130 is used; at 12.3 mm they end at 132.3, rounded up
// to 133 so that the two do not overlap.
int XDescricaoPostal(const QString& codigo)
{
    const double largura = larguraTextoMm(letraActual(), codigo.trimmed() + QLatin1Char(' '));
    return std::max(130, int(std::ceil(120 + largura)));
}

void ImpLinhaCodigo(int destino, const QString& rotulo, const QString& codigo, const QString& contribuinte)
{
    letra(8, true);
    ImpTexto(destino, 40, 0, rotulo + codigo);
    ImpTexto(destino, 40, 120, QStringLiteral("Número de Contribuinte..:") + contribuinte);
    letra(8, false);
}

void ImpTimbre(int destino)
{
    // With no row in Firma every campo below is empty, and the heading goes on without a
    // letterhead.
    const auto firma = procura(QStringLiteral("select * from Firma"), {});
    letra(14, true);
    ImpTexto(destino, 0, 0, campo(firma, "L1"));
    letra(8, false);
    const char* nomes[] = {"L2", "L3", "L4", "L5", "L6", "L7"};
    // The six lines stand 4 mm apart, from 8 down to 28, above the document's title at 35.
    for (int i = 0; i < 6; ++i)
        ImpTexto(destino, 8 + 4 * i, 0, campo(firma, nomes[i]));
}

void CabDocumento(int destino, int pagina, const QString& tipo, const QString& numero, const QString& dataTexto)
{
    ImpTimbre(destino);
    if (const auto d = descricaoTipo(tipo)) {
        letra(8, true);
        ImpTexto(destino, 35, 0,
                 *d + QStringLiteral("  N.º ") + numero + QStringLiteral("   Data: ") + dataTexto);
    }
    const auto doc = procura(QStringLiteral("select cliente, nomecli, moradacli, telefonecli, contribcli from movcli "
                                            "where Tipo = ? and Numero = ?"),
                             {tipo, numero});
    // If the document's row is not found, code and name are both empty, and the customer branch
    // below prints an empty block.
    const QString codigo = campo(doc, "cliente");
    QString contribuinte;
    // a registered customer's document keeps no name of its own: the customer file's block
    if (campo(doc, "nomecli").trimmed().isEmpty()) {
        const auto c = cliente(codigo);
        std::optional<QString> postalD;
        if (c)
            postalD = DescricaoPostal(campo(c, "codpost"));
        ImpBlocoMorada(destino,
                    {campo(c, "deferencia"), campo(c, "nome"), campo(c, "morada"), campo(c, "local"),
                     campo(c, "codpost")},
                    postalD);
        contribuinte = campo(c, "contribuinte");
    } else {
        // A customer without a record: name and address come from the document itself, and the
        // telephone takes the postal code's line, so no postal description is passed.
        ImpBlocoMorada(destino,
                    {QStringLiteral("Exmo Senhor(s)"), campo(doc, "nomecli"), campo(doc, "moradacli"), QString(),
                     QStringLiteral("Telef:") + campo(doc, "telefonecli")},
                    std::nullopt);
        contribuinte = campo(doc, "contribcli");
    }
    letra(8, true);
    ImpTexto(destino, 40, 0, QStringLiteral("Codigo do Cliente..:") + codigo);
    ImpTexto(destino, 40, 80, QStringLiteral("Número de Contribuinte..:") + contribuinte);
    ImpTexto(destino, 40, 170, QStringLiteral("Página: ") + QString::number(pagina));
    letra(8, false);
    ImpRectangulo(destino, 47, 0, 57, 200);
    // This font is still set on return. With no product lines at all, RodapeDocumento prints in
    // it.
    letra(10, false);
    ImpTexto(destino, 50, 5, QStringLiteral("Designação do Produto"));
    const struct {
        int x;
        const char* cabeca;
    } colunas[] = {{113, "D%"}, {123, "Quant."}, {150, "Preço"}, {180, "Total"}};
    for (const auto& c : colunas) {
        // Each rule stands 3 mm left of its heading: 113, 123, 150 and 180 give rules at 110, 120,
        // 147 and 177.
        ImpLinha(destino, 47, c.x - 3, 57, c.x - 3, 1);
        ImpTexto(destino, 50, c.x, QString::fromUtf8(c.cabeca));
    }
}

// Sets no size of its own: it relies on the plain 10-point font left by CabDocumento or by the
// last product line. Only the final total is bold, and bold is switched off again afterwards.
void RodapeDocumento(int destino, Currency valor, Currency descontov, Currency totaldoc)
{
    const QString obs1 = Configura::texto(QStringLiteral("ObsVenda1"));
    const QString obs2 = Configura::texto(QStringLiteral("ObsVenda2"));
    ImpRectangulo(destino, 113, 0, 135, 200);
    ImpLinha(destino, 120, 0, 120, 115, 1);
    ImpLinha(destino, 113, 115, 135, 115, 1);
    ImpTexto(destino, 115, 5, QStringLiteral("Processado por Computador"));
    ImpTexto(destino, 123, 5, obs1);
    ImpTexto(destino, 128, 5, obs2);
    ImpTexto(destino, 115, 120, QStringLiteral("Total Mercadoria..:"));
    ImpTexto(destino, 120, 120, QStringLiteral("Desconto..........:"));
    ImpTexto(destino, 130, 120, QStringLiteral("TOTAL DOCUMENTO...:"));
    ImpTexto(destino, 115, 165, dinheiro(valor));
    ImpTexto(destino, 120, 165, dinheiro(descontov));
    sessao().LetraNegrito = true;
    ImpTexto(destino, 130, 165, dinheiro(totaldoc));
    sessao().LetraNegrito = false;
}

void ImpDocumento(int destino, const QString& tipo, const QString& numero, int copias)
{
    const auto doc = cabecalhoGuardado(tipo, numero);
    if (!doc)
        return;
    const QString dataTexto = FormataData(doc->value(QStringLiteral("data")).toString());
    const Currency valor = moeda(*doc, "valor");
    const Currency descontov = moeda(*doc, "descontov");
    const Currency totaldoc = moeda(*doc, "totaldoc");
    sessao().TipoPapel = 2;

    // Declared outside the loop so that it lives until the function returns, with every copy
    // opened and closed within its lifetime.
    const CopiasImpressao umTrabalho;
    for (int copia = 1; copia <= copiasPara(destino, copias); ++copia) {
        int pagina = 1;
        InicioImpressao(destino, false);
        if (!DocumentoActivo(destino))
            return;
        // The body captures by reference, so `pagina` counts on inside it; it starts again at 1
        // for each copy, and the product lines are queried again too.
        const bool inteira = ImprimeDocumento(destino, [&] {
            int y = 60;
            CabDocumento(destino, pagina, tipo, numero, dataTexto);
            QSqlQuery q = db().exec(QStringLiteral("select nomep, quant, desct, punit from movpro "
                                                   "where tipo = ? and numero = ? order by record"),
                                    {tipo, numero});
            while (db().next(q) && DocumentoActivo(destino)) {
                // Lines run from 60 in steps of 4, so a page holds 13, the last at 108; the next
                // would fall at 112, against the footer frame at 113. The test comes after a row
                // is read, so a document of exactly 13 lines gets no empty second page.
                if (y >= 110) {
                    ImpTexto(destino, 125, 50, QStringLiteral(" A TRANSPORTAR PARA A PÁGINA SEGUINTE "));
                    if (!NovaPagina(destino))
                        break;
                    ++pagina;
                    CabDocumento(destino, pagina, tipo, numero, dataTexto);
                    y = 60;
                }
                // Taken by position, in the order of the select above. A NULL leaves its cell
                // blank instead of printing zero.
                const QVariant quant = q.value(1), desct = q.value(2), punit = q.value(3);
                letra(8, false);
                ImpTexto(destino, y, 2, q.value(0).isNull() ? QString() : q.value(0).toString());
                if (!quant.isNull())
                    ImpTexto(destino, y, 110,
                             FormataValor(Currency::fromDouble(quant.toDouble()), 1, 2, 2));
                if (!desct.isNull())
                    ImpTexto(destino, y, 113, TextoSimples(Currency::fromDb(desct).toDouble()));
                if (!punit.isNull())
                    ImpTexto(destino, y, 140, dinheiro(Currency::fromDb(punit)));
                letra(10, false);
                // Needs both price and quantity. The amount is their product, 2.50 by 4 giving 10,
                // and `desct` plays no part in it.
                if (!quant.isNull() && !punit.isNull())
                    ImpTexto(destino, y, 170, dinheiro(Currency::fromDb(punit) * quant.toDouble()));
                y += 4;
            }
            RodapeDocumento(destino, valor, descontov, totaldoc);
        });
        // The order matters: after a failed body the print is already cancelled, and the short
        // circuit keeps FimCopia from closing it again.
        if (!inteira || !FimCopia(destino))
            return;
    }
}

void ImpTituloRecibo(int destino, int x, const QString& tipo, const QString& numero, const QString& dataTexto)
{
    const auto d = descricaoTipo(tipo);
    letra(11, true);
    if (d)
        ImpTexto(destino, 50, x,
                 *d + QStringLiteral("          N.º ") + numero + QStringLiteral("            Data: ") + dataTexto);
    // Only bold is undone; the size stays at 11, whether or not a title was printed.
    sessao().LetraNegrito = false;
}

void CabRecibo(int destino, const QString& tipo, const QString& numero, const QString& dataTexto)
{
    ImpTimbre(destino);
    const auto doc = procura(QStringLiteral("select cliente from movcli where Tipo = ? and Numero = ?"), {tipo, numero});
    const auto c = cliente(campo(doc, "cliente"));
    // Unlike CabDocumento, an unknown customer here leaves out the address block and the code line
    // altogether; the frame and title are still drawn.
    if (c) {
        ImpBlocoMorada(destino,
                    {campo(c, "deferencia"), campo(c, "nome"), campo(c, "morada"), campo(c, "local"),
                     campo(c, "codpost")},
                    DescricaoPostal(campo(c, "codpost")));
        ImpLinhaCodigo(destino, QStringLiteral("Codigo do Cliente..:"), campo(c, "codigo"), campo(c, "contribuinte"));
    }
    ImpRectangulo(destino, 47, 0, 57, 200);
    // Prints at height 50, inside the frame just drawn from 47 to 57.
    ImpTituloRecibo(destino, 30, tipo, numero, dataTexto);
}

void ImpFechoRecibo(int destino)
{
    letra(11, false);
    ImpTexto(destino, 115, 0, QStringLiteral(" -->  K O R A   7  <--"));
    ImpTexto(destino, 130, 0, QString(27, QLatin1Char('_')));
    letra(8, false);
    ImpTexto(destino, 135, 0, QStringLiteral("Processado por Computador"));
}

void ImpRecibo(int destino, const QString& tipo, const QString& numero, int copias)
{
    const auto doc = cabecalhoGuardado(tipo, numero);
    if (!doc)
        return;
    const QString dataTexto = FormataData(doc->value(QStringLiteral("data")).toString());
    const Currency totaldoc = moeda(*doc, "totaldoc");
    const QVariant obsV = doc->value(QStringLiteral("obs"));
    const QString obs = obsV.isNull() ? QString() : obsV.toString();
    sessao().TipoPapel = 2;

    const CopiasImpressao umTrabalho;
    for (int copia = 1; copia <= copiasPara(destino, copias); ++copia) {
        InicioImpressao(destino, false);
        if (!DocumentoActivo(destino))
            return;
        // The heading queries the tables, so it runs under ImprimeDocumento; the text after it
        // uses values read before the loop.
        if (!ImprimeDocumento(destino, [&] { CabRecibo(destino, tipo, numero, dataTexto); }))
            return;
        letra(11, false);
        ImpTexto(destino, 80, 20, QStringLiteral("Recebemos de V. Exª.  a quantia de :"));
        ImpTexto(destino, 80, 110, dinheiro(totaldoc));
        letra(8, true);
        // The same total as the figures above, written out in words.
        ImpTexto(destino, 85, 20, QStringLiteral("( ") + ValorExtenso(totaldoc) + QStringLiteral(" )"));
        letra(11, false);
        ImpTexto(destino, 93, 20, obs);
        ImpTexto(destino, 100, 20, QStringLiteral("Que Registamos a crédito da V/Conta."));
        ImpFechoRecibo(destino);
        letra(10, false);
        if (!FimCopia(destino))
            return;
    }
}

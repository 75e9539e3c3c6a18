/*
 * Prints listings of small lookup tables on the screen or the printer. A DescricaoListagem gives
 * the table, the fields of its two orders, the header and the columns; ListaTabela asks for the
 * order and destination, reads the rows and drives a ListingFrame through begin(), line(), text(),
 * advance() and finish(). A cell goes to the page either straight from its UTF-8 bytes
 * (imprimeBytes) or as formatted text (ajustaColuna), and the two routes must fit it to its column
 * alike. Movement types take two printed lines each, so ListaTipoMov has its own frame and its own
 * page break. An Erro thrown while the rows are read goes to TrataErro, and the listing ends
 * without finish().
 */
#include "report/ListaTabelas.h"
#include "common/Formatos.h"

#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Erro.h"
#include "platform/Sql.h"
#include "report/Impressao.h"

#include <QVarLengthArray>

#include <algorithm>
#include <memory>

namespace Tabelas {

namespace {
const QString TextoCodigo = QStringLiteral("Código");
const QString TextoDescricao = QStringLiteral("Descrição");

// The order of an index, as a printed list sorts: without regard to case or accents.
QString ordemSql(const QStringList& campos)
{
    QStringList partes;
    for (const QString& c : campos)
        partes << Sql::ordemAlfabetica(Sql::nome(c));
    // The last term settles rows that are equal in all the chosen fields, so that their order is
    // defined; it also keeps the clause valid should `campos` be empty.
    partes << Sql::idLinha();
    return partes.join(QLatin1String(", "));
}

// The rows of the table in the chosen order, read and kept for the listing; none
// when the table cannot be read (reported) or is empty (`vazia` shown).
std::unique_ptr<ListingRows> copiaLinhas(const QString& tabela, const QStringList& ordem, const QString& vazia)
{
    std::unique_ptr<ListingRows> linhas;
    try {
        // Both parts go in with a single arg() call, so a percent sign and digit inside a name is
        // not taken for the other place marker.
        linhas = std::make_unique<ListingRows>(
            QStringLiteral("select * from %1 order by %2").arg(Sql::nome(tabela), ordemSql(ordem)));
    } catch (const Erro& e) {
        TrataErro(e);
        return {};
    }
    // An empty table gives the same null result as a failed read, but each has shown its own
    // message by then; the caller only has to return.
    if (linhas->isEmpty()) {
        MsgBox(vazia);
        return {};
    }
    return linhas;
}

// The order question (answer 1 or 2) and the screen-or-printer question
// (destino 1 or 2); false when either was cancelled.
bool perguntaOrdemDestino(const QString& opcao2, int& ordem, int& destino)
{
    ordem = Pergunta(QStringLiteral("Impressão"), QStringLiteral("Tipo de ordenação pretendida"),
                     QStringLiteral("&Numérica"), opcao2);
    // The destination is asked only after a valid order. On false the two references may already
    // hold an unusable answer, so callers must look at the result first.
    if (ordem != 1 && ordem != 2)
        return false;
    destino = PerguntaDestino(QStringLiteral("Impressão"), QStringLiteral("Tipo de Listagem pretendida"),
                              QStringLiteral("&Ecran"), QStringLiteral("&Impressora"));
    return destino == Destino::Ecran || destino == Destino::Impressora;
}

// The page frame of a described listing. It works on its own copy of the description's header and
// adds one heading per column at xCabecalho, which may differ from the x where the column's values
// start; the description itself stays unchanged.
class FolhaTabela : public ListingFrame {
public:
    FolhaTabela(int destino, const DescricaoListagem& d) : ListingFrame(destino), m_cab(d.cabecalho)
    {
        for (const ColunaListagem& c : d.colunas)
            m_cab.headings.append({c.xCabecalho, c.cabecalho});
    }

protected:
    void header(int pagina) override { printStandardHeader(destino(), m_cab, pagina, issued()); }

private:
    StandardHeader m_cab;
};

ColunaListagem coluna(const QString& campo, int largura, int x, const QString& cab, int xCab)
{
    ColunaListagem c;
    c.campo = campo;
    c.largura = largura;
    c.x = x;
    c.cabecalho = cab;
    c.xCabecalho = xCab;
    return c;
}

// The code-and-description listings differ only in names and positions.
DescricaoListagem codigoDescricao(const QString& tabela, const QString& titulo, const QString& codigo,
                                  int larguraCodigo, const QString& descricao, int xDescricao)
{
    DescricaoListagem d;
    d.tabela = tabela;
    d.cabecalho.title = titulo;
    // Both orders pass through ordemSql(), so the numeric one too is sorted as text terms, by the
    // code field; `opcao2` is left as the type defaults it.
    d.ordemNumerica = {codigo};
    d.ordemAlfabetica = {descricao};
    d.colunas = {coluna(codigo, larguraCodigo, 7, TextoCodigo, 7),
                 coluna(descricao, 25, xDescricao, TextoDescricao, xDescricao)};
    return d;
}
}

QString ajustaColuna(const ColunaListagem& c, const QVariant& valor)
{
    // A formatter receives the value even when it is null and has to deal with that itself; only
    // without a formatter does null become empty text here.
    const QString s = c.formata ? c.formata(valor) : (valor.isNull() ? QString() : valor.toString());
    // A width of zero or less means the text is printed at its full length, neither cut nor
    // filled; imprimeBytes keeps the same rule.
    return c.largura > 0 ? ListingFrame::fit(s, c.largura, c.direita) : s;
}

namespace {
// The length in characters (as a text counts them) of `b`, a text in UTF-8
// of characters of one, two or three bytes, each well formed; -1 for any
// other (a character of four bytes, a byte out of place, the byte-order
// mark), which goes through the text instead.
qsizetype caracteresUtf8(QByteArrayView b, bool& soAscii)
{
    soAscii = true;
    qsizetype n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype tamanho = b.size();
    // The bound is tested before the byte is read, so a sequence cut off at the end of the field
    // is refused without reading past it.
    const auto segue = [&](qsizetype i, unsigned char min = 0x80, unsigned char max = 0xbf) {
        return i < tamanho && p[i] >= min && p[i] <= max;
    };
    // Each turn counts one character while the branches move `i` by its bytes: "Ação" is 6 bytes
    // and counts 4. Characters of up to three bytes take one QChar each, which keeps this count
    // equal to QString's; one of four bytes would take two, hence the refusal.
    for (qsizetype i = 0; i < tamanho; ++n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        soAscii = false;
        // Lead bytes c0 and c1 could only begin overlong forms, so the two-byte range starts at
        // c2.
        if (c >= 0xc2 && c <= 0xdf && segue(i + 1)) {
            // The second byte is narrowed for two leads: after e0 it starts at a0, which shuts out
            // overlong forms, and after ed it stops at 9f, which shuts out surrogates. The
            // sequence ef bb bf is refused wherever it stands in the field.
            i += 2;
        } else if (c >= 0xe0 && c <= 0xef && !(c == 0xef && segue(i + 1, 0xbb, 0xbb) && segue(i + 2, 0xbf, 0xbf)) &&
                   segue(i + 1, c == 0xe0 ? 0xa0 : 0x80, c == 0xed ? 0x9f : 0xbf) && segue(i + 2)) {
            i += 3;
        } else {
            return -1;
        }
    }
    return n;
}

// The first `n` characters of `b` (of the kinds caracteresUtf8 counts).
QByteArrayView primeirosUtf8(QByteArrayView b, qsizetype n)
{
    qsizetype i = 0;
    // Continuation bytes (10xxxxxx) are passed over, and the loop stops at the lead byte of
    // character n + 1, so a character is never split. For "Ação" and n = 2 the bytes are 41 c3 a7
    // c3 a3 6f: 41 and the first c3 bring n to 0, the second c3 stops it, and the 3 bytes of "Aç"
    // remain.
    for (; i < b.size(); ++i)
        if ((static_cast<unsigned char>(b[i]) & 0xc0) != 0x80 && n-- == 0)
            break;
    return b.first(i);
}

// A field without a printed form of its own, fitted to its column as
// ajustaColuna() fits it, put into the page from the bytes the rows hold.
// False when it must go through ajustaColuna(): a text it does not count
// here, or a blank test on more than plain letters.
bool imprimeBytes(const ListingFrame& f, const ColunaListagem& c, const ListingRows& linhas, int campo)
{
    const QByteArrayView b = linhas.bytes(campo);
    bool soAscii = true;
    const qsizetype n = caracteresUtf8(b, soAscii);
    // QString::trimmed() also strips blanks beyond ASCII, such as the no-break space, which the
    // byte test below does not know; a column that skips blanks therefore takes this route only
    // with pure ASCII.
    if (n < 0 || (c.vazioNaoImprime && !soAscii))
        return false;
    // Up to 128 bytes stay on the stack, so an ordinary cell costs no heap allocation.
    QVarLengthArray<char, 128> texto;
    if (c.largura <= 0 || n == c.largura) {
        texto.append(b.data(), b.size());
    } else if (n > c.largura) {
        const QByteArrayView corte = primeirosUtf8(b, c.largura);
        texto.append(corte.data(), corte.size());
    } else {
        // filled with blanks to the width, on the left when right-aligned
        const qsizetype brancos = c.largura - n;
        // The blanks are counted from characters, not bytes: "Aç" in a width of 5 gets 3 blanks
        // although it already holds 3 bytes.
        if (c.direita)
            texto.insert(texto.end(), brancos, ' ');
        texto.append(b.data(), b.size());
        if (!c.direita)
            texto.insert(texto.end(), brancos, ' ');
    }
    // These are the ASCII characters that trimmed() strips. The result is true although nothing is
    // printed: the cell is dealt with, and false would send it through ajustaColuna() a second
    // time.
    if (c.vazioNaoImprime &&
        std::all_of(texto.begin(), texto.end(), [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }))
        return true;
    f.text(c.x, QUtf8StringView(texto.constData(), texto.size()));
    return true;
}
}

void ListaTabela(const DescricaoListagem& d)
{
    int ordem = 0, destino = 0;
    if (!perguntaOrdemDestino(d.opcao2, ordem, destino))
        return;

    // Columns are filled and cut by counting characters, which lines them up only in a fixed-width
    // font such as the "courier new" set here.
    letraOmissao();
    const std::unique_ptr<ListingRows> linhas = copiaLinhas(
        d.tabela, ordem == 1 ? d.ordemNumerica : d.ordemAlfabetica, QStringLiteral("Não exitem movimentos!"));
    if (!linhas)
        return;

    // Column numbers are looked up once, before the rows are walked; campos[i] belongs to
    // d.colunas[i], so both lists must keep the same order.
    QList<int> campos;
    for (const ColunaListagem& c : d.colunas)
        campos << linhas->column(c.campo);
    FolhaTabela f(destino, d);
    f.creditFooter = true;
    if (!f.begin())
        return;
    try {
        while (linhas->next()) {
            // A refused line only leaves the loop, and finish() still runs after it; an Erro takes
            // the other way out and returns before finish().
            if (!f.line())
                break;
            for (int i = 0; i < d.colunas.size(); ++i) {
                const ColunaListagem& c = d.colunas[i];
                // A column with a formatter needs the value itself and never takes the byte route.
                if (!c.formata && imprimeBytes(f, c, *linhas, campos[i]))
                    continue;
                const QString t = ajustaColuna(c, linhas->value(campos[i]));
                // `t` is already filled with blanks to the column width, so it has to be trimmed
                // before the test for empty.
                if (c.vazioNaoImprime && t.trimmed().isEmpty())
                    continue;
                f.text(c.x, t);
            }
            f.advance();
        }
    } catch (const Erro& e) {
        // the document is dropped with the frame
        TrataErro(e);
        return;
    }
    f.finish();
}

DescricaoListagem listagemArmazens()
{
    DescricaoListagem d = codigoDescricao(QStringLiteral("armazem"), QStringLiteral("Listagem de Armazens"),
                                          QStringLiteral("CODIGO"), 3, QStringLiteral("DESCRICAO"), 30);
    d.cabecalho.company = QStringLiteral("Noma da Firma");
    return d;
}

DescricaoListagem listagemPostais()
{
    return codigoDescricao(QStringLiteral("postais"), QStringLiteral("Listagem de Códigos Postais"),
                           QStringLiteral("CODIGO"), 7, QStringLiteral("DESCRICAO"), 35);
}

DescricaoListagem listagemFamCli()
{
    return codigoDescricao(QStringLiteral("fam_cliente"), QStringLiteral("Listagem de Famílias de Clientes"),
                           QStringLiteral("COD_FAM"), 3, QStringLiteral("DES_FAM"), 30);
}

DescricaoListagem listagemFamFor()
{
    return codigoDescricao(QStringLiteral("fam_fornece"), QStringLiteral("Listagem de Famílias de Fornecedores"),
                           QStringLiteral("COD_FAM"), 3, QStringLiteral("DES_FAM"), 35);
}

QString textoTaxa(const QVariant& taxa)
{
    if (taxa.isNull())
        return {};
    // the stored number as text, cut to 8 characters, with three decimals
    const QString texto = QString::number(taxa.toDouble(), 'g', 15).left(8);
    return FiguraGrelha(texto.toDouble(), 3, false) + QLatin1Char('%');
}

namespace {
// The printed text of a stored key; a key outside the table prints as stored.
QString textoDaChave(const QVariant& v, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    // Blanks around the key and its case do not matter: " c " finds "C". Null becomes an empty
    // key, which matches no entry of the tables used here and prints as empty; an unknown key
    // prints without its outer blanks.
    const QString chave = v.isNull() ? QString() : v.toString().trimmed();
    for (const auto& [k, texto] : tabela)
        if (chave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(texto);
    return chave;
}
}

QString textoZona(const QVariant& zona)
{
    return textoDaChave(zona, {{"A", "A - Açores"},
                               {"C", "C - Continente"},
                               {"M", "M - Madeira"},
                               {"E", "E - Com. Europeia"},
                               {"T", "T - P. Terceiros"}});
}

QString textoTipoIva(const QVariant& tipo) { return textoDaChave(tipo, {{"C", "C - Compras"}, {"V", "V - Vendas"}}); }

QString textoBloqueio(const QVariant& flag)
{
    // Null, zero and text that is not a number (toInt() gives 0) all print "Desactiva"; any other
    // number prints "Activa".
    return !flag.isNull() && flag.toInt() != 0 ? QStringLiteral("Activa") : QStringLiteral("Desactiva");
}

QString nomeModulo(const QVariant& modulo)
{
    return textoDaChave(modulo, {{"CL", "Clientes"},
                                 {"FO", "Fornecedores"},
                                 {"ST", "Stocks"},
                                 {"CA", "Caixa"},
                                 {"BA", "Bancos"},
                                 {"FC", "Fact.Clientes"},
                                 {"FF", "Fact.Fornece."}});
}

QString textoSimNao(const QVariant& valor) { return textoDaChave(valor, {{"S", "Sim"}, {"N", "Não"}}); }

DescricaoListagem listagemTabIva()
{
    DescricaoListagem d;
    d.tabela = QStringLiteral("tabela_iva");
    d.cabecalho.title = QStringLiteral("Listagem da Tabela de I.V.A.");
    d.cabecalho.pageLabelX = 170;
    d.cabecalho.pageNumberX = 190;
    d.ordemNumerica = {QStringLiteral("CODIGO")};
    // The second order groups by type and sorts by code within each type, which is why its button
    // reads "&Tipo" rather than offering the description.
    d.ordemAlfabetica = {QStringLiteral("tipo_compvend"), QStringLiteral("CODIGO")};
    d.opcao2 = QStringLiteral("&Tipo");
    ColunaListagem descricao = coluna(QStringLiteral("DESCRICAO"), 25, 24, TextoDescricao, 24);
    descricao.vazioNaoImprime = true;
    // The rate is filled on the left to 8 characters from x 80, so its digits stand towards the
    // right end of the column, and the heading starts further right, at 88.
    ColunaListagem taxa = coluna(QStringLiteral("taxa"), 8, 80, QStringLiteral("Taxa"), 88);
    taxa.formata = textoTaxa;
    taxa.direita = true;
    ColunaListagem zona = coluna(QStringLiteral("Zona"), 23, 104, QStringLiteral("Zona"), 104);
    zona.formata = textoZona;
    // The width of 11 is exactly the length of "C - Compras"; a longer text in textoTipoIva()
    // would be cut.
    ColunaListagem tipo = coluna(QStringLiteral("tipo_compvend"), 11, 175, QStringLiteral("Tipo"), 175);
    tipo.formata = textoTipoIva;
    d.colunas = {coluna(QStringLiteral("CODIGO"), 2, 7, TextoCodigo, 7), descricao, taxa, zona, tipo};
    return d;
}

DescricaoListagem listagemSituacoes()
{
    DescricaoListagem d;
    d.tabela = QStringLiteral("situacao");
    d.cabecalho.title = QStringLiteral("Listagem de Situações");
    d.ordemNumerica = {QStringLiteral("CODIGO")};
    d.ordemAlfabetica = {QStringLiteral("DESCRICAO")};
    d.colunas = {coluna(QStringLiteral("CODIGO"), 3, 7, TextoCodigo, 7),
                 coluna(QStringLiteral("DESCRICAO"), 20, 30, TextoDescricao, 35)};
    const struct {
        const char* campo;
        const char* cabecalho;
        int x;
    } bloqueios[] = {{"bloq_cli", "Bloq.Cli.", 80}, {"bloq_for", "Bloq.For.", 110}, {"bloq_pro", "Bloq.Pro.", 140}};
    // The three flag columns share width and formatter, and the longest text, "Desactiva" with 9
    // letters, fits the 10 characters.
    for (const auto& b : bloqueios) {
        ColunaListagem c = coluna(QString::fromLatin1(b.campo), 10, b.x, QString::fromLatin1(b.cabecalho), b.x);
        c.formata = textoBloqueio;
        d.colunas << c;
    }
    return d;
}

namespace {
// The page frame of the movement types. Its heading positions are written out here and repeated as
// the x values in ListaTipoMov's text() calls, so moving a column means changing both places.
class FolhaTipoMov : public ListingFrame {
public:
    explicit FolhaTipoMov(int destino) : ListingFrame(destino)
    {
        m_cab.title = QStringLiteral("Listagem de Tipos de Movimento");
        m_cab.textX = 4;
        m_cab.issueLabel = QStringLiteral("Data de Emissão .:");
        m_cab.headings = {{4, QStringLiteral("Cód.")},   {15, TextoDescricao},       {80, QStringLiteral("Módulo")},
                          {110, QStringLiteral("IVA")},  {120, QStringLiteral("Dev.")}, {150, QStringLiteral("Cli.")},
                          {160, QStringLiteral("For.")}, {170, QStringLiteral("Stk.")}};
    }

protected:
    void header(int pagina) override { printStandardHeader(destino(), m_cab, pagina, issued()); }

private:
    StandardHeader m_cab;
};
}

void ListaTipoMov()
{
    int ordem = 0, destino = 0;
    if (!perguntaOrdemDestino(QStringLiteral("&Módulo"), ordem, destino))
        return;

    letraOmissao();
    // grouped by module whichever order was answered
    const std::unique_ptr<ListingRows> linhas =
        copiaLinhas(QStringLiteral("tipo_mov"), {QStringLiteral("Modulo"), QStringLiteral("codigo")},
                    QStringLiteral("Não existem movimentos!"));
    if (!linhas)
        return;

    // Each type advances the page by 16, so a full page of 14 takes 224 below its first line.
    constexpr int TiposPorPagina = 14;
    constexpr int SegundaLinha = 4;  // the remark line below the type's line
    const ListingRows& l = *linhas;
    const int codigo = l.column(QStringLiteral("codigo")), descricao = l.column(QStringLiteral("descricao")),
              modulo = l.column(QStringLiteral("modulo")), iva = l.column(QStringLiteral("afecta_iva")),
              devolucao = l.column(QStringLiteral("e_devolucao")), cli = l.column(QStringLiteral("afecta_cli")),
              forn = l.column(QStringLiteral("afecta_for")), stk = l.column(QStringLiteral("afecta_stk")),
              observacoes = l.column(QStringLiteral("observacoes"));
    FolhaTipoMov f(destino);
    f.creditFooter = true;
    if (!f.begin())
        return;
    int naPagina = 0;
    try {
        while (linhas->next()) {
            // a new page after 14 types, or when the type's two lines would
            // reach the page depth (on the half-page kinds that comes first)
            const int fundo = f.breakDepth();
            // The first test leaves out a page depth too small for even one type below the first
            // line, where a break would gain nothing. Otherwise the remark line must stay above
            // the depth: with a depth of 148, a type at y 144 would put it at 148 and so moves to
            // the next page.
            const bool passaFundo = fundo > f.firstLine + SegundaLinha && f.y() + SegundaLinha >= fundo;
            // At least one type must already stand on the page, so that a break never leaves a
            // page with only its header.
            if (naPagina > 0 && (naPagina >= TiposPorPagina || passaFundo)) {
                if (!f.newPage())
                    break;
                naPagina = 0;
            }
            if (!f.line())
                break;
            f.text(4, l.text(codigo));
            f.text(15, l.text(descricao));
            f.text(80, nomeModulo(l.value(modulo)));
            f.text(110, textoSimNao(l.value(iva)));
            f.text(120, textoSimNao(l.value(devolucao)));
            f.text(150, l.text(cli));
            f.text(160, l.text(forn));
            f.text(170, l.text(stk));
            const QString obs = l.text(observacoes);
            // The remark is placed relative to the current y without moving it; the single
            // advance(16) below then covers both lines and the gap before the next type.
            f.textAt(f.y() + SegundaLinha, 15, QStringLiteral("Observações:"));
            f.textAt(f.y() + SegundaLinha, 42, obs.isEmpty() ? QString(30, QLatin1Char(' ')) : obs);
            f.advance(16);
            ++naPagina;
        }
    } catch (const Erro& e) {
        TrataErro(e);
        return;
    }
    f.finish();
}

void ListaArmazens() { ListaTabela(listagemArmazens()); }
void ListaPostais() { ListaTabela(listagemPostais()); }
void ListaFamCli() { ListaTabela(listagemFamCli()); }
void ListaFamFor() { ListaTabela(listagemFamFor()); }
void ListaTabIva() { ListaTabela(listagemTabIva()); }
void ListaSituacoes() { ListaTabela(listagemSituacoes()); }

}

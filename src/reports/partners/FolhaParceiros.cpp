/*
 * Lays out the pages of the partner listings and runs a listing from the destination question to
 * its end. Starting the document prints the first header, so the title, selection line and font
 * sizes must be set before comeca(). The font size is shared session state: a header that changes
 * it also decides the size the body starts in. A small cache beside the frame spares repeated work
 * on the date column of consecutive rows.
 */
#include "reports/partners/FolhaParceiros.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "reports/partners/CodigosRelatorio.h"

#include <algorithm>
#include <limits>

namespace RelParceiros {

FolhaParceiros::FolhaParceiros(int destino, const QString& titulo, int xTitulo, const QList<Cabecalho>& cabecalhos)
    : ListingFrame(destino), m_titulo(titulo), m_xTitulo(xTitulo), m_cabecalhos(cabecalhos)
{
    firstLine = PrimeiraLinha;
    lineStep = PassoLinha;
}

bool FolhaParceiros::comeca() { return comeca(264); }

bool FolhaParceiros::comeca(int ultimaLinha)
{
    // The issue time is set before begin() because page 1's header already prints it.
    setIssued(Relogio::agora());
    // The paper's depth is known once the document has started.
    if (!begin())
        return false;
    depth = profundidadePagina(sessao().LimitePagina, ultimaLinha);
    return true;
}

void FolhaParceiros::cabecalhoPadrao(int pagina) const
{
    cabecalhoTopo(pagina);
    regraCabecalho(35);
    titulosColunas();
    regraCabecalho(45);
}

void FolhaParceiros::cabecalhoTopo(int pagina) const
{
    textAt(0, 90, QStringLiteral("K O R A   7"));
    textAt(10, m_xTitulo, QStringLiteral("--------->  ") + m_titulo + QStringLiteral("  <--------"));
    if (!selecao.isEmpty())
        textAt(20, xSelecao, selecao);
    textAt(30, 5, QStringLiteral("Data de Emissão :") + issueDateText(issued()));
    textAt(30, 150, QStringLiteral("Página:"));
    textAt(30, 170, QString::number(pagina));
}

void FolhaParceiros::cabecalhoTopoNaLetra(int pagina) const
{
    cabecalhoTopo(pagina);
    sessao().TamanhoLetra = 10;
    regraCabecalho(35);
    sessao().TamanhoLetra = 8;
    titulosColunas();
    sessao().TamanhoLetra = 10;
    regraCabecalho(45);
    sessao().TamanhoLetra = 8;
}

// The rule is text, 180 hyphens, so its printed length follows the font size in force.
void FolhaParceiros::regraCabecalho(int y) const { textAt(y, 0, QString(180, QLatin1Char('-'))); }

void FolhaParceiros::titulosColunas() const
{
    // each heading kept to its column: a long one (a warehouse's name) is cut
    // where the next begins
    for (const Cabecalho& c : m_cabecalhos) {
        // The nearest heading to the right is searched for in the whole list, so the headings need
        // not be in order. With headings at 5, 40 and 90, the first is cut at 40, the second at
        // 90, and the last keeps the maximum and prints uncut.
        int ate = std::numeric_limits<int>::max();
        for (const Cabecalho& o : m_cabecalhos)
            if (o.x > c.x)
                ate = std::min(ate, o.x);
        if (ate == std::numeric_limits<int>::max())
            textAt(40, c.x, c.texto);
        else
            textAtTo(40, c.x, ate, c.texto);
    }
}

void DataDasLinhas::le(const ListingRows& linhas, int coluna)
{
    const QByteArrayView b = linhas.bytes(coluna);
    // Null is compared separately because a null and an empty view compare equal as bytes.
    if (m_lida && b.isNull() == m_nula && b == QByteArrayView(m_bytes))
        return;
    m_lida = true;
    m_nula = b.isNull();
    m_bytes.assign(b.data() ? b.data() : "", size_t(b.size()));
    m_guardada = DataGuardadaLatin1Utf8(m_texto10, b);
    // another form is read from its text, as the frame reads it
    m_texto = m_guardada ? QString() : linhas.text(coluna);
    // The day is worked out only when dia() asks; without this reset it would return the previous
    // date's.
    m_comDia = false;
}

QDate DataDasLinhas::dia(const ListingRows& linhas, int coluna)
{
    le(linhas, coluna);
    if (!m_comDia) {
        m_dia = DataGuardadaUtf8(QByteArrayView(m_bytes));
        m_comDia = true;
    }
    return m_dia;
}

bool DataDasLinhas::imprime(const ListingFrame& f, int x, const ListingRows& linhas, int coluna, int largura)
{
    le(linhas, coluna);
    if (!m_guardada)
        return f.date(x, m_texto, largura);
    // The buffer holds ten characters and no terminator, so the length is passed and kept within 0
    // to 10.
    f.text(x, QLatin1StringView(m_texto10, std::clamp(largura, 0, 10)));
    return true;
}

void imprimeListagem(const std::function<void(int destino)>& corpo)
{
    const int destino = PerguntaDestino();
    if (destino == 0)
        return;
    tenta([&] { corpo(destino); });
}

void FolhaParceiros::header(int pagina)
{
    // With sizes 10 and 8, each header prints in 10 and the body goes on in 8. With letraCabecalho
    // at 0, later headers take whatever size the body left.
    if (letraCabecalho > 0)
        sessao().TamanhoLetra = letraCabecalho;
    cabecalhoPadrao(pagina);
    if (letraCorpo > 0)
        sessao().TamanhoLetra = letraCorpo;
}

}

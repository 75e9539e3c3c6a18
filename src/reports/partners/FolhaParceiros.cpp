#include "reports/partners/FolhaParceiros.h"

#include "platform/Sessao.h"
#include "reports/partners/CodigosRelatorio.h"

namespace RelParceiros {

FolhaParceiros::FolhaParceiros(int destino, const QString& titulo, int xTitulo, const QList<Cabecalho>& cabecalhos)
    : ListingFrame(destino), m_titulo(titulo), m_xTitulo(xTitulo), m_cabecalhos(cabecalhos)
{
    firstLine = PrimeiraLinha;
    lineStep = PassoLinha;
}

bool FolhaParceiros::comeca()
{
    // The paper's depth is known once the document has started.
    if (!begin())
        return false;
    depth = profundidadePagina(sessao().LimitePagina);
    return true;
}

void FolhaParceiros::cabecalhoPadrao(int pagina) const
{
    const QString tracos(180, QLatin1Char('-'));
    textAt(0, 90, QStringLiteral("K O R A   7"));
    textAt(10, m_xTitulo, QStringLiteral("--------->  ") + m_titulo + QStringLiteral("  <--------"));
    textAt(30, 5, QStringLiteral("Data de Emissão :") + issueDateText(issued()));
    textAt(30, 150, QStringLiteral("Página:"));
    textAt(30, 170, QString::number(pagina));
    textAt(35, 0, tracos);
    for (const Cabecalho& c : m_cabecalhos)
        textAt(40, c.x, c.texto);
    textAt(45, 0, tracos);
}

void FolhaParceiros::header(int pagina)
{
    if (letraCabecalho > 0)
        sessao().TamanhoLetra = letraCabecalho;
    cabecalhoPadrao(pagina);
    if (letraCorpo > 0)
        sessao().TamanhoLetra = letraCorpo;
}

}

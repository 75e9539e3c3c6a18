/*
 * Stamps each drawn operation with the running page count, from which the queries later pick items
 * by page.
 */
#include "report/GravadorImpressao.h"

GravadorImpressao::GravadorImpressao() { setSaidaDeTeste(this); }

// Empties the single output slot whichever recorder held it, so recorders do not nest.
GravadorImpressao::~GravadorImpressao() { setSaidaDeTeste(nullptr); }

QStringList GravadorImpressao::textos(int pagina) const
{
    QStringList out;
    for (const Item& i : itens)
        if (i.pagina == pagina && i.op.tipo == OperacaoImp::Texto)
            out << i.op.texto;
    return out;
}

// The pointer goes into itens: use it before anything more is recorded.
const GravadorImpressao::Item* GravadorImpressao::procura(const QString& parte) const
{
    for (const Item& i : itens)
        if (i.op.tipo == OperacaoImp::Texto && i.op.texto.contains(parte))
            return &i;
    return nullptr;
}

QList<GravadorImpressao::Item> GravadorImpressao::daPagina(int pagina) const
{
    QList<Item> out;
    for (const Item& i : itens)
        if (i.pagina == pagina)
            out << i;
    return out;
}

void GravadorImpressao::inicia(int, bool)
{
    ++documentos;
    paginas = 1;
    itens.clear();
}

void GravadorImpressao::desenha(int destino, const OperacaoImp& op, qint32) { itens.append({destino, paginas, op}); }

// Counts for itself, as the printer path passes page 0: after two calls items get page 3.
void GravadorImpressao::novaPagina(int, int) { ++paginas; }

// CancelaImpressao does not come here, so terminados can stay below documentos.
void GravadorImpressao::termina(int) { ++terminados; }

#include "counter/Venda.h"
#include "common/Formatos.h"

#include "common/Arredondamento.h"

namespace {
// A line's gross as column 6 shows it: the quantity x the price of column 3
// (the one the totals and the stored document count), to 2 places the way
// the totals are rounded, so the column adds up to "Total Iliquido".
Currency iliquidoDaLinha(Currency precoMostrado, double quantidade)
{
    return Arredonda(precoMostrado * quantidade, 2);
}
}

void adicionaLinha(EstadoVenda& v, const QString& tipo)
{
    LinhaVenda l;
    l.Codigo = v.Produto;
    l.Descricao = v.ProdutoD;
    l.Quantidade = v.Quantidade;
    l.PVenda = Arredonda(v.PVenda, 2);
    l.PCusto = v.PCusto;
    l.Desconto = v.Desconto;
    l.Iliquido = tipo == QLatin1String("P") ? iliquidoDaLinha(l.PVenda, v.Quantidade) : l.PVenda;
    l.OR = tipo;
    if (tipo == QLatin1String("E"))
        l.Num = v.NEnvelope;
    else if (tipo == QLatin1String("M"))
        l.Num = v.NumMold;
    l.U1 = v.Util1;
    l.U2 = v.Util2;
    v.ListView1.append(l);
}

void adicionaLinhasEnvelope(EstadoVenda& v)
{
    for (const LinhaEnvelope& g : v.ListView2) {
        LinhaVenda l;
        l.Codigo = g.Codigo;
        l.Descricao = g.Descricao;
        l.Quantidade = g.Quant;
        l.PVenda = Arredonda(g.Punit, 2);
        l.PCusto = g.PCusto;
        l.Desconto = g.desc;
        l.Iliquido = iliquidoDaLinha(l.PVenda, g.Quant);
        l.OR = QStringLiteral("G");
        l.U1 = v.Util1;
        l.U2 = v.Util2;
        v.ListView1.append(l);
    }
}

void CalculaTotais(EstadoVenda& v)
{
    Currency bruto, descontos;
    for (const LinhaVenda& l : v.ListView1) {
        const Currency b = l.PVenda * l.Quantidade;
        bruto += b;
        descontos += Arredonda(percentagem(b, l.Desconto), 2);
    }
    v.TotIliq = Arredonda(bruto, 2);
    v.Descontos = Arredonda(descontos, 2);
    v.TotalDoc = Arredonda(bruto - descontos, 2);
    v.TotalDocE = v.TotalDoc * FactorEscudos;
}

QString TextoValor(Currency c)
{
    QString t = c.toString(4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return NaFormaDoPrograma(t, false);
}

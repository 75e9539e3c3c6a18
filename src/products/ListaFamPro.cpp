/*
 * Describes the product family listing as data and hands it to the shared table listing. Each
 * column names its field and position, and the numeric ones and TipoEncomenda also carry a
 * function that turns the stored value into text.
 */
#include "products/ListaFamPro.h"
#include "common/Formatos.h"

#include "common/Codigos.h"
#include "platform/Currency.h"

namespace Produtos {

namespace {
// The heading is placed at the same x as the column's values.
Tabelas::ColunaListagem coluna(const QString& campo, int largura, int x, const QString& cabecalho,
                               std::function<QString(const QVariant&)> formata = {})
{
    Tabelas::ColunaListagem c;
    c.campo = campo;
    c.largura = largura;
    c.x = x;
    c.cabecalho = cabecalho;
    c.xCabecalho = x;
    c.formata = std::move(formata);
    return c;
}
}

// Writes the value with four decimals, then drops trailing zeros and a point left bare: "15.5000"
// becomes "15.5" and "3.0000" becomes "3". Zeros are dropped only when there is a point, or "100"
// would become "1". The trimming looks for ".", so NaFormaDoPrograma has to come last.
QString numeroListagem(const QVariant& valor)
{
    const Currency v = Currency::fromDb(SeNulo(valor, 0));
    QString s = v.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return NaFormaDoPrograma(s, false);
}

QString textoListagem(const QVariant& valor) { return SeNulo(valor, QStringLiteral("0")).toString(); }

Tabelas::DescricaoListagem listagemFamPro()
{
    Tabelas::DescricaoListagem d;
    d.tabela = QStringLiteral("fam_produto");
    d.cabecalho.title = QStringLiteral("Listagem de Famílias de Produtos");
    d.ordemNumerica = {QStringLiteral("COD_FAM")};
    d.ordemAlfabetica = {QStringLiteral("DES_FAM")};
    d.colunas = {coluna(QStringLiteral("COD_FAM"), 3, 7, QStringLiteral("Código")),
                 coluna(QStringLiteral("DES_FAM"), 25, 35, QStringLiteral("Descrição")),
                 coluna(QStringLiteral("perc"), 0, 100, QStringLiteral("% C."), numeroListagem),
                 coluna(QStringLiteral("NumMetros"), 0, 120, QStringLiteral("Nº Met."), numeroListagem),
                 coluna(QStringLiteral("EncMin"), 0, 140, QStringLiteral("EncMin"), numeroListagem),
                 coluna(QStringLiteral("MaxStkMin"), 0, 160, QStringLiteral("MaxSM"), numeroListagem),
                 coluna(QStringLiteral("TipoEncomenda"), 0, 180, QStringLiteral("Cont."), textoListagem)};
    return d;
}

}

void ListaFamPro() { Tabelas::ListaTabela(Produtos::listagemFamPro()); }

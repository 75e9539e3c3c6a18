#include "products/FamiliasProdutos.h"

#include "platform/Db.h"
#include "janelas/TabelaReferencia.h"

namespace Produtos {

Tabelas::DescricaoTabela descricaoFamilias(bool porDescricao)
{
    Tabelas::DescricaoTabela d;
    d.janela = QStringLiteral("WFam_Produto");
    d.tabela = QStringLiteral("fam_produto");
    d.ordem = porDescricao ? QStringLiteral("des_fam") : QStringLiteral("cod_fam");
    d.campoCodigo = QStringLiteral("COD_FAM");
    d.campoDescricao = QStringLiteral("DES_FAM");
    d.larguraCodigo = LarguraFamilia;
    d.larguraDescricao = 25;
    // a code is filled with zeros to its width when it is stored
    d.normaliza.preencheZeros = LarguraFamilia;
    return d;
}

QString propoeCodigoFamilia()
{
    // the highest code on the code index
    const QVariant ultimo =
        db().scalar(QStringLiteral("select COD_FAM from fam_produto order by COD_FAM desc limit 1"));
    if (!ultimo.isValid())
        return Tabelas::propostaApos(nullptr);
    const QString codigo = ultimo.toString();
    return Tabelas::propostaApos(&codigo);
}

}

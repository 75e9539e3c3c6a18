#include "products/FamiliasProdutos.h"

#include "platform/Db.h"
#include "tables/TabelaReferencia.h"

namespace Produtos {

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

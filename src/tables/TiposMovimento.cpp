#include "tables/TiposMovimento.h"

#include "platform/Db.h"

namespace Tabelas {

const QString ListaModulos = QStringLiteral("CL:Clientes;FO:Fornecedores;ST:Stocks;FC:Fact. Clientes;FF:act. Forneced.;");
const QString ListaSimNao = QStringLiteral("S:Sim;N:Não;");
const QString ListaNaoSim = QStringLiteral("N:Não;S:Sim;");
const QString ListaContaClientes =
    QStringLiteral("D+:Soma Débitos;D-:Subtrai Débitos;C+:Soma Créditos;C-:Subtrai Créditos;S+:Soma Simultaneo;"
                   "S-:Subtrai Simultaneo;NA:Não Afecta;");
const QString ListaContaFornecedores =
    QStringLiteral("C+:Soma Créditos;C-:Subtrai Créditos;D+:Soma Débitos;D-:Subtrai Débitos;S+:Soma Simultaneo;"
                   "S-:Subtrai Simultaneo;NA:Não Afecta;");
const QString ListaStocks = QStringLiteral(
    "S+:Soma nas Saidas;S-:Subtrai nas Saidas;E+:Soma nas Entradas;E-:Subtrai nas Entradas;NA:Não Afecta;");

bool tipoTemMovimentos(const QString& codigo)
{
    // The code without its blanks, and also exactly as stored: a code kept
    // with blanks is carried so by its movements.
    const QString c = codigo.trimmed();
    for (const char* tabela : {"movpro", "movcli", "movfor"}) {
        // the tipo columns compare without regard to case, as the type codes do
        QSqlQuery q = db().exec(
            QStringLiteral("select 1 from %1 where tipo = ? or tipo = ? limit 1").arg(QLatin1String(tabela)),
            {c, codigo});
        if (q.next())
            return true;
    }
    return false;
}

bool tipoReservado(const QString& codigo)
{
    return codigo.compare(QLatin1String("TF+"), Qt::CaseInsensitive) == 0 ||
           codigo.compare(QLatin1String("TF-"), Qt::CaseInsensitive) == 0;
}

}

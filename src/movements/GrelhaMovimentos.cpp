#include "movements/GrelhaMovimentos.h"

#include "platform/Sql.h"

#include <QStringList>

namespace Movimentos {

namespace {
ColunaMov texto(const char* titulo, const char* campo = nullptr)
{
    return {QString::fromUtf8(titulo), QString::fromUtf8(campo ? campo : titulo), FormatoColuna::Texto};
}
ColunaMov data() { return {QStringLiteral("Data"), QStringLiteral("Data"), FormatoColuna::Data}; }
ColunaMov montante(const char* titulo, const char* campo = nullptr)
{
    return {QString::fromUtf8(titulo), QString::fromUtf8(campo ? campo : titulo), FormatoColuna::Montante};
}
}

const GrelhaMov& grelhaMovcli()
{
    static const GrelhaMov g{QStringLiteral("movcli"),
                             {texto("Cliente"), data(), texto("Tipo"), texto("Numero"), texto("Obs"),
                              montante("TotalDoc"), texto("Utiliz", "Utilizador"), texto("DataHora")}};
    return g;
}

const GrelhaMov& grelhaMovfor()
{
    static const GrelhaMov g{QStringLiteral("movfor"),
                             {texto("Fornecedor"), data(), texto("Tipo"), texto("Numero"), texto("Obs"),
                              montante("TotalDoc")}};
    return g;
}

const GrelhaMov& grelhaMovpro()
{
    static const GrelhaMov g{QStringLiteral("movpro"),
                             {texto("Produto"), texto("Arm", "Armazem"), data(), texto("Tipo"), texto("Numero"),
                              montante("P.Custo", "PCusto"), montante("Punit"), montante("Quant"),
                              montante("Total", "TotalNormal"), texto("Utiliz 1", "Utilizador"),
                              texto("Utiliz 2", "Utilizador2")}};
    return g;
}

QString ConsultaGrelha(const GrelhaMov& g, const QStringList& condicoes)
{
    QStringList campos{Sql::nome(QStringLiteral("record"))};
    for (const ColunaMov& c : g.colunas)
        campos << Sql::nome(c.campo);
    QString sql = QStringLiteral("select %1 from %2 where %3 > 0")
                      .arg(campos.join(QStringLiteral(", ")), Sql::nomeVerificado(g.tabela),
                           Sql::nome(QStringLiteral("record")));
    for (const QString& c : condicoes)
        sql += QStringLiteral(" and ") + c;
    return sql;
}

QString OrdemGrelha() { return QStringLiteral("order by data, tipo, numero"); }

}

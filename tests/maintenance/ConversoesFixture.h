#pragma once
// One row in each table of the euro conversion: every listed amount set
// (the first one missing), every other number set to 777.77, the required
// texts filled; and the picture of the fields the conversion must not touch.
#include "maintenance/ConversaoEuros.h"
#include "platform/Db.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"
#include "support/FalhaPasso.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ConversoesFixture {

inline bool listado(const Conversoes::PassoEuros& p, const QString& campo)
{
    for (const QString& c : p.campos)
        if (c.compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

inline const Schema::Tabela& declarada(const Conversoes::PassoEuros& p)
{
    return *Schema::tabela(p.tabela.section('.', -1));
}

// A row of each table: the listed amounts 3, 1.002, 0.99, ... in turn, the
// first that may be missing NULL; the other numbers 777.77; required texts "X".
inline void umaLinhaEmCada()
{
    const QList<double> amostras = {2500, 3, 1.002, 0.99, -37.5, 200482, 12.47, 0};
    for (const Conversoes::PassoEuros& p : Conversoes::passosEuros()) {
        QStringList campos, marcas;
        QVariantList valores;
        int k = 0;
        bool nulo = false;
        for (const Schema::Campo& c : declarada(p).campos) {
            QVariant v;
            if (c.tipo == Schema::Tipo::Contador)
                continue;
            if (listado(p, c.nome) && !nulo && !c.obrigatorio) {
                nulo = true;
                v = QVariant(QMetaType(QMetaType::Double));
            } else if (listado(p, c.nome))
                v = amostras[++k % amostras.size()];
            else if (c.tipo == Schema::Tipo::Moeda || c.tipo == Schema::Tipo::Real)
                v = 777.77;
            else if (c.tipo == Schema::Tipo::Inteiro || c.tipo == Schema::Tipo::Logico)
                v = 0;
            else if (c.obrigatorio)
                v = QStringLiteral("X");
            else
                continue;
            campos << Sql::nome(c.nome);
            marcas << "?";
            valores << v;
        }
        db().exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(p.tabela, campos.join(','), marcas.join(',')),
                  valores);
    }
}

// The fields the conversion must not touch, of every table, and the row counts.
inline QStringList naoListados()
{
    QStringList out;
    for (const Conversoes::PassoEuros& p : Conversoes::passosEuros()) {
        QStringList cols;
        for (const Schema::Campo& c : declarada(p).campos)
            if (!listado(p, c.nome))
                cols << Sql::nome(c.nome);
        QSqlQuery q = db().exec(QStringLiteral("select %1 from %2").arg(cols.join(','), p.tabela));
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            QStringList v;
            for (int i = 0; i < cols.size(); ++i)
                v << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
            out << p.tabela + ":" + v.join('|');
        }
        out << p.tabela + QStringLiteral(" rows %1").arg(linhas);
    }
    return out;
}

// The listed amounts of every table, "tabela.campo=valor".
inline QStringList listados()
{
    QStringList out;
    for (const Conversoes::PassoEuros& p : Conversoes::passosEuros()) {
        QSqlQuery q = db().exec(QStringLiteral("select * from %1").arg(p.tabela));
        while (q.next())
            for (const QString& c : p.campos) {
                const QVariant v = q.value(c);
                out << p.tabela + "." + c + "=" + (v.isNull() ? "<null>" : v.toString());
            }
    }
    return out;
}

inline QStringList tudo()
{
    QStringList l = listados();
    l += naoListados();
    return l;
}

}

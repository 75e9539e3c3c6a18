/*
 * Reads single values or whole rows from the two settings tables and turns them into the type
 * asked for. A field name is checked by declarado() before it enters the SQL text, since a column
 * name cannot be bound as a value. The typed readers build on campo(), while textos() joins
 * leituraTextos() and textosLidos() around one statement.
 */
#include "stock/Configura.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "platform/loja/Schema.h"

namespace {
constexpr int ItemNaoEncontrado = 3265;

// The field's name as declared; only declared names ever reach a statement.
QString declarado(const QString& tabela, const QString& nome)
{
    if (const Schema::Tabela* t = Schema::tabela(tabela))
        for (const Schema::Campo& c : t->campos)
            if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return c.nome;
    // Reached for an unknown field and also for a table the schema does not hold.
    throw Erro(ItemNaoEncontrado, QStringLiteral("Item não encontrado nesta colecção: %1.%2").arg(tabela, nome));
}

QVariant valor(const QString& tabela, const QString& nome)
{
    const QString c = declarado(tabela, nome);
    return db().scalar(QStringLiteral("select %1 from %2").arg(Sql::nome(c), tabela));
}

QSqlRecord primeiraLinha(const QString& tabela)
{
    // The table name is not checked here, so callers must pass a fixed name, as both registo()
    // functions do.
    QSqlQuery q = db().exec(QStringLiteral("select * from %1").arg(tabela));
    return q.next() ? q.record() : QSqlRecord();
}
}

namespace Configura {

QSqlRecord registo() { return primeiraLinha(QStringLiteral("configura")); }

QVariant campo(const QString& nome) { return valor(QStringLiteral("configura"), nome); }

QString texto(const QString& nome)
{
    const QVariant v = campo(nome);
    return v.isNull() ? QString(QLatin1String("")) : v.toString();
}

QString leituraTextos(const QStringList& nomes)
{
    QStringList campos;
    // One unknown name throws here, before any statement is sent. The columns keep the order of
    // `nomes`, which textosLidos() relies on to match values by position.
    for (const QString& n : nomes)
        campos << Sql::nome(declarado(QStringLiteral("configura"), n));
    return QStringLiteral("select %1 from configura").arg(campos.join(QStringLiteral(", ")));
}

QStringList textosLidos(const QVariantList& linha, qsizetype n)
{
    QStringList out;
    for (qsizetype i = 0; i < n; ++i) {
        // A short row is padded: with n = 3 and two values, the third text is empty. With no row,
        // all n are empty.
        const QVariant v = i < linha.size() ? linha.at(i) : QVariant();
        out << (v.isNull() ? QString(QLatin1String("")) : Sql::textoLido(v.toString()));
    }
    return out;
}

QStringList textos(const QStringList& nomes)
{
    QSqlQuery q = db().exec(leituraTextos(nomes));
    QVariantList linha;
    if (db().next(q)) {
        for (qsizetype i = 0; i < nomes.size(); ++i)
            linha << q.value(int(i));
        // to the end, so the statement is kept for the next posting
        while (db().next(q)) {
        }
    }
    return textosLidos(linha, nomes.size());
}

Currency moeda(const QString& nome) { return Currency::fromDb(campo(nome)); }

double numero(const QString& nome)
{
    const QVariant v = campo(nome);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDate ultDatFact() { return LeData(texto(QStringLiteral("UltDatFact"))); }

}

namespace Firma {

QSqlRecord registo() { return primeiraLinha(QStringLiteral("Firma")); }

QString linha(int n)
{
    // Checked first so that 0 or 8 reports an index out of range, not an unknown field L0 or L8.
    if (n < 1 || n > 7)
        throw Erro(ErrNo::IndiceForaDoIntervalo, descricaoErro(ErrNo::IndiceForaDoIntervalo));
    const QVariant v = valor(QStringLiteral("Firma"), QStringLiteral("L%1").arg(n));
    return v.isNull() ? QString(QLatin1String("")) : v.toString();
}

}

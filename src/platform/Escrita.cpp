/*
 * Checks text and writes rows on either engine. textos checks and cleans a map of values by the
 * kind of each field; the writing functions do not call it, so that is left to the caller.
 * gravaMudados updates a row with just the fields mudados finds different, and reescreveTabela
 * rewrites whole columns. IndicesAparte drops indexes until refaz makes them again. No transaction
 * is opened here, so steps that must hold together need the caller's.
 */
#include "platform/Escrita.h"

#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/VidaLoja.h"
#include "platform/Sql.h"

#include <QHash>
#include <QSqlRecord>

namespace Escrita {

namespace {
bool umaLinha(const QString& tabela, const QString& campo)
{
    // A field the schema does not know counts as one line; only a known Memo may keep its line
    // breaks and tabs.
    const Schema::Campo* c = vidaLoja().campo(tabela, campo);
    return !c || c->tipo != Schema::Tipo::Memo;
}

Erro recusa(const QString& campo, const QString& porque)
{
    return Erro(ErrNo::TipoIncompativel, QStringLiteral("O campo %1 %2.").arg(campo, porque));
}
}

bool controlo(QChar c)
{
    // The two separators are tested by name because Unicode does not class them as control
    // characters; the category test adds 0x80 to 0x9F.
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
           || c.category() == QChar::Other_Control;
}

Erro caracterInvalido(const QString& campo)
{
    if (campo.isEmpty())
        return Erro(ErrNo::TipoIncompativel, QStringLiteral("O texto tem um carácter inválido."));
    return recusa(campo, QStringLiteral("tem um carácter inválido"));
}

void confereTexto(const QString& campo, const QString& texto)
{
    if (!texto.isValidUtf16())
        throw caracterInvalido(campo);
}

void confereTextos(const QVariantMap& campos)
{
    // Only values held as QString are tested; numbers, dates and other types pass untouched.
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        if (it.value().metaType() == QMetaType::fromType<QString>())
            confereTexto(it.key(), it.value().toString());
}

QVariantMap textos(const QString& tabela, const QVariantMap& campos)
{
    QVariantMap out = campos;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it.value().metaType() != QMetaType::fromType<QString>())
            continue;
        QString t = it.value().toString();
        confereTexto(it.key(), t);
        const bool linha = umaLinha(tabela, it.key());
        bool mudou = false;
        // In a one-line field each control character becomes one space, so the length stays:
        // "A\r\nB" turns into A, two spaces and B. A Memo keeps breaks and tabs, and any other
        // control character refuses the whole map.
        for (QChar& c : t) {
            if (!controlo(c))
                continue;
            if (!linha && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')))
                continue;
            if (!linha)
                throw recusa(it.key(), QStringLiteral("tem um carácter de controlo"));
            c = QLatin1Char(' ');
            mudou = true;
        }
        if (mudou)
            it.value() = t;
    }
    return out;
}

QVariantMap mudados(Db& d, const QString& tabela, qint64 rowid, const QVariantMap& campos)
{
    // The map's key order gives the column order, and the loop below walks the same map, so value
    // i belongs to the i-th key. With no fields the statement selects 1, which still finds out
    // whether the row exists.
    QStringList nomes;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        nomes << Sql::nomeVerificado(d.motor(), it.key());
    QSqlQuery q = d.exec(QStringLiteral("select %1 from %2 where %3 = ?")
                             .arg(nomes.isEmpty() ? QStringLiteral("1") : nomes.join(QLatin1String(", ")),
                                  Sql::nomeVerificado(d.motor(), tabela), d.motor().idLinha()),
                         {rowid});
    if (!d.next(q))
        throw registoEliminado();
    QVariantMap out;
    int i = 0;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it, ++i) {
        const QVariant guardado = q.value(i);
        // Only text equal to stored text is left out. A number counts as changed even when equal
        // (5 over a stored 5 is written again), and so does text over a null.
        const bool igual = it.value().metaType() == QMetaType::fromType<QString>()
                           && guardado.metaType() == QMetaType::fromType<QString>() && !guardado.isNull()
                           && guardado.toString() == it.value().toString();
        if (!igual)
            out.insert(it.key(), it.value());
    }
    return out;
}


void gravaMudados(Db& d, const QString& tabela, qint64 rowid, const QVariantMap& campos)
{
    const QVariantMap mudou = mudados(d, tabela, rowid, campos);
    if (mudou.isEmpty())
        return;
    QStringList sets;
    QVariantList valores;
    for (auto it = mudou.cbegin(); it != mudou.cend(); ++it) {
        sets << Sql::nomeVerificado(d.motor(), it.key()) + QStringLiteral(" = ?");
        valores << it.value();
    }
    valores << rowid;
    const int n = d.execCount(QStringLiteral("update %1 set %2 where %3 = ?")
                                  .arg(Sql::nomeVerificado(d.motor(), tabela), sets.join(QLatin1String(", ")),
                                       d.motor().idLinha()),
                              valores);
    // The row was there when mudados read it; another station may have deleted it since.
    if (n == 0)
        throw registoEliminado();
}

namespace {
QString sqlInsere(const Motor& m, const QString& tabela, const QStringList& campos)
{
    QStringList nomes, marcas;
    for (const QString& c : campos) {
        nomes << Sql::nomeVerificado(m, c);
        marcas << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(Sql::nomeVerificado(m, tabela), nomes.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")));
}
}

qint64 insereLinha(Db& d, const QString& tabela, const QVariantMap& campos)
{
    return d.execInsert(sqlInsere(d.motor(), tabela, campos.keys()), campos.values());
}

void insereLinhas(Db& d, const QString& tabela, const QStringList& campos, const QList<QVariantList>& colunas)
{
    if (colunas.isEmpty() || colunas.first().isEmpty())
        return;
    const QString sql = sqlInsere(d.motor(), tabela, campos);
    QVariantList valores;
    // Values come by column and go out by row: fields A, B with columns (1, 2) and (x, y) insert
    // (1, x), then (2, y). The first column sets the row count, so the others must be at least as
    // long.
    for (qsizetype i = 0; i < colunas.first().size(); ++i) {
        valores.clear();
        for (const QVariantList& c : colunas)
            valores << c.at(i);
        d.exec(sql, valores);
    }
}

void reescreveTabela(Db& d, const QString& tabela, const QStringList& campos, const QStringList& expressoes,
                     qint64 aPartirDe)
{
    if (campos.isEmpty())
        return;
    QStringList novos;
    // Giving each column the type it already has makes the server rewrite the table whole, where
    // an update would leave a dead version of each row behind. It also shuts out readers until the
    // transaction ends. A table below `aPartirDe` bytes yields no types here and takes the update.
    if (d.servidor()) {
        // each field's own type, on a table large enough
        QVariantList valores{Sql::nomeVerificado(d.motor(), tabela), aPartirDe};
        for (const QString& c : campos)
            valores << c.toLower();
        QSqlQuery q = d.exec(QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                                            "where a.attrelid = to_regclass(?) and pg_relation_size(a.attrelid) >= ? "
                                            "and a.attnum > 0 and not a.attisdropped and a.attname in (%1)")
                                 .arg(QStringList(campos.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                             valores);
        QHash<QString, QString> tipos;
        while (d.next(q))
            tipos.insert(q.value(0).toString(), q.value(1).toString());
        // One field missing from the catalog leaves `novos` empty, so the update below handles all
        // the fields, not a part.
        for (qsizetype i = 0; i < campos.size() && tipos.size() == campos.size(); ++i)
            novos << QStringLiteral("alter column %1 type %2 using %3")
                         .arg(d.motor().nome(campos.at(i)), tipos.value(campos.at(i).toLower()), expressoes.at(i));
    }
    if (novos.size() == campos.size()) {
        d.exec(QStringLiteral("alter table %1 %2")
                   .arg(Sql::nomeVerificado(d.motor(), tabela), novos.join(QStringLiteral(", "))));
        return;
    }
    QStringList atribuicoes;
    for (qsizetype i = 0; i < campos.size(); ++i)
        atribuicoes << d.motor().nome(campos.at(i)) + QStringLiteral(" = ") + expressoes.at(i);
    d.exec(QStringLiteral("update %1 set %2")
               .arg(Sql::nomeVerificado(d.motor(), tabela), atribuicoes.join(QStringLiteral(", "))));
}

IndicesAparte::IndicesAparte(Db& d, const QStringList& tabelas, qint64 aPartirDe) : m_db(d)
{
    if (!d.servidor() || tabelas.isEmpty())
        return;
    QVariantList valores;
    for (const QString& t : tabelas)
        valores << Sql::nomeVerificado(d.motor(), t);
    valores << aPartirDe;
    // Unique and primary indexes stay, so duplicates are still refused in the meantime.
    // pg_get_indexdef gives the full create statement, read before the drop because the catalog
    // loses it then.
    QSqlQuery q = d.exec(QStringLiteral("select n.nspname, c.relname, pg_get_indexdef(i.indexrelid) from pg_index i "
                                        "join pg_class c on c.oid = i.indexrelid "
                                        "join pg_namespace n on n.oid = c.relnamespace "
                                        "where i.indrelid in (%1) and not i.indisunique and not i.indisprimary "
                                        "and pg_relation_size(i.indrelid) >= ? order by i.indrelid, c.relname")
                             .arg(QStringList(tabelas.size(), QStringLiteral("to_regclass(?)")).join(QStringLiteral(", "))),
                         valores);
    QStringList nomes;
    while (d.next(q)) {
        nomes << QStringLiteral("\"%1\".\"%2\"").arg(q.value(0).toString(), q.value(1).toString());
        m_definicoes << q.value(2).toString();
    }
    if (!nomes.isEmpty())
        d.exec(QStringLiteral("drop index ") + nomes.join(QStringLiteral(", ")));
}

void IndicesAparte::refaz()
{
    // The memory setting below lasts to the end of the transaction, and has no effect outside one.
    if (m_definicoes.isEmpty())
        return;
    // room to sort each in memory at a whole shop's volumes
    m_db.exec(QStringLiteral("set local maintenance_work_mem = '256MB'"));
    for (const QString& definicao : std::as_const(m_definicoes))
        m_db.exec(definicao);
    // Cleared only after the last index is made; a second call then does nothing.
    m_definicoes.clear();
}

}

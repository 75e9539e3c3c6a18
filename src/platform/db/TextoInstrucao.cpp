/*
 * Reads the text of SQL statements to tell what they do, without running them or asking an engine.
 * Two ways are used: palavrasDe cuts the head into words, which temporariaDe and obraDe walk by
 * position, and the other checks look at the first word, match a pattern or search for a name.
 * generoDe leans on temporariaDe to part work tables from the shop's schema. Text of an unexpected
 * form gets the empty or default answer rather than an error. The caches are function statics, one
 * of them per thread.
 */
#include "platform/db/TextoInstrucao.h"

#include "platform/VidaLoja.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace TextoInstrucao {

namespace {
bool nomeChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The connection's own tables: "temp" on the files, "pg_temp" on the server.
bool esquemaTemporario(const QString& s)
{
    return s.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0
           || s.compare(QLatin1String("pg_temp"), Qt::CaseInsensitive) == 0;
}
}

// Cuts from the left until `maximo` words are out or the text ends: `drop table temp."a b"` gives
// drop, table, temp, a full stop and a b. Once unquoted, a name can no longer be told from a
// keyword.
QStringList palavrasDe(const QString& sql, int maximo)
{
    QStringList out;
    qsizetype i = 0;
    while (out.size() < maximo) {
        while (i < sql.size() && sql.at(i).isSpace())
            ++i;
        if (i >= sql.size())
            break;
        const QChar c = sql.at(i);
        if (c == QLatin1Char('"')) {
            QString nome;
            for (++i; i < sql.size(); ++i) {
                if (sql.at(i) == QLatin1Char('"')) {
                    // A doubled quote stands for one inside the name, so `"a""b"` gives a"b; a
                    // single one closes it.
                    if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('"'))
                        ++i;
                    else
                        break;
                }
                nome += sql.at(i);
            }
            // Steps past the closing quote. When the quote is never closed this leaves `i` beyond
            // the end, which the bounds checks above take as finished.
            ++i;
            out << nome;
        } else if (nomeChar(c)) {
            const qsizetype j = i;
            while (i < sql.size() && nomeChar(sql.at(i)))
                ++i;
            out << sql.mid(j, i - j);
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}

QString temporariaDe(const QString& sql)
{
    // Sixteen covers the longest form read here: "create unique index if not exists temp.i on
    // temp.t" is thirteen words, the dots counted.
    const QStringList p = palavrasDe(sql, 16);
    qsizetype i = 0;
    // Moves on only when the word matches, so a failed test leaves the position for the next one
    // to try.
    const auto e = [&](const char* w) {
        if (i < p.size() && p.at(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            ++i;
            return true;
        }
        return false;
    };
    // Takes the whole phrase or nothing: a partial match puts the position back, and the words are
    // then read as a name. `existe` admits "if exists", the form for a drop.
    const auto seSeNao = [&](bool existe) {
        const qsizetype k = i;
        if (!(e("if") && (existe || e("not")) && e("exists")))
            i = k;
    };
    // a name, with its schema if given: {schema, name}
    const auto nome = [&]() -> std::pair<QString, QString> {
        if (i >= p.size())
            return {};
        QString a = p.at(i++);
        if (i + 1 < p.size() && p.at(i) == QLatin1String(".")) {
            i += 2;
            return {a, p.at(i - 1)};
        }
        return {QString(), a};
    };
    if (e("drop")) {
        if (!e("table"))
            return {};
        seSeNao(true);
        const auto [esquema, tabela] = nome();
        // A drop without the temporary schema gives empty, and generoDe then counts it as a change
        // of the shop's schema.
        return esquemaTemporario(esquema) ? tabela : QString();
    }
    if (!e("create"))
        return {};
    if (e("temp") || e("temporary")) {
        if (!e("table"))
            return {};
        seSeNao(false);
        return nome().second;
    }
    if (e("table")) {
        seSeNao(false);
        const auto [esquema, tabela] = nome();
        return esquemaTemporario(esquema) ? tabela : QString();
    }
    e("unique");
    if (!e("index"))
        return {};
    seSeNao(false);
    QString esquemaIndice;
    // The index may have no name ("create index on temp.t"); without this test "on" would be taken
    // for it.
    if (!(i < p.size() && p.at(i).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0))
        esquemaIndice = nome().first;
    if (!e("on"))
        return {};
    const auto [esquema, tabela] = nome();
    // an index lives in its table's schema
    return esquemaTemporario(esquemaIndice) || esquemaTemporario(esquema) ? tabela : QString();
}

Classe generoDe(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    qsizetype j = i;
    while (j < sql.size() && sql.at(j).isLetter())
        ++j;
    const QStringView palavra = QStringView(sql).mid(i, j - i);
    // Must come before the list below, which also holds create and drop and would have every kept
    // statement forgotten for a mere work table.
    if (palavra.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0
        || palavra.compare(QLatin1String("drop"), Qt::CaseInsensitive) == 0)
        if (QString t = temporariaDe(sql); !t.isEmpty())
            return {Genero::MudaTemporaria, std::move(t)};
    for (const char* p : {"create", "drop", "alter", "attach", "detach", "vacuum", "reindex", "analyze"})
        if (palavra.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
            return {Genero::MudaEsquema, {}};
    if (palavra.compare(QLatin1String("pragma"), Qt::CaseInsensitive) == 0)
        return {Genero::Outro, {}};
    return {Genero::Guardavel, {}};
}

bool nomeia(const QString& sql, const QString& tabela)
{
    // Each hit counts only when no name character touches it: "item" is not found in "items" or
    // "subitem", and the search goes on from the next character.
    for (qsizetype k = sql.indexOf(tabela, 0, Qt::CaseInsensitive); k >= 0;
         k = sql.indexOf(tabela, k + 1, Qt::CaseInsensitive)) {
        const qsizetype fim = k + tabela.size();
        if ((k == 0 || !nomeChar(sql.at(k - 1))) && (fim >= sql.size() || !nomeChar(sql.at(fim))))
            return true;
    }
    return false;
}

ObraDe obraDe(const QString& sql)
{
    const QStringList p = palavrasDe(sql, 8);
    const auto e = [&](qsizetype i, const char* w) {
        return i < p.size() && p.at(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    // Making an index leaves the table's rows alone, so it is kept out of what counts as starting
    // afresh.
    if (e(0, "drop") || (e(0, "create") && !e(1, "index") && !e(1, "unique"))) {
        const QString t = temporariaDe(sql);
        if (t.isEmpty())
            return {};
        return {e(0, "drop") ? Obra::Larga : Obra::Recomeca, t.toLower(), true};
    }
    // "truncate [table] [schema.]t" and "delete from [schema.]t", nothing after
    qsizetype i = 0;
    if (e(0, "truncate"))
        i = e(1, "table") ? 2 : 1;
    else if (e(0, "delete") && e(1, "from"))
        i = 2;
    else
        return {};
    // Skips the schema: in "delete from temp.t" `i` goes from 2 to 4, the place of t.
    if (i + 2 < p.size() && p.at(i + 1) == QLatin1String("."))
        i += 2;
    // Any word after the name, such as a "where", means the table may not be emptied as a whole.
    if (i + 1 != p.size())
        return {};
    return {Obra::Recomeca, p.at(i).toLower(), false};
}

const QStringList& temporariasDeclaradas()
{
    static const QStringList nomes = [] {
        QStringList n;
        for (const Schema::Tabela& t : vidaLoja().tabelas())
            if (t.temporaria)
                n << t.nome.toLower();
        return n;
    }();
    return nomes;
}

// Lists what does not write, so an unfamiliar first word, "with" among them, counts as writing.
bool podeEscrever(const QString& sql)
{
    const QStringList p = palavrasDe(sql, 1);
    if (p.isEmpty())
        return false;
    for (const char* w : {"select", "show", "values", "explain", "set", "reset", "begin", "commit", "rollback",
                          "savepoint", "release"})
        if (p.first().compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool escreveTabelaPrincipal(const QString& sql)
{
    static const QRegularExpression escrita(
        QStringLiteral(R"(^\s*(?:insert\s+(?:or\s+\w+\s+)?into|replace\s+into|update(?:\s+or\s+\w+)?|delete\s+from)\s+([\w."]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = escrita.match(sql);
    if (!m.hasMatch())
        return false;
    const QString nome = m.captured(1).remove(QLatin1Char('"'));
    // All before the last dot, empty for a bare name, which is then looked up among the declared
    // tables.
    const QString schema = nome.section(QLatin1Char('.'), 0, -2);
    if (schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0
        || schema.compare(QLatin1String("pg_temp"), Qt::CaseInsensitive) == 0)
        return false;
    const Schema::Tabela* t = vidaLoja().tabela(nome.section(QLatin1Char('.'), -1));
    return t && !t->temporaria && t->ficheiro == DbFile::Principal;
}

// Leans towards no: a writing word anywhere refuses it, so "select ... into" and "select ... for
// update" are not repeated.
bool repetivel(const QString& sql)
{
    static const QRegularExpression semEscrita(
        QStringLiteral(R"(^\s*(?:select|show|values|set|reset|begin|explain)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comEscrita(QStringLiteral(R"(\b(?:insert|update|delete|into)\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    return semEscrita.match(sql).hasMatch() && !comEscrita.match(sql).hasMatch();
}

bool comecaPor(const QString& sql, std::initializer_list<const char*> palavras)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView resto = QStringView(sql).mid(i);
    // The word must be followed by a space, so "selected" does not pass for "select".
    for (const char* p : palavras)
        if (resto.startsWith(QLatin1String(p), Qt::CaseInsensitive) && resto.size() > qsizetype(qstrlen(p))
            && resto.at(qstrlen(p)).isSpace())
            return true;
    return false;
}

bool preparavel(const QString& sql)
{
    return comecaPor(sql, {"select", "insert", "update", "delete", "with"}) && !sql.contains(QLatin1Char(';'));
}

bool escreveLinhas(const QString& sql) { return comecaPor(sql, {"insert", "update", "delete"}); }

}

namespace {
QString juntaLinhas(const QString& sql, qsizetype colunas, int linhas)
{
    // The pattern ends at the values' closing bracket, so an insert with a clause after it is
    // refused, as is one with a quoted text, whose brackets or signs could mislead the match.
    static const QRegularExpression forma(
        QStringLiteral(R"(^(\s*insert\s+into\s+[^;']+?\s+values\s*)(\([^()'";]*\))\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(sql);
    // Counts the placeholders: with two columns and three rows, "values (?, ?)" becomes "values
    // (?, ?), (?, ?), (?, ?)".
    if (!m.hasMatch() || m.captured(2).count(QLatin1Char('?')) != colunas)
        return {};
    QStringList grupos;
    for (int i = 0; i < linhas; ++i)
        grupos << m.captured(2);
    return m.captured(1) + grupos.join(QStringLiteral(", "));
}
}

QString insercaoMultipla(const QString& sql, qsizetype colunas, int linhas)
{
    // A batch asks for the same few texts at every run, each of thousands
    // of characters at 500 rows: made once (a thread's own).
    thread_local QHash<QString, QString> feitas;
    // Both numbers shape the answer, so they are part of the key. Refusals are kept too, as empty
    // texts.
    const QString chave = QString::number(linhas) + u'/' + QString::number(colunas) + u'/' + sql;
    if (const auto it = feitas.constFind(chave); it != feitas.cend())
        return *it;
    // Keeps the memory bounded by starting over at 64 texts; callers hold their own copy, so
    // clearing takes nothing from them.
    if (feitas.size() >= 64)
        feitas.clear();
    return feitas.insert(chave, juntaLinhas(sql, colunas, linhas)).value();
}

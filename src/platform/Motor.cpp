#include "platform/Motor.h"

#include "platform/Db.h"
#include "platform/LibPq.h"
#include "platform/Catalogo.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <QSqlRecord>

namespace {
const MotorSqlite g_sqlite;
const MotorServidor g_servidor;

QString aspas(const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); }

// The index names the steps of a plan (the last field of each of its rows)
// search with, in small letters, each once.
QStringList indicesNoPlano(Db& db, const QString& plano, const QVariantList& binds, const QRegularExpression& passo)
{
    QStringList out;
    QSqlQuery q = db.exec(plano, binds);
    while (db.next(q)) {
        const QString texto = q.value(q.record().count() - 1).toString();
        for (auto m = passo.globalMatch(texto); m.hasNext();) {
            const QString indice = m.next().captured(1).toLower();
            if (!out.contains(indice))
                out << indice;
        }
    }
    return out;
}
}

const Motor& Motor::deFicheiros() { return g_sqlite; }

const Motor& Motor::deServidor() { return g_servidor; }

Erro Motor::erroNaLigacao(const QSqlError& e, const QSqlDatabase& c) const
{
    if (!ligacaoPerdida(c))
        return erro(e);
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty())
        texto = e.text().trimmed();
    if (texto.isEmpty())
        texto = QStringLiteral("a ligação está fechada");
    return Erro(ErrNo::ErroRedeDisco, QStringLiteral("Ligação ao servidor perdida: ") + texto);
}

// ---------------------------------------------------------------- SQLite

// The code spells a name in the letter case it likes, not always the
// declared one ("codigo" for the declared "CODIGO"): this engine matches
// quoted names without regard to case.
QString MotorSqlite::nome(const QString& n) const { return aspas(n); }
QString MotorSqlite::idLinha() const { return QStringLiteral("rowid"); }
QString MotorSqlite::semelhante(const QString& expr) const { return expr + QStringLiteral(" like ? escape '\\'"); }
QString MotorSqlite::ordemAlfabetica(const QString& expr) const { return expr + QStringLiteral(" collate alfabetica"); }
QString MotorSqlite::dataValida(const QString& expr) const
{
    return QStringLiteral("date(%1, '+0 days') = %1").arg(expr);
}
QString MotorSqlite::semCaixa(const QString& expr) const { return expr + QStringLiteral(" collate nocase"); }
QString MotorSqlite::comCaixa(const QString& expr) const { return expr + QStringLiteral(" collate binary"); }
QString MotorSqlite::arredonda(const QString& expr, int casas) const
{
    return QStringLiteral("round(%1, %2)").arg(expr, QString::number(casas));
}
QString MotorSqlite::preencheZeros(const QString& expr, int largura) const
{
    const QString t = QStringLiteral("trim(coalesce(%1, ''))").arg(expr);
    return QStringLiteral("(case when length(%1) >= %2 then %1 else substr('%3' || %1, -%2) end)")
        .arg(t, QString::number(largura), QString(largura, QLatin1Char('0')));
}
// this engine puts a missing value first in an ascending order unasked
QString MotorSqlite::nulosPrimeiro(const QString& expr) const { return expr; }
// and last in a descending one
QString MotorSqlite::nulosUltimo(const QString& expr) const { return expr; }

QString MotorSqlite::limitePagina() const { return QStringLiteral("limit ?"); }

QString MotorSqlite::comoBytes(const QString& expr) const { return expr + QStringLiteral(" collate binary"); }
QString MotorSqlite::tabelaTemporaria(const QString& n) const { return QStringLiteral("temp.") + nome(n); }
QString MotorSqlite::copiaTemporaria(const QString& n, const QString& select) const
{
    return QStringLiteral("create temp table %1 as %2").arg(nome(n), select);
}
// Not idLinha(): a query that names one of its fields so ("rowid as RowId") would hide it.
QString MotorSqlite::idCopia() const { return QStringLiteral("_rowid_"); }
// The row id is the table's own key already.
QString MotorSqlite::indiceCopia(const QString&) const { return QString(); }
// Keyed on the code alone, without a row id: one search finds the code and
// its fields together, in a table of a few narrow rows that stays in the
// cache.
QStringList MotorSqlite::copiaPorCodigo(const QString& n, const QString& tabela, const QStringList& campos) const
{
    QStringList nomes;
    for (const QString& c : campos)
        nomes << nome(c);
    const QString chave = nomes.first();
    const QString lista = nomes.join(QStringLiteral(", "));
    nomes[0] += QStringLiteral(" text collate nocase primary key");
    return {QStringLiteral("create temp table %1 (%2) without rowid").arg(nome(n), nomes.join(QStringLiteral(", "))),
            QStringLiteral("insert into %1 (%2) select %2 from %3 where %4 is not null")
                .arg(tabelaTemporaria(n), lista, nome(tabela), chave)};
}
QString MotorSqlite::planoConsulta(const QString& select) const { return QStringLiteral("explain query plan ") + select; }
QString MotorSqlite::pelaChave(const QString& tabela, const QString& indice) const
{
    return tabela + QStringLiteral(" indexed by ") + indice;
}
// The range's row numbers from the index alone, then the rows in the order
// of their numbers: each page of the table read once, in file order, rather
// than once for each row as the index scatters them.
QString MotorSqlite::intervaloPorLinha(const QString& tabela, const QString& campo) const
{
    return QStringLiteral("%1 in (select %1 from %2 where %3 >= ? and %3 <= ?)").arg(idLinha(), tabela, campo);
}

// A field's affinity turns a text that reads as a number into one: what is
// left a text (or a blob) reads as none. Every number sorts before every
// text, and a text or a blob not before the empty one: one comparison.
QString MotorSqlite::naoNumero(const QString& expr) const
{
    return QStringLiteral("(%1 < '') is not 1").arg(expr);
}
// A delete of every row: the engine drops the table's pages at once.
QString MotorSqlite::esvazia(const QString& tabela) const { return QStringLiteral("delete from %1").arg(tabela); }
// Each row of the select, in its order, adds to the row of its keys, made by
// the first (0 plus its values): the very steps of the program, the engine's
// additions in double precision being the program's own.
QString MotorSqlite::somasEmOrdem(const QString& tabela, const QStringList& chaves, const QStringList& somas,
                                  const QStringList& ordem, const QString& select) const
{
    QStringList valores, soma;
    for (const QString& s : somas) {
        valores << QStringLiteral("0.0 + %1").arg(s);
        soma << QStringLiteral("%1 = %1 + excluded.%1").arg(s);
    }
    // the WHERE tells the parser the ON that follows is no join's
    return QStringLiteral("insert into %1 (%2, %3) select %2, %4 from (%5) where true order by %6 "
                          "on conflict (%2) do update set %7")
        .arg(tabela, chaves.join(QStringLiteral(", ")), somas.join(QStringLiteral(", ")),
             valores.join(QStringLiteral(", ")), select, ordem.join(QStringLiteral(", ")),
             soma.join(QStringLiteral(", ")));
}

QString MotorSqlite::juntaPeloIndice(const QString& tabela, const QString& alias, const QString& condicao) const
{
    return QStringLiteral("join %1 %2 on %3").arg(tabela, alias, condicao);
}

QString MotorSqlite::tipoColuna(const Schema::Campo& c) const
{
    using Schema::Tipo;
    switch (c.tipo) {
    case Tipo::Inteiro:
    case Tipo::Logico:
        return QStringLiteral("INTEGER");
    case Tipo::Real:
    case Tipo::Moeda:
        return QStringLiteral("REAL");
    case Tipo::Contador:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    default:
        return c.semCaixa ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("TEXT");
    }
}

QString MotorSqlite::criaTabela(const QString& schema, const QString& tabela) const
{
    return QStringLiteral("CREATE TABLE %1.%2").arg(schema, nome(tabela));
}

QString MotorSqlite::criaIndice(bool unico, const QString& schema, const QString& indice, const QString& tabela,
                                const QString& campos) const
{
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5)")
        .arg(unico ? QStringLiteral("UNIQUE ") : QString(), schema, nome(indice), nome(tabela), campos);
}

QString MotorSqlite::catalogo(const QString& schema) const
{
    return QStringLiteral("select type, name, sql from %1.sqlite_master where type in ('table', 'index')").arg(schema);
}

QString MotorSqlite::colunasTabela(const QString& schema, const QString& tabela) const
{
    return QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, nome(tabela));
}

// A counter's table keeps the highest number it gave in the file's
// sqlite_sequence (AUTOINCREMENT); a row id alone follows the rows.
QStringList MotorSqlite::posicionaContador(const QString& schema, const QString& tabela, const QString&,
                                           qint64 ultimo) const
{
    const QString nomeTabela = QString(tabela).replace(QLatin1Char('\''), QLatin1String("''"));
    return {QStringLiteral("delete from %1.sqlite_sequence where name = '%2'").arg(schema, nomeTabela),
            QStringLiteral("insert into %1.sqlite_sequence (name, seq) values ('%2', %3)")
                .arg(schema, nomeTabela)
                .arg(ultimo)};
}

QStringList MotorSqlite::indicesDoPlano(Db& db, const QString& sql, const QVariantList& binds) const
{
    static const QRegularExpression passo(QStringLiteral("USING (?:COVERING )?INDEX (\\w+)"));
    return indicesNoPlano(db, planoConsulta(sql), binds, passo);
}

Erro MotorSqlite::erro(const QSqlError& e) const
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString low = text.toLower();
    const int code = e.nativeErrorCode().toInt();
    auto has = [&](const char* s) { return low.contains(QLatin1String(s)); };

    if (has("unique constraint") || has("is not unique"))
        return Erro(ErrNo::ChaveDuplicada, text);
    if (has("check constraint"))
        return Erro(ErrNo::CampoPequeno, descricaoErro(ErrNo::CampoPequeno));
    if (has("not null constraint"))
        return Erro(ErrNo::ValorObrigatorio, descricaoErro(ErrNo::ValorObrigatorio));
    if (code == 5 || code == 6 || has("database is locked") || has("database table is locked"))
        return Erro(ErrNo::RegistoBloqueado, text);
    if (code == 26 || code == 11 || has("not a database") || has("malformed"))
        return Erro(ErrNo::ProblemaBaseDados, text);
    if (code == 13 || has("database or disk is full"))
        return Erro(ErrNo::DiscoCheio, text);
    if (code == 14 || has("unable to open"))
        return Erro(ErrNo::FicheiroNaoEncontrado, text);
    if (code == 10 || has("disk i/o error"))
        return Erro(ErrNo::ErroIO, text);
    if (code == 8 || has("readonly"))
        return Erro(ErrNo::PermissaoNegada, text);
    if (code == 7 || has("out of memory"))
        return Erro(ErrNo::SemMemoria, text);
    if (has("no such table"))
        return Erro(ErrNo::TabelaNaoExiste, text);
    // Anything else: a general database failure with the engine's own text.
    return Erro(3000, text.isEmpty() ? QStringLiteral("Erro na base de dados") : text);
}

// ---------------------------------------------------------------- PostgreSQL

// The server keeps unquoted names in small letters and matches quoted ones
// exactly: every name is created and named in small letters, so a name the
// code spells in any case, quoted or not, finds its table or field.
QString MotorServidor::nome(const QString& n) const { return aspas(n.toLower()); }
// Every table carries the column (see colunaLinha).
QString MotorServidor::idLinha() const { return QStringLiteral("rowid"); }
// The pattern matched by the database's letters in either case, as text.
QString MotorServidor::semelhante(const QString& expr) const
{
    return QStringLiteral("(cast(%1 as text) collate \"default\") ilike ? escape '\\'").arg(expr);
}
// An ICU collation made when the database is prepared (see Db).
QString MotorServidor::ordemAlfabetica(const QString& expr) const { return expr + QStringLiteral(" collate alfabetica"); }
QString MotorServidor::dataValida(const QString& expr) const
{
    return QStringLiteral("coalesce(main.data_valida(%1), false)").arg(expr);
}
// A collation that compares letters without regard to case, made with the
// database (ICU, strength two: accents count, case does not). LIKE refuses
// such a collation: semelhante() matches the text in the default one.
QString MotorServidor::semCaixa(const QString& expr) const { return expr + QStringLiteral(" collate nocase"); }
// The characters as they are, byte by byte.
QString MotorServidor::comCaixa(const QString& expr) const { return QStringLiteral("(%1) collate \"C\"").arg(expr); }
// Rounded as a decimal number, then a floating-point one again.
QString MotorServidor::arredonda(const QString& expr, int casas) const
{
    return QStringLiteral("cast(round(cast(%1 as numeric), %2) as double precision)").arg(expr, QString::number(casas));
}
// A function the database is prepared with (SessaoServidor::preparaServidor):
// a statement a few nodes long however many amounts, where written out one
// by one it would be built anew, node by node, at every run. The list goes
// as its text, read as numbers only where the function runs (a statement
// mostly takes another way, see Stock).
QString MotorServidor::arredondaCadaUma(const QString& inicio, int casas) const
{
    return QStringLiteral("main.soma_cada_uma(%1, cast(? as text), %2)")
        .arg(inicio, QString::number(casas));
}
QString MotorServidor::preencheZeros(const QString& expr, int largura) const
{
    const QString t = QStringLiteral("trim(coalesce(cast(%1 as text), ''))").arg(expr);
    return QStringLiteral("(case when length(%1) >= %2 then %1 else lpad(%1, %2, '0') end)")
        .arg(t, QString::number(largura));
}
QString MotorServidor::nulosPrimeiro(const QString& expr) const { return expr + QStringLiteral(" nulls first"); }
QString MotorServidor::nulosUltimo(const QString& expr) const { return expr + QStringLiteral(" nulls last"); }

// The number as the result of a query of its own: the planner then takes it
// for unknown and plans to start at once (the index that keeps the order),
// where a page asking for more rows than it reckons are left would have the
// rest sorted, which in the order of names costs it far more than it reckons.
QString MotorServidor::limitePagina() const { return QStringLiteral("limit (select cast(? as bigint))"); }

QString MotorServidor::comoBytes(const QString& expr) const { return expr + QStringLiteral(" collate \"C\""); }
QString MotorServidor::tabelaTemporaria(const QString& n) const { return QStringLiteral("pg_temp.") + nome(n); }
// The copy numbers its rows in the order the select gives them, in a last
// field of its own: the select's fields keep their places.
QString MotorServidor::copiaTemporaria(const QString& n, const QString& select) const
{
    return QStringLiteral("create temp table %1 as select c.*, row_number() over () as %2 from (%3) c")
        .arg(nome(n), idCopia(), select);
}
QString MotorServidor::idCopia() const { return QStringLiteral("\"_rowid_\""); }
// Without it every block read back would scan the whole copy.
QString MotorServidor::indiceCopia(const QString& n) const
{
    return QStringLiteral("create index on %1 (%2)").arg(tabelaTemporaria(n), idCopia());
}
QString MotorServidor::planoConsulta(const QString& select) const { return QStringLiteral("explain ") + select; }
// The server's planner takes no hint: it weighs the indexes itself.
QString MotorServidor::pelaChave(const QString& tabela, const QString&) const { return tabela; }
// The planner reads a range of an index in the table's page order itself (a
// bitmap scan); a list of row numbers, its row id being no key, would have it
// scan the whole table to match them.
QString MotorServidor::intervaloPorLinha(const QString&, const QString& campo) const
{
    return QStringLiteral("%1 >= ? and %1 <= ?").arg(campo);
}

// Numbers are stored in fields of numbers here.
QString MotorServidor::naoNumero(const QString& expr) const { return QStringLiteral("%1 is null").arg(expr); }
QString MotorServidor::esvazia(const QString& tabela) const { return QStringLiteral("truncate %1").arg(tabela); }
// The server refuses to change one row twice in a statement: each key's rows
// are sorted into their order once and grouped as they come, one group's
// rows after another in that order. Its sum of double precision adds one
// value at a time in that order from the first, and the first spelling of a
// key heads its group's list; 0 plus the total gives the zero the program's
// sum starts from (a total of -0 reads 0). (A window over the same sort
// keeps every row to the end and costs a third more.)
QString MotorServidor::somasEmOrdem(const QString& tabela, const QStringList& chaves, const QStringList& somas,
                                    const QStringList& ordem, const QString& select) const
{
    QStringList primeiros, grupo, totais;
    for (const QString& c : chaves) {
        primeiros << QStringLiteral("(array_agg(%1))[1]").arg(c);
        grupo << semCaixa(c);
    }
    for (const QString& s : somas)
        totais << QStringLiteral("case when count(%1) = count(*) then cast(0 as double precision) + sum(%1) end").arg(s);
    return QStringLiteral("insert into %1 (%2) select %3, %4 from (select * from (%5) linhas order by %6, %7) "
                          "ordenadas group by %6")
        .arg(tabela, (chaves + somas).join(QStringLiteral(", ")), primeiros.join(QStringLiteral(", ")),
             totais.join(QStringLiteral(", ")), select, grupo.join(QStringLiteral(", ")),
             ordem.join(QStringLiteral(", ")));
}
// Each row before looks its matches up through the index: a join the
// planner would make by hashing hashes every row of `tabela` through the
// case-blind collation, which costs more than the whole of their reading.
QString MotorServidor::juntaPeloIndice(const QString& tabela, const QString& alias, const QString& condicao) const
{
    return QStringLiteral("cross join lateral (select * from %1 %2 where %3 offset 0) %2").arg(tabela, alias, condicao);
}

QString MotorServidor::textoLido(const QString& t) const
{
    if (!t.contains(QChar(NulGuardado)))
        return t;
    QString out = t;
    out.replace(QChar(NulGuardado), QChar(0));
    return out;
}

QString MotorServidor::tipoColuna(const Schema::Campo& c) const
{
    using Schema::Tipo;
    switch (c.tipo) {
    case Tipo::Inteiro:
    case Tipo::Logico:
        return QStringLiteral("bigint");
    case Tipo::Real:
    case Tipo::Moeda:
        return QStringLiteral("double precision");
    case Tipo::Contador:
        // numbered by a trigger (numeraContador), not by a sequence of the
        // server's, which a rollback does not give back
        return QStringLiteral("bigint primary key");
    default:
        return c.semCaixa ? QStringLiteral("text collate nocase") : QStringLiteral("text");
    }
}

QString MotorServidor::criaTabela(const QString& schema, const QString& tabela) const
{
    if (schema == QLatin1String("temp"))
        return QStringLiteral("CREATE TEMP TABLE %1").arg(nome(tabela));
    return QStringLiteral("CREATE TABLE %1.%2").arg(schema, nome(tabela));
}

QString MotorServidor::colunaLinha() const { return QStringLiteral("rowid bigint generated by default as identity"); }

// The counter takes one above the largest number its table ever stored, from
// its row of main.sequencias, read at the transaction's first row into the
// table and written once at its commit (see Db::preparaServidor): a posting
// rolled back gives its numbers back, as SQLite's AUTOINCREMENT does, and a
// row costs the same however many the transaction wrote before it. A number
// given in the insert is kept, and takes the counter on when larger.
QString MotorServidor::numeraContador(const QString& schema, const QString& tabela, const QString& campo) const
{
    const QString s = schema == QLatin1String("temp") ? QStringLiteral("pg_temp") : schema;
    return QStringLiteral("CREATE OR REPLACE TRIGGER contador BEFORE INSERT ON %1.%2 FOR EACH ROW "
                          "EXECUTE FUNCTION main.contador_linha('%3')")
        .arg(s, nome(tabela), campo.toLower());
}

// Not unique: a database made before the index may hold a row id twice
// (given by hand), and a unique index refused there would stop the start.
QString MotorServidor::indiceLinha(const QString& tabela) const { return tabela.toLower() + QStringLiteral("_rowid"); }

QString MotorServidor::criaIndice(bool unico, const QString& schema, const QString& indice, const QString& tabela,
                                  const QString& campos) const
{
    // an index lives in its table's schema; the connection's own is pg_temp
    const QString s = schema == QLatin1String("temp") ? QStringLiteral("pg_temp") : schema;
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3.%4 (%5)")
        .arg(unico ? QStringLiteral("UNIQUE ") : QString(), nome(indice), s, nome(tabela), campos);
}

QString MotorServidor::catalogo(const QString& schema) const
{
    // the connection's own tables live in a schema of its own
    const QString s = schema == QLatin1String("temp") ? QStringLiteral("pg_my_temp_schema()::regnamespace::text")
                                                      : QLatin1Char('\'') + schema + QLatin1Char('\'');
    return QStringLiteral("select 'table', c.relname, '' from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                          "where n.nspname = %1 and c.relkind = 'r' "
                          "union all select 'index', indexname, indexdef from pg_indexes where schemaname = %1")
        .arg(s);
}

QString MotorServidor::colunasSchema(const QString& schema) const
{
    return QStringLiteral("select c.relname, a.attname from pg_attribute a join pg_class c on c.oid = a.attrelid "
                          "join pg_namespace n on n.oid = c.relnamespace where n.nspname = '%1' and c.relkind = 'r' "
                          "and a.attnum > 0 and not a.attisdropped")
        .arg(schema);
}

QString MotorServidor::colunasTabela(const QString& schema, const QString& tabela) const
{
    return QStringLiteral("select ordinal_position, column_name from information_schema.columns "
                          "where table_schema = '%1' and table_name = '%2'")
        .arg(schema, tabela.toLower());
}

// The field's identity: the next row takes the number after the sequence's
// position (none taken yet, when `ultimo` is 0).
QStringList MotorServidor::posicionaContador(const QString& schema, const QString& tabela, const QString& campo,
                                             qint64 ultimo) const
{
    // a counter: its row of main.sequencias (see numeraContador), and the
    // number the transaction has counted to forgotten, so that its next row
    // reads the row again
    if (campo.compare(idLinha(), Qt::CaseInsensitive) != 0) {
        QString chave = schema + QLatin1Char('.') + tabela.toLower();
        chave.replace(QLatin1Char('\''), QLatin1String("''"));
        return {QStringLiteral("insert into main.sequencias (tabela, ultimo) values ('%1', %2) "
                               "on conflict (tabela) do update set ultimo = excluded.ultimo")
                    .arg(chave)
                    .arg(std::max<qint64>(ultimo, 0)),
                QStringLiteral("select set_config('lumora_contador.%1', '', true)").arg(chave)};
    }
    const QString sequencia = QStringLiteral("pg_get_serial_sequence('%1.%2', '%3')")
                                  .arg(schema, nome(tabela).replace(QLatin1Char('\''), QLatin1String("''")),
                                       campo.toLower());
    if (ultimo <= 0)
        return {QStringLiteral("select setval(%1, 1, false)").arg(sequencia)};
    return {QStringLiteral("select setval(%1, %2)").arg(sequencia).arg(ultimo)};
}

// The server weighs reading a small table whole cheaper than any index: asked
// with that way set aside, it names the index it would search on a shop's volumes.
QStringList MotorServidor::indicesDoPlano(Db& db, const QString& sql, const QVariantList& binds) const
{
    static const QRegularExpression passo(QStringLiteral("(?:Scan (?:Backward )?using|Bitmap Index Scan on) \"?(\\w+)"));
    db.exec(QStringLiteral("set enable_seqscan = off"));
    try {
        const QStringList out = indicesNoPlano(db, planoConsulta(sql), binds, passo);
        db.exec(QStringLiteral("reset enable_seqscan"));
        return out;
    } catch (...) {
        try {
            db.exec(QStringLiteral("reset enable_seqscan"));
        } catch (...) {
        }
        throw;
    }
}

Erro MotorServidor::erro(const QSqlError& e) const
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString estado = e.nativeErrorCode();
    const QString low = text.toLower();
    auto has = [&](const char* s) { return low.contains(QLatin1String(s)); };
    auto classe = [&](const char* c) { return estado.startsWith(QLatin1String(c)); };

    // The state's code does not reach every failure (a statement among
    // several sent at once): its words say the same.
    if (estado == QLatin1String("23505") || has("duplicate key value"))
        return Erro(ErrNo::ChaveDuplicada, text);
    if (has("lock timeout") || has("statement timeout") || has("deadlock detected"))
        return Erro(ErrNo::RegistoBloqueado, text);
    if (estado == QLatin1String("23514") || estado == QLatin1String("22001"))
        return Erro(ErrNo::CampoPequeno, descricaoErro(ErrNo::CampoPequeno));
    if (estado == QLatin1String("23502"))
        return Erro(ErrNo::ValorObrigatorio, descricaoErro(ErrNo::ValorObrigatorio));
    // a lock not had in time, a statement past its time, two stations
    // waiting for each other: the record is locked
    if (estado == QLatin1String("55P03") || estado == QLatin1String("57014") || estado == QLatin1String("40P01")
        || estado == QLatin1String("40001"))
        return Erro(ErrNo::RegistoBloqueado, text);
    if (estado == QLatin1String("53100"))
        return Erro(ErrNo::DiscoCheio, text);
    if (estado == QLatin1String("53200"))
        return Erro(ErrNo::SemMemoria, text);
    if (estado == QLatin1String("42P01"))
        return Erro(ErrNo::TabelaNaoExiste, text);
    if (estado == QLatin1String("42501"))
        return Erro(ErrNo::PermissaoNegada, text);
    if (estado == QLatin1String("22P02") || estado == QLatin1String("42804"))
        return Erro(ErrNo::TipoIncompativel, text);
    if (estado == QLatin1String("22003"))
        return Erro(ErrNo::Overflow, text);
    // The server's own word that it ended the session (shut down, the
    // session ended by an administrator); a connection broken without a
    // word is told by its state (ligacaoPerdida).
    if (classe("08") || classe("57P"))
        return Erro(ErrNo::ErroRedeDisco, QStringLiteral("Ligação ao servidor perdida: ") + text.trimmed());
    if (classe("XX") || classe("58"))
        return Erro(ErrNo::ErroIO, text);
    return Erro(3000, text.isEmpty() ? QStringLiteral("Erro na base de dados") : text);
}

bool MotorServidor::ligacaoPerdida(const QSqlDatabase& c) const
{
    // closed (a connection not made again), or broken under the driver
    if (!c.isOpen())
        return true;
    // (an open connection of the server's driver always has its own)
    const PGconn* conn = ligacaoPg(c.driver());
    return conn && libpq().PQstatus(conn) == CONNECTION_BAD;
}

pg_conn* ligacaoPg(const QSqlDriver* driver)
{
    const QVariant h = driver ? driver->handle() : QVariant();
    return h.isValid() && (qstrcmp(h.typeName(), "pg_conn*") == 0 || qstrcmp(h.typeName(), "PGconn*") == 0)
               ? *static_cast<pg_conn* const*>(h.constData())
               : nullptr;
}

// The database on the server made ready for a shop's tables: its schemas,
// the order of names and the case-blind comparison, the date check, a
// figure grown by a list of amounts, the counters written once a
// transaction, the group's joined values.
#include "platform/db/SessaoServidor.h"

#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/VidaLoja.h"
#include "platform/db/PostoServidor.h"

#include <QSet>
#include <QSqlQuery>

// Whether the database holds what preparaServidor makes, as this version
// makes it: a database prepared by an older one lacks a function this one
// makes (the counters written once a transaction, a figure grown by a list
// of amounts).
bool SessaoServidor::preparada(Db& d)
{
    // one round trip
    return d.scalar(QStringLiteral(
                        "select cast((select count(*) from pg_collation c join pg_namespace n on n.oid = c.collnamespace "
                        "where n.nspname = 'main' and c.collname in ('alfabetica', 'nocase')) = 2 "
                        "and (select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                        "where n.nspname = 'main' and p.proname in "
                        "('data_valida', 'contador_linha', 'contador_fecha', 'group_concat', 'soma_cada_uma')) = 6 "
                        "and (select count(*) from pg_namespace where nspname = 'dberros') = 1 as integer)"))
               .toInt()
           == 1;
}

// Whether the database holds a table of a shop's main file.
bool SessaoServidor::temLoja(Db& d)
{
    QSet<QString> declaradas;
    for (const Schema::Tabela& t : vidaLoja().tabelas())
        if (t.ficheiro == DbFile::Principal && !t.temporaria)
            declaradas.insert(t.nome.toLower());
    QSqlQuery q = d.exec(QStringLiteral("select lower(c.relname) from pg_catalog.pg_class c "
                                        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                                        "where n.nspname = 'main' and c.relkind in ('r', 'p')"));
    while (d.next(q))
        if (declaradas.contains(q.value(0).toString()))
            return true;
    return false;
}

void SessaoServidor::preparaServidor()
{
    // One station at a time; a station opening the database meanwhile waits
    // for the end of this transaction, and then finds it prepared: an older
    // database is brought up to date once.
    m_p.db.exec(QStringLiteral("select pg_advisory_xact_lock(%1)").arg(PostoServidor::ChavePreparacao));
    if (preparada(m_p.db))
        return;
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros})
        m_p.db.exec(QStringLiteral("create schema if not exists %1").arg(DbFiles::schemaName(f)));
    // The order of names: letters without accents and case first, then
    // the plain letter before the accented one, then capitals first.
    m_p.db.exec(QStringLiteral("create collation if not exists main.alfabetica "
                               "(provider = icu, locale = 'pt-PT-u-kf-upper')"));
    // The case-blind fields (codes): letters without regard to case,
    // in the order of the characters' codes as on the files, as far
    // as the collation's groups go: a blank, then the symbols ("+"),
    // then the punctuation ("-", ".", "/"), then the digits, then
    // the letters, so "TF+" comes before "TF-".
    m_p.db.exec(QStringLiteral("create collation if not exists main.nocase "
                               "(provider = icu, locale = 'und-u-ks-level2-kr-space-symbol-punct-currency-digit', "
                               "deterministic = false)"));
    m_p.db.exec(QStringLiteral(
        "create or replace function main.data_valida(t text) returns boolean language plpgsql immutable as $f$ "
        "begin "
        "  if t is null or t !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' then return false; end if; "
        "  return to_char(t::date, 'YYYY-MM-DD') = t; "
        "exception when others then return false; "
        "end $f$"));
    // A figure grown by a list of amounts (the text of an array of them),
    // each addition rounded as MotorServidor::arredonda() rounds it, in
    // their order.
    m_p.db.exec(QStringLiteral(
        "create or replace function main.soma_cada_uma(x double precision, parcelas text, casas integer) "
        "returns double precision language plpgsql immutable as $f$ "
        "declare "
        "  p double precision; "
        "begin "
        "  foreach p in array cast(parcelas as double precision[]) loop "
        "    x := cast(round(cast(x + p as numeric), casas) as double precision); "
        "  end loop; "
        "  return x; "
        "end $f$"));
    // The counters' last numbers (see MotorServidor::numeraContador). A
    // transaction keeps the numbers it gives in a setting of its own, local
    // to it, one a table: the row of main.sequencias is read and locked at
    // the transaction's first row into the table, and written once, at its
    // commit, by the deferred trigger `fecha`. A row version a row would have
    // every row of a long transaction walk past all those of the rows before
    // it. A savepoint or transaction rolled back takes its setting with it,
    // and so gives its numbers back; the lock keeps any other writer of the
    // table waiting for the commit, so two stations never take one number.
    m_p.db.exec(QStringLiteral("create table if not exists main.sequencias "
                               "(tabela text primary key, ultimo bigint not null)"));
    m_p.db.exec(QStringLiteral(
        "create or replace function main.contador_linha() returns trigger language plpgsql as $f$ "
        "declare "
        "  v_tabela text := tg_table_schema || '.' || tg_table_name; "
        "  v_dado bigint := (to_jsonb(new) ->> tg_argv[0])::bigint; "
        "  v_ultimo bigint := nullif(current_setting('lumora_contador.' || v_tabela, true), '')::bigint; "
        "begin "
        "  if v_ultimo is null then "
        // the largest number ever stored: the table's row, or a larger row
        // still in the table (a row stored before the table had its row)
        "    insert into main.sequencias as s (tabela, ultimo) values (v_tabela, 0) "
        "      on conflict (tabela) do update set ultimo = s.ultimo "
        "      returning s.ultimo into v_ultimo; "
        "    execute format('select greatest($1, max(%I)) from %I.%I', tg_argv[0], tg_table_schema, tg_table_name) "
        "      into v_ultimo using v_ultimo; "
        "  end if; "
        "  if v_dado is null then "
        "    v_ultimo := v_ultimo + 1; "
        "    new := jsonb_populate_record(new, jsonb_build_object(tg_argv[0], v_ultimo)); "
        "  elsif v_dado > v_ultimo then "
        "    v_ultimo := v_dado; "
        "  end if; "
        "  perform set_config('lumora_contador.' || v_tabela, v_ultimo::text, true); "
        "  return new; "
        "end $f$"));
    m_p.db.exec(QStringLiteral(
        "create or replace function main.contador_fecha() returns trigger language plpgsql as $f$ "
        "declare "
        "  v_ultimo bigint := nullif(current_setting('lumora_contador.' || new.tabela, true), '')::bigint; "
        "begin "
        "  if v_ultimo is not null then "
        "    update main.sequencias set ultimo = v_ultimo where tabela = new.tabela and ultimo <> v_ultimo; "
        "  end if; "
        "  return null; "
        "end $f$"));
    if (m_p.db.scalar(QStringLiteral("select count(*) from pg_trigger where tgname = 'fecha' "
                                     "and tgrelid = 'main.sequencias'::regclass"))
            .toInt()
        == 0)
        m_p.db.exec(QStringLiteral("create constraint trigger fecha after insert or update on main.sequencias "
                                   "deferrable initially deferred for each row execute function main.contador_fecha()"));
    // The values of a group joined by a separator, a missing one
    // left out, as the files' engine joins them.
    m_p.db.exec(QStringLiteral(
        "create or replace function main.group_concat_passo(a text, v anynonarray, sep text) returns text "
        "language sql immutable as $f$ "
        "select case when v is null then a when a is null then cast(v as text) "
        "else a || sep || cast(v as text) end $f$"));
    m_p.db.exec(QStringLiteral(
        "create or replace function main.group_concat_passo(a text, v anynonarray) returns text "
        "language sql immutable as $f$ select main.group_concat_passo(a, v, ',') $f$"));
    m_p.db.exec(QStringLiteral("create or replace aggregate main.group_concat(anynonarray, text) "
                               "(sfunc = main.group_concat_passo, stype = text)"));
    m_p.db.exec(QStringLiteral("create or replace aggregate main.group_concat(anynonarray) "
                               "(sfunc = main.group_concat_passo, stype = text)"));
}

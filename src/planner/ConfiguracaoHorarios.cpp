/*
 * Stores the planner's configuration row and keeps its list of holidays. The row is written whole:
 * grava gathers column names and values side by side, then looks for a first row to decide between
 * insert and update. Holidays are handled one at a time by NumRegisto, their dates kept as
 * zero-filled texts. Each write opens its own transaction and commits as its last step, so an
 * error raised on the way never reaches the commit.
 */
#include "planner/ConfiguracaoHorarios.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Escrita.h"
#include "platform/Sql.h"

#include <QStringList>

namespace ConfiguracaoHorarios {

namespace {
QString tabela(const char* nome)
{
    return DbFiles::schemaName(DbFile::Contadores) + QLatin1Char('.') + Sql::nome(QLatin1String(nome));
}

// The name must come out as ConfiguraContadores::le spells it, for example SlidesInicio13 for the
// first shift of weekday 3.
QString campoHora(const char* grupo, const char* limite, int turno, int dia)
{
    return QStringLiteral("%1%2%3%4").arg(QLatin1String(grupo), QLatin1String(limite)).arg(turno).arg(dia);
}

QString dia2(int n) { return PreencheZeros(QString::number(n), 2); }
}

// Values are bound by position, so campos and valores must grow in step: a start and an end for
// each shift and day, 56 in all, then nine numbers, making 65.
void grava(Db& db, const ConfiguraContadores& c)
{
    QStringList campos;
    QVariantList valores;
    // Repeticoes is left out because it shares the films' hours; with it, the films' columns would
    // be named twice in the statement.
    for (TipoContador t : {TipoContador::Filmes, TipoContador::Slides}) {
        const char* grupo = usaSlides(t) ? "Slides" : "Filmes";
        for (int turno = 1; turno <= 2; ++turno)
            for (int dia = 1; dia <= 7; ++dia) {
                const QString inicio = campoHora(grupo, "Inicio", turno, dia), fim = campoHora(grupo, "Fim", turno, dia);
                campos << Sql::nome(inicio) << Sql::nome(fim);
                // an empty hour is an empty text, never a missing value; a
                // control character is the blank its box shows
                const QVariantMap horas = Escrita::textos(
                    QStringLiteral("ConfiguraContadores"),
                    {{inicio, c.Inicio(t, turno, dia).isNull() ? QStringLiteral("") : c.Inicio(t, turno, dia)},
                     {fim, c.Fim(t, turno, dia).isNull() ? QStringLiteral("") : c.Fim(t, turno, dia)}});
                valores << horas.value(inicio) << horas.value(fim);
            }
    }
    // Whatever c holds in RepeticoesTempo and RepeticoesTolerancia is ignored here.
    const std::pair<const char*, int> numeros[] = {
        {"FilmesNumUnidades", c.FilmesNumUnidades}, {"RepeticoesNumUnidades", c.RepeticoesNumUnidades},
        {"SlidesNumUnidades", c.SlidesNumUnidades}, {"FilmesTempo", c.FilmesTempo},
        {"SlidesTempo", c.SlidesTempo},             {"RepeticoesTempo", c.FilmesTempo},
        {"FilmesTolerancia", c.FilmesTolerancia},   {"SlidesTolerancia", c.SlidesTolerancia},
        {"RepeticoesTolerancia", c.FilmesTolerancia}};
    for (const auto& [nome, v] : numeros) {
        campos << Sql::nome(QLatin1String(nome));
        valores << v;
    }

    // Opened before the search, so that finding the first row and writing it belong to the same
    // transaction.
    Transaction tx(db);
    // The same order as in ConfiguraContadores::le, so the row rewritten is the one the planner
    // reads.
    const QVariant primeira = db.scalar(
        QStringLiteral("select %1 from %2 order by %1 limit 1").arg(Sql::idLinha(), tabela("ConfiguraContadores")));
    if (primeira.isNull()) {
        QStringList marcas;
        for (qsizetype i = 0; i < campos.size(); ++i)
            marcas << QStringLiteral("?");
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(tabela("ConfiguraContadores"), campos.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                valores);
    } else {
        QStringList sets;
        for (const QString& campo : campos)
            sets << campo + QStringLiteral(" = ?");
        // The row's id goes last, to meet the where clause's mark after the 65 of the set list.
        valores << primeira;
        db.exec(QStringLiteral("update %1 set %2 where %3 = ?")
                    .arg(tabela("ConfiguraContadores"), sets.join(QLatin1Char(',')), Sql::idLinha()),
                valores);
    }
    tx.commit();
}

// Fields are read by their place in the select, which must keep the order of Feriado's members.
// NumRegisto settles the order of holidays on the same date.
QList<Feriado> feriados(Db& db)
{
    QList<Feriado> out;
    QSqlQuery q = db.exec(QStringLiteral("select NumRegisto, Dia, Mes, Ano, Descricao from %1 order by Ano, Mes, Dia, NumRegisto")
                              .arg(tabela("configuracontadoresferiados")));
    while (db.next(q))
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString()});
    return out;
}

// Day 5, month 3, year 0 is stored as 05, 03 and 0000; the fixed widths make text order agree with
// date order. NumRegisto is not given here but left to the table.
void adicionaFeriado(Db& db, int dia, int mes, int ano, const QString& descricao)
{
    Transaction tx(db);
    db.exec(QStringLiteral("insert into %1 (Dia, Mes, Ano, Descricao) values (?, ?, ?, ?)").arg(tabela("configuracontadoresferiados")),
            {dia2(dia), dia2(mes), PreencheZeros(QString::number(ano), 4), descricao});
    tx.commit();
}

// Rewrites all four fields, so the caller must pass the unchanged ones too. numRegisto is bound
// last, for the where clause.
void alteraFeriado(Db& db, qint64 numRegisto, int dia, int mes, int ano, const QString& descricao)
{
    Transaction tx(db);
    db.exec(QStringLiteral("update %1 set Dia = ?, Mes = ?, Ano = ?, Descricao = ? where NumRegisto = ?")
                .arg(tabela("configuracontadoresferiados")),
            {dia2(dia), dia2(mes), PreencheZeros(QString::number(ano), 4), descricao, numRegisto});
    tx.commit();
}

// Deletes by NumRegisto alone, so another holiday on the same date stays.
void eliminaFeriado(Db& db, qint64 numRegisto)
{
    Transaction tx(db);
    db.exec(QStringLiteral("delete from %1 where NumRegisto = ?").arg(tabela("configuracontadoresferiados")), {numRegisto});
    tx.commit();
}

}

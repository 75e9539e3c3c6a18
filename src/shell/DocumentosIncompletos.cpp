/*
 * Works out which documents lost rows in a salvage and says what each one lacks. Procura gathers
 * the evidence in one map keyed by type and number: its passes compare headers with lines in the
 * database, read the lost rows that the indexes still told of, and look for other tables that name
 * a document no longer there. Several passes may add to the same entry, so a state is filled piece
 * by piece and is only put into words by lista at the end. textoIncompleto then makes one sentence
 * of each result.
 */
#include "shell/DocumentosIncompletos.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace {

// What the passes have found so far about one document. Flags and counts only ever grow, so a
// later pass adds to what an earlier one noted.
struct Estado {
    QString data;
    bool semCabecalho = false;
    bool semLinhas = false;  // a header with no line at all
    int linhasPerdidas = 0;
    QString outra;           // what else is missing
    // What still names a document lost whole.
    bool inteiro = false;    // no line of it is left: every one is missing, whatever the indexes counted
    qint64 historico = 0;    // its cost-history rows
    QStringList envelopes, molduras;  // the envelopes and frame orders sold with it
};

// "a, b e c".
QString enumera(const QStringList& partes)
{
    // No part gives an empty text and a single one is returned alone; the " e " needs at least
    // two.
    if (partes.size() < 2)
        return partes.join(QString());
    return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + partes.last();
}

using Chave = std::pair<QString, QString>;  // type, number

// Finds a value whatever the case of its column name, since the names asked for here ("Numero",
// "numero") may be spelt otherwise in the lost row. A column that is not there gives a null value,
// which the callers take as not told.
QVariant campo(const QVariantMap& v, const QString& nome)
{
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Makes the number part of a key. The same document may be met as an integer in one place and as
// text in another, and both must give the same key: 1012 and "1012" end up in one entry.
QString numeroTexto(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toLongLong());
    return v.toString();
}

// A document made of a header row and line rows sharing a type (or a fixed
// kind) and a number.
struct Documento {
    QString tipoFixo;  // "Moldura": no type field
    QString cabecalho, tipoCab, numeroCab, dataCab;
    QString linhas, tipoLin, numeroLin, dataLin;
    QString modulo;    // the movement types of this kind of document
    bool precisaLinhas = false;  // a header without lines is incomplete
};

// Collects the states and lists them. Call documento once for each kind, then envelopes and
// testemunhas, and lista last. It keeps a reference to the salvage result, which must outlive it.
class Procura {
public:
    explicit Procura(const Salvamento::Resultado& r) : m_r(r)
    {
        // Codes and modules are trimmed and put in upper case, so every lookup in m_modulos has to
        // do the same to its key.
        QSqlQuery q = db().exec(QStringLiteral("select codigo, Modulo from tipo_mov"));
        while (db().next(q))
            m_modulos.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toString().trimmed().toUpper());
    }

    // Checks one kind of document in four steps: lines without a header, headers without lines,
    // rows lost according to the indexes, and last the dates. The steps before the dates go
    // through toca, which tells the last one which entries to look at.
    void documento(const Documento& d)
    {
        // A type that tipo_mov does not know has an empty module and so fails the test, unless the
        // kind asks for no module at all. Without this test a stock entry, which has no header,
        // would be listed as one that lost it.
        const auto doTipo = [&](const QString& tipo) {
            return d.modulo.isEmpty() || m_modulos.value(tipo.trimmed().toUpper()) == d.modulo;
        };
        const auto chave = [&](const QVariant& tipo, const QVariant& numero) {
            return Chave{d.tipoFixo.isEmpty() ? tipo.toString().trimmed() : d.tipoFixo, numeroTexto(numero)};
        };
        // A fixed kind selects an empty text as its type, so the number and the date stay at
        // positions 1 and 2 in both forms of the query.
        const QString tipoCab = d.tipoFixo.isEmpty() ? d.tipoCab : QStringLiteral("''");
        const QString tipoLin = d.tipoFixo.isEmpty() ? d.tipoLin : QStringLiteral("''");
        // Carries its own trailing "and", so it can be left out whole when there is no type to
        // compare.
        const QString mesmoTipo = d.tipoFixo.isEmpty() ? QStringLiteral("h.%1 = l.%2 and ").arg(d.tipoCab, d.tipoLin)
                                                       : QString();
        // Lines whose header is gone.
        // grouped by the number alone where the type is a fixed text
        QSqlQuery q = db().exec(QStringLiteral("select %1, l.%2, min(%3) from %4 l where not exists (select 1 from %5 h "
                                               "where %6h.%7 = l.%2) group by %8l.%2")
                                    .arg(d.tipoFixo.isEmpty() ? QStringLiteral("l.") + tipoLin : tipoLin, d.numeroLin,
                                         d.dataLin.isEmpty() ? QStringLiteral("null") : QStringLiteral("l.") + d.dataLin,
                                         d.linhas, d.cabecalho, mesmoTipo, d.numeroCab,
                                         d.tipoFixo.isEmpty() ? QStringLiteral("l.") + tipoLin + QStringLiteral(", ")
                                                              : QString()));
        while (db().next(q)) {
            if (!doTipo(q.value(0).toString()))
                continue;
            Estado& e = toca(chave(q.value(0), q.value(1)));
            e.semCabecalho = true;
            // The earliest date among the lines left. Where the lines have no date field the query
            // gives null and this stays empty, until a lost row's own date can fill it.
            e.data = q.value(2).toString();
        }
        // Headers without a line.
        if (d.precisaLinhas) {
            // An invoice header with no line left is found here even when no index told of the
            // lost lines; semLinhas then stands in for a count.
            QSqlQuery h = db().exec(QStringLiteral("select %1, h.%2, h.%3 from %4 h where not exists (select 1 from %5 l "
                                                   "where %6h.%2 = l.%7)")
                                        .arg(d.tipoFixo.isEmpty() ? QStringLiteral("h.") + tipoCab : tipoCab,
                                             d.numeroCab, d.dataCab, d.cabecalho, d.linhas, mesmoTipo, d.numeroLin));
            while (db().next(h)) {
                if (!doTipo(h.value(0).toString()))
                    continue;
                Estado& e = toca(chave(h.value(0), h.value(1)));
                e.semLinhas = true;
                e.data = h.value(2).toString();
            }
        }
        // What the indexes told of rows lost.
        for (const Salvamento::Perdida& p : m_r.perdidas) {
            const bool cab = p.tabela.compare(d.cabecalho, Qt::CaseInsensitive) == 0;
            if (!cab && p.tabela.compare(d.linhas, Qt::CaseInsensitive) != 0)
                continue;
            const QVariant numero = campo(p.valores, cab ? d.numeroCab : d.numeroLin);
            const QVariant tipo = d.tipoFixo.isEmpty() ? campo(p.valores, cab ? d.tipoCab : d.tipoLin) : QVariant();
            // A lost row that does not tell its number, or its type where the kind has one, cannot
            // be tied to a document and is passed over.
            if (numero.isNull() || (d.tipoFixo.isEmpty() && (tipo.isNull() || !doTipo(tipo.toString()))))
                continue;
            Estado& e = toca(chave(tipo, numero));
            if (cab)
                e.semCabecalho = true;
            else
                ++e.linhasPerdidas;
            const QVariant data = campo(p.valores, cab ? d.dataCab : d.dataLin);
            // A lost row's date only fills a gap; it does not replace one read from rows that are
            // still there.
            if (e.data.isEmpty() && !data.isNull())
                e.data = data.toString();
        }
        // The header's own date where it is still there.
        for (const Chave& k : std::as_const(m_tocadas)) {
            // Replaces the date taken from lines, since the header's date is the document's own.
            // Entries without their header keep what the lines or indexes gave.
            Estado& e = m_docs[k];
            if (e.semCabecalho)
                continue;
            const QVariant data =
                d.tipoFixo.isEmpty()
                    ? db().scalar(QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?")
                                      .arg(d.dataCab, d.cabecalho, d.tipoCab, d.numeroCab),
                                  {k.first, k.second})
                    : db().scalar(QStringLiteral("select %1 from %2 where %3 = ?").arg(d.dataCab, d.cabecalho, d.numeroCab),
                                  {k.second});
            if (!data.isNull())
                e.data = data.toString();
        }
        // Entries touched by this kind must not be looked up in the next kind's header table, so
        // the set starts empty for each call.
        m_tocadas.clear();
    }

    // The lines of an envelope lost, and a kit line's components or the kit
    // line of components left.
    void envelopes()
    {
        // Envelopes have no separate header table here, so this pass works on m_docs directly and
        // fetches its own dates below.
        const QString tipo = QStringLiteral("Envelope");
        for (const Salvamento::Perdida& p : m_r.perdidas) {
            if (p.tabela.compare(QLatin1String("envelopes"), Qt::CaseInsensitive) != 0)
                continue;
            const QVariant numero = campo(p.valores, QStringLiteral("numero"));
            if (numero.isNull())
                continue;
            Estado& e = m_docs[Chave{tipo, numeroTexto(numero)}];
            ++e.linhasPerdidas;
            if (e.data.isEmpty())
                e.data = campo(p.valores, QStringLiteral("data")).toString();
        }
        // envlinkit rows point to their kit line by its record. Components whose envelopes row is
        // gone mean that the kit line was lost.
        QSqlQuery q = db().exec(QStringLiteral("select k.envelope, count(*) from envlinkit k where not exists "
                                               "(select 1 from envelopes e where e.record = k.envreco) group by k.envelope"));
        while (db().next(q))
            m_docs[Chave{tipo, numeroTexto(q.value(0))}].outra = QStringLiteral("Linha do kit");
        // The reverse case: a line marked as a kit, with no component pointing to it.
        q = db().exec(QStringLiteral("select e.numero from envelopes e where e.kit <> 0 and not exists "
                                     "(select 1 from envlinkit k where k.envreco = e.record)"));
        while (db().next(q))
            m_docs[Chave{tipo, numeroTexto(q.value(0))}].outra = QStringLiteral("Componentes do kit");
        for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
            if (it.key().first != tipo)
                continue;
            // The earliest date among the envelope's remaining lines wins over the one an index
            // told. With no line left min gives null, and the earlier date stays.
            const QVariant data = db().scalar(QStringLiteral("select min(data) from envelopes where numero = ?"),
                                              {it.key().second});
            if (!data.isNull())
                it->data = data.toString();
        }
    }

    // The sales, invoices and stock entries lost whole, header and every
    // line, that rows of other tables still name: the cost history of their
    // lines (in its own file), the envelopes and frame orders marked as sold
    // with them.
    void testemunhas()
    {
        // No header and no line of that type and number anywhere.
        const auto semDocumento = [](const QString& tipo, const QString& numero) {
            // Both arguments are column names of the outer query, not values, and go into the SQL
            // text three times each. A single header or line left anywhere is enough to keep a
            // document out of this pass.
            return QStringLiteral("not exists (select 1 from movpro l where l.tipo = %1 and l.numero = %2) and not exists "
                                  "(select 1 from movcli c where c.Tipo = %1 and c.Numero = %2) and not exists "
                                  "(select 1 from movfor f where f.Tipo = %1 and f.Numero = %2)")
                .arg(tipo, numero);
        };
        // Gets or makes the entry of a document lost whole and marks it so. An entry the indexes
        // had already begun is completed, and its date is kept if it has one.
        const auto perdido = [&](const QVariant& tipo, const QVariant& numero, const QVariant& data) -> Estado& {
            const QString t = tipo.toString().trimmed();
            Estado& e = m_docs[Chave{t, numeroTexto(numero)}];
            // a stock entry has no header: only its lines are lost
            if (m_modulos.value(t.toUpper()) != QLatin1String("ST"))
                e.semCabecalho = true;
            e.semLinhas = true;
            e.inteiro = true;
            if (e.data.isEmpty() && !data.isNull())
                e.data = data.toString();
            return e;
        };
        // The cost history is in a schema of its own, hence the prefix on its table. Each group is
        // one document, with its earliest date and its number of rows.
        QSqlQuery q = db().exec(
            QStringLiteral("select h.tipofact, h.numfact, min(h.data), count(*) from %1.histpmc h where h.tipofact <> '' "
                           "and h.numfact <> '' and %2 group by h.tipofact, h.numfact")
                .arg(DbFiles::schemaName(DbFile::HistPmc), semDocumento(QStringLiteral("h.tipofact"), QStringLiteral("h.numfact"))));
        while (db().next(q))
            perdido(q.value(0), q.value(1), q.value(2)).historico += q.value(3).toLongLong();
        // Runs the same search over envelopes or molduras; the member pointer chooses which list
        // of the state receives the numbers.
        const auto marcados = [&](const QString& tabela, QStringList Estado::*onde) {
            QSqlQuery m = db().exec(
                QStringLiteral("select distinct v.facttipo, v.factnum, v.datafact, v.numero from %1 v where v.facttipo <> '' "
                               "and v.factnum <> '' and %2 order by v.numero")
                    .arg(tabela, semDocumento(QStringLiteral("v.facttipo"), QStringLiteral("v.factnum"))));
            while (db().next(m)) {
                QStringList& lista = perdido(m.value(0), m.value(1), m.value(2)).*onde;
                const QString numero = numeroTexto(m.value(3));
                // distinct works on all four columns, so one number can come back with another
                // date and must not be listed twice.
                if (!lista.contains(numero))
                    lista << numero;
            }
        };
        marcados(QStringLiteral("envelopes"), &Estado::envelopes);
        marcados(QStringLiteral("molduras"), &Estado::molduras);
    }

    QList<DocumentoIncompleto> lista() const
    {
        // The map's own order gives the list its order: by type, then by number compared as text.
        QList<DocumentoIncompleto> out;
        for (auto it = m_docs.cbegin(); it != m_docs.cend(); ++it) {
            const Estado& e = it.value();
            QStringList falta;
            if (e.semCabecalho)
                falta << QStringLiteral("Cabeçalho");
            // A count of lost lines is only given while some of the document is left. If it was
            // lost whole, two lines told by the indexes would understate the loss, so it says
            // "Linhas" and not "2 Linhas".
            if (e.linhasPerdidas > 0 && !e.inteiro)
                falta << (e.linhasPerdidas == 1 ? QStringLiteral("1 Linha")
                                                : QStringLiteral("%1 Linhas").arg(e.linhasPerdidas));
            else if (e.semLinhas)
                falta << QStringLiteral("Linhas");
            if (!e.outra.isEmpty())
                falta << e.outra;
            if (falta.isEmpty())
                continue;
            // Filled only for documents that testemunhas found, as no other pass sets these
            // fields.
            QStringList resta;
            if (e.historico > 0)
                resta << (e.historico == 1 ? QStringLiteral("1 registo do histórico de custos")
                                           : QStringLiteral("%1 registos do histórico de custos").arg(e.historico));
            if (!e.envelopes.isEmpty())
                resta << (e.envelopes.size() == 1 ? QStringLiteral("o envelope ") : QStringLiteral("os envelopes "))
                             + enumera(e.envelopes);
            if (!e.molduras.isEmpty())
                resta << (e.molduras.size() == 1 ? QStringLiteral("a moldura ") : QStringLiteral("as molduras "))
                             + enumera(e.molduras);
            out.append({it.key().first, it.key().second, e.data, falta.join(QStringLiteral(" e ")), enumera(resta)});
        }
        return out;
    }

private:
    // Makes the entry if it is new and marks it for the date step of documento.
    Estado& toca(const Chave& k)
    {
        m_tocadas.insert(k);
        return m_docs[k];
    }

    const Salvamento::Resultado& m_r;
    QSet<Chave> m_tocadas;
    QHash<QString, QString> m_modulos;
    QMap<Chave, Estado> m_docs;
};

}

QList<DocumentoIncompleto> documentosIncompletos(const Salvamento::Resultado& r)
{
    Procura p(r);
    // Customer and supplier invoices: a header and its stock lines.
    p.documento({QString(), QStringLiteral("movcli"), QStringLiteral("Tipo"), QStringLiteral("Numero"),
                 QStringLiteral("Data"), QStringLiteral("movpro"), QStringLiteral("tipo"), QStringLiteral("numero"),
                 QStringLiteral("data"), QStringLiteral("FC"), true});
    // movpro holds the lines of both customer and supplier invoices. The module, "FC" above and
    // "FF" here, is what lets each call take only its own.
    p.documento({QString(), QStringLiteral("movfor"), QStringLiteral("Tipo"), QStringLiteral("Numero"),
                 QStringLiteral("Data"), QStringLiteral("movpro"), QStringLiteral("tipo"), QStringLiteral("numero"),
                 QStringLiteral("data"), QStringLiteral("FF"), true});
    // Frame orders: an order may be registered before its lines are added.
    p.documento({QStringLiteral("Moldura"), QStringLiteral("molduras"), QString(), QStringLiteral("numero"),
                 QStringLiteral("data"), QStringLiteral("moldlin"), QString(), QStringLiteral("numero"), QString(),
                 QString(), false});
    // These follow the documento calls so that a date already found there is kept; testemunhas
    // only fills an empty one.
    p.envelopes();
    p.testemunhas();
    return p.lista();
}

QString textoIncompleto(const DocumentoIncompleto& d)
{
    QString t = QStringLiteral("Documento incompleto: %1 %2").arg(d.tipo, d.numero);
    // An unknown date leaves out its whole phrase: "Documento incompleto: Envelope 1012: falta
    // Componentes do kit".
    if (!d.data.isEmpty())
        t += QStringLiteral(" de ") + FormataData(d.data);
    t += QStringLiteral(": falta ") + d.falta;
    if (!d.resta.isEmpty())
        t += QStringLiteral("; resta ") + d.resta;
    return t;
}

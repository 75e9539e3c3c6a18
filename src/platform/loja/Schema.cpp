#include "platform/loja/Schema.h"

#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/Sql.h"

#include <QHash>
#include <QSet>
#include <cstdio>
#include <optional>

namespace Schema {

namespace {
Campo make(const QString& nome, Tipo t, QVariant omissao = {})
{
    Campo c;
    c.nome = nome;
    c.tipo = t;
    c.omissao = std::move(omissao);
    return c;
}

QString quoted(const Motor& m, const QString& name) { return m.nome(name); }

QString literal(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

QString columnSql(const Motor& m, const Campo& c, bool forAlter)
{
    QString s = quoted(m, c.nome) + QLatin1Char(' ') + m.tipoColuna(c);
    if (c.tipo == Tipo::Contador)
        return s;
    if (c.obrigatorio && (!forAlter || c.omissao.isValid()))
        s += QLatin1String(" NOT NULL");
    if (c.omissao.isValid())
        s += QLatin1String(" DEFAULT ") + literal(c.omissao);
    if (c.largura > 0 && c.tipo == Tipo::Texto)
        s += QStringLiteral(" CHECK (length(%1) <= %2)").arg(quoted(m, c.nome)).arg(c.largura);
    return s;
}

QList<Tabela> buildAll()
{
    QList<Tabela> all;
    for (auto f : {tabelasComuns, tabelasShell, tabelasReferencia, tabelasStock, tabelasParceiros,
                   tabelasProdutos, tabelasMovimentos, tabelasBalcao, tabelasEnvelopes,
                   tabelasMolduras, tabelasPlaneador, tabelasRelatorios, tabelasManutencao})
        all += f();
    return all;
}
}

Campo texto(const QString& nome, int largura, bool semCaixa)
{
    Campo c = make(nome, Tipo::Texto);
    c.largura = largura;
    c.semCaixa = semCaixa;
    return c;
}
Campo memo(const QString& nome) { return make(nome, Tipo::Memo); }
Campo inteiro(const QString& nome, QVariant omissao) { return make(nome, Tipo::Inteiro, omissao); }
Campo real(const QString& nome, QVariant omissao) { return make(nome, Tipo::Real, omissao); }
Campo moeda(const QString& nome, QVariant omissao) { return make(nome, Tipo::Moeda, omissao); }
Campo data(const QString& nome) { return make(nome, Tipo::Data); }
Campo dataHora(const QString& nome) { return make(nome, Tipo::DataHora); }
Campo logico(const QString& nome, bool obrig)
{
    Campo c = make(nome, Tipo::Logico, 0);
    c.obrigatorio = obrig;
    return c;
}
Campo contador(const QString& nome) { return make(nome, Tipo::Contador); }
Campo obrigatorio(Campo c)
{
    c.obrigatorio = true;
    return c;
}
Campo alfabetico(Campo c)
{
    c.alfabetico = true;
    return c;
}

const QList<Tabela>& tabelas()
{
    static const QList<Tabela> all = buildAll();
    return all;
}

const Tabela* tabela(const QString& nome)
{
    for (const Tabela& t : tabelas())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Campo* campo(const QString& nomeTabela, const QString& nome)
{
    const Tabela* t = tabela(nomeTabela.section(QLatin1Char('.'), -1));
    if (!t)
        return nullptr;
    for (const Campo& c : t->campos)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString createSql(const Motor& m, const Tabela& t, const QString& schema)
{
    QStringList cols;
    const Campo* chave = nullptr;
    for (const Campo& c : t.campos) {
        cols << columnSql(m, c, false);
        if (c.tipo == Tipo::Contador)
            chave = &c;
    }
    // The engine without a row id of its own gets a column for it; a table
    // numbered by a counter has the counter as its row id, as it has here.
    const QString linha = m.colunaLinha();
    if (!linha.isEmpty())
        cols << (chave ? QStringLiteral("%1 bigint generated always as (%2) stored").arg(m.idLinha(), quoted(m, chave->nome))
                       : linha);
    return QStringLiteral("%1 (%2)").arg(m.criaTabela(schema, t.nome), cols.join(QLatin1String(", ")));
}

namespace {
// The fields of an index as it is created: a name in the order of names.
QString camposIndice(const Motor& m, const Tabela& t, const Indice& i)
{
    QStringList cs;
    for (const QString& c : i.campos) {
        const Campo* declarado = nullptr;
        for (const Campo& k : t.campos)
            if (k.nome.compare(c, Qt::CaseInsensitive) == 0)
                declarado = &k;
        cs << (declarado && declarado->alfabetico ? m.ordemAlfabetica(quoted(m, c)) : quoted(m, c));
    }
    // A list of names pages by name and then row id (equal names kept
    // apart): the engine whose row id is a column of its own keeps it in the
    // index of names, so that each page is a range of the index; the other
    // keeps the row id in every index already.
    if (!i.unico && cs.size() == 1 && cs.first().contains(QLatin1String("alfabetica")) &&
        !m.colunaLinha().isEmpty())
        cs << m.idLinha();
    return cs.join(QLatin1String(", "));
}

// An index made before its names were kept in the order of names, or before
// the row id followed them.
bool indiceAntigo(const Motor& m, const Tabela& t, const Indice& i, const QString& sqlGuardado)
{
    const QString campos = camposIndice(m, t, i);
    if (campos.contains(QLatin1String("alfabetica")) && !sqlGuardado.contains(QLatin1String("alfabetica"), Qt::CaseInsensitive))
        return true;
    const QString fimLinha = QStringLiteral(", ") + m.idLinha();
    return campos.endsWith(fimLinha) && !sqlGuardado.contains(fimLinha, Qt::CaseInsensitive);
}

QString indiceSql(const Motor& m, const Tabela& t, const Indice& i, const QString& schema)
{
    return m.criaIndice(i.unico, schema, i.nome, t.nome, camposIndice(m, t, i));
}

// The index on the row id of `t`, where the engine keeps one (see
// Motor::indiceLinha).
std::optional<Indice> indiceLinha(const Motor& m, const Tabela& t)
{
    const QString nome = m.indiceLinha(t.nome);
    if (nome.isEmpty())
        return std::nullopt;
    return Indice{nome, {m.idLinha()}, false};
}

// What the engine runs after `cria` made the table for its counter to number.
void numeraContador(Db& db, const Tabela& t, const QString& schema)
{
    for (const Campo& c : t.campos)
        if (c.tipo == Tipo::Contador)
            if (const QString sql = db.motor().numeraContador(schema, t.nome, c.nome); !sql.isEmpty())
                db.exec(sql);
}

// The work tables of the connection, created on it once. No index on their
// row id: they are read by their keys, and each would cost every rebuild of
// them its writes.
void criaTemporarias(Db& db)
{
    const Motor& m = db.motor();
    const QString schema = QStringLiteral("temp");
    for (const Tabela& t : tabelas()) {
        if (!t.temporaria)
            continue;
        QString cria = createSql(m, t, schema);
        cria.insert(cria.indexOf(QLatin1String("TABLE ")) + 6, QLatin1String("IF NOT EXISTS "));
        db.exec(cria);
        numeraContador(db, t, schema);
        for (const Indice& i : t.indices)
            db.exec(indiceSql(m, t, i, schema));
    }
}

// Creates what is missing in the file `f` (tables, columns added since a table
// was made, indexes), or with `cria` false only looks. Returns whether
// anything was missing. With `adiados`, the row-id index a table already
// holding rows lacks is neither made nor counted missing here: its statement
// is added there, to be made in a transaction of its own (see criaAdiados).
bool completaFicheiro(Db& db, DbFile f, bool cria, QStringList* adiados = nullptr)
{
    const Motor& m = db.motor();
    const QString schema = DbFiles::schemaName(f);
    QSet<QString> tabelasExistentes;
    QHash<QString, QString> indicesExistentes;  // name -> its CREATE statement
    {
        QSqlQuery q = db.exec(m.catalogo(schema));
        while (db.next(q)) {
            if (q.value(0).toString() == QLatin1String("table"))
                tabelasExistentes.insert(q.value(1).toString().toLower());
            else
                indicesExistentes.insert(q.value(1).toString().toLower(), q.value(2).toString());
        }
    }
    // the fields of every table at once, where the engine lists them so
    QHash<QString, QSet<QString>> colunasExistentes;
    const QString todas = m.colunasSchema(schema);
    if (!todas.isEmpty()) {
        QSqlQuery q = db.exec(todas);
        while (db.next(q))
            colunasExistentes[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower());
    }
    bool falta = false;
    for (const Tabela& t : tabelas()) {
        if (t.ficheiro != f || t.temporaria)
            continue;
        const bool nova = !tabelasExistentes.contains(t.nome.toLower());
        if (nova) {
            falta = true;
            if (!cria)
                return true;
            db.exec(createSql(m, t, schema));
            numeraContador(db, t, schema);
            if (t.criar)
                t.criar(db);
        } else {
            QSet<QString> cols = colunasExistentes.value(t.nome.toLower());
            if (todas.isEmpty()) {
                QSqlQuery q = db.exec(m.colunasTabela(schema, t.nome));
                while (db.next(q))
                    cols.insert(q.value(1).toString().toLower());
                q.finish();
            }
            for (const Campo& c : t.campos) {
                if (cols.contains(c.nome.toLower()))
                    continue;
                falta = true;
                if (!cria)
                    return true;
                db.exec(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3")
                            .arg(schema, quoted(m, t.nome), columnSql(m, c, true)));
            }
        }
        for (const Indice& i : t.indices) {
            const auto existente = indicesExistentes.constFind(i.nome.toLower());
            const bool antigo = existente != indicesExistentes.cend() && indiceAntigo(m, t, i, *existente);
            if (existente != indicesExistentes.cend() && !antigo)
                continue;
            falta = true;
            if (!cria)
                return true;
            // An index of names made in another order is made again in theirs.
            if (antigo)
                db.exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(schema, m.nome(i.nome)));
            db.exec(indiceSql(m, t, i, schema));
        }
        if (const std::optional<Indice> linha = indiceLinha(m, t); linha && !indicesExistentes.contains(linha->nome.toLower())) {
            if (adiados && !nova) {
                *adiados << indiceSql(m, t, *linha, schema);
            } else {
                falta = true;
                if (!cria)
                    return true;
                db.exec(indiceSql(m, t, *linha, schema));
            }
        }
    }
    return falta;
}

// The row-id indexes of tables already holding rows, one transaction each:
// building one reads its whole table, and the writers' turn it holds keeps
// the other stations' postings waiting meanwhile (their reads go on), so
// they wait for one table at a time, not for all of them. When one cannot be
// made now (a turn that does not come), neither it nor the rest waits longer:
// the next start makes them.
void criaAdiados(Db& db, const QStringList& adiados)
{
    for (const QString& sql : adiados) {
        try {
            Transaction tx(db);
            db.exec(sql);
            tx.commit();
        } catch (const Erro& e) {
            std::fprintf(stderr, "lumora: %s: %s\n", qPrintable(sql), qPrintable(e.descricao()));
            return;
        }
    }
}
}

void ensureFile(Db& db, DbFile f) { completaFicheiro(db, f, true); }

void ensureTemporarias(Db& db) { criaTemporarias(db); }

void ensureAttached(Db& db, DbFile f)
{
    QStringList adiados;
    if (completaFicheiro(db, f, false, &adiados)) {
        adiados.clear();
        Transaction tx(db);
        completaFicheiro(db, f, true, &adiados);
        tx.commit();
    }
    criaAdiados(db, adiados);
}

void ensure(Db& db)
{
    criaTemporarias(db);
    // Looking needs no lock: a station whose files are complete opens them
    // even while another station holds a long posting. Nor does a station
    // whose tables lack only their row-id indexes wait for it: it makes them
    // a table at a time.
    QStringList adiados;
    bool falta = completaFicheiro(db, DbFile::Principal, false, &adiados);
    for (DbFile f : DbFiles::Anexos)
        falta = falta || completaFicheiro(db, f, false, &adiados);
    if (falta) {
        // Looked at again under the lock, as another station may have just created it.
        adiados.clear();
        Transaction tx(db);
        completaFicheiro(db, DbFile::Principal, true, &adiados);
        for (DbFile f : DbFiles::Anexos)
            completaFicheiro(db, f, true, &adiados);
        tx.commit();
    }
    criaAdiados(db, adiados);
}

}

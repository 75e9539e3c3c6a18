#include "platform/Salvamento.h"

#include "platform/Db.h"
#include "platform/Ligacao.h"
#include "platform/Sql.h"
#include "platform/TextoSqlite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <limits>
#include <optional>

namespace {

struct Objecto {
    QString tipo, nome, sql;
};

// The catalogue as far as it reads: a catalogue spread over several pages can
// lose some and keep the others.
QList<Objecto> catalogo(const Ligacao& origem, bool* lido)
{
    QList<Objecto> out;
    QSqlQuery q = origem.consulta();
    *lido = q.exec(QStringLiteral("select type, name, sql from sqlite_master where sql is not null"));
    if (!*lido)
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

struct Colunas {
    QStringList nomes;  // every column but the one that is the row id itself
};

Colunas colunas(const Ligacao& origem, const QString& tabela)
{
    Colunas c;
    QSqlQuery q = origem.consulta();
    QStringList chave;
    QString tipoChave;
    QStringList todas;
    if (q.exec(QStringLiteral("pragma table_info(%1)").arg(Sql::nome(tabela)))) {
        while (q.next()) {
            todas << q.value(1).toString();
            if (q.value(5).toInt() > 0) {
                chave << q.value(1).toString();
                tipoChave = q.value(2).toString();
            }
        }
    }
    // A sole INTEGER PRIMARY KEY is the row id under another name.
    const bool aliasId = chave.size() == 1 && tipoChave.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0;
    for (const QString& n : todas)
        if (!(aliasId && n == chave[0]))
            c.nomes << n;
    return c;
}

// Copies the rows of one table in row-id order. Where a page cannot be read,
// the next row that can is looked for by its row id: a row id is tried
// farther and farther ahead until the engine reads a row there, then the
// first readable one between is narrowed down.
class CopiaTabela {
public:
    CopiaTabela(const Ligacao& origem, const Ligacao& destino, const QString& tabela)
        : m_origem(origem), m_tabela(Sql::nome(tabela))
    {
        const Colunas c = colunas(origem, tabela);
        QStringList nomes{Sql::idLinha()};
        for (const QString& n : c.nomes)
            nomes << Sql::nome(n);
        m_lista = nomes.join(QStringLiteral(", "));
        QStringList marcas;
        for (qsizetype i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        m_insere = destino.consulta();
        if (!m_insere.prepare(QStringLiteral("insert or ignore into %1 (%2) values (%3)")
                                  .arg(m_tabela, m_lista, marcas.join(QStringLiteral(", ")))))
            throw erroFromSql(m_insere.lastError());
    }

    void copia()
    {
        constexpr qint64 maximo = std::numeric_limits<qint64>::max();
        qint64 desde = std::numeric_limits<qint64>::min();
        for (;;) {
            const std::optional<qint64> ultimo = copiaDesde(desde);
            if (!m_falhou || ultimo == maximo)
                return;
            const qint64 base = ultimo ? *ultimo + 1 : desde;
            std::optional<qint64> seguinte = proximoLegivel(base);
            if (seguinte && !ultimo && *seguinte == desde) {
                // The row is reached but cannot be read whole (a page of its
                // long text is gone): it is lost, the next one is looked for.
                if (desde == maximo)
                    return;
                seguinte = proximoLegivel(desde + 1);
            }
            if (!seguinte)
                return;
            desde = *seguinte;
        }
    }

private:
    // Copies from row id `desde` on until the end or the first row that cannot
    // be read; the last row id copied.
    std::optional<qint64> copiaDesde(qint64 desde)
    {
        m_falhou = false;
        std::optional<qint64> ultimo;
        QSqlQuery q = m_origem.consulta();
        q.prepare(QStringLiteral("select %1 from %2 where %3 >= ? order by %3").arg(m_lista, m_tabela, Sql::idLinha()));
        q.addBindValue(desde);
        if (!q.exec()) {
            m_falhou = true;
            return ultimo;
        }
        const int n = q.record().count();
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                m_insere.bindValue(i, q.value(i));
            if (!m_insere.exec())
                throw erroFromSql(m_insere.lastError());
            ultimo = q.value(0).toLongLong();
        }
        m_falhou = q.lastError().type() != QSqlError::NoError;
        return ultimo;
    }

    // Whether the first row with a row id from `id` on can be reached; its row id in `achado`.
    bool alcanca(qint64 id, std::optional<qint64>* achado)
    {
        QSqlQuery q = m_origem.consulta();
        q.prepare(QStringLiteral("select %1 from %2 where %1 >= ? order by %1 limit 1").arg(Sql::idLinha(), m_tabela));
        q.addBindValue(id);
        if (!q.exec())
            return false;
        if (q.next()) {
            *achado = q.value(0).toLongLong();
            return true;
        }
        if (q.lastError().type() != QSqlError::NoError)
            return false;
        *achado = std::nullopt;
        return true;
    }

    // The first readable row id from `id` on; none when no row after it reads.
    std::optional<qint64> proximoLegivel(qint64 id)
    {
        constexpr qint64 maximo = std::numeric_limits<qint64>::max();
        std::optional<qint64> achado;
        if (alcanca(id, &achado))
            return achado;
        qint64 falha = id;  // a row id whose search fails
        qint64 passo = 1;
        qint64 alvo;
        for (;;) {
            alvo = falha > maximo - passo ? maximo : falha + passo;
            if (alcanca(alvo, &achado))
                break;
            if (alvo == maximo)
                return std::nullopt;
            falha = alvo;
            if (passo < (qint64(1) << 62))
                passo *= 2;
        }
        // Narrow down between the failing row id and the one that reads.
        std::optional<qint64> melhor = achado;
        qint64 lo = falha, hi = alvo;
        while (hi - lo > 1) {
            const qint64 meio = lo + (hi - lo) / 2;
            std::optional<qint64> r;
            if (alcanca(meio, &r)) {
                hi = meio;
                melhor = r;
            } else {
                lo = meio;
            }
        }
        return melhor;
    }

    const Ligacao& m_origem;
    QString m_tabela;
    QString m_lista;
    QSqlQuery m_insere;
    bool m_falhou = false;
};

qint64 conta(const Ligacao& l, const QString& tabela)
{
    QSqlQuery q = l.consulta();
    if (q.exec(QStringLiteral("select count(*) from %1").arg(Sql::nome(tabela))) && q.next())
        return q.value(0).toLongLong();
    return -1;
}

}

namespace Salvamento {

QString Resultado::texto() const
{
    QStringList partes;
    for (const Contagem& c : tabelas)
        partes << QStringLiteral("%1 %2 de %3")
                      .arg(c.tabela)
                      .arg(c.recuperadas)
                      .arg(c.antes < 0 ? QStringLiteral("?") : QString::number(c.antes));
    if (!esquemaLido)
        partes.prepend(QStringLiteral("catálogo ilegível, nenhuma tabela recuperada"));
    return partes.join(QStringLiteral("; "));
}

qint64 Resultado::totalRecuperadas() const
{
    qint64 n = 0;
    for (const Contagem& c : tabelas)
        n += c.recuperadas;
    return n;
}

qint64 Resultado::totalAntes() const
{
    if (!esquemaLido)
        return -1;
    qint64 n = 0;
    for (const Contagem& c : tabelas) {
        if (c.antes < 0)
            return -1;
        n += c.antes;
    }
    return n;
}

Resultado salva(const QString& origem, const QString& destino)
{
    Resultado r;
    const Ligacao de(origem, QStringLiteral("QSQLITE_OPEN_READONLY"));
    const Ligacao para(destino, QString());
    // A scratch file until it is compacted into its place: no journal.
    para.executa(QStringLiteral("PRAGMA journal_mode=OFF"));
    para.executa(QStringLiteral("PRAGMA synchronous=OFF"));

    const QList<Objecto> objectos = catalogo(de, &r.esquemaLido);
    para.executa(QStringLiteral("BEGIN"));
    QStringList tabelas;
    auto interna = [](const QString& nome) { return nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); };
    for (const Objecto& o : objectos) {
        if (o.tipo == QLatin1String("table") && !interna(o.nome)) {
            para.executa(o.sql);
            tabelas << o.nome;
        }
    }
    // Indexes before the rows: a unique index keeps out a row that a damaged
    // page repeats. One the engine here cannot build is left out; the program
    // builds its own when it opens the file.
    for (const Objecto& o : objectos) {
        if (o.tipo != QLatin1String("table") && !interna(o.nome)) {
            QSqlQuery q = para.consulta();
            q.exec(o.sql);
        }
    }
    for (const QString& t : tabelas) {
        Contagem c;
        c.tabela = t;
        c.antes = conta(de, t);
        CopiaTabela(de, para, t).copia();
        c.recuperadas = conta(para, t);
        r.tabelas << c;
    }
    // Automatic numbers go on from where they were, not from the last row kept.
    {
        QSqlQuery q = de.consulta();
        if (q.exec(QStringLiteral("select name, seq from sqlite_sequence"))) {
            while (q.next()) {
                para.executa(QStringLiteral("update sqlite_sequence set seq = max(seq, ?) where name = ?"),
                             {q.value(1), q.value(0)});
                para.executa(QStringLiteral("insert into sqlite_sequence (name, seq) select ?, ? where not exists "
                                            "(select 1 from sqlite_sequence where name = ?) and exists "
                                            "(select 1 from sqlite_master where name = ?)"),
                             {q.value(0), q.value(1), q.value(0), q.value(0)});
            }
        }
    }
    para.executa(QStringLiteral("COMMIT"));
    return r;
}

}

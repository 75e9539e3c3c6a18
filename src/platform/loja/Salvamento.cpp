#include "platform/Motor.h"
#include "platform/loja/Salvamento.h"

#include "platform/Db.h"
#include "platform/Ligacao.h"
#include "platform/PaginasSqlite.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <optional>
#include <memory>

namespace {

// A salvage reads and writes the folder's files alone: their engine's texts.
const Motor& motorSalvamento() { return Motor::deFicheiros(); }

using PaginasSqlite::Ficheiro;
using PaginasSqlite::Linha;
using PaginasSqlite::Tipo;

bool interna(const QString& nome) { return nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); }

// A row of the catalogue: type, name, table, root page, statement.
struct Objecto {
    QString tipo, nome, tabela, sql;
    quint32 raiz = 0;
};

bool pareceCatalogo(const QVariantList& v)
{
    static const QStringList tipos{QStringLiteral("table"), QStringLiteral("index"), QStringLiteral("view"),
                                   QStringLiteral("trigger")};
    return v.size() == 5 && v[0].typeId() == QMetaType::QString && tipos.contains(v[0].toString())
           && v[1].typeId() == QMetaType::QString && v[2].typeId() == QMetaType::QString
           && (v[3].isNull() || v[3].typeId() == QMetaType::LongLong)
           && (v[4].isNull() || v[4].typeId() == QMetaType::QString);
}

// The row ids a page of a table holds, (de, ate], as the keys of the pages
// above it bound them.
struct Faixa {
    qint64 de = std::numeric_limits<qint64>::min();
    qint64 ate = std::numeric_limits<qint64>::max();
};

// The pages of the tree under `raiz`: its leaves, and whether every page it
// points to read as a page of the tree. A page already seen in another tree
// is not taken twice. For a table, the leaves whose row ids the keys above
// them bound.
struct Arvore {
    QList<quint32> folhas;
    bool completa = true;
    bool raizInterior = false;
    QHash<quint32, Faixa> faixas;
};

Arvore desce(const Ficheiro& f, quint32 raiz, bool indice, QSet<quint32>& vistas)
{
    Arvore a;
    const Tipo folha = indice ? Tipo::FolhaIndice : Tipo::FolhaTabela;
    const Tipo interior = indice ? Tipo::InteriorIndice : Tipo::InteriorTabela;
    a.raizInterior = f.tipo(raiz) == interior;
    QList<std::pair<quint32, std::optional<Faixa>>> porVer{{raiz, Faixa{}}};
    while (!porVer.isEmpty()) {
        const auto [pg, faixa] = porVer.takeLast();
        const Tipo t = f.tipo(pg);
        if ((t != folha && t != interior) || vistas.contains(pg)) {
            a.completa = false;
            continue;
        }
        vistas.insert(pg);
        if (t == folha || indice)
            a.folhas << pg;  // an index's inner pages hold entries too
        if (t == folha && faixa && !indice)
            a.faixas.insert(pg, *faixa);
        if (t != interior)
            continue;
        const QList<quint32> filhos = f.filhos(pg);
        const QList<std::optional<qint64>> chaves = indice ? QList<std::optional<qint64>>() : f.chaves(pg);
        // The keys bound each child: (key before it, its own key], the
        // page's own bounds at either end.
        const auto chave = [&](qsizetype i, qint64 ponta) -> std::optional<qint64> {
            if (i < 0 || i + 1 == filhos.size())
                return ponta;
            return i < chaves.size() ? chaves[i] : std::nullopt;
        };
        for (qsizetype i = 0; i < filhos.size(); ++i) {
            std::optional<Faixa> dele;
            if (faixa && !indice) {
                const std::optional<qint64> de = chave(i - 1, faixa->de);
                const std::optional<qint64> ate = chave(i, faixa->ate);
                if (de && ate && faixa->de <= *de && *de < *ate && *ate <= faixa->ate)
                    dele = Faixa{*de, *ate};
            }
            porVer.append({filhos[i], dele});
        }
    }
    return a;
}

// How a column's declared type keeps its values.
enum class Afinidade { Texto, Numero, Qualquer };

Afinidade afinidade(const QString& tipo)
{
    const QString t = tipo.toUpper();
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC")))
        return Afinidade::Numero;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Afinidade::Texto;
    return Afinidade::Qualquer;
}

struct Tabela {
    QString nome;
    quint32 raiz = 0;  // 0: not in the catalogue that read
    bool completa = false;
    bool raizInterior = false;
    QList<quint32> folhas;
    QStringList colunas;
    QList<Afinidade> afinidades;
    int alias = -1;  // the column that is the row id itself
    bool autoincremento = false;
    QHash<quint32, Faixa> faixas;
    QSet<qint64> lidas;
    qint64 ilegiveis = 0;
    qint64 indexadas = -1;  // entries of an index read whole
    QHash<qint64, QVariantMap> vestigios;
    // Each page of rows read, with the row ids it held: what it tells of the
    // rows a deletion took.
    struct Folha {
        Faixa faixa;
        qint64 lidas = 0;  // rows with a row id from 1 up
        int ilegiveis = 0;
    };
    QList<Folha> lidasPorFolha;

    // The row ids from 1 to `ultimo` that pages read whole show no row
    // holds: a deletion took them. A page holds every row of its ids; one
    // whose bounds the pages above it no longer tell holds at least those
    // from its first row to its last.
    qint64 apagadas(qint64 ultimo) const
    {
        qint64 n = 0;
        for (const Folha& x : lidasPorFolha) {
            const qint64 ids = std::min(x.faixa.ate, ultimo) - std::max<qint64>(x.faixa.de, 0);
            n += std::max<qint64>(0, ids - x.lidas - x.ilegiveis);
        }
        return n;
    }

    // Whether a row fits the table's fields; how well (2 with as many values as fields).
    int encaixa(const QVariantList& v) const
    {
        if (v.isEmpty() || v.size() > colunas.size())
            return 0;
        for (qsizetype i = 0; i < v.size(); ++i) {
            const QVariant& x = v[i];
            if (i == alias) {
                if (!x.isNull())
                    return 0;
                continue;
            }
            if (x.isNull())
                continue;
            const bool numero = x.typeId() == QMetaType::LongLong || x.typeId() == QMetaType::Double;
            switch (afinidades[i]) {
            case Afinidade::Texto:
                if (numero)
                    return 0;
                break;
            case Afinidade::Numero:
                if (x.typeId() == QMetaType::QString) {
                    bool ok = false;
                    x.toString().toDouble(&ok);
                    if (ok)
                        return 0;
                }
                break;
            case Afinidade::Qualquer:
                break;
            }
        }
        return v.size() == colunas.size() ? 2 : 1;
    }
};

// The catalogue from the tree of page 1, and, when that tree is not whole,
// from the pages of it found elsewhere.
QList<Objecto> catalogo(const Ficheiro& f, QSet<quint32>& vistas, bool* lido)
{
    QList<Objecto> out;
    QSet<QString> nomes;
    const auto junta = [&](const QList<Linha>& linhas) {
        for (const Linha& l : linhas) {
            if (!pareceCatalogo(l.valores))
                continue;
            Objecto o{l.valores[0].toString(), l.valores[1].toString(), l.valores[2].toString(),
                      l.valores[4].toString(), quint32(l.valores[3].toLongLong())};
            if (nomes.contains(o.nome.toLower()))
                continue;
            nomes.insert(o.nome.toLower());
            out << o;
            *lido = true;
        }
    };
    const Arvore a = desce(f, 1, false, vistas);
    for (quint32 pg : a.folhas)
        junta(f.linhas(pg));
    if (a.completa)
        return out;
    for (quint32 pg = 2; pg <= f.paginas(); ++pg) {
        if (vistas.contains(pg) || f.tipo(pg) != Tipo::FolhaTabela)
            continue;
        const QList<Linha> linhas = f.linhas(pg);
        if (linhas.isEmpty()
            || !std::all_of(linhas.cbegin(), linhas.cend(), [](const Linha& l) { return pareceCatalogo(l.valores); }))
            continue;
        vistas.insert(pg);
        junta(linhas);
    }
    return out;
}

// Gives the pages no table's tree reached to the tables that lost pages:
// pages hanging from one lost inner page go together, to the table all their
// rows fit best. Pages that fit no such table, or two alike, are counted.
void orfas(const Ficheiro& f, QSet<quint32>& vistas, QList<Tabela>& tabelas, qint64* semTabela)
{
    QList<Tabela*> candidatas;
    for (Tabela& t : tabelas)
        if (!t.completa)
            candidatas << &t;
    QHash<quint32, quint32> pai;
    QList<quint32> folhas;
    for (quint32 pg = 1; pg <= f.paginas(); ++pg) {
        if (vistas.contains(pg))
            continue;
        const Tipo t = f.tipo(pg);
        if (t == Tipo::InteriorTabela) {
            for (quint32 filho : f.filhos(pg))
                pai.insert(filho, pg);
        } else if (t == Tipo::FolhaTabela) {
            folhas << pg;
        }
    }
    QHash<quint32, QList<quint32>> grupos;
    QList<quint32> ordem;
    for (quint32 pg : folhas) {
        quint32 topo = pg;
        QSet<quint32> caminho{pg};
        while (pai.contains(topo) && !caminho.contains(pai.value(topo))) {
            topo = pai.value(topo);
            caminho.insert(topo);
        }
        if (!grupos.contains(topo))
            ordem << topo;
        grupos[topo] << pg;
    }
    for (quint32 topo : ordem) {
        const QList<quint32>& paginas = grupos[topo];
        QList<Linha> linhas;
        for (quint32 pg : paginas)
            linhas << f.linhas(pg);
        if (linhas.isEmpty())
            continue;
        Tabela* melhor = nullptr;
        qint64 pontos = 0;
        bool empate = false;
        for (Tabela* t : candidatas) {
            qint64 p = 0;
            for (const Linha& l : linhas) {
                const int e = t->encaixa(l.valores);
                if (!e) {
                    p = 0;
                    break;
                }
                p += e;
            }
            if (p > pontos) {
                melhor = t;
                pontos = p;
                empate = false;
            } else if (p > 0 && p == pontos) {
                empate = true;
            }
        }
        if (!melhor || empate) {
            *semTabela += linhas.size();
            continue;
        }
        for (quint32 pg : paginas)
            vistas.insert(pg);
        melhor->folhas << paginas;
    }
}

// Stores the rows of a table, each under its row id; a row the new file
// refuses is counted lost, with its values.
class Insercao {
public:
    Insercao(const Ligacao& para, Tabela& t) : m_para(para), m_t(t) {}

    void guarda(const Linha& l)
    {
        QSqlQuery& q = prepara(int(l.valores.size()));
        int i = 0;
        if (m_t.alias < 0)
            q.bindValue(i++, l.id);
        for (qsizetype c = 0; c < l.valores.size(); ++c)
            q.bindValue(i++, c == m_t.alias ? QVariant(l.id) : l.valores[c]);
        m_t.lidas.insert(l.id);
        if (!q.exec()) {
            // A new file that cannot be written ends the salvage; a row it
            // refuses (a value its checks reject) is a row lost.
            const Erro e = motorSalvamento().erro(q.lastError());
            if (e.numero() == ErrNo::DiscoCheio || e.numero() == ErrNo::ErroIO || e.numero() == ErrNo::SemMemoria
                || e.numero() == ErrNo::PermissaoNegada)
                throw e;
            QVariantMap v;
            for (qsizetype c = 0; c < l.valores.size(); ++c)
                v.insert(m_t.colunas[c], c == m_t.alias ? QVariant(l.id) : l.valores[c]);
            m_t.vestigios.insert(l.id, v);
        }
    }

private:
    QSqlQuery& prepara(int n)
    {
        auto it = m_consultas.find(n);
        if (it != m_consultas.end())
            return **it;
        QStringList nomes, marcas;
        if (m_t.alias < 0)
            nomes << motorSalvamento().idLinha();
        for (int c = 0; c < n; ++c)
            nomes << motorSalvamento().nome(m_t.colunas[c]);
        for (qsizetype c = 0; c < nomes.size(); ++c)
            marcas << QStringLiteral("?");
        auto q = std::make_unique<QSqlQuery>(m_para.consulta());
        if (!q->prepare(QStringLiteral("insert or ignore into %1 (%2) values (%3)")
                            .arg(motorSalvamento().nome(m_t.nome), nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")))))
            throw motorSalvamento().erro(q->lastError());
        return **m_consultas.insert(n, std::shared_ptr<QSqlQuery>(std::move(q)));
    }

    const Ligacao& m_para;
    Tabela& m_t;
    QHash<int, std::shared_ptr<QSqlQuery>> m_consultas;
};

qint64 conta(const Ligacao& l, const QString& tabela)
{
    QSqlQuery q = l.consulta();
    if (q.exec(QStringLiteral("select count(*) from %1").arg(motorSalvamento().nome(tabela))) && q.next())
        return q.value(0).toLongLong();
    return -1;
}

void colunas(const Ligacao& para, Tabela& t)
{
    QSqlQuery q = para.executa(QStringLiteral("pragma table_info(%1)").arg(motorSalvamento().nome(t.nome)));
    QList<int> chave;
    QStringList tipos;
    while (q.next()) {
        t.colunas << q.value(1).toString();
        tipos << q.value(2).toString();
        t.afinidades << afinidade(tipos.last());
        if (q.value(5).toInt() > 0)
            chave << int(t.colunas.size() - 1);
    }
    // A sole INTEGER PRIMARY KEY is the row id under another name.
    if (chave.size() == 1 && tipos[chave[0]].compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
        t.alias = chave[0];
}

// The table's automatic number at least `seq`.
void sequencia(const Ligacao& para, const QVariant& nome, const QVariant& seq)
{
    QSqlQuery q = para.consulta();
    if (!q.exec(QStringLiteral("select 1 from sqlite_master where name = 'sqlite_sequence'")) || !q.next())
        return;
    para.executa(QStringLiteral("update sqlite_sequence set seq = max(seq, ?) where name = ?"), {seq, nome});
    para.executa(QStringLiteral("insert into sqlite_sequence (name, seq) select ?, ? where not exists "
                                "(select 1 from sqlite_sequence where name = ?) and exists "
                                "(select 1 from sqlite_master where name = ?)"),
                 {nome, seq, nome, nome});
}

// What the indexes of the file tell of rows their table's pages no longer
// hold; an index read whole counts the table's rows.
void vestigios(const Ficheiro& f, const Ligacao& para, const QList<Objecto>& objectos, QSet<quint32>& vistas,
               QList<Tabela>& tabelas)
{
    for (const Objecto& o : objectos) {
        if (o.tipo != QLatin1String("index") || interna(o.nome) || !o.raiz)
            continue;
        Tabela* t = nullptr;
        for (Tabela& x : tabelas)
            if (x.nome.compare(o.tabela, Qt::CaseInsensitive) == 0)
                t = &x;
        if (!t)
            continue;
        QStringList campos;
        QSqlQuery q = para.consulta();
        if (q.exec(QStringLiteral("pragma index_info(%1)").arg(motorSalvamento().nome(o.nome))))
            while (q.next())
                campos << q.value(2).toString();
        const Arvore a = desce(f, o.raiz, true, vistas);
        qint64 entradas = 0;
        for (quint32 pg : a.folhas) {
            for (const QVariantList& e : f.entradas(pg)) {
                ++entradas;
                const qint64 id = e.last().toLongLong();
                if (t->lidas.contains(id) && !t->vestigios.contains(id))
                    continue;
                QVariantMap& v = t->vestigios[id];
                for (qsizetype i = 0; i + 1 < e.size() && i < campos.size(); ++i)
                    if (!campos[i].isEmpty() && !v.contains(campos[i]))
                        v.insert(campos[i], e[i]);
            }
        }
        if (a.completa)
            t->indexadas = std::max(t->indexadas, entradas);
    }
}



// A table whose rows other tables of the same file name by its unique key:
// each key they name was a row of it. A posting adds the stock accumulator
// of every product and warehouse it moves (movpro); a document names its
// customer or supplier and its movement type; a frame order's lines name it.
struct Nomeada {
    const char* tabela;
    QStringList chave;
    QList<std::pair<const char*, QStringList>> testemunhas;
};

const QList<Nomeada>& nomeadas()
{
    static const QList<Nomeada> n{
        {"proacu", {QStringLiteral("produto"), QStringLiteral("armazem")},
         {{"movpro", {QStringLiteral("produto"), QStringLiteral("armazem")}}}},
        {"clientes", {QStringLiteral("CODIGO")}, {{"movcli", {QStringLiteral("Cliente")}}}},
        {"fornecedor", {QStringLiteral("CODIGO")}, {{"movfor", {QStringLiteral("Fornecedor")}}}},
        {"produto", {QStringLiteral("Codigo")}, {{"proacu", {QStringLiteral("produto")}}}},
        {"molduras", {QStringLiteral("numero")}, {{"moldlin", {QStringLiteral("numero")}}}},
        {"tipo_mov", {QStringLiteral("codigo")},
         {{"movcli", {QStringLiteral("Tipo")}}, {"movfor", {QStringLiteral("Tipo")}}, {"movpro", {QStringLiteral("tipo")}}}},
    };
    return n;
}

QVariant campoDe(const QVariantMap& v, const QString& nome)
{
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// The rows the table `t` had at least, by the keys of its rows kept, of the
// rows its indexes told of, and of those other tables kept name; -1 when no
// table names its rows.
qint64 contaNomeadas(const Ligacao& para, const Tabela& t, const QList<Tabela>& tabelas)
{
    const Nomeada* n = nullptr;
    for (const Nomeada& x : nomeadas())
        if (t.nome.compare(QLatin1String(x.tabela), Qt::CaseInsensitive) == 0)
            n = &x;
    if (!n)
        return -1;
    const auto existe = [&](const QString& nome) {
        return std::any_of(tabelas.cbegin(), tabelas.cend(),
                           [&](const Tabela& x) { return x.nome.compare(nome, Qt::CaseInsensitive) == 0; });
    };
    const auto seleccao = [](const QString& tabela, const QStringList& campos) {
        QStringList nomes, condicoes;
        for (const QString& c : campos) {
            nomes << motorSalvamento().nome(c);
            condicoes << QStringLiteral("%1 is not null and %1 <> ''").arg(motorSalvamento().nome(c));
        }
        return QStringLiteral("select %1 from %2 where %3")
            .arg(nomes.join(QStringLiteral(", ")), motorSalvamento().nome(tabela), condicoes.join(QStringLiteral(" and ")));
    };
    QStringList partes{seleccao(t.nome, n->chave)};
    for (const auto& [tabela, campos] : n->testemunhas)
        if (existe(QLatin1String(tabela)))
            partes << seleccao(QLatin1String(tabela), campos);
    QSet<QString> chaves;
    QSqlQuery q = para.consulta();
    if (!q.exec(partes.join(QStringLiteral(" union "))))
        return -1;
    while (q.next()) {
        QStringList k;
        for (int i = 0; i < n->chave.size(); ++i)
            k << q.value(i).toString();
        chaves.insert(k.join(QChar(0x1f)));
    }
    for (auto it = t.vestigios.cbegin(); it != t.vestigios.cend(); ++it) {
        QStringList k;
        for (const QString& c : n->chave) {
            const QVariant v = campoDe(it.value(), c);
            if (v.isNull() || v.toString().isEmpty())
                break;
            k << v.toString();
        }
        if (k.size() == n->chave.size())
            chaves.insert(k.join(QChar(0x1f)));
    }
    return chaves.size();
}
}

namespace Salvamento {

namespace {
// A table that had rows and kept none.
bool vazia(const Contagem& c) { return c.teveLinhas && c.recuperadas == 0; }

// "4800 de 4810", "4800 de pelo menos 4810", "0 de ?".
QString deQuantas(const Contagem& c)
{
    if (c.antes < 0)
        return QStringLiteral("%1 de ?").arg(c.recuperadas);
    return QStringLiteral("%1 de %2%3")
        .arg(c.recuperadas)
        .arg(c.exacta ? QString() : QStringLiteral("pelo menos "))
        .arg(c.antes);
}
}

QString Resultado::texto() const
{
    QStringList partes;
    for (const Contagem& c : tabelas)
        partes << c.tabela + QLatin1Char(' ') + deQuantas(c);
    if (semTabela > 0)
        partes << QStringLiteral("%1 registos de tabela desconhecida").arg(semTabela);
    if (!esquemaLido)
        partes.prepend(QStringLiteral("catálogo ilegível, tabelas refeitas pelas declarações do programa"));
    return partes.join(QStringLiteral("; "));
}

QStringList Resultado::linhasVazias() const
{
    QStringList out;
    for (const Contagem& c : tabelas)
        if (vazia(c))
            out << c.tabela + QStringLiteral(": ") + deQuantas(c) + QStringLiteral(" registos");
    return out;
}

QStringList Resultado::linhasPerdas() const
{
    QStringList out;
    // Tables of which nothing at all was read go on one line.
    QStringList nada;
    for (const Contagem& c : tabelas) {
        if (vazia(c))
            continue;
        if (c.antes < 0 && c.recuperadas == 0)
            nada << c.tabela;
        else if (!c.exacta || c.recuperadas < c.antes)
            out << c.tabela + QStringLiteral(": ") + deQuantas(c) + QStringLiteral(" registos");
    }
    if (nada.size() == 1)
        out << nada[0] + QStringLiteral(": 0 de ? registos");
    else if (nada.size() > 1)
        out << QStringLiteral("0 de ? registos em: ") + nada.join(QStringLiteral(", "));
    if (semTabela > 0)
        out << QStringLiteral("%1 registos de tabela desconhecida não recuperados").arg(semTabela);
    return out;
}

bool Resultado::comPerdas() const { return !linhasVazias().isEmpty() || !linhasPerdas().isEmpty() || !esquemaLido; }

bool Resultado::nadaRecuperado() const { return (!esquemaLido || !tabelasDoPrograma) && totalRecuperadas() == 0; }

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

Resultado salva(const QString& origem, const QString& destino, DbFile ficheiro)
{
    Resultado r;
    const Ficheiro f(origem);
    const Ligacao para(destino, QString());
    // A scratch file until it is compacted into its place: no journal.
    para.executa(QStringLiteral("PRAGMA journal_mode=OFF"));
    para.executa(QStringLiteral("PRAGMA synchronous=OFF"));
    para.executa(QStringLiteral("BEGIN"));

    QSet<quint32> vistas;
    const QList<Objecto> objectos = catalogo(f, vistas, &r.esquemaLido);

    // The tables: as the catalogue made them, and those of the program's own
    // for this file that it no longer names.
    QList<Tabela> tabelas;
    QList<Linha> sequencias;
    for (const Objecto& o : objectos) {
        if (o.tipo != QLatin1String("table"))
            continue;
        if (o.nome.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0) {
            QSet<quint32> vistasSeq = vistas;
            for (quint32 pg : desce(f, o.raiz, false, vistasSeq).folhas)
                sequencias << f.linhas(pg);
            vistas = vistasSeq;
            continue;
        }
        if (interna(o.nome))
            continue;
        if (const Schema::Tabela* d = Schema::tabela(o.nome); d && d->ficheiro == ficheiro && !d->temporaria)
            r.tabelasDoPrograma = true;
        QSqlQuery q = para.consulta();
        if (!q.exec(o.sql)) {
            // A statement that does not read whole: the program's own
            // declaration, when the table is one of its own.
            const Schema::Tabela* d = Schema::tabela(o.nome);
            if (!d || d->ficheiro != ficheiro || d->temporaria)
                continue;
            para.executa(Schema::createSql(motorSalvamento(), *d, QStringLiteral("main")));
        }
        Tabela t;
        t.nome = o.nome;
        t.raiz = o.raiz;
        t.autoincremento = o.sql.contains(QLatin1String("autoincrement"), Qt::CaseInsensitive);
        tabelas << t;
    }
    for (const Schema::Tabela& d : Schema::tabelas()) {
        if (d.ficheiro != ficheiro || d.temporaria)
            continue;
        const bool existe = std::any_of(tabelas.cbegin(), tabelas.cend(), [&](const Tabela& t) {
            return t.nome.compare(d.nome, Qt::CaseInsensitive) == 0;
        });
        if (existe)
            continue;
        para.executa(Schema::createSql(motorSalvamento(), d, QStringLiteral("main")));
        Tabela t;
        t.nome = d.nome;
        t.autoincremento = std::any_of(d.campos.cbegin(), d.campos.cend(),
                                       [](const Schema::Campo& c) { return c.tipo == Schema::Tipo::Contador; });
        tabelas << t;
    }
    // Indexes before the rows: a unique index keeps out a row that a damaged
    // page repeats. One the engine here cannot build is left out; the program
    // builds its own when it opens the file.
    const auto cria = [&](bool indices) {
        for (const Objecto& o : objectos) {
            if ((o.tipo == QLatin1String("index")) == indices && o.tipo != QLatin1String("table") && !interna(o.nome)
                && !o.sql.isEmpty()) {
                QSqlQuery q = para.consulta();
                q.exec(o.sql);
            }
        }
    };
    cria(true);

    for (Tabela& t : tabelas) {
        colunas(para, t);
        if (!t.raiz)
            continue;
        const Arvore a = desce(f, t.raiz, false, vistas);
        t.folhas = a.folhas;
        t.completa = a.completa;
        t.raizInterior = a.raizInterior;
        t.faixas = a.faixas;
    }
    // The index trees are no table's pages.
    {
        QSet<quint32> indices;
        for (const Objecto& o : objectos)
            if (o.tipo == QLatin1String("index") && o.raiz)
                desce(f, o.raiz, true, indices);
        vistas.unite(indices);
        orfas(f, vistas, tabelas, &r.semTabela);
        vistas.subtract(indices);
    }

    for (Tabela& t : tabelas) {
        Insercao guarda(para, t);
        for (quint32 pg : t.folhas) {
            Tabela::Folha folha;
            const QList<Linha> linhas = f.linhas(pg, &folha.ilegiveis);
            for (const Linha& l : linhas) {
                guarda.guarda(l);
                folha.lidas += l.id >= 1;
            }
            t.ilegiveis += folha.ilegiveis;
            if (const auto it = t.faixas.constFind(pg); it != t.faixas.cend()) {
                folha.faixa = *it;
            } else if (!linhas.isEmpty()) {
                const auto [menor, maior] = std::minmax_element(
                    linhas.cbegin(), linhas.cend(), [](const Linha& a, const Linha& b) { return a.id < b.id; });
                folha.faixa = Faixa{std::max(menor->id, std::numeric_limits<qint64>::min() + 1) - 1, maior->id};
            } else {
                continue;
            }
            t.lidasPorFolha << folha;
        }
    }
    vestigios(f, para, objectos, vistas, tabelas);
    // Views and triggers once the rows are in: no trigger runs on a row salvaged.
    cria(false);

    // The counters of the tables that number their rows, as the file last kept them.
    QHash<QString, qint64> numeradas;
    for (const Linha& l : sequencias)
        if (l.valores.size() >= 2 && l.valores[0].typeId() == QMetaType::QString
            && l.valores[1].typeId() == QMetaType::LongLong)
            numeradas.insert(l.valores[0].toString().toLower(), l.valores[1].toLongLong());
    for (Tabela& t : tabelas) {
        Contagem c;
        c.tabela = t.nome;
        c.recuperadas = conta(para, t.nome);
        QSet<qint64> achadas = t.lidas;
        for (auto it = t.vestigios.cbegin(); it != t.vestigios.cend(); ++it)
            achadas.insert(it.key());
        c.antes = std::max<qint64>({qint64(achadas.size()), t.indexadas, c.recuperadas});
        // Nothing read of a table whose pages are lost: how many it had is not known.
        if (!t.completa && achadas.isEmpty() && t.indexadas < 0)
            c.antes = -1;
        c.exacta = c.antes >= 0 && ((t.completa && t.ilegiveis == 0) || t.indexadas >= c.antes);
        if (!t.raiz && c.antes == 0)
            c.exacta = false;
        // The table's counter: each number up to it was given to a row once,
        // and of those rows, the pages that read tell which a deletion took;
        // the others were there.
        if (!c.exacta && t.autoincremento) {
            if (const auto it = numeradas.constFind(t.nome.toLower()); it != numeradas.cend()) {
                const qint64 maiorAchada = achadas.isEmpty() ? 0 : *std::max_element(achadas.cbegin(), achadas.cend());
                const qint64 ultimo = std::max(*it, maiorAchada);
                const qint64 tinha = ultimo - t.apagadas(ultimo);
                if (tinha >= c.antes) {
                    c.antes = tinha;
                    c.exacta = true;
                }
            }
        }
        // Rows lost whole, pages and index entries alike, are still named by
        // the rows of the tables that refer to them.
        if (!c.exacta && ficheiro == DbFile::Principal) {
            const qint64 nomeadas = contaNomeadas(para, t, tabelas);
            if (nomeadas > 0 && nomeadas > c.antes)
                c.antes = nomeadas;
        }
        c.teveLinhas = c.antes > 0 || t.raizInterior;
        r.tabelas << c;
        QSqlQuery q = para.consulta();
        q.prepare(QStringLiteral("select 1 from %1 where %2 = ?").arg(motorSalvamento().nome(t.nome), motorSalvamento().idLinha()));
        QList<qint64> ids = t.vestigios.keys();
        std::sort(ids.begin(), ids.end());
        qint64 maior = 0;
        for (qint64 id : ids) {
            maior = std::max(maior, id);
            q.bindValue(0, id);
            if (q.exec() && q.next())
                continue;
            r.perdidas.append({t.nome, id, t.vestigios.value(id)});
        }
        // Automatic numbers go on from where they were, never from a row lost.
        if (t.autoincremento && maior > 0)
            sequencia(para, t.nome, maior);
    }
    for (const Linha& l : sequencias) {
        if (l.valores.size() < 2)
            continue;
        sequencia(para, l.valores[0], l.valores[1]);
    }
    para.executa(QStringLiteral("COMMIT"));
    return r;
}

}

// The move's way onto the server: the folder's files read whole under
// their lock and copied, table by table, into an empty database of the
// server in one transaction; and what the three files of the move share
// (MudancaComum.h).
#include "platform/loja/Mudanca.h"

#include "platform/loja/Manutencao.h"
#include "platform/loja/MudancaComum.h"
#include "platform/loja/Schema.h"
#include "platform/Db.h"
#include "platform/FilaEscrita.h"
#include "platform/Ligacao.h"
#include "platform/Motor.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <atomic>
#include <cmath>

namespace Mudanca {

namespace detalhe {

std::function<bool(const QString&)> g_falha;

const std::function<bool(const QString&)>& falha() { return g_falha; }

QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

QString nomeFicheiro(const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); }

void confereSemPostos(const QStringList& postos)
{
    if (postos.isEmpty())
        return;
    throw Erro(ErrNo::RegistoBloqueado,
               postos.size() == 1
                   ? QStringLiteral("A loja está aberta noutro posto (%1). Feche o programa nesse posto e mude a loja "
                                    "depois.")
                         .arg(postos.first())
                   : QStringLiteral("A loja está aberta noutros postos (%1). Feche o programa em cada um deles e mude "
                                    "a loja depois.")
                         .arg(postos.join(QStringLiteral(", "))));
}

QString agoraMarca() { return Relogio::agora().toString(QStringLiteral("dd-MM-yyyy hh:mm")); }

void passo(Resultado& r, const Schema::Tabela& t, bool naOrigem, int total,
           const std::function<void(const Passo&)>& progresso, const std::function<qint64()>& copia)
{
    Passo p;
    p.tabela = t.nome;
    p.naPasta = naOrigem;
    try {
        p.linhas = copia();
    } catch (const Erro& e) {
        throw Erro(e.numero(), QStringLiteral("Tabela %1: %2").arg(t.nome, e.descricao()));
    }
    r.tabelas += 1;
    r.linhas += p.linhas;
    p.feitas = r.tabelas;
    p.total = total;
    if (progresso)
        progresso(p);
}

void semLimites(Db& d)
{
    d.exec(QStringLiteral("set idle_in_transaction_session_timeout = 0"));
    d.defineLimite(0);
}

}

void defineFalha(std::function<bool(const QString&)> f) { detalhe::g_falha = std::move(f); }

namespace {
using namespace detalhe;

// Rows and text of one insert sent to the server.
constexpr int LinhasPorInsercao = 500;
constexpr qsizetype TextoPorInsercao = 1 << 20;
// A table of as many rows or more gets its indexes once its rows are in.
constexpr qint64 LinhasIndicesNoFim = 1000;

QString aspas(QString t)
{
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

bool inteiro(Schema::Tipo t)
{
    return t == Schema::Tipo::Inteiro || t == Schema::Tipo::Logico || t == Schema::Tipo::Contador;
}
bool numerico(Schema::Tipo t) { return inteiro(t) || t == Schema::Tipo::Real || t == Schema::Tipo::Moeda; }

QString descricaoValor(const QVariant& v)
{
    const QString t = v.toString();
    return t.size() > 40 ? t.left(40) + QStringLiteral("...") : t;
}

// A value read from the files as the server's literal of the field's kind,
// unchanged; a value the server would not hold so throws Erro 13.
QString literal(const QVariant& v, const Schema::Campo& c, qint64 linha)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    auto recusa = [&] {
        return Erro(ErrNo::TipoIncompativel,
                    QStringLiteral("o registo %1 tem no campo %2 o valor \"%3\", que o servidor não guarda num campo %4")
                        .arg(linha)
                        .arg(c.nome, descricaoValor(v),
                             inteiro(c.tipo) ? QStringLiteral("de números inteiros") : QStringLiteral("numérico")));
    };
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return numerico(c.tipo) ? QString::number(v.toLongLong()) : aspas(QString::number(v.toLongLong()));
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            throw recusa();
        if (inteiro(c.tipo)) {
            if (d != std::trunc(d) || std::fabs(d) >= 9.2e18)
                throw recusa();
            return QString::number(qint64(d));
        }
        const QString n = QString::number(d, 'g', 17);
        return numerico(c.tipo) ? n : aspas(n);
    }
    case QMetaType::QByteArray:
        if (numerico(c.tipo))
            throw recusa();
        return aspas(QString::fromUtf8(v.toByteArray()));
    default:
        if (numerico(c.tipo))
            throw recusa();
        return aspas(v.toString());
    }
}

// The folder's files read through one connection, the side files attached
// under their schemas' names, in one read: no station's posting is stored
// in the middle of the copy.
class Origem {
public:
    explicit Origem(const QString& pasta)
        : m_pasta(pasta),
          m_ligacao(QDir(pasta).filePath(DbFiles::fileName(DbFile::Principal)), QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"))
    {
        for (DbFile f : Ficheiros) {
            if (f != DbFile::Principal) {
                const QString ficheiro = QDir(pasta).filePath(DbFiles::fileName(f));
                // a missing file is not made by attaching it
                if (!QFileInfo(ficheiro).isFile())
                    continue;
                m_ligacao.executa(QStringLiteral("ATTACH DATABASE ? AS %1").arg(DbFiles::schemaName(f)), {ficheiro});
            }
            m_presentes.insert(f);
        }
        // Every file held alone now, the main file's first (every posting
        // takes its lock first), and the main file until the move's end: a
        // station's posting stored during the copy would stay behind in
        // files no one works on afterwards, and a station starting meanwhile
        // would work there.
        m_ligacao.executa(QStringLiteral("PRAGMA main.locking_mode = EXCLUSIVE"));
        m_ligacao.executa(QStringLiteral("BEGIN EXCLUSIVE"));
        for (DbFile f : Ficheiros) {
            if (!m_presentes.contains(f))
                continue;
            QSqlQuery q = m_ligacao.executa(
                QStringLiteral("select type, name from %1.sqlite_master where type = 'table'").arg(DbFiles::schemaName(f)));
            while (q.next())
                m_tabelas.insert(DbFiles::schemaName(f) + QLatin1Char('.') + q.value(1).toString().toLower());
            confere(q, f);
        }
    }
    ~Origem()
    {
        QSqlQuery q = m_ligacao.consulta();
        q.exec(QStringLiteral("ROLLBACK"));
    }

    bool tem(const Schema::Tabela& t) const
    {
        return m_tabelas.contains(DbFiles::schemaName(t.ficheiro) + QLatin1Char('.') + t.nome.toLower());
    }

    // The mark of an earlier move, when the main file has one.
    std::optional<Marca> marca() const
    {
        if (!m_tabelas.contains(QStringLiteral("main.") + TabelaMarca.toLower()))
            return std::nullopt;
        QSqlQuery q = m_ligacao.executa(LeMarca);
        Marca m;
        if (q.next()) {
            m.destino = q.value(0).toString();
            m.data = q.value(1).toString();
        }
        confere(q, DbFile::Principal);
        return m;
    }
    // Marks the main file as moved to `destino`, the files' transaction
    // committed with it.
    void marca(const Servidor& destino)
    {
        m_ligacao.executa(CriaMarca);
        m_ligacao.executa(InsereMarca, {destino.descricao(), agoraMarca()});
        m_ligacao.executa(QStringLiteral("COMMIT"));
    }
    // Takes the mark off again; the failure's text, empty when none.
    QString desmarca() const
    {
        try {
            m_ligacao.executa(QStringLiteral("drop table if exists main.") + TabelaMarca);
        } catch (const Erro& e) {
            return e.descricao();
        }
        return {};
    }
    QString ficheiro(DbFile f) const { return nativo(QDir(m_pasta).filePath(DbFiles::fileName(f))); }
    const Ligacao& ligacao() const { return m_ligacao; }

    // A failure while reading the rows of a query, the file named.
    void confere(const QSqlQuery& q, DbFile f) const
    {
        if (q.lastError().type() == QSqlError::NoError)
            return;
        static const MotorSqlite motor;
        const Erro e = motor.erro(q.lastError());
        throw Erro(e.numero(), ficheiro(f) + QStringLiteral(": ") + e.descricao());
    }

    // The fields of the table in the files, in small letters.
    QSet<QString> campos(const Schema::Tabela& t) const
    {
        QSet<QString> out;
        QSqlQuery q = m_ligacao.executa(
            QStringLiteral("PRAGMA %1.table_info(%2)").arg(DbFiles::schemaName(t.ficheiro), nomeFicheiro(t.nome)));
        while (q.next())
            out.insert(q.value(1).toString().toLower());
        confere(q, t.ficheiro);
        return out;
    }

    qint64 valor(const QString& sql, DbFile f, const QVariantList& valores = {}) const
    {
        QSqlQuery q = m_ligacao.executa(sql, valores);
        const qint64 v = q.next() ? q.value(0).toLongLong() : 0;
        confere(q, f);
        return v;
    }

private:
    QString m_pasta;
    Ligacao m_ligacao;
    QSet<DbFile> m_presentes;
    QSet<QString> m_tabelas;  // "schema.table"
};

// Refuses a damaged file of the folder, naming it, before anything is written.
void verificaFicheiros(const QString& pasta)
{
    for (DbFile f : Ficheiros) {
        const QStringList achados = Manutencao::verifica(pasta, f);
        if (achados.isEmpty())
            continue;
        throw Erro(ErrNo::ProblemaBaseDados,
                   QStringLiteral("O ficheiro %1 está danificado (%2). Repare-o primeiro no programa, "
                                  "em Utilitários, Recuperação da Base de dados, e mude a loja depois.")
                       .arg(nativo(QDir(pasta).filePath(DbFiles::fileName(f))), achados.first()));
    }
}

// Refuses a database that already holds tables of a shop, before anything is written.
void verificaVazia(Db& alvo, const Servidor& destino)
{
    QStringList tabelas;
    for (DbFile f : Ficheiros) {
        QSqlQuery q = alvo.exec(alvo.motor().catalogo(DbFiles::schemaName(f)));
        while (alvo.next(q))
            if (q.value(0).toString() == QLatin1String("table"))
                tabelas << q.value(1).toString();
    }
    if (tabelas.isEmpty())
        return;
    tabelas.sort();
    const QString exemplos = tabelas.mid(0, 3).join(QStringLiteral(", ")) + (tabelas.size() > 3 ? QStringLiteral(", ...") : QString());
    throw Erro(ErrNo::TabelaJaExiste,
               QStringLiteral("O %1 já tem tabelas de uma loja (%2: %3). A loja só se muda para uma base de "
                              "dados vazia.")
                   .arg(destino.descricao())
                   .arg(tabelas.size())
                   .arg(exemplos));
}

// Copies one table the folder's files hold; the rows copied. `aviso` hears
// of the rows copied so far, of those the table has, every LinhasPorAviso.
qint64 copiaTabela(Db& alvo, const Origem& origem, const Schema::Tabela& t,
                   const std::function<void(qint64 copiadas, qint64 existentes)>& aviso)
{
    const QString schema = DbFiles::schemaName(t.ficheiro);
    const QSet<QString> naOrigem = origem.campos(t);
    const Schema::Campo* contador = nullptr;
    QList<const Schema::Campo*> campos;
    for (const Schema::Campo& c : t.campos) {
        if (c.tipo == Schema::Tipo::Contador)
            contador = &c;
        if (naOrigem.contains(c.nome.toLower()))
            campos << &c;
    }
    // The row id of the files: a counter's own value, else the server's
    // column of the row id, kept as the files had it.
    QStringList lidos{QStringLiteral("rowid")};
    QStringList escritos;
    if (!contador)
        escritos << alvo.motor().idLinha();
    for (const Schema::Campo* c : campos) {
        lidos << nomeFicheiro(c->nome);
        escritos << alvo.motor().nome(c->nome);
    }
    const QString tabelaOrigem = schema + QLatin1Char('.') + nomeFicheiro(t.nome);
    const QString tabelaAlvo = schema + QLatin1Char('.') + alvo.motor().nome(t.nome);

    // the rows a new table starts with give way to the shop's
    if (t.criar)
        alvo.exec(QStringLiteral("delete from ") + tabelaAlvo);

    const qint64 existentes = origem.valor(QStringLiteral("select count(*) from ") + tabelaOrigem, t.ficheiro);
    // A large table's indexes are made again once its rows are in, each from
    // all of them at once, instead of taking the rows one by one: a unique
    // one still refuses the move if two rows share its key.
    QStringList indices;
    if (existentes >= LinhasIndicesNoFim) {
        QSet<QString> declarados;
        for (const Schema::Indice& i : t.indices)
            declarados.insert(i.nome.toLower());
        QStringList nomes;
        QSqlQuery c = alvo.exec(alvo.motor().catalogo(schema));
        while (alvo.next(c))
            if (c.value(0).toString() == QLatin1String("index") && declarados.contains(c.value(1).toString().toLower())) {
                nomes << c.value(1).toString();
                indices << c.value(2).toString();
            }
        c.finish();
        for (const QString& nome : std::as_const(nomes))
            alvo.exec(QStringLiteral("drop index %1.%2").arg(schema, alvo.motor().nome(nome)));
    }
    const QString cabeca = QStringLiteral("insert into %1 (%2) values ").arg(tabelaAlvo, escritos.join(QStringLiteral(", ")));
    QString insercao;
    int pendentes = 0;
    auto envia = [&] {
        if (pendentes == 0)
            return;
        alvo.exec(insercao);
        insercao.clear();
        pendentes = 0;
    };
    qint64 lidas = 0;
    qint64 ultimo = 0;
    QSqlQuery q = origem.ligacao().consulta();
    if (!q.exec(QStringLiteral("select %1 from %2 order by rowid").arg(lidos.join(QStringLiteral(", ")), tabelaOrigem)))
        origem.confere(q, t.ficheiro);
    while (q.next()) {
        const qint64 linha = q.value(0).toLongLong();
        ultimo = std::max(ultimo, linha);
        QStringList valores;
        if (!contador)
            valores << QString::number(linha);
        for (int i = 0; i < campos.size(); ++i)
            valores << literal(q.value(i + 1), *campos.at(i), linha);
        insercao += (pendentes == 0 ? cabeca : QStringLiteral(", ")) + QLatin1Char('(')
                    + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
        ++lidas;
        if (++pendentes >= LinhasPorInsercao || insercao.size() >= TextoPorInsercao)
            envia();
        if (lidas % LinhasPorAviso == 0 && lidas < existentes && aviso) {
            envia();
            aviso(lidas, existentes);
        }
    }
    origem.confere(q, t.ficheiro);
    envia();
    for (const QString& indice : std::as_const(indices))
        alvo.exec(indice);

    // The numbering goes on from the highest number the files gave: a
    // counter's file keeps it even when its row is gone.
    if (contador) {
        const QString sequencia = schema + QStringLiteral(".sqlite_sequence");
        if (origem.valor(QStringLiteral("select count(*) from %1.sqlite_master where name = 'sqlite_sequence'").arg(schema),
                         t.ficheiro)
            > 0)
            ultimo = std::max(ultimo, origem.valor(QStringLiteral("select max(seq) from %1 where lower(name) = lower(?)")
                                                       .arg(sequencia),
                                                   t.ficheiro, {t.nome}));
    }
    for (const QString& sql :
         alvo.motor().posicionaContador(schema, t.nome, contador ? contador->nome : alvo.motor().idLinha(), ultimo))
        alvo.exec(sql);

    const qint64 noServidor = alvo.scalar(QStringLiteral("select count(*) from ") + tabelaAlvo).toLongLong();
    if (lidas != existentes || noServidor != lidas)
        throw Erro(3000, QStringLiteral("a pasta tem %1 registos, foram lidos %2 e o servidor ficou com %3")
                             .arg(existentes)
                             .arg(lidas)
                             .arg(noServidor));
    return lidas;
}
}

using namespace detalhe;

Resultado paraServidor(const QString& pasta, const Servidor& destino, const std::function<void(const Passo&)>& progresso)
{
    const QString principal = QDir(pasta).filePath(DbFiles::fileName(DbFile::Principal));
    if (!QFileInfo(principal).isFile())
        throw Erro(ErrNo::FicheiroNaoEncontrado,
                   QStringLiteral("%1: não existe; a pasta não tem os dados de uma loja").arg(nativo(principal)));
    verificaFicheiros(pasta);
    confereSemPostos(FilaEscrita::presentes(pasta));

    static std::atomic<int> serie{0};
    Db alvo(destino, QStringLiteral("lumora_mudanca_%1").arg(++serie));
    semLimites(alvo);
    if (detalhe::falha())
        alvo.setFailureHook(detalhe::falha());
    verificaVazia(alvo, destino);
    Origem origem(pasta);
    // a station that came before the files were held
    confereSemPostos(FilaEscrita::presentes(pasta));
    if (const std::optional<Marca> m = origem.marca())
        throw Erro(ErroMudada, QStringLiteral("Os dados da loja da pasta %1 já foram mudados em %2 para o %3: os "
                                              "ficheiros da pasta são a cópia desse dia e não se mudam de novo.")
                                   .arg(nativo(pasta), m->data, m->destino));

    QList<const Schema::Tabela*> tabelas;
    for (const Schema::Tabela& t : Schema::tabelas())
        if (!t.temporaria)
            tabelas << &t;

    Resultado r;
    Transaction tx(alvo);
    alvo.preparaServidor();
    for (DbFile f : Ficheiros)
        Schema::ensureFile(alvo, f);
    for (const Schema::Tabela* t : tabelas) {
        const bool naPasta = origem.tem(*t);
        passo(r, *t, naPasta, int(tabelas.size()), progresso, [&] {
            return naPasta ? copiaTabela(alvo, origem, *t,
                                         [&](qint64 copiadas, qint64 existentes) {
                                             if (!progresso)
                                                 return;
                                             Passo a;
                                             a.tabela = t->nome;
                                             a.terminada = false;
                                             a.linhas = copiadas;
                                             a.naTabela = existentes;
                                             a.feitas = r.tabelas;
                                             a.total = int(tabelas.size());
                                             progresso(a);
                                         })
                           : alvo.scalar(QStringLiteral("select count(*) from %1.%2")
                                             .arg(DbFiles::schemaName(t->ficheiro), alvo.motor().nome(t->nome)))
                                 .toLongLong();
        });
    }
    // The folder marked first: a commit of the server that fails then takes
    // the mark off again, where a folder left unmarked beside a shop on the
    // server would open as the shop.
    origem.marca(destino);
    try {
        tx.commit();
    } catch (const Erro& e) {
        const QString falha = origem.desmarca();
        if (falha.isEmpty())
            throw;
        throw Erro(e.numero(), e.descricao()
                                   + QStringLiteral(" (e a marca da mudança ficou no ficheiro %1: %2)")
                                         .arg(origem.ficheiro(DbFile::Principal), falha));
    }
    return r;
}

}

#include "loja/Mudanca.h"

#include "platform/Db.h"
#include "loja/FicheirosPasta.h"
#include "platform/FilaEscrita.h"
#include "platform/Ligacao.h"
#include "loja/LojaPerdida.h"
#include "loja/Manutencao.h"
#include "platform/Motor.h"
#include "platform/Relogio.h"
#include "loja/Schema.h"
#include "platform/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSysInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>

namespace Mudanca {

namespace {
std::function<bool(const QString&)> g_falha;

// Rows and text of one insert sent to the server.
constexpr int LinhasPorInsercao = 500;
constexpr qsizetype TextoPorInsercao = 1 << 20;
// A table of as many rows or more gets its indexes once its rows are in.
constexpr qint64 LinhasIndicesNoFim = 1000;

const DbFile Ficheiros[] = {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros};

QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

// A name in a statement on the folder's files (their engine matches it
// without regard to case).
QString nomeFicheiro(const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); }

// The mark a move leaves where the shop's data were: a table of the main
// file (or of the server's main schema), which goes wherever the file is
// copied. No station's schema declares it.
const QString TabelaMarca = QStringLiteral("LojaMudada");
const QString CriaMarca = QStringLiteral("create table main.LojaMudada (Destino text, Data text)");
const QString InsereMarca = QStringLiteral("insert into main.LojaMudada (Destino, Data) values (?, ?)");
const QString LeMarca = QStringLiteral("select Destino, Data from main.LojaMudada");
const QString ExisteMarcaFicheiros =
    QStringLiteral("select count(*) from main.sqlite_master where type = 'table' and lower(name) = 'lojamudada'");
// by the catalogue's index of names
const QString ExisteMarcaServidor =
    QStringLiteral("select count(*) from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                   "where n.nspname = 'main' and c.relname = 'lojamudada'");

// The lock a move from the server holds for its whole run, by which a
// station starting meanwhile knows it (the shop held alone keeps postings
// out, not starts).
constexpr qint64 ChaveMudanca = 7261004;

// Refuses a move while other stations have the shop open, naming them.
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
        QSqlQuery q = alvo.exec(Motor::actual().catalogo(DbFiles::schemaName(f)));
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
        escritos << Sql::idLinha();
    for (const Schema::Campo* c : campos) {
        lidos << nomeFicheiro(c->nome);
        escritos << Sql::nome(c->nome);
    }
    const QString tabelaOrigem = schema + QLatin1Char('.') + nomeFicheiro(t.nome);
    const QString tabelaAlvo = schema + QLatin1Char('.') + Sql::nome(t.nome);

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
        QSqlQuery c = alvo.exec(Motor::actual().catalogo(schema));
        while (alvo.next(c))
            if (c.value(0).toString() == QLatin1String("index") && declarados.contains(c.value(1).toString().toLower())) {
                nomes << c.value(1).toString();
                indices << c.value(2).toString();
            }
        c.finish();
        for (const QString& nome : std::as_const(nomes))
            alvo.exec(QStringLiteral("drop index %1.%2").arg(schema, Sql::nome(nome)));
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
         Motor::actual().posicionaContador(schema, t.nome, contador ? contador->nome : Sql::idLinha(), ultimo))
        alvo.exec(sql);

    const qint64 noServidor = alvo.scalar(QStringLiteral("select count(*) from ") + tabelaAlvo).toLongLong();
    if (lidas != existentes || noServidor != lidas)
        throw Erro(3000, QStringLiteral("a pasta tem %1 registos, foram lidos %2 e o servidor ficou com %3")
                             .arg(existentes)
                             .arg(lidas)
                             .arg(noServidor));
    return lidas;
}

// One table of a move done by `copia` (the rows the destination holds), a
// failure named by the table, the result counted and the progress told.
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
}

namespace {
// A move is one transaction of the server that reads or writes the folder's
// files between two of its statements, for as long as a large table takes:
// the limits that end a station's session stuck inside a posting, and a
// statement left unanswered, would end the move half way.
void semLimites(Db& d)
{
    d.exec(QStringLiteral("set idle_in_transaction_session_timeout = 0"));
    d.defineLimite(0);
}
}

void defineFalha(std::function<bool(const QString&)> falha) { g_falha = std::move(falha); }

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
    if (g_falha)
        alvo.setFailureHook(g_falha);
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
                                             .arg(DbFiles::schemaName(t->ficheiro), Sql::nome(t->nome)))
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


namespace {

// The folder's files of a shop: its files with the journals that would be
// played into a new file of the same name, and its backups and kept
// originals, which would be taken for the new files' own.
QStringList ficheirosDaLoja(const QString& pasta)
{
    QStringList achados;
    for (const FicheirosPasta::Ficheiro& f : FicheirosPasta(pasta).daLoja())
        achados << f.descricao();
    return achados;
}

// The tables of the server database's schemas, "schema.table" in small letters.
QSet<QString> tabelasServidor(Db& d)
{
    QSet<QString> out;
    for (DbFile f : Ficheiros) {
        QSqlQuery q = d.exec(Motor::actual().catalogo(DbFiles::schemaName(f)));
        while (d.next(q))
            if (q.value(0).toString() == QLatin1String("table"))
                out.insert(DbFiles::schemaName(f) + QLatin1Char('.') + q.value(1).toString().toLower());
    }
    return out;
}

// The highest number the server's counter of the table gave: one above its
// rows when rows were deleted at the end. Kept by the trigger the server's
// engine puts on a counter's table (Motor::numeraContador), in main.sequencias.
qint64 ultimoDoServidor(Db& d, const QSet<QString>& tabelas, const QString& schema, const QString& tabela)
{
    if (!tabelas.contains(QStringLiteral("main.sequencias")))
        return 0;
    return d.scalar(QStringLiteral("select ultimo from main.sequencias where tabela = ?"),
                    {schema + QLatin1Char('.') + tabela.toLower()})
        .toLongLong();
}

// Copies one table of the server into the new files (the rows they were made
// with given way); the rows copied.
qint64 copiaParaFicheiros(Db& origem, const Ligacao& ficheiros, const QSet<QString>& noServidor,
                          const Schema::Tabela& t)
{
    static const MotorSqlite motorFicheiros;
    const QString schema = DbFiles::schemaName(t.ficheiro);
    const QString tabelaFicheiros = schema + QLatin1Char('.') + nomeFicheiro(t.nome);
    const QString tabelaServidor = schema + QLatin1Char('.') + Sql::nome(t.nome);
    ficheiros.executa(QStringLiteral("delete from ") + tabelaFicheiros);

    const Schema::Campo* contador = nullptr;
    int colunaContador = 0;
    QStringList lidos, escritos, marcas;
    for (const Schema::Campo& c : t.campos) {
        if (c.tipo == Schema::Tipo::Contador) {
            contador = &c;
            colunaContador = int(lidos.size());
        }
        lidos << Sql::nome(c.nome);
        escritos << nomeFicheiro(c.nome);
        marcas << QStringLiteral("?");
    }
    // the row id of the server's rows, as the files give it (a counter is its own)
    if (!contador) {
        lidos.prepend(Sql::idLinha());
        escritos.prepend(QStringLiteral("rowid"));
        marcas << QStringLiteral("?");
    }
    const QString id = contador ? Sql::nome(contador->nome) : Sql::idLinha();
    QSqlQuery insere = ficheiros.consulta();
    if (!insere.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(tabelaFicheiros, escritos.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")))))
        throw motorFicheiros.erro(insere.lastError());

    const qint64 existentes = origem.scalar(QStringLiteral("select count(*) from ") + tabelaServidor).toLongLong();
    qint64 lidas = 0;
    qint64 ultimo = 0;
    QSqlQuery q = origem.exec(
        QStringLiteral("select %1 from %2 order by %3").arg(lidos.join(QStringLiteral(", ")), tabelaServidor, id));
    while (origem.next(q)) {
        for (int i = 0; i < lidos.size(); ++i) {
            QVariant v = q.value(i);
            if (v.typeId() == QMetaType::QString && !v.isNull())
                v = Motor::actual().textoLido(v.toString());
            insere.bindValue(i, v);
        }
        ultimo = std::max(ultimo, q.value(colunaContador).toLongLong());
        if (!insere.exec())
            throw motorFicheiros.erro(insere.lastError());
        ++lidas;
    }
    if (contador) {
        ultimo = std::max(ultimo, ultimoDoServidor(origem, noServidor, schema, t.nome));
        for (const QString& sql : motorFicheiros.posicionaContador(schema, t.nome, contador->nome, ultimo))
            ficheiros.executa(sql);
    }
    QSqlQuery conta = ficheiros.executa(QStringLiteral("select count(*) from ") + tabelaFicheiros);
    const qint64 nosFicheiros = conta.next() ? conta.value(0).toLongLong() : -1;
    if (lidas != existentes || nosFicheiros != lidas)
        throw Erro(3000, QStringLiteral("o servidor tem %1 registos, foram lidos %2 e os ficheiros ficaram com %3")
                             .arg(existentes)
                             .arg(lidas)
                             .arg(nosFicheiros));
    return lidas;
}
}

Resultado paraPasta(const Servidor& origem, const QString& pasta, const std::function<void(const Passo&)>& progresso)
{
    if (!QFileInfo(pasta).isDir())
        throw Erro(ErrNo::CaminhoNaoEncontrado,
                   nativo(pasta) + QStringLiteral(": ") + descricaoErro(ErrNo::CaminhoNaoEncontrado));
    // The folder's servidor.ini, when it names the database the shop leaves,
    // is put aside afterwards: the folder then opens its files. One naming
    // another server would keep the folder away from them.
    const std::optional<Servidor> daPasta = Servidor::daPasta(pasta);
    if (daPasta && (daPasta->host != origem.host || daPasta->porta != origem.porta || daPasta->base != origem.base))
        throw Erro(ErrNo::TabelaJaExiste,
                   QStringLiteral("A pasta %1 tem um ficheiro servidor.ini que indica o %2, não o %3 de onde a loja "
                                  "sai: tire-o primeiro.")
                       .arg(nativo(pasta), daPasta->descricao(), origem.descricao()));
    const QStringList achados = ficheirosDaLoja(pasta);
    if (!achados.isEmpty())
        throw Erro(ErrNo::TabelaJaExiste,
                   QStringLiteral("A pasta %1 já tem ficheiros de uma loja (%2). A loja só volta para uma pasta sem "
                                  "eles: mude-os primeiro para outra pasta com uma cópia do servidor.ini, e indique "
                                  "esse servidor.ini ao lumora-muda (lumora-muda --volta %1 <outra pasta>/servidor.ini), "
                                  "que os faz indicar esta pasta como o sítio da loja.")
                       .arg(nativo(pasta), achados.join(QStringLiteral(", "))));

    // The new files made where a failure leaves nothing in the folder, by
    // the program's own start on a new folder (every table, the rows a new
    // shop starts with), before the server is asked: each engine's
    // statements are made while its connection is the one in use.
    QTemporaryDir novos(QDir(pasta).filePath(QStringLiteral(".lumora-volta-XXXXXX")));
    if (!novos.isValid())
        throw Erro(ErrNo::PermissaoNegada, nativo(pasta) + QStringLiteral(": ") + novos.errorString());
    static std::atomic<int> serie{0};
    { Db feitos(novos.path(), QStringLiteral("lumora_volta_ficheiros_%1").arg(++serie)); }

    Db fonte(origem, QStringLiteral("lumora_volta_%1").arg(serie.load()));
    semLimites(fonte);
    if (g_falha)
        fonte.setFailureHook(g_falha);
    const QSet<QString> noServidor = tabelasServidor(fonte);
    QList<const Schema::Tabela*> tabelas;
    bool temLoja = false;
    for (const Schema::Tabela& t : Schema::tabelas()) {
        if (t.temporaria)
            continue;
        tabelas << &t;
        temLoja = temLoja || noServidor.contains(DbFiles::schemaName(t.ficheiro) + QLatin1Char('.') + t.nome.toLower());
    }
    if (!temLoja)
        throw Erro(ErrNo::NaoEncontroFicheiro,
                   QStringLiteral("O %1 não tem os dados de uma loja.").arg(origem.descricao()));
    if (const std::optional<Marca> m = marca(fonte))
        throw Erro(ErroMudada, QStringLiteral("Os dados da loja do %1 já foram mudados em %2 para a %3: a base de "
                                              "dados é a cópia desse dia e não se muda de novo.")
                                   .arg(origem.descricao(), m->data, m->destino));

    // The shop held alone for the whole move, no posting stored meanwhile;
    // the move's own lock tells a station starting meanwhile. Then no other
    // session may be open on the database.
    PosseExclusiva posse(fonte);
    fonte.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(ChaveMudanca));
    confereSemPostos(fonte.outrasSessoes());

    Resultado r;
    // The stations' turn on the server: no posting is stored while the rows
    // are read, and none after them but in the database marked as moved.
    Transaction tx(fonte);
    QStringList postos;
    {
        const Ligacao ficheiros(QDir(novos.path()).filePath(DbFiles::fileName(DbFile::Principal)), QString());
        for (DbFile f : Ficheiros)
            if (f != DbFile::Principal)
                ficheiros.executa(QStringLiteral("ATTACH DATABASE ? AS %1").arg(DbFiles::schemaName(f)),
                                  {QDir(novos.path()).filePath(DbFiles::fileName(f))});
        ficheiros.executa(QStringLiteral("BEGIN"));
        for (const Schema::Tabela* t : tabelas) {
            const bool noServidorTem =
                noServidor.contains(DbFiles::schemaName(t->ficheiro) + QLatin1Char('.') + t->nome.toLower());
            passo(r, *t, noServidorTem, int(tabelas.size()), progresso, [&]() -> qint64 {
                if (noServidorTem)
                    return copiaParaFicheiros(fonte, ficheiros, noServidor, *t);
                QSqlQuery q = ficheiros.executa(QStringLiteral("select count(*) from %1.%2")
                                                    .arg(DbFiles::schemaName(t->ficheiro), nomeFicheiro(t->nome)));
                return q.next() ? q.value(0).toLongLong() : 0;
            });
        }
        ficheiros.executa(QStringLiteral("COMMIT"));
    }
    // The database marked inside the transaction that read it; the files put
    // in the folder next, then the server's commit, whose failure takes them
    // out again.
    marcaMudada(fonte, descricaoPasta(pasta));
    auto tiraPostos = [&] {
        for (const QString& f : postos)
            QFile::remove(QDir(pasta).filePath(f));
    };
    for (DbFile f : Ficheiros) {
        const QString nome = DbFiles::fileName(f);
        if (!QFile::rename(QDir(novos.path()).filePath(nome), QDir(pasta).filePath(nome))) {
            tiraPostos();
            throw Erro(ErrNo::PermissaoNegada,
                       nativo(QDir(pasta).filePath(nome)) + QStringLiteral(": o ficheiro não foi posto na pasta"));
        }
        postos << nome;
    }
    try {
        tx.commit();
    } catch (...) {
        tiraPostos();
        throw;
    }
    if (daPasta) {
        const QString ini = QDir(pasta).filePath(Servidor::ficheiro());
        const QString mudado = QDir(pasta).filePath(FicheirosPasta::nomeServidorMudado());
        QFile::remove(mudado);
        // Left in place it does no harm: the start then says the database was moved.
        QFile::rename(ini, mudado);
    }
    return r;
}

const char* const AvisoMudanca = "lumora_mudanca";

QString existeMarcaSql(bool servidor) { return servidor ? ExisteMarcaServidor : ExisteMarcaFicheiros; }

QString leMarcaSql() { return LeMarca; }

QString descricaoPasta(const QString& pasta)
{
    return QStringLiteral("pasta %1 da máquina %2").arg(nativo(QDir(pasta).absolutePath()), QSysInfo::machineHostName());
}

void marcaMudada(Db& d, const QString& destino)
{
    d.exec(CriaMarca);
    d.exec(InsereMarca, {destino, agoraMarca()});
    if (d.servidor())
        d.exec(QStringLiteral("notify ") + QLatin1String(AvisoMudanca));
}

std::optional<Marca> marca(Db& db)
{
    if (db.scalar(existeMarcaSql(db.servidor())).toLongLong() == 0)
        return std::nullopt;
    Marca m;
    QSqlQuery q = db.exec(LeMarca);
    if (db.next(q)) {
        m.destino = q.value(0).toString();
        m.data = q.value(1).toString();
    }
    return m;
}

Erro recusa(const Marca& m, bool servidor)
{
    // Where the shop is now, and the one step there: a folder is started in,
    // a server is reached through the folder's servidor.ini. Never back to
    // where the shop left, which would send the clerk round in a circle.
    const bool pasta = m.destino.startsWith(QLatin1String("pasta "));
    return Erro(ErroMudada,
                QStringLiteral("Os dados desta loja foram mudados em %1%2 para %3 %4, onde a loja está agora. %5 "
                               "Para trabalhar na loja, %6")
                    .arg(m.data, servidor ? QStringLiteral(" deste servidor") : QString(),
                         pasta ? QStringLiteral("a") : QStringLiteral("o"), m.destino,
                         servidor ? QStringLiteral("Esta base de dados é a cópia do dia da mudança e não abre como a "
                                                   "loja.")
                                  : QStringLiteral("Os ficheiros desta pasta são a cópia do dia da mudança e não abrem "
                                                   "como a loja."),
                         pasta ? QStringLiteral("inicie o programa nessa pasta, nessa máquina.")
                               : QStringLiteral("ponha nesta pasta o ficheiro servidor.ini que indica esse servidor.")));
}

void confereNaoMudada(Db& db)
{
    if (const std::optional<Marca> m = marca(db))
        throw recusa(*m, db.servidor());
    if (db.servidor()
        && db.scalar(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and granted "
                                    "and classid = 0 and objid = %1 and objsubid = 1 and pid <> pg_backend_pid() "
                                    "and database = (select oid from pg_database where datname = current_database())")
                         .arg(ChaveMudanca))
                   .toLongLong()
               > 0)
        throw Erro(ErroMudada, QStringLiteral("Os dados desta loja estão a ser mudados deste servidor para uma pasta "
                                              "(lumora-muda). Espere que a mudança termine e inicie o programa de novo."));
}

void conferePastaServidor(const QString& pasta, const Servidor& servidor, bool comLoja)
{
    const FicheirosPasta ficheiros(pasta);
    if (!ficheiros.temLoja())
        return;
    const QString principal = QDir(pasta).filePath(DbFiles::fileName(DbFile::Principal));
    const QString ficheiro = nativo(principal);
    LojaPerdida::Estado estado = LojaPerdida::estado(pasta);
    // The mark a move left in the main file: where the shop went.
    std::optional<Marca> m;
    bool legivel = estado == LojaPerdida::Estado::Presente;
    if (legivel) {
        try {
            const Ligacao l(principal, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            QSqlQuery q = l.executa(ExisteMarcaFicheiros);
            if (q.next() && q.value(0).toLongLong() > 0) {
                q.finish();
                m.emplace();
                QSqlQuery marcaLida = l.executa(LeMarca);
                if (marcaLida.next()) {
                    m->destino = marcaLida.value(0).toString();
                    m->data = marcaLida.value(1).toString();
                }
            }
        } catch (const Erro& e) {
            if (e.numero() != ErrNo::ProblemaBaseDados)
                throw;
            legivel = false;
            m.reset();
        }
    }
    if (m) {
        // The files say where the shop went: there the folder opens it; that
        // server's database emptied since is restored there, any other
        // place is reached as the mark says.
        if (m->destino != servidor.descricao())
            throw recusa(*m, false);
        if (comLoja)
            return;
        throw Erro(ErroMudada,
                   QStringLiteral("%1: a loja foi mudada em %2 para o %3, que está vazio").arg(ficheiro, m->data, m->destino),
                   QStringLiteral("Os dados desta loja foram mudados em %1 para o %2, mas essa base de dados não tem as "
                                  "tabelas de uma loja. Os ficheiros desta pasta são a cópia do dia da mudança e não abrem "
                                  "como a loja. Reponha a base de dados do servidor da sua cópia de segurança e inicie o "
                                  "programa de novo.")
                       .arg(m->data, m->destino));
    }
    // The folder holds a shop not moved to the server: whatever the server
    // holds, a new empty shop made there or another station's, it is not
    // this one, and the two never work side by side.
    const QString noServidor = comLoja ? QStringLiteral("tem outra loja") : QStringLiteral("está vazia");
    if (legivel)
        throw Erro(ErroMudada,
                   QStringLiteral("%1: a loja ainda está nos ficheiros da pasta e o %2 %3")
                       .arg(ficheiro, servidor.descricao(), comLoja ? QStringLiteral("tem outra loja") : QStringLiteral("está vazio")),
                   QStringLiteral("A loja ainda está nos ficheiros desta pasta (%1), e a base de dados do %2, que o "
                                  "ficheiro servidor.ini da pasta indica, %3: o programa não %4 ao lado desta.\n%5")
                       .arg(ficheiro, servidor.descricao(), noServidor,
                            comLoja ? QStringLiteral("trabalha nela") : QStringLiteral("começa lá uma loja nova"),
                            comLoja ? QStringLiteral("Para continuar a trabalhar nos ficheiros, tire da pasta o ficheiro "
                                                     "servidor.ini. Para trabalhar na loja do servidor, mude os "
                                                     "ficheiros da loja desta pasta para outra pasta.")
                                    : QStringLiteral("Para passar a loja para o servidor, feche o programa em todos os "
                                                     "postos e corra lumora-muda %1. Para continuar a trabalhar nos "
                                                     "ficheiros, tire da pasta o ficheiro servidor.ini.")
                                          .arg(nativo(QDir(pasta).absolutePath()))));
    // Its main file gone, damaged or not the shop's: the start on the files
    // says what is missing and offers the way back.
    QString principalEstado;
    switch (estado) {
    case LojaPerdida::Estado::Falta: principalEstado = QStringLiteral("falta"); break;
    case LojaPerdida::Estado::Vazio: principalEstado = QStringLiteral("está vazia (0 bytes)"); break;
    case LojaPerdida::Estado::NaoBaseDados: principalEstado = QStringLiteral("não é uma base de dados"); break;
    case LojaPerdida::Estado::SemTabelas: principalEstado = QStringLiteral("não tem as tabelas da loja"); break;
    case LojaPerdida::Estado::Presente: principalEstado = QStringLiteral("está danificada"); break;
    }
    QStringList nomes;
    for (const FicheirosPasta::Ficheiro& f : ficheiros.historia())
        if (ficheiros.guardaLoja(f))
            nomes << f.descricao();
    if (estado != LojaPerdida::Estado::Falta && estado != LojaPerdida::Estado::Vazio)
        nomes.prepend(DbFiles::fileName(DbFile::Principal));
    throw Erro(ErroMudada,
               QStringLiteral("%1: %2; a pasta guarda %3 e o %4 %5")
                   .arg(ficheiro, principalEstado, nomes.join(QStringLiteral(", ")), servidor.descricao(),
                        comLoja ? QStringLiteral("tem uma loja") : QStringLiteral("está vazio")),
               QStringLiteral("A pasta %1 guarda ficheiros de uma loja (%2) e a sua base de dados principal, %3, %4. A "
                              "base de dados do %5, que o ficheiro servidor.ini da pasta indica, %6: o programa não %7 "
                              "ao lado desses ficheiros.\nPara trazer de volta a loja desses ficheiros, tire da pasta o "
                              "ficheiro servidor.ini e inicie o programa: o arranque nos ficheiros diz o que falta e "
                              "como a repor. Se os ficheiros não são de uma loja a manter, mude-os para outra pasta.")
                   .arg(nativo(QDir(pasta).absolutePath()), nomes.join(QStringLiteral(", ")),
                        DbFiles::fileName(DbFile::Principal), principalEstado, servidor.descricao(),
                        comLoja ? QStringLiteral("tem uma loja") : QStringLiteral("está vazia"),
                        comLoja ? QStringLiteral("abre essa loja") : QStringLiteral("começa lá uma loja nova")));
}

void encaminha(const QString& pasta, const Servidor& servidor, const QString& destino)
{
    const QString principal = QDir(pasta).filePath(DbFiles::fileName(DbFile::Principal));
    if (!QFileInfo(principal).isFile())
        return;
    const Ligacao l(principal, QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    QSqlQuery q = l.executa(ExisteMarcaFicheiros);
    if (!q.next() || q.value(0).toLongLong() == 0)
        return;
    q.finish();
    l.executa(QStringLiteral("update main.LojaMudada set Destino = ?, Data = ? where Destino = ?"),
              {destino, agoraMarca(), servidor.descricao()});
}

}

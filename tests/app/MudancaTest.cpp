// The move of a shop's working folder onto the server (lumora-muda and
// Mudanca::paraServidor): a folder made by the program with every table
// filled, copied row for row into an empty database of the throwaway
// cluster; the same listings printed from both; a second move and a failure
// at any table leaving the database as it was; a damaged file refused. And
// the way back (Mudanca::paraPasta, lumora-muda --volta): into an empty
// folder only, all or nothing, each source left marked as moved.
#include "bench/GeraLoja.h"
#include "common/Alert.h"
#include "platform/Ligacao.h"
#include "platform/Motor.h"
#include "platform/loja/Mudanca.h"
#include "platform/Relogio.h"
#include "platform/loja/Schema.h"
#include "platform/Servidor.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/GravadorImpressao.h"
#include "report/WEcran.h"
#include "reports/partners/ImprimeDiario.h"
#include "reports/partners/ImprimeLista.h"
#include "reports/stock/ImprimeDiarioStock.h"
#include "reports/stock/ImprimeProdutos.h"
#include "support/Estacoes.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

const DbFile Ficheiros[] = {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros};

// A value of the kind of field `c` for the i-th row (1 to 3) a table gets:
// quotes, the LIKE characters, a backslash and accents in the texts, amounts
// to the fourth place, a negative one, a real with every digit, and on the
// third row nothing where the field allows it.
QVariant valorDeTeste(const Schema::Campo& c, int i)
{
    if (i == 3 && !c.obrigatorio)
        return QVariant();
    using Schema::Tipo;
    switch (c.tipo) {
    case Tipo::Texto: {
        const QString t = QString::number(i) + QStringLiteral("Çá'%_\\ \"x\" Ôo");
        return c.largura > 0 ? t.left(c.largura) : t;
    }
    case Tipo::Memo:
        return QStringLiteral("linha %1\nsegunda linha, ção").arg(i);
    case Tipo::Inteiro:
        return qint64(i == 2 ? -1 : 1) * 4000000000LL * i;
    case Tipo::Real:
        return 0.1 * i + 1.0 / 3;
    case Tipo::Moeda:
        return i == 2 ? -1234.5678 : 98765.4321 * i;
    case Tipo::Data:
        return QStringLiteral("2025-0%1-1%1").arg(i);
    case Tipo::DataHora:
        return QStringLiteral("2025-01-0%1 10:11:1%1").arg(i);
    case Tipo::Logico:
        return i == 1 ? -1 : 0;
    case Tipo::Contador:
        break;
    }
    return QVariant();
}

QString nomeTabela(const Schema::Tabela& t) { return DbFiles::schemaName(t.ficheiro) + QLatin1Char('.') + Sql::nome(t.nome); }

// The i-th row of test values (1 to 3) into the table, its counter left to
// number it; its row id.
qint64 insereLinha(const Schema::Tabela& t, int i)
{
    QStringList campos, marcas;
    QVariantList valores;
    for (const Schema::Campo& c : t.campos) {
        if (c.tipo == Schema::Tipo::Contador)
            continue;
        campos << Sql::nome(c.nome);
        marcas << QStringLiteral("?");
        valores << valorDeTeste(c, i);
    }
    return db().execInsert(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(nomeTabela(t), campos.join(','), marcas.join(',')), valores);
}

// Three rows in every table still empty, through the open connection.
void encheVazias()
{
    Transaction tx;
    for (const Schema::Tabela& t : Schema::tabelas()) {
        if (t.temporaria)
            continue;
        if (db().scalar(QStringLiteral("select count(*) from ") + nomeTabela(t)).toLongLong() > 0)
            continue;
        for (int i = 1; i <= 3; ++i)
            insereLinha(t, i);
    }
    tx.commit();
}

// A value with its kind: equal texts, equal values stored alike.
QString comTipo(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
        return QStringLiteral("i") + QString::number(v.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("r") + QString::number(v.toDouble(), 'g', 17);
    default:
        return QStringLiteral("t") + v.toString();
    }
}

// Every row of the table by its row id, its declared fields with their kinds,
// read through a query of the connection given.
template <class Executa>
QStringList linhas(const Schema::Tabela& t, const QString& tabela, Executa executa)
{
    QStringList campos{QStringLiteral("rowid")};
    for (const Schema::Campo& c : t.campos)
        campos << QLatin1Char('"') + c.nome.toLower() + QLatin1Char('"');
    QSqlQuery q = executa(QStringLiteral("select %1 from %2 order by rowid").arg(campos.join(','), tabela));
    QStringList out;
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < campos.size(); ++i)
            l << comTipo(q.value(i));
        out << l.join('|');
    }
    return out;
}

// The rows of the table in the files of the folder `pasta`.
QStringList linhasFicheiros(const QString& pasta, const Schema::Tabela& t)
{
    const Ligacao l(QDir(pasta).filePath(DbFiles::fileName(t.ficheiro)), QString());
    return linhas(t, QLatin1Char('"') + t.nome + QLatin1Char('"'), [&](const QString& sql) { return l.executa(sql); });
}
// The number the files of the folder `pasta` give the next row of a counter's table.
qint64 proximoContadorFicheiros(const QString& pasta, const Schema::Tabela& t)
{
    const Ligacao l(QDir(pasta).filePath(DbFiles::fileName(t.ficheiro)), QString());
    QSqlQuery q = l.executa(QStringLiteral("select seq from sqlite_sequence where name = ?"), {t.nome});
    return q.next() ? q.value(0).toLongLong() + 1 : 1;
}

// A shop's folder on its own files, made by the program: the benchmarks'
// shop at a small size, names that sort differently by accent and case, and
// every other table with three rows; the last rows of the action history
// deleted, so its counter's file stands past its highest row. With
// `historico`, as many rows more of the action history (a narrow table of
// one index, the cheapest to copy that many of), and the last stock movement
// lines deleted too.
class PastaLoja {
public:
    explicit PastaLoja(int historico = 0)
    {
        Db::openMain(dir());
        const GeraLoja::Volumes v = GeraLoja::gera(0.002);
        GeraLoja::geraStock(0.002, v.produtos);
        if (historico > 0) {
            Transaction tx;
            GeraLoja::enche("History", historico, "utilizador, datahora, Accao",
                            QStringLiteral("'02', date('2022-01-01', '+' || (i % 730) || ' days') || ' 09:00:00', "
                                           "'Lancamento'"));
            db().exec("delete from movpro where record > (select max(record) - 5 from movpro)");
            tx.commit();
        }
        {
            Transaction tx;
            int n = 90000;
            for (const char* nome : {"Álvaro", "alberto", "Ângela", "Çara", "Carla", "Olga", "Óscar", "Zulmira", "ALBERTO"})
                db().exec("insert into clientes (codigo, nome) values (?, ?)",
                          {QString::number(++n).rightJustified(8, '0'), QString::fromUtf8(nome)});
            db().exec("delete from History where record > (select max(record) - 2 from History)");
            tx.commit();
        }
        // the error log's file, which the connection leaves detached, filled alike
        db().exec("ATTACH DATABASE ? AS dberros", {ficheiro(DbFile::Erros)});
        encheVazias();
        Db::closeMain();
    }
    QString dir() const { return m_dir.path(); }
    QString ficheiro(DbFile f) const { return QDir(dir()).filePath(DbFiles::fileName(f)); }

    // The rows of the table in the folder's files.
    QStringList linhasPasta(const Schema::Tabela& t) const { return linhasFicheiros(dir(), t); }
    // The number the folder's files give the next row of a counter's table.
    qint64 proximoContador(const Schema::Tabela& t) const { return proximoContadorFicheiros(dir(), t); }

private:
    QTemporaryDir m_dir;
};

// An empty database on the cluster, named by the servidor.ini of a folder
// of its own (the shop's folder keeps its files alone).
class BaseVazia {
public:
    QString dir() const { return m_dir.path(); }
    QString ini() const { return QDir(dir()).filePath(Servidor::ficheiro()); }
    Servidor servidor() const { return *Servidor::daPasta(dir()); }

    // The sessions ended on the database kept for its next connection.
    void guardaSessoes() { m_base.guardaSessoes(); }

    // The tables of a shop in the database, each with its rows' count.
    QStringList tabelas() const
    {
        Db d(servidor(), QStringLiteral("mudanca_teste"));
        return tabelas(d);
    }
    // The same, through the connection `d` on the database.
    static QStringList tabelas(Db& d)
    {
        QStringList out;
        for (DbFile f : Ficheiros) {
            QSqlQuery q = d.exec(d.motor().catalogo(DbFiles::schemaName(f)));
            QStringList nomes;
            while (d.next(q))
                if (q.value(0).toString() == QLatin1String("table"))
                    nomes << q.value(1).toString();
            for (const QString& n : nomes)
                out << QStringLiteral("%1.%2=%3").arg(DbFiles::schemaName(f), n)
                           .arg(d.scalar(QStringLiteral("select count(*) from %1.%2").arg(DbFiles::schemaName(f), d.motor().nome(n))).toLongLong());
        }
        out.sort();
        return out;
    }
    // The schemas the move makes (none while the database is empty).
    int schemas() const
    {
        Db d(servidor(), QStringLiteral("mudanca_teste"));
        return schemas(d);
    }
    static int schemas(Db& d)
    {
        return d.scalar(QStringLiteral("select count(*) from pg_namespace where nspname in "
                                       "('main', 'wcontadores', 'whistpmc', 'wcartao', 'dberros')"))
            .toInt();
    }

private:
    QTemporaryDir m_dir;
    BaseTeste m_base{m_dir.path(), BaseTeste::Conteudo::Vazia};
};

#define LUMORA_SO_SERVIDOR()                                                                            \
    do {                                                                                                \
        if (!BaseTeste::servidor())                                                                     \
            GTEST_SKIP() << "only when the suite runs for the server";                                  \
    } while (0)

class MudancaTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Mudanca::defineFalha({});
        Alert::limpaTeste();
        if (WEcran* e = WEcran::aberta())
            e->close();
        Db::closeMain();
        Relogio::define({});
    }
    MsgRecorder rec;
};

struct Saida {
    int estado = -1;
    QStringList linhas;
    QString erros;
};

// The command started with the arguments, running on while the test goes on.
std::unique_ptr<QProcess> lancaMuda(const QStringList& argumentos,
                                    const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ambiente);
    p->start(QStringLiteral(LUMORA_MUDA), argumentos);
    return p;
}
// What the command started by lancaMuda said, once it has ended.
Saida saidaMuda(QProcess& p)
{
    p.waitForFinished(90000);
    Saida s;
    s.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.linhas = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    s.erros = QString::fromUtf8(p.readAllStandardError());
    return s;
}
Saida corre(const QStringList& argumentos, const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    return saidaMuda(*lancaMuda(argumentos, ambiente));
}

QList<const Schema::Tabela*> tabelasDaLoja()
{
    QList<const Schema::Tabela*> out;
    for (const Schema::Tabela& t : Schema::tabelas())
        if (!t.temporaria)
            out << &t;
    return out;
}

// The shop's files of the folder `de` copied into the folder `para`, as
// they stand (a move marks the files it moved: the copy moves again).
void copiaPasta(const QString& de, const QString& para)
{
    for (const QString& f : QDir(de).entryList({"*.db"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(de).filePath(f), QDir(para).filePath(f))) << f.toStdString();
}

// Whether the main file of the folder carries the mark of a move.
bool pastaMarcada(const QString& pasta)
{
    const Ligacao l(QDir(pasta).filePath(DbFiles::fileName(DbFile::Principal)), QString());
    QSqlQuery q = l.executa("select count(*) from sqlite_master where lower(name) = 'lojamudada'");
    return q.next() && q.value(0).toInt() > 0;
}
// Whether the server's database carries the mark of a move.
bool baseMarcada(const Servidor& s)
{
    Db d(s, QStringLiteral("mudanca_marca"));
    return Mudanca::marca(d).has_value();
}
// The files and folders in `pasta`, hidden ones too.
QStringList conteudo(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(MudancaTest, EveryTableMovesRowForRowAndTheNumberingGoesOn)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    const Saida s = corre({pasta.dir(), base.ini()});
    ASSERT_EQ(s.estado, 0) << s.erros.toStdString();

    // a line a table, the counts as copied
    const QList<const Schema::Tabela*> tabelas = tabelasDaLoja();
    ASSERT_EQ(s.linhas.size(), tabelas.size() + 2) << s.linhas.join('\n').toStdString();
    EXPECT_TRUE(s.linhas.first().startsWith("A mudar a loja de "));
    EXPECT_EQ(s.linhas.at(1), QStringLiteral("1/%1 %2: %3 registos")
                                  .arg(tabelas.size())
                                  .arg(tabelas.first()->nome)
                                  .arg(pasta.linhasPasta(*tabelas.first()).size()));
    EXPECT_TRUE(s.linhas.last().startsWith(QStringLiteral("Mudança terminada: %1 tabelas, ").arg(tabelas.size())));

    // each table made with the index on its row id, before any station starts
    {
        Db d(base.servidor(), QStringLiteral("mudanca_indices"));
        QSet<QString> indices;
        for (DbFile f : Ficheiros) {
            QSqlQuery q = d.exec(d.motor().catalogo(DbFiles::schemaName(f)));
            while (d.next(q))
                if (q.value(0).toString() == QLatin1String("index"))
                    indices.insert(q.value(1).toString());
        }
        for (const Schema::Tabela* t : tabelas)
            EXPECT_TRUE(indices.contains(d.motor().indiceLinha(t->nome))) << t->nome.toStdString();
    }

    Db::openMain(base.dir());
    for (const Schema::Tabela* t : tabelas) {
        SCOPED_TRACE(t->nome.toStdString());
        const QStringList naPasta = pasta.linhasPasta(*t);
        EXPECT_FALSE(naPasta.isEmpty());
        const QStringList noServidor =
            linhas(*t, DbFiles::schemaName(t->ficheiro) + QLatin1Char('.') + Sql::nome(t->nome),
                   [](const QString& sql) { return db().exec(sql); });
        EXPECT_EQ(noServidor, naPasta);
    }

    // a new row takes the number the files would have given it: past the
    // deleted rows for a counter, after the highest row otherwise
    const Schema::Tabela* history = Schema::tabela("History");
    const qint64 esperado = pasta.proximoContador(*history);
    EXPECT_GT(esperado, db().scalar("select max(record) from History").toLongLong() + 1);
    EXPECT_EQ(db().execInsert("insert into History (utilizador, Accao) values ('01', 'teste')"), esperado);
    const qint64 ultimoCliente = db().scalar("select max(rowid) from clientes").toLongLong();
    EXPECT_EQ(db().execInsert("insert into clientes (codigo, nome) values ('99999999', 'Novo')"), ultimoCliente + 1);
}

// The one routine that sets where a counter goes on, on either engine: the
// next row takes the number after the one given, whatever the rows hold.
TEST_F(MudancaTest, TheNumberingGoesOnFromTheNumberGiven)
{
    TempDb t;
    for (const qint64 ultimo : {500, 1000, 1001}) {
        SCOPED_TRACE(ultimo);
        {
            Transaction tx;
            for (const QString& sql : db().motor().posicionaContador("main", "History", "record", ultimo))
                db().exec(sql);
            tx.commit();
        }
        EXPECT_EQ(db().execInsert("insert into History (utilizador, Accao) values ('01', 'teste')"), ultimo + 1);
    }
}

// The pages a listing printed, every text at its place.
QStringList paginas(const std::function<void()>& imprime)
{
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    imprime();
    QStringList out;
    for (const GravadorImpressao::Item& i : g.itens)
        out << QStringLiteral("%1 %2,%3 %4 %5").arg(i.pagina).arg(i.op.x).arg(i.op.y).arg(int(i.op.tipo)).arg(i.op.texto);
    EXPECT_EQ(g.terminados, 1);
    return out;
}

// The customer list by name, the customer journal, the product list and the
// stock journal of a month of the database open, on a fixed day.
QList<QStringList> listagens()
{
    Relogio::define(QDateTime(QDate(2025, 6, 30), QTime(9, 30)));
    Sessao& s = sessao();
    s.SepMilhar = ".";
    s.SepDecimal = ",";
    s.NaoMostraDlgImp = true;
    QList<QStringList> out;
    RelParceiros::SelecaoLista porNome;
    porNome.porNome = true;
    out << paginas([&] { RelParceiros::imprimeLista(RelParceiros::Parceiro::Cliente, porNome); });
    RelParceiros::SelecaoDiario diario;
    diario.dataIni = "01-01-2022";
    diario.dataFim = "31-12-2024";
    out << paginas([&] { RelParceiros::imprimeDiario(RelParceiros::Parceiro::Cliente, diario); });
    out << paginas([] { RelStock::imprimeProdutos(RelStock::SelecaoProdutos{}); });
    RelStock::SelecaoDiarioStock mes;
    mes.dataIni = "2022-03-01";
    mes.dataFim = "2022-03-31";
    out << paginas([&] { RelStock::imprimeDiarioStock(mes); });
    return out;
}

// A shop with as many rows more of the action history than the small one as
// the copy takes between two notices of its progress (so past the first, by
// the small shop's own), moved by the command: it tells how far
// the copy of that table is while it runs;
// right afterwards every counter gives the number the files would have given;
// and the same listings print the same pages from both (the folder's from a
// copy of it taken before the move, printed while the move runs: the moved
// files print for no one), the stock journal of a month among them.
TEST_F(MudancaTest, TheSameListingsPrintTheSamePagesFromBoth)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta(Mudanca::LinhasPorAviso);
    QTemporaryDir antes;
    copiaPasta(pasta.dir(), antes.path());
    BaseVazia base;
    const std::unique_ptr<QProcess> muda = lancaMuda({pasta.dir(), base.ini()});
    Db::openMain(antes.path());
    ASSERT_FALSE(db().servidor());
    const QList<QStringList> daPasta = listagens();
    const qint64 historico = db().scalar("select count(*) from History").toLongLong();
    Db::closeMain();
    const Saida saida = saidaMuda(*muda);
    ASSERT_EQ(saida.estado, 0) << saida.erros.toStdString();
    const QList<const Schema::Tabela*> tabelas = tabelasDaLoja();
    const Schema::Tabela* history = Schema::tabela("History");
    ASSERT_GT(historico, Mudanca::LinhasPorAviso);
    QStringList avisos;
    for (qint64 n = Mudanca::LinhasPorAviso; n < historico; n += Mudanca::LinhasPorAviso)
        avisos << QStringLiteral("%1/%2 History: %3 de %4 registos copiados...")
                      .arg(tabelas.indexOf(history) + 1)
                      .arg(tabelas.size())
                      .arg(n)
                      .arg(historico);
    EXPECT_EQ(saida.linhas.filter(" registos copiados..."), avisos);

    Db::openMain(base.dir());
    {
        Transaction tx;
        for (const Schema::Tabela* t : tabelas)
            if (std::any_of(t->campos.cbegin(), t->campos.cend(),
                            [](const Schema::Campo& c) { return c.tipo == Schema::Tipo::Contador; })) {
                SCOPED_TRACE(t->nome.toStdString());
                EXPECT_EQ(insereLinha(*t, 4), pasta.proximoContador(*t));
            }
    }  // rolled back

    ASSERT_TRUE(db().servidor());
    const QList<QStringList> doServidor = listagens();
    ASSERT_EQ(daPasta.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(daPasta[i].size(), 40);
        EXPECT_EQ(doServidor[i], daPasta[i]);
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('\n').toStdString();
}

TEST_F(MudancaTest, ASecondMoveIsRefusedWithNothingWritten)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    Mudanca::paraServidor(pasta.dir(), base.servidor());
    const QStringList antes = base.tabelas();
    ASSERT_FALSE(antes.isEmpty());
    try {
        Mudanca::paraServidor(pasta.dir(), base.servidor());
        ADD_FAILURE() << "moved twice";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::TabelaJaExiste);
        EXPECT_TRUE(e.descricao().contains(base.servidor().descricao())) << e.descricao().toStdString();
    }
    EXPECT_EQ(base.tabelas(), antes);

    // a database a station has opened holds a new shop's tables: refused too,
    // from the command, which says nothing was written
    const Saida s = corre({pasta.dir(), QDir(TempDb().dir()).filePath(Servidor::ficheiro())});
    EXPECT_EQ(s.estado, 1);
    EXPECT_TRUE(s.erros.contains("já tem tabelas de uma loja")) << s.erros.toStdString();
    EXPECT_TRUE(s.erros.contains("Nada foi escrito no servidor.")) << s.erros.toStdString();
}

// The failure points in shares, each share a test of its own that runs beside
// the others.
class MudancaFalhas : public MudancaTest, public ::testing::WithParamInterface<Parte> {};

TEST_P(MudancaFalhas, AFailureAtAnyTableLeavesTheServerDatabaseEmpty)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    // one move a failure point: each takes the session the one before ended
    base.guardaSessoes();
    // the database looked at after each failure through one connection (on
    // the server's engine, which names the tables as the move's statements do)
    Db vista(base.servidor(), QStringLiteral("mudanca_vista"));
    // A failure at a statement that makes no table's rows: the preparation,
    // the tables' creation, a large table's indexes set aside and made again
    // after its rows, the commit. Each point is named by the start of the
    // statement it fails at.
    QList<std::pair<QString, std::function<bool(const QString&, int)>>> falhas;
    falhas.append({QString(), [](const QString&, int visto) { return visto == 1; }});
    const QList<std::pair<const char*, int>> inicios = {{"create schema", 3}, {"create collation", 2},
                                                        {"create or replace function", 1}, {"CREATE TABLE main", 30},
                                                        {"CREATE TABLE wcartao", 1}, {"CREATE UNIQUE INDEX", 20},
                                                        {"delete from", 1}, {"drop index", 2},
                                                        {"CREATE INDEX movpro_", 2}, {"COMMIT", 1}};
    for (const auto& [inicio, n] : inicios)
        falhas.append({QLatin1String(inicio), [inicio, n, vezes = 0](const QString& sql, int) mutable {
                           return sql.startsWith(QLatin1String(inicio)) && ++vezes == n;
                       }});
    // At a table's rows, its numbering or its count, for tables spread over
    // every file: each file's first and last, and one in ten of the others.
    const QList<const Schema::Tabela*> tabelas = tabelasDaLoja();
    const QStringList passos{QStringLiteral("insert into %1"), QStringLiteral("select setval(pg_get_serial_sequence('%1"),
                             QStringLiteral("select count(*) from %1")};
    for (int i = 0; i < tabelas.size(); ++i) {
        const bool extremo = i == 0 || i + 1 == tabelas.size() || tabelas[i - 1]->ficheiro != tabelas[i]->ficheiro
                             || tabelas[i + 1]->ficheiro != tabelas[i]->ficheiro;
        if (!extremo && i % 10 != 5)
            continue;
        const QString alvo = passos[extremo ? 0 : i / 10 % passos.size()].arg(
            DbFiles::schemaName(tabelas[i]->ficheiro) + '.' + vista.motor().nome(tabelas[i]->nome));
        falhas.append({alvo, [alvo](const QString& sql, int) { return sql.startsWith(alvo); }});
    }
    // the points reach the copy of rows of every file, the numbering, the
    // counts and the commit (each share checks that each of its own is met)
    QStringList alvos;
    for (const auto& f : falhas)
        alvos << f.first;
    for (const char* parte : {"CREATE TABLE", "insert into main.", "insert into wcontadores.", "insert into whistpmc.",
                              "insert into wcartao.", "insert into dberros.", "setval", "select count(*)", "drop index",
                              "CREATE INDEX movpro_", "COMMIT"})
        EXPECT_TRUE(alvos.filter(parte).size() > 0) << parte << "\n" << alvos.join('\n').toStdString();

    int vistosAteCommit = 0;
    bool temCommit = false;
    for (int k = 0; k < falhas.size(); ++k) {
        if (!GetParam().tem(k + 1))
            continue;
        const auto& [alvo, falha] = falhas[k];
        temCommit = temCommit || alvo == QLatin1String("COMMIT");
        int vistos = 0;
        QString falhada;
        Mudanca::defineFalha([&](const QString& sql) {
            if (!falhada.isEmpty() || !falha(sql, ++vistos))
                return false;
            falhada = sql.left(70);
            return true;
        });
        EXPECT_THROW(Mudanca::paraServidor(pasta.dir(), base.servidor()), Erro);
        SCOPED_TRACE(falhada.toStdString());
        EXPECT_FALSE(falhada.isEmpty()) << alvo.toStdString();
        EXPECT_TRUE(falhada.startsWith(alvo.left(70))) << alvo.toStdString();
        if (falhada.startsWith(QLatin1String("COMMIT")))
            vistosAteCommit = vistos;
        // no schema of a shop, so none of its tables (listed when one is left)
        if (BaseVazia::schemas(vista) != 0)
            ADD_FAILURE() << BaseVazia::tabelas(vista).join(' ').toStdString();
        // the folder's mark, put in just before the server's commit, taken off with it
        EXPECT_FALSE(pastaMarcada(pasta.dir()));
    }
    if (!temCommit)
        return;  // the commit is another share's

    // and the database then takes the move whole, its statements counted:
    // the commit that failed was the move's last
    int total = 0;
    Mudanca::defineFalha([&total](const QString&) {
        ++total;
        return false;
    });
    const Mudanca::Resultado r = Mudanca::paraServidor(pasta.dir(), base.servidor());
    EXPECT_EQ(r.tabelas, tabelasDaLoja().size());
    EXPECT_GT(total, 200);
    EXPECT_EQ(vistosAteCommit, total);
}

INSTANTIATE_TEST_SUITE_P(Partes, MudancaFalhas, ::testing::ValuesIn(partes(5)));

// A value the server cannot keep as its field's kind (a text, or a fraction,
// in a field of whole numbers, which the files keep as they were given) stops
// the move, the table, the row and the field named, and leaves nothing.
TEST_F(MudancaTest, AValueTheServerCannotKeepStopsTheMoveNamingIt)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    for (const QVariant& valor : {QVariant("x12"), QVariant(1.5)}) {
        SCOPED_TRACE(valor.toString().toStdString());
        {
            const Ligacao l(pasta.ficheiro(DbFile::Erros), QString());
            l.executa("update ErrorLog set ErrNum = ? where rowid = 2", {valor});
        }
        try {
            Mudanca::paraServidor(pasta.dir(), base.servidor());
            ADD_FAILURE() << "moved a value the server cannot keep";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel);
            EXPECT_EQ(e.descricao(), QStringLiteral("Tabela ErrorLog: o registo 2 tem no campo ErrNum o valor \"%1\", "
                                                    "que o servidor não guarda num campo de números inteiros")
                                         .arg(valor.toString()));
        }
        EXPECT_EQ(base.schemas(), 0);
    }
}

// A damaged file of the folder is refused before the server is even asked,
// the file named, with the way to repair it; nothing is written there.
TEST_F(MudancaTest, ADamagedFileIsRefusedNamingIt)
{
    struct Caso {
        DbFile ficheiro;
        std::function<void(const QString&)> estraga;
    };
    const QList<Caso> casos = {
        {DbFile::Principal, [](const QString& f) { zeraPaginas(f, "name = 'movpro' and pagetype = 'internal'"); }},
        {DbFile::HistPmc, [](const QString& f) { zeraPaginasDoMeio(f, "histpmc", 1); }},
        {DbFile::Cartao,
         [](const QString& f) {
             QFile ficheiro(f);
             ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
             ficheiro.write(QByteArray(8192, 'x'));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(DbFiles::fileName(c.ficheiro).toStdString());
        PastaLoja pasta;
        c.estraga(pasta.ficheiro(c.ficheiro));
        // without a server, one no one answers at: it is never reached
        std::optional<BaseVazia> base;
        Servidor destino;
        destino.host = "/nenhum/servidor";
        destino.base = "nenhuma";
        if (BaseTeste::servidor()) {
            base.emplace();
            destino = base->servidor();
        }
        try {
            Mudanca::paraServidor(pasta.dir(), destino);
            ADD_FAILURE() << "moved a damaged folder";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::ProblemaBaseDados);
            EXPECT_TRUE(e.descricao().startsWith("O ficheiro " + QDir::toNativeSeparators(pasta.ficheiro(c.ficheiro))
                                                 + " está danificado"))
                << e.descricao().toStdString();
            EXPECT_TRUE(e.descricao().contains("Utilitários, Recuperação da Base de dados")) << e.descricao().toStdString();
        }
        if (base) {
            EXPECT_EQ(base->schemas(), 0);
        }
    }
}

// The command's own refusals: a folder without a shop's files, a folder
// naming no server, a wrong command line.
TEST_F(MudancaTest, TheCommandRefusesWhatItCannotMove)
{
    QTemporaryDir vazia;
    Servidor nenhum;
    nenhum.host = "/nenhum/servidor";
    nenhum.base = "nenhuma";
    Servidor::escreve(vazia.path(), nenhum);
    const Saida semLoja = corre({vazia.path()});
    EXPECT_EQ(semLoja.estado, 1);
    EXPECT_TRUE(semLoja.erros.contains(QDir::toNativeSeparators(QDir(vazia.path()).filePath("wkora7.db")) + ": não existe"))
        << semLoja.erros.toStdString();

    // the folder named as on the program's command line, by its drive
    PastaLoja pasta;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    const QFileInfo onde(pasta.dir());
    ambiente.insert("LUMORA_DRIVE_Q", onde.absolutePath());
    const Saida semServidor = corre({"q:\\" + onde.fileName()}, ambiente);
    EXPECT_EQ(semServidor.estado, 1);
    EXPECT_TRUE(semServidor.erros.contains(QDir::toNativeSeparators(QDir(pasta.dir()).filePath("servidor.ini"))))
        << semServidor.erros.toStdString();
    EXPECT_EQ(corre({}).estado, 2);
}

// Folder, server, folder, server: every table's rows, the numbering and the
// listings' pages the same at every stop; each source left marked.
TEST_F(MudancaTest, TheShopGoesBackToAFolderAndOnToTheServerWithTheSamePages)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    Mudanca::paraServidor(pasta.dir(), base.servidor());
    EXPECT_TRUE(pastaMarcada(pasta.dir()));
    Db::openMain(base.dir());
    const QList<QStringList> doServidor = listagens();
    Db::closeMain();

    QTemporaryDir volta;
    QStringList passos;
    const Mudanca::Resultado r = Mudanca::paraPasta(base.servidor(), volta.path(), [&](const Mudanca::Passo& p) {
        passos << QStringLiteral("%1/%2 %3 %4").arg(p.feitas).arg(p.total).arg(p.tabela).arg(p.linhas);
    });
    const QList<const Schema::Tabela*> tabelas = tabelasDaLoja();
    EXPECT_EQ(r.tabelas, tabelas.size());
    ASSERT_EQ(passos.size(), tabelas.size());
    EXPECT_TRUE(baseMarcada(base.servidor()));
    EXPECT_FALSE(pastaMarcada(volta.path()));
    EXPECT_EQ(conteudo(volta.path()), (QStringList{"DBErros.db", "Whistpmc.db", "wcartao.db", "wcontadores.db", "wkora7.db"}));
    for (const Schema::Tabela* t : tabelas) {
        SCOPED_TRACE(t->nome.toStdString());
        EXPECT_EQ(linhasFicheiros(volta.path(), *t), pasta.linhasPasta(*t));
    }
    const Schema::Tabela* history = Schema::tabela("History");
    EXPECT_EQ(proximoContadorFicheiros(volta.path(), *history), pasta.proximoContador(*history));

    Db::openMain(volta.path());
    ASSERT_FALSE(db().servidor());
    const QList<QStringList> daPasta = listagens();
    Db::closeMain();
    BaseVazia outra;
    Mudanca::paraServidor(volta.path(), outra.servidor());
    Db::openMain(outra.dir());
    const QList<QStringList> doOutro = listagens();
    ASSERT_EQ(doServidor.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (i < 3) {
            EXPECT_GT(doServidor[i].size(), 40);
        }
        EXPECT_EQ(daPasta[i], doServidor[i]);
        EXPECT_EQ(doOutro[i], doServidor[i]);
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('\n').toStdString();
}

// The way back takes no folder holding a shop's files (a journal left behind
// would be played into the new main file), no database without a shop, and
// no shop moved away already, in either direction; nothing is written.
TEST_F(MudancaTest, TheWayBackRefusesAFolderHoldingAShopAndAShopMovedAway)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    BaseVazia vazia;
    QTemporaryDir diario;
    QFile(QDir(diario.path()).filePath("wkora7.db-journal")).open(QIODevice::WriteOnly);
    const QStringList noDiario = conteudo(diario.path());
    const auto numero = [](const std::function<void()>& f, QString* texto) {
        try {
            f();
        } catch (const Erro& e) {
            *texto = e.descricao();
            return e.numero();
        }
        return 0;
    };
    QString texto;
    EXPECT_EQ(numero([&] { Mudanca::paraPasta(vazia.servidor(), QTemporaryDir().path()); }, &texto),
              ErrNo::NaoEncontroFicheiro);
    Mudanca::paraServidor(pasta.dir(), base.servidor());
    const QStringList naPasta = conteudo(pasta.dir());
    EXPECT_EQ(numero([&] { Mudanca::paraPasta(base.servidor(), pasta.dir()); }, &texto), ErrNo::TabelaJaExiste);
    EXPECT_TRUE(texto.contains("wkora7.db, wcontadores.db")) << texto.toStdString();
    EXPECT_EQ(numero([&] { Mudanca::paraPasta(base.servidor(), diario.path()); }, &texto), ErrNo::TabelaJaExiste);
    EXPECT_TRUE(texto.contains("wkora7.db-journal")) << texto.toStdString();
    EXPECT_EQ(conteudo(pasta.dir()), naPasta);
    EXPECT_EQ(conteudo(diario.path()), noDiario);
    EXPECT_FALSE(baseMarcada(base.servidor()));
    // a folder moved once is not moved again: its files are the day's copy
    EXPECT_EQ(numero([&] { Mudanca::paraServidor(pasta.dir(), vazia.servidor()); }, &texto), Mudanca::ErroMudada);
    EXPECT_TRUE(texto.contains(base.servidor().descricao())) << texto.toStdString();
    EXPECT_EQ(vazia.schemas(), 0);

    // back by the command, as the shop does it: the folder's servidor.ini
    // names the database and is put aside once the files are there
    QTemporaryDir volta;
    ASSERT_TRUE(QFile::copy(base.ini(), QDir(volta.path()).filePath("servidor.ini")));
    const Saida s = corre({"--volta", volta.path()});
    ASSERT_EQ(s.estado, 0) << s.erros.toStdString();
    EXPECT_EQ(s.linhas.size(), tabelasDaLoja().size() + 2);
    EXPECT_TRUE(s.linhas.last().startsWith("Mudança terminada: ")) << s.linhas.last().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(volta.path()).filePath("servidor.ini.mudado")));
    EXPECT_FALSE(Servidor::daPasta(volta.path()).has_value());
    // and the database, moved away, goes back no more
    QTemporaryDir outra;
    const Saida outraVez = corre({"--volta", outra.path(), base.ini()});
    EXPECT_EQ(outraVez.estado, 1);
    EXPECT_TRUE(outraVez.erros.contains("já foram mudados em")) << outraVez.erros.toStdString();
    EXPECT_TRUE(outraVez.erros.contains("Nada foi escrito na pasta nem no servidor.")) << outraVez.erros.toStdString();
    EXPECT_TRUE(conteudo(outra.path()).isEmpty());
    EXPECT_EQ(corre({"--volta"}).estado, 2);
}

// A failure at any step of the way back, the server's commit included,
// leaves the folder as it was (nothing of the new files) and the database
// unmarked, still the shop; then the move goes through whole.
TEST_F(MudancaTest, AFailureOnTheWayBackLeavesTheFolderEmptyAndTheDatabaseTheShop)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    QTemporaryDir copia;
    copiaPasta(pasta.dir(), copia.path());
    BaseVazia base;
    Mudanca::paraServidor(pasta.dir(), base.servidor());
    QStringList vistas;
    {
        QTemporaryDir contada;
        Mudanca::defineFalha([&vistas](const QString& sql) {
            vistas << sql;
            return false;
        });
        Mudanca::paraPasta(base.servidor(), contada.path());
        Mudanca::defineFalha({});
        // the move back marked the database: a fresh one for the sweep
    }
    ASSERT_GT(vistas.size(), 2 * tabelasDaLoja().size());
    // the same shop again, from the copy of the folder's files
    BaseVazia fonte;
    Mudanca::paraServidor(copia.path(), fonte.servidor());
    // the first statement, the commit, the mark, and one statement in twenty
    QList<int> passos{1, int(vistas.size())};
    for (int i = 0; i < vistas.size(); ++i)
        if (vistas[i].contains("LojaMudada") || i % 20 == 7)
            passos << i + 1;
    QTemporaryDir pastaVolta;
    for (const int passo : passos) {
        int visto = 0;
        QString falhada;
        Mudanca::defineFalha([&](const QString& sql) {
            if (++visto != passo)
                return false;
            falhada = sql.left(70);
            return true;
        });
        SCOPED_TRACE(passo);
        EXPECT_THROW(Mudanca::paraPasta(fonte.servidor(), pastaVolta.path()), Erro);
        SCOPED_TRACE(falhada.toStdString());
        EXPECT_FALSE(falhada.isEmpty());
        EXPECT_TRUE(conteudo(pastaVolta.path()).isEmpty()) << conteudo(pastaVolta.path()).join(' ').toStdString();
        EXPECT_FALSE(baseMarcada(fonte.servidor()));
    }
    Mudanca::defineFalha({});
    const Mudanca::Resultado r = Mudanca::paraPasta(fonte.servidor(), pastaVolta.path());
    EXPECT_EQ(r.tabelas, tabelasDaLoja().size());
    EXPECT_TRUE(baseMarcada(fonte.servidor()));
}

// A station of its own process open on the shop: the move, either way, is
// refused naming it, with nothing copied or marked; once it has ended, the
// shop moves. On the files the stations present in the folder are told
// before the server is asked (a server that is not there is never reached).
TEST_F(MudancaTest, TheMoveWaitsForEveryOtherStationToCloseNamingThem)
{
    PastaLoja pasta;
    std::optional<BaseVazia> base;
    Servidor destino;
    destino.host = "/nenhum/servidor";
    destino.base = "nenhuma";
    QTemporaryDir ini;
    if (BaseTeste::servidor()) {
        base.emplace();
        destino = base->servidor();
    }
    Servidor::escreve(ini.path(), destino);
    const QString iniFicheiro = QDir(ini.path()).filePath(Servidor::ficheiro());
    const auto recusada = [](const Saida& s, const QString& nada) {
        EXPECT_EQ(s.estado, 1) << s.erros.toStdString();
        EXPECT_TRUE(s.erros.contains("A loja está aberta noutro posto (") && s.erros.contains("/P9)"))
            << s.erros.toStdString();
        EXPECT_TRUE(s.erros.contains(nada)) << s.erros.toStdString();
    };
    {
        auto estacao = Estacoes::inicia(pasta.dir(), {QStringLiteral("sessao")});
        ASSERT_EQ(Estacoes::linha(*estacao), "sessao") << estacao->readAllStandardError().toStdString();
        recusada(corre({pasta.dir(), iniFicheiro}), "Nada foi escrito no servidor.");
        EXPECT_FALSE(pastaMarcada(pasta.dir()));
        if (base) {
            EXPECT_EQ(base->schemas(), 0);
        }
        estacao->write("fim\n");
        EXPECT_TRUE(estacao->waitForFinished(30000));
    }
    if (!base)
        return;
    ASSERT_EQ(corre({pasta.dir(), iniFicheiro}).estado, 0);
    EXPECT_TRUE(pastaMarcada(pasta.dir()));

    // the way back, a station open on the server database
    QTemporaryDir volta;
    {
        auto estacao = Estacoes::inicia(base->dir(), {QStringLiteral("sessao")});
        ASSERT_EQ(Estacoes::linha(*estacao), "sessao") << estacao->readAllStandardError().toStdString();
        recusada(corre({"--volta", volta.path(), base->ini()}), "Nada foi escrito na pasta nem no servidor.");
        EXPECT_TRUE(conteudo(volta.path()).isEmpty()) << conteudo(volta.path()).join(' ').toStdString();
        EXPECT_FALSE(baseMarcada(base->servidor()));
        estacao->write("fim\n");
        EXPECT_TRUE(estacao->waitForFinished(30000));
    }
    const Saida s = corre({"--volta", volta.path(), base->ini()});
    ASSERT_EQ(s.estado, 0) << s.erros.toStdString();
    EXPECT_TRUE(baseMarcada(base->servidor()));
}

// A station left open on its shop while the shop is moved away (the mark set
// under it by another connection, as the move sets it): its next posting and
// its next reads are refused with the moved message, and the posting stores
// nothing.
TEST_F(MudancaTest, AStationLeftOpenAcrossAMoveRefusesItsNextPostingAndReads)
{
    TempDb t;
    db().exec("insert into clientes (codigo, nome) values ('00000001', 'Álvaro')");
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 1);
    const QString onde = Mudanca::descricaoPasta(QStringLiteral("/outra/loja"));
    {
        Db outra(t.dir(), QStringLiteral("mudanca_outra"));
        Transaction tx(outra);
        Mudanca::marcaMudada(outra, onde);
        tx.commit();
    }
    const auto mudada = [&](const std::function<void()>& f) {
        try {
            f();
            ADD_FAILURE() << "not refused";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), Mudanca::ErroMudada);
            EXPECT_TRUE(e.descricao().contains(onde + ", onde a loja está agora")) << e.descricao().toStdString();
            EXPECT_TRUE(e.descricao().contains("inicie o programa nessa pasta, nessa máquina.")) << e.descricao().toStdString();
        }
    };
    mudada([] { db().scalar("select nome from clientes where codigo = '00000001'"); });
    mudada([] {
        Transaction tx;
        db().exec("insert into clientes (codigo, nome) values ('00000002', 'Berta')");
        tx.commit();
    });
    mudada([] {
        QVector<QVariant> v;
        db().leLinhas("select codigo from clientes", {}, v);
    });
    // a write outside a posting is one of its own
    mudada([] { db().exec("insert into clientes (codigo, nome) values ('00000003', 'Carla')"); });
    EXPECT_EQ(db().transactionDepth(), 0);
    Db::closeMain();
    // nothing of the posting stored
    Db depois(t.dir(), QStringLiteral("mudanca_depois"));
    EXPECT_EQ(depois.scalar("select count(*) from clientes").toInt(), 1);
}

// A station that has posted and read since its start looks for the mark
// again at its next posting once another station has changed the shop: the
// mark of a move refuses the posting with nothing stored, whatever else
// changed; a change that leaves no mark (another table, rows, a mark made
// and taken away again) lets it store as before.
TEST_F(MudancaTest, AStationThatPostedBeforeAnotherChangedTheShopFindsTheMarkAsItStandsAtItsNextPosting)
{
    const QString onde = Mudanca::descricaoPasta(QStringLiteral("/outra/loja"));
    const struct {
        const char* caso;
        std::function<void(Db&)> outra;
        bool recusada;
    } casos[] = {
        {"the mark of a move", [&](Db& d) { Mudanca::marcaMudada(d, onde); }, true},
        {"the mark, after another table", [&](Db& d) {
             d.exec("create table main.OutraObra (x integer)");
             Mudanca::marcaMudada(d, onde);
         }, true},
        {"another table", [](Db& d) { d.exec("create table main.OutraObra (x integer)"); }, false},
        {"rows stored", [](Db& d) { d.exec("insert into clientes (codigo, nome) values ('00000009', 'Zé')"); }, false},
        {"the mark made and taken away", [&](Db& d) {
             Mudanca::marcaMudada(d, onde);
             d.exec("drop table main.LojaMudada");
         }, false},
    };
    for (const auto& c : casos) {
        novaAccao();
        TempDb t;
        const auto posta = [](const char* codigo) {
            Transaction tx;
            db().exec("insert into clientes (codigo, nome) values (?, 'Álvaro')", {QString::fromLatin1(codigo)});
            tx.commit();
        };
        posta("00000001");
        EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 1) << c.caso;
        {
            Db outra(t.dir(), QStringLiteral("mudanca_outra"));
            Transaction tx(outra);
            c.outra(outra);
            tx.commit();
        }
        try {
            posta("00000002");
            EXPECT_FALSE(c.recusada) << c.caso << ": not refused";
        } catch (const Erro& e) {
            EXPECT_TRUE(c.recusada) << c.caso << ": " << e.descricao().toStdString();
            EXPECT_EQ(e.numero(), Mudanca::ErroMudada) << c.caso;
            EXPECT_TRUE(e.descricao().contains(onde + ", onde a loja está agora")) << c.caso;
        }
        EXPECT_EQ(db().transactionDepth(), 0) << c.caso;
        Db::closeMain();
        Db depois(t.dir(), QStringLiteral("mudanca_depois"));
        EXPECT_EQ(depois.scalar("select count(*) from clientes where codigo = '00000002'").toInt(),
                  c.recusada ? 0 : 1)
            << c.caso;
    }
}

// After the way back, given the servidor.ini of the folder the shop first
// left, both the server and that folder's old files name the new folder as
// where the shop is: the one step there, with or without the servidor.ini.
TEST_F(MudancaTest, AfterTheWayBackTheOldFilesAndTheServerBothSendToTheNewFolder)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    Mudanca::paraServidor(pasta.dir(), base.servidor());
    ASSERT_TRUE(QFile::copy(base.ini(), QDir(pasta.dir()).filePath(Servidor::ficheiro())));
    QTemporaryDir volta;
    const Saida s = corre({"--volta", volta.path(), QDir(pasta.dir()).filePath(Servidor::ficheiro())});
    ASSERT_EQ(s.estado, 0) << s.erros.toStdString();
    const QString onde = Mudanca::descricaoPasta(volta.path());
    const auto mensagem = [](const QString& dir) {
        try {
            // the folder's own files tell it before the server is asked
            Db d(dir, QStringLiteral("mudanca_mensagem"));
            Mudanca::confereNaoMudada(d);
        } catch (const Erro& e) {
            return e.descricao();
        }
        return QString();
    };
    for (const bool comIni : {true, false}) {
        SCOPED_TRACE(comIni);
        if (!comIni) {
            ASSERT_TRUE(QFile::remove(QDir(pasta.dir()).filePath(Servidor::ficheiro())));
        }
        const QString texto = mensagem(pasta.dir());
        EXPECT_TRUE(texto.contains("para a " + onde + ", onde a loja está agora")) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith("inicie o programa nessa pasta, nessa máquina.")) << texto.toStdString();
    }
    EXPECT_TRUE(mensagem(volta.path()).isEmpty());
}

}


namespace {
QString guiaServidor()
{
    QFile f(QStringLiteral(LUMORA_FONTE "/docs/servidor.md"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

// The server guide's way back, run as it stands (its commands, on a drive of
// the test's own): the shop's working folder takes the shop back, and the
// folder its old files were moved into leads to the shop in one step, with
// the servidor.ini the recipe leaves there and without it; none sends the
// technician to the server or back to the old files.
TEST_F(MudancaTest, TheServerGuidesWayBackLeadsEveryFolderThatHeldTheShopToItInOneStep)
{
    LUMORA_SO_SERVIDOR();
    const QString guia = guiaServidor();
    const qsizetype seccao = guia.indexOf("## Going back to one machine");
    ASSERT_GE(seccao, 0);
    const QRegularExpressionMatch bloco =
        QRegularExpression("\n((?:    [^\n]+\n)+)").match(guia, guia.indexOf("    cd ~/.local/share/lumora/drives/c", seccao) - 1);
    ASSERT_TRUE(bloco.hasMatch());
    QString comandos = bloco.captured(1);
    ASSERT_TRUE(comandos.contains("lumora-muda --volta")) << comandos.toStdString();

    // the shop's working folder "loja" of drive c, moved onto the server as the guide says
    QTemporaryDir drive;
    const QDir c(drive.path());
    PastaLoja pasta;
    c.mkdir("loja");
    const QString loja = c.filePath("loja");
    copiaPasta(pasta.dir(), loja);
    BaseVazia base;
    ASSERT_TRUE(QFile::copy(base.ini(), QDir(loja).filePath(Servidor::ficheiro())));
    ASSERT_EQ(corre({loja}).estado, 0);
    // the backups and originals the shop's repairs kept there before the move
    const QStringList guardadas{"wkoar7.bak", "Whistpmc.bak", "wkoar7-2026-11-02-0915.bak",
                              "wkora7-danificado-2026-11-03-1000.db", "wkora7-danificado-2026-11-03-1000.db-journal"};
    for (const QString& n : guardadas)
        ASSERT_TRUE(QFile::copy(QDir(loja).filePath("wkora7.db"), QDir(loja).filePath(n))) << n.toStdString();

    comandos.replace("~/.local/share/lumora/drives/c", drive.path());
    QProcess bash;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QFileInfo(QStringLiteral(LUMORA_MUDA)).absolutePath() + ':' + env.value("PATH"));
    bash.setProcessEnvironment(env);
    bash.start("bash", {"-euc", comandos});
    ASSERT_TRUE(bash.waitForFinished(120000));
    ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();

    // none of the old shop's backups where the shop returns: none is offered as its way back
    for (const QString& n : guardadas) {
        EXPECT_FALSE(QFileInfo::exists(QDir(loja).filePath(n))) << n.toStdString();
        EXPECT_TRUE(QFileInfo::exists(c.filePath("loja-antiga/" + n))) << n.toStdString();
    }
    // the working folder opens the shop on its files
    {
        Db d(loja, QStringLiteral("mudanca_guia"));
        EXPECT_FALSE(d.servidor());
        EXPECT_NO_THROW(Mudanca::confereNaoMudada(d));
    }
    const Schema::Tabela& clientes = *Schema::tabela("clientes");
    EXPECT_EQ(linhasFicheiros(loja, clientes), pasta.linhasPasta(clientes));
    // every other folder that held the shop's files sends there in one step
    const QStringList antigas = c.entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QRegularExpression("^(?!loja$)"));
    ASSERT_FALSE(antigas.isEmpty());
    for (const QString& antiga : antigas) {
        const QString dir = c.filePath(antiga);
        for (const bool comIni : {true, false}) {
            SCOPED_TRACE(antiga.toStdString() + (comIni ? " with its servidor.ini" : " without a servidor.ini"));
            if (!comIni)
                QFile::remove(QDir(dir).filePath(Servidor::ficheiro()));
            else if (!QFileInfo::exists(QDir(dir).filePath(Servidor::ficheiro())))
                continue;
            QString texto;
            try {
                Db d(dir, QStringLiteral("mudanca_guia_antiga"));
                Mudanca::confereNaoMudada(d);
            } catch (const Erro& e) {
                texto = e.descricao();
            }
            EXPECT_TRUE(texto.contains("para a " + Mudanca::descricaoPasta(loja) + ", onde a loja está agora"))
                << texto.toStdString();
            EXPECT_TRUE(texto.endsWith("inicie o programa nessa pasta, nessa máquina.")) << texto.toStdString();
        }
    }
}

namespace {
// The server guide's restore, its commands as they stand in the guide, run
// on the test's cluster: the database `base` (the guide's "loja") replaced
// by the dump `dump` restored. What its fourth line printed; the database
// it replaced dropped.
QStringList reposicaoDoGuia(const Servidor& s, const QString& dump)
{
    const QString guia = guiaServidor();
    const qsizetype seccao = guia.indexOf("## Backups and restores");
    EXPECT_GE(seccao, 0);
    const QRegularExpressionMatch bloco = QRegularExpression("\n((?:    [^\n]+\n)+)")
                                              .match(guia, guia.indexOf("    sudo -u postgres createdb", seccao) - 1);
    EXPECT_TRUE(bloco.hasMatch());
    QStringList linhas = bloco.captured(1).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(linhas.size(), 5);
    QStringList impresso;
    for (int i = 0; i < linhas.size(); ++i) {
        QString l = linhas[i].trimmed();
        l.replace("sudo -u postgres ", "");
        l.replace("/var/backups/lumora/loja-3.dump", dump);
        l.replace("--owner=loja", "--owner=" + s.utilizador);
        l.replace("--role=loja", "--role=" + s.utilizador);
        l.replace(QRegularExpression("\\bloja(_reposta|_velha)?\\b"), s.base + "\\1");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGUSER", s.utilizador);
        env.insert("PGDATABASE", "postgres");
        p.setProcessEnvironment(env);
        p.start("bash", {"-euc", l});
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString erros = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << l.toStdString() << "\n" << erros.toStdString();
        // the only word of the third line's dump: the database replaced has no mark to carry
        if (!erros.contains("no matching tables were found")) {
            EXPECT_TRUE(erros.trimmed().isEmpty()) << l.toStdString() << "\n" << erros.toStdString();
        }
        if (i == 3)
            impresso = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QProcess apaga;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGUSER", s.utilizador);
    apaga.setProcessEnvironment(env);
    apaga.start("dropdb", {"--force", s.base + "_velha"});
    EXPECT_TRUE(apaga.waitForFinished(60000));
    EXPECT_EQ(apaga.exitCode(), 0) << apaga.readAllStandardError().toStdString();
    return impresso;
}

// A dump of the database, in the guide's format.
QString despeja(const Servidor& s, const QString& ficheiro)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGUSER", s.utilizador);
    p.setProcessEnvironment(env);
    p.start("pg_dump", {"-Fc", "-f", ficheiro, s.base});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return ficheiro;
}

// The refusal of a start on the database, or nothing when it opens as the shop.
QString recusaDaBase(const Servidor& s)
{
    try {
        Db d(s, QStringLiteral("mudanca_reposta"));
        Mudanca::confereNaoMudada(d);
    } catch (const Erro& e) {
        return e.descricao();
    }
    return {};
}
}

// The server guide's restore, run as it stands, for a dump taken before the
// shop left the server and for one taken after: before it left, the copy is
// the shop; after, whichever dump, the copy carries one mark, naming the
// folder the shop went to once, and refuses to open.
TEST_F(MudancaTest, TheServerGuidesRestoreWorksForADumpTakenBeforeOrAfterTheShopLeft)
{
    LUMORA_SO_SERVIDOR();
    PastaLoja pasta;
    BaseVazia base;
    const Servidor s = base.servidor();
    Mudanca::paraServidor(pasta.dir(), s);
    QTemporaryDir dumps;
    const QString antes = despeja(s, QDir(dumps.path()).filePath("antes.dump"));
    // the shop still on the server: the copy restored is the shop
    EXPECT_EQ(reposicaoDoGuia(s, antes), QStringList{});
    EXPECT_EQ(recusaDaBase(s), QString());

    QTemporaryDir volta;
    Mudanca::paraPasta(s, volta.path());
    const QString onde = Mudanca::descricaoPasta(volta.path());
    const QString depois = despeja(s, QDir(dumps.path()).filePath("depois.dump"));
    for (const QString& dump : {antes, depois, depois}) {
        SCOPED_TRACE(dump.toStdString());
        const QStringList impresso = reposicaoDoGuia(s, dump);
        ASSERT_EQ(impresso.size(), 1) << impresso.join('\n').toStdString();
        EXPECT_TRUE(impresso[0].startsWith(onde + '|')) << impresso[0].toStdString();
        EXPECT_TRUE(recusaDaBase(s).contains(onde + ", onde a loja está agora")) << recusaDaBase(s).toStdString();
    }
}

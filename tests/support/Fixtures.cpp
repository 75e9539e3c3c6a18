#include "support/Fixtures.h"

#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <atomic>

TempDb::TempDb()
{
    Db::openMain(m_dir.path());
}

TempDb::~TempDb() { Db::closeMain(); }

std::unique_ptr<Db> TempDb::outraEstacao()
{
    static std::atomic<int> n{0};
    return std::make_unique<Db>(m_dir.path(), QStringLiteral("outra_estacao_%1").arg(++n));
}

void TempDb::danificaTabela(const QString& tabela)
{
    const QVariant pagina = db().scalar(
        "select max(pageno) from dbstat where name = ? and pagetype = 'leaf' having count(*) > 1", {tabela});
    ASSERT_TRUE(pagina.isValid()) << "the table's rows fit on one page";
    const qint64 tamanho = db().scalar("PRAGMA page_size").toLongLong();
    const QString ficheiro = db().path(DbFile::Principal);
    Db::closeMain();
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((pagina.toLongLong() - 1) * tamanho));
    f.write(QByteArray(tamanho, '\x7f'));
    f.close();
    Db::openMain(m_dir.path());
}

DefinicoesSemEscrita::DefinicoesSemEscrita() : m_antes(qgetenv("LUMORA_SETTINGS_DIR"))
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("ficheiro")));
    f.open(QIODevice::WriteOnly);
    qputenv("LUMORA_SETTINGS_DIR", QDir(m_dir.path()).filePath(QStringLiteral("ficheiro/lumora")).toLocal8Bit());
}

DefinicoesSemEscrita::~DefinicoesSemEscrita() { qputenv("LUMORA_SETTINGS_DIR", m_antes); }

MsgRecorder::MsgRecorder()
{
    setMsgSink([this](const QString& t, const QString& c, Icone i) { msgs.append({t, c, i}); });
}

MsgRecorder::~MsgRecorder() { setMsgSink({}); }

QStringList MsgRecorder::textos() const
{
    QStringList out;
    for (const Msg& m : msgs)
        out << m.texto;
    return out;
}

QStringList historicoEscrito()
{
    QStringList out;
    QSqlQuery q = Db::main().exec(QStringLiteral("select observa || '/' || Accao from History order by record"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

#include "support/Fixtures.h"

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

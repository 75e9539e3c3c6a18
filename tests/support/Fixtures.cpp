#include "support/Fixtures.h"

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

#include "shell/Reparacao.h"

#include "common/Alert.h"
#include "common/Historico.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Manutencao.h"

#include <QDir>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <filesystem>
#include <system_error>

namespace {
// The hourglass for as long as the repair runs, whichever way it ends.
class Ampulheta {
public:
    Ampulheta() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QGuiApplication::restoreOverrideCursor(); }
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};
}

void executaReparacao()
{
    Db& d = db();
    const QStringList achados = Manutencao::integrityCheck(d);
    if (!achados.isEmpty())
        throw Erro(ErrNo::ImpossivelReparar, achados.join(QStringLiteral("; ")));

    // The copy is taken first, under the write lock, but it replaces the
    // earlier backup only once the compaction has gone through: a repair
    // refused because the file is in use leaves every file as it was.
    const QString copia = QDir(d.dir()).filePath(QString::fromLatin1(FicheiroCopiaReparacao));
    const QString nova = copia + QStringLiteral(".novo");
    try {
        Manutencao::backupTo(nova, d);
        Manutencao::compact(d);
    } catch (...) {
        QFile::remove(nova);
        throw;
    }
    std::error_code falha;
    std::filesystem::rename(std::filesystem::path(nova.toStdWString()), std::filesystem::path(copia.toStdWString()),
                            falha);
    if (falha)
        throw Erro(ErrNo::PermissaoNegada,
                   copia + QStringLiteral(": ") + QString::fromLocal8Bit(falha.message().c_str()));
    RegistaHistorico(QStringLiteral("Reparação Base Dados"), QStringLiteral("A"));
}

void ReparaBaseDados()
{
    if (!Confirma({QStringLiteral("Reparação"), QStringLiteral("Confirma a Reparação da Base de Dados ?"),
                   QStringLiteral("Confirma")}))
        return;
    tenta([] {
        {
            Ampulheta ampulheta;
            executaReparacao();
        }
        MsgBox(QStringLiteral("Reparação Terminada com Sucesso ."));
    });
}

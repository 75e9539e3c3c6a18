#include "shell/Reparacao.h"

#include "common/Alert.h"
#include "common/Historico.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Manutencao.h"

#include <QDir>
#include <QGuiApplication>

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

    Manutencao::backupTo(QDir(d.dir()).filePath(QString::fromLatin1(FicheiroCopiaReparacao)), d);
    Manutencao::compact(d);
    RegistaHistorico(QStringLiteral("Reparação Base Dados"), QStringLiteral("A"));
}

void ReparaBaseDados()
{
    Alert& a = alerta();
    a.Titulo = QStringLiteral("Reparação");
    a.Messa = QStringLiteral("Confirma a Reparação da Base de Dados ?");
    a.Opcao1 = QStringLiteral("Confirma");
    a.Opcao2.clear();
    if (a.DoAlert() != 1)
        return;
    try {
        {
            Ampulheta ampulheta;
            executaReparacao();
        }
        MsgBox(QStringLiteral("Reparação Terminada com Sucesso ."));
    } catch (const Erro& e) {
        TrataErro(e);
    }
}

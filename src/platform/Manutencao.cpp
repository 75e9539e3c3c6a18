#include "platform/Manutencao.h"

#include <QFile>
#include <QSaveFile>

namespace Manutencao {

QStringList integrityCheck(Db& d)
{
    QStringList achados;
    QSqlQuery q = d.exec(QStringLiteral("PRAGMA main.integrity_check"));
    while (d.next(q)) {
        const QString linha = q.value(0).toString();
        if (linha.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
            achados << linha;
    }
    return achados;
}

void backupTo(const QString& destino, Db& d)
{
    // The file is read through a descriptor of its own. Closing a descriptor
    // drops every lock this process holds on the file, the engine's included,
    // so the source is closed only after the engine has released its lock:
    // `origem` outlives the transaction, and no outer transaction may be open.
    if (d.transactionDepth() != 0)
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("cópia da base de dados dentro de uma transacção"));
    QFile origem(d.path(DbFile::Principal));
    {
        Transaction tx(d);
        // Reading under the lock settles the file first (an interrupted write
        // of another station is rolled back before anything is copied).
        d.scalar(QStringLiteral("select count(*) from main.sqlite_master"));

        if (!origem.open(QIODevice::ReadOnly))
            throw Erro(ErrNo::FicheiroNaoEncontrado, origem.fileName() + QStringLiteral(": ") + origem.errorString());
        QSaveFile copia(destino);
        if (!copia.open(QIODevice::WriteOnly))
            throw Erro(ErrNo::PermissaoNegada, destino + QStringLiteral(": ") + copia.errorString());
        bool escrito = true;
        while (escrito && !origem.atEnd()) {
            const QByteArray bloco = origem.read(1 << 20);
            if (bloco.isEmpty())
                break;
            escrito = copia.write(bloco) == bloco.size();
        }
        if (origem.error() != QFileDevice::NoError) {
            copia.cancelWriting();
            throw Erro(ErrNo::ErroIO, origem.fileName() + QStringLiteral(": ") + origem.errorString());
        }
        // The earlier copy is replaced only by a complete new one.
        if (!escrito || !copia.commit())
            throw Erro(ErrNo::DiscoCheio, destino + QStringLiteral(": ") + copia.errorString());
        tx.commit();
    }
    origem.close();
}

void compact(Db& d)
{
    try {
        d.exec(QStringLiteral("VACUUM main"));
    } catch (const Erro& e) {
        // A statement still running or a transaction still open on this
        // station keeps the file in use just as another station would.
        const QString t = e.descricao().toLower();
        if (t.contains(QLatin1String("in progress")) || t.contains(QLatin1String("within a transaction")))
            throw Erro(ErrNo::RegistoBloqueado, e.descricao());
        throw;
    }
}

}

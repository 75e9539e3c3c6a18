// The mark a move leaves where a shop's data were, and the start's checks of
// it: a database moved away refused, saying where the shop went; a folder
// holding a shop started on a server that is not where it went refused.
#include "platform/loja/Mudanca.h"

#include "platform/loja/FicheirosPasta.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/MudancaComum.h"
#include "platform/Db.h"
#include "platform/Ligacao.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace Mudanca {

using namespace detalhe;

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
            throw ErroPastaComLoja(recusa(*m, false));
        if (comLoja)
            return;
        throw ErroPastaComLoja(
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
        throw ErroPastaComLoja(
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
    // says what is missing and offers the way back. The notice names a few
    // of the files, the log every one.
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
    throw ErroPastaComLoja(
               QStringLiteral("%1: %2; a pasta guarda %3 e o %4 %5")
                   .arg(ficheiro, principalEstado, nomes.join(QStringLiteral(", ")), servidor.descricao(),
                        comLoja ? QStringLiteral("tem uma loja") : QStringLiteral("está vazio")),
               QStringLiteral("A pasta %1 guarda ficheiros de uma loja (%2) e a sua base de dados principal, %3, %4. A "
                              "base de dados do %5, que o ficheiro servidor.ini da pasta indica, %6: o programa não %7 "
                              "ao lado desses ficheiros.\nPara trazer de volta a loja desses ficheiros, tire da pasta o "
                              "ficheiro servidor.ini e inicie o programa: o arranque nos ficheiros diz o que falta e "
                              "como a repor. Se os ficheiros não são de uma loja a manter, mude-os para outra pasta.")
                   .arg(nativo(QDir(pasta).absolutePath()), FicheirosPasta::enumera(nomes),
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

#include "platform/Manutencao.h"
#include "platform/Schema.h"
#include "platform/Sql.h"

#include "platform/Ligacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace Manutencao {

namespace {
std::function<bool(const QString&)> g_falha;

// A step of the repair, with the words that name it in a failure's report.
void passo(const QString& nome, const QString& descricao)
{
    if (g_falha && g_falha(nome))
        throw ErroPasso(ErrNo::DiscoCheio, QStringLiteral("falha provocada"), descricao);
}

// The engine's journal of a file (the rollback journal beside it).
QString diario(const QString& ficheiro) { return ficheiro + QStringLiteral("-journal"); }

void renomeia(const QString& de, const QString& para, const QString& descricao)
{
    std::error_code falha;
    std::filesystem::rename(std::filesystem::path(de.toStdString()), std::filesystem::path(para.toStdString()),
                            falha);
    if (falha)
        throw ErroPasso(falha == std::errc::no_space_on_device ? ErrNo::DiscoCheio : ErrNo::PermissaoNegada,
                        QString::fromLocal8Bit(falha.message().c_str()), descricao);
}

// Writes the file's data out to the disk before a rename makes it count.
void assenta(const QString& ficheiro, const QString& descricao)
{
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
        throw ErroPasso(ErrNo::ErroIO, f.errorString(), descricao);
}

// Copies `origem` (already open) whole into `destino`, on the disk when it returns.
void copiaBytes(QFile& origem, const QString& destino, const QString& descricao)
{
    QSaveFile copia(destino);
    if (!copia.open(QIODevice::WriteOnly))
        throw ErroPasso(ErrNo::PermissaoNegada, copia.errorString(), descricao);
    bool escrito = true;
    while (escrito && !origem.atEnd()) {
        const QByteArray bloco = origem.read(1 << 20);
        if (bloco.isEmpty())
            break;
        escrito = copia.write(bloco) == bloco.size();
    }
    if (origem.error() != QFileDevice::NoError) {
        copia.cancelWriting();
        throw ErroPasso(ErrNo::ErroIO, origem.errorString(), descricao);
    }
    if (!escrito || !copia.commit())
        throw ErroPasso(ErrNo::DiscoCheio, copia.errorString(), descricao);
}
}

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

QStringList verifica(const QString& pasta, DbFile f)
{
    const QString ficheiro = QDir(pasta).filePath(DbFiles::fileName(f));
    if (!QFileInfo(ficheiro).isFile())
        return {};
    QStringList achados;
    try {
        const Ligacao l(ficheiro, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q = l.executa(QStringLiteral("PRAGMA quick_check"));
        while (q.next()) {
            const QString linha = q.value(0).toString();
            if (linha.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                achados << linha;
        }
        if (q.lastError().type() != QSqlError::NoError)
            throw erroFromSql(q.lastError());
    } catch (const Erro& e) {
        if (e.numero() != ErrNo::ProblemaBaseDados)
            throw;
        achados << e.descricao();
    }
    return achados;
}

QList<DbFile> danificados(const QString& pasta, QStringList* achados)
{
    QList<DbFile> out;
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao}) {
        const QStringList a = verifica(pasta, f);
        if (a.isEmpty())
            continue;
        out << f;
        if (achados)
            *achados << DbFiles::fileName(f) + QStringLiteral(": ") + a.first();
    }
    return out;
}

QString nomeCopia(DbFile f)
{
    if (f == DbFile::Principal)
        return QStringLiteral("wkoar7.bak");
    return QFileInfo(DbFiles::fileName(f)).completeBaseName() + QStringLiteral(".bak");
}

Salvamento::Resultado repara(const QString& pasta, DbFile f)
{
    const QDir dir(pasta);
    const QString nome = DbFiles::fileName(f);
    const QString alvo = dir.filePath(nome);
    const QString copia = dir.filePath(nomeCopia(f));
    const QString nova = copia + QStringLiteral(".novo");
    const QString salvo = dir.filePath(QStringLiteral("temp.rec"));
    const QString compacto = dir.filePath(QStringLiteral("temp.mmm"));
    // The repair's scratch files, never the only copy of anything: a repair
    // that was cut short leaves the file in its place.
    const auto limpa = [&] {
        for (const QString& s : {nova, salvo, compacto})
            for (const QString& ficheiro : {s, diario(s)})
                QFile::remove(ficheiro);
    };
    if (!QFileInfo(alvo).isFile())
        throw ErroPasso(ErrNo::FicheiroNaoEncontrado, descricaoErro(ErrNo::FicheiroNaoEncontrado), alvo);
    limpa();

    // The descriptor the copy reads through outlives the lock: closing any
    // descriptor of the file would drop the locks this process holds on it.
    QFile origem(alvo);
    std::optional<Ligacao> trinco;
    passo(QStringLiteral("bloqueio"), QStringLiteral("bloqueio de ") + nome);
    try {
        trinco.emplace(alvo, QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        trinco->executa(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const Erro& e) {
        // A file that is not a database cannot be locked as one; no station
        // can be working in it either.
        if (e.numero() != ErrNo::ProblemaBaseDados)
            throw;
        trinco.reset();
    }
    // Nobody else holds the file now; the program's own connection on the
    // folder would keep reading the file that is replaced.
    if (Db::hasMain() && QDir(Db::main().dir()) == dir)
        Db::closeMain();

    Salvamento::Resultado r;
    try {
        const QString descCopia = QStringLiteral("cópia de %1 em %2").arg(nome, QFileInfo(nova).fileName());
        passo(QStringLiteral("copia"), descCopia);
        if (!origem.open(QIODevice::ReadOnly))
            throw ErroPasso(ErrNo::FicheiroNaoEncontrado, origem.errorString(), descCopia);
        copiaBytes(origem, nova, descCopia);

        const QString descSalva = QStringLiteral("salvamento de %1 em temp.rec").arg(nome);
        passo(QStringLiteral("salvamento"), descSalva);
        try {
            r = Salvamento::salva(nova, salvo, f);
        } catch (const Erro& e) {
            throw ErroPasso(e.numero(), e.descricao(), descSalva);
        }
        // A table that had rows and kept none: the new file would be the
        // shop without them. The damaged file stays where it is.
        if (const QStringList vazias = r.tabelasVazias(); !vazias.isEmpty()) {
            QStringList partes;
            for (const Salvamento::Contagem& c : r.tabelas)
                if (vazias.contains(c.tabela))
                    partes << (c.antes > 0 ? QStringLiteral("%1 (%2 registos)").arg(c.tabela).arg(c.antes)
                                           : QStringLiteral("%1 (páginas ilegíveis)").arg(c.tabela));
            throw ErroPasso(ErrNo::ImpossivelReparar, descricaoErro(ErrNo::ImpossivelReparar),
                            QStringLiteral("%1: nada recuperado de %2; o ficheiro original ficou no seu lugar")
                                .arg(descSalva, partes.join(QStringLiteral(", "))));
        }

        const QString descCompacta = QStringLiteral("compactação de %1 em temp.mmm").arg(nome);
        passo(QStringLiteral("compactacao"), descCompacta);
        try {
            const Ligacao l(salvo, QString());
            l.executa(QStringLiteral("VACUUM INTO ?"), {compacto});
        } catch (const Erro& e) {
            throw ErroPasso(e.numero(), e.descricao(), descCompacta);
        }
        assenta(compacto, descCompacta);
        QFile::remove(salvo);

        // The damaged file as it was becomes the backup; then the new one
        // takes the file's name in one rename.
        const QString descCopiaSeg = QStringLiteral("cópia de segurança %1").arg(QFileInfo(copia).fileName());
        passo(QStringLiteral("copia de seguranca"), descCopiaSeg);
        QFile::remove(diario(copia));
        renomeia(nova, copia, descCopiaSeg);
        // Unlocked, a file may still have the journal of a write cut short:
        // it belongs to the damaged file, never to the new one.
        if (!trinco && QFileInfo::exists(diario(alvo)))
            renomeia(diario(alvo), diario(copia), descCopiaSeg);

        const QString descSubstitui = QStringLiteral("substituição de %1 por temp.mmm").arg(nome);
        passo(QStringLiteral("substituicao"), descSubstitui);
        renomeia(compacto, alvo, descSubstitui);
    } catch (...) {
        limpa();
        throw;
    }
    trinco.reset();
    origem.close();
    return r;
}

void defineFalhaPasso(std::function<bool(const QString& passo)> falha) { g_falha = std::move(falha); }

}

QString Manutencao::mantemServidor(Db& d)
{
    // Reading every table and compacting the whole database take as long as
    // the shop's data asks: no limit while it runs (the caller shows the
    // hourglass).
    const LimiteInstrucao semLimite(d, 0);
    for (const Schema::Tabela& t : Schema::tabelas())
        if (!t.temporaria)
            d.exec(QStringLiteral("select count(*) from %1.%2").arg(DbFiles::schemaName(t.ficheiro), Sql::nome(t.nome)));
    d.exec(QStringLiteral("VACUUM ANALYZE"));
    return QStringLiteral("Base de dados do servidor verificada e compactada.");
}

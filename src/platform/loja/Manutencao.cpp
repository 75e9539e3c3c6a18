#include "platform/Motor.h"
#include "platform/loja/Manutencao.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"

#include "platform/loja/FicheirosPasta.h"
#include "platform/FilaEscrita.h"
#include "platform/Ligacao.h"
#include "platform/Relogio.h"
#include "platform/Servidor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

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
QString diario(const QString& ficheiro) { return FicheirosPasta::nomeDiario(ficheiro); }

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

namespace {
// The files the start checks, the main one first.
constexpr DbFile Verificados[] = {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao};

sqlite3* motorDe(const Ligacao& l)
{
    const QSqlQuery q = l.consulta();
    const QVariant h = q.driver() ? q.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

quint32 be32(const unsigned char* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// The header of the file the connection holds open, against the file's
// length, read through the engine's own descriptor while the connection
// holds its read lock: no commit changes either meanwhile, and no descriptor
// of the program's own is closed on the file (which would drop the locks
// this process holds on it).
QStringList cabecalho(const Ligacao& l)
{
    sqlite3* bd = motorDe(l);
    sqlite3_file* fp = nullptr;
    if (!bd || sqlite3_file_control(bd, "main", SQLITE_FCNTL_FILE_POINTER, &fp) != SQLITE_OK || !fp
        || !fp->pMethods)
        return {};
    sqlite3_int64 tamanho = 0;
    if (fp->pMethods->xFileSize(fp, &tamanho) != SQLITE_OK || tamanho == 0)
        return {};  // an empty file is an empty database
    unsigned char h[100] = {};
    if (tamanho < qint64(sizeof h) || fp->pMethods->xRead(fp, h, sizeof h, 0) != SQLITE_OK)
        return {QStringLiteral("ficheiro cortado: %1 bytes, menos do que o cabeçalho").arg(tamanho)};
    if (std::memcmp(h, "SQLite format 3", 16) != 0)
        return {QStringLiteral("cabeçalho sem a marca da base de dados")};
    const quint32 pagina = h[16] == 0 && h[17] == 1 ? 65536u : quint32(h[16]) << 8 | h[17];
    if (pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)) != 0)
        return {QStringLiteral("cabeçalho com um tamanho de página inválido (%1)").arg(pagina)};
    if (tamanho % pagina != 0)
        return {QStringLiteral("ficheiro cortado: %1 bytes não são páginas inteiras de %2").arg(tamanho).arg(pagina)};
    // The count is the engine's when the header says it was written with
    // the file's last change (a writer too old to keep it leaves it stale).
    const quint32 paginas = be32(h + 28);
    if (paginas != 0 && be32(h + 24) == be32(h + 92) && qint64(paginas) * pagina != tamanho)
        return {QStringLiteral("o cabeçalho conta %1 páginas e o ficheiro tem %2").arg(paginas).arg(tamanho / pagina)};
    return {};
}

// Watches, while a full check reads, for another station starting on the
// folder, and then cuts the check short: its commits would wait for it.
class Vigia {
public:
    Vigia(const QString& pasta, sqlite3* bd, std::atomic<bool>& interrompeu)
        : m_pasta(pasta), m_bd(bd), m_interrompeu(interrompeu)
    {
        if (!m_pasta.isEmpty() && m_bd)
            m_fio = std::thread([this] { vigia(); });
    }
    ~Vigia()
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_fim = true;
        }
        m_cv.notify_all();
        if (m_fio.joinable())
            m_fio.join();
    }

private:
    void vigia()
    {
        std::unique_lock<std::mutex> l(m_m);
        while (!m_fim) {
            if (!FilaEscrita::sozinha(m_pasta)) {
                m_interrompeu = true;
                sqlite3_interrupt(m_bd);
                return;
            }
            m_cv.wait_for(l, std::chrono::milliseconds(20));
        }
    }
    QString m_pasta;
    sqlite3* m_bd;
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_fim = false;
    std::atomic<bool>& m_interrompeu;
    std::thread m_fio;
};

// verifica(); with `sozinha` set (the folder), the full check is cut short
// when another station comes, `*interrompida` then set.
QStringList verificaCaminho(const QString& ficheiro, Exame exame, const QString& sozinha, bool* interrompida)
{
    if (!QFileInfo(ficheiro).isFile())
        return {};
    QStringList achados;
    std::optional<Ligacao> l;
    std::atomic<bool> cortada{false};
    try {
        l.emplace(ficheiro, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (exame == Exame::Cabecalho) {
            // One read lock over the catalogue and the header: the catalogue
            // read fails at once on a file that is not a database.
            l->executa(QStringLiteral("BEGIN"));
            l->executa(QStringLiteral("select count(*) from sqlite_master"));
            achados = cabecalho(*l);
            l->executa(QStringLiteral("COMMIT"));
            return achados;
        }
        const Vigia vigia(sozinha, motorDe(*l), cortada);
        // The engine checks the whole file in the statement's first step.
        QSqlQuery q = l->executa(exame == Exame::Integral ? QStringLiteral("PRAGMA integrity_check")
                                                          : QStringLiteral("PRAGMA quick_check"));
        while (q.next()) {
            const QString linha = q.value(0).toString();
            if (linha.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                achados << linha;
        }
        if (q.lastError().type() != QSqlError::NoError && !cortada)
            throw Motor::deFicheiros().erro(q.lastError());
    } catch (const Erro& e) {
        if (e.numero() == ErrNo::ProblemaBaseDados)
            achados << e.descricao();
        else if (!cortada)
            throw;
    }
    if (cortada && interrompida)
        *interrompida = true;
    return achados;
}

QStringList verificaFicheiro(const QString& pasta, DbFile f, Exame exame, const QString& sozinha,
                             bool* interrompida)
{
    return verificaCaminho(QDir(pasta).filePath(DbFiles::fileName(f)), exame, sozinha, interrompida);
}

QList<DbFile> procura(const QString& pasta, QStringList* achados, Exame exame, const QString& sozinha = QString(),
                      bool* interrompida = nullptr)
{
    QList<DbFile> out;
    for (DbFile f : Verificados) {
        const QStringList a = verificaFicheiro(pasta, f, exame, sozinha, interrompida);
        if (!a.isEmpty()) {
            out << f;
            if (achados)
                *achados << DbFiles::fileName(f) + QStringLiteral(": ") + a.first();
        }
        if (interrompida && *interrompida)
            break;
    }
    return out;
}

// The sessions this process opened, by folder: whether a check found damage.
std::mutex g_sessoesMutex;
QHash<QString, bool> g_sessoes;

bool pastaDeServidor(const QString& pasta) { return QFileInfo::exists(QDir(pasta).filePath(Servidor::ficheiro())); }

// The super-journal a journal names, at its end (the name, its length, a
// checksum and the journal's magic number); empty when it names none.
QString superJournalNomeado(const QString& diario)
{
    QFile j(diario);
    if (!j.open(QIODevice::ReadOnly) || j.size() < 20)
        return {};
    static const unsigned char Magia[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    j.seek(j.size() - 16);
    const QByteArray fim = j.read(16);
    if (fim.size() != 16 || std::memcmp(fim.constData() + 8, Magia, 8) != 0)
        return {};
    const qint64 tamanho = be32(reinterpret_cast<const unsigned char*>(fim.constData()));
    if (tamanho <= 0 || tamanho > j.size() - 20)
        return {};
    j.seek(j.size() - 16 - tamanho);
    // The name up to its first NUL, as the engine reads it.
    const QByteArray nome = j.read(tamanho);
    return QFileInfo(QFile::decodeName(QByteArray(nome.constData()))).fileName();
}

// A journal whose header was never written: the engine writes its magic
// number only when the journal is made safe on the disk, before it changes
// the file; without it the engine does not take the journal for hot.
bool semCabecalho(const QString& diario)
{
    QFile j(diario);
    if (!j.open(QIODevice::ReadOnly))
        return false;
    const QByteArray magia = j.read(8);
    return std::all_of(magia.begin(), magia.end(), [](char c) { return c == 0; });
}

}

QStringList verifica(const QString& pasta, DbFile f, Exame exame)
{
    return verificaFicheiro(pasta, f, exame, QString(), nullptr);
}

QStringList verifica(const QString& ficheiro, Exame exame) { return verificaCaminho(ficheiro, exame, QString(), nullptr); }

QList<DbFile> danificados(const QString& pasta, QStringList* achados, Exame exame)
{
    return procura(pasta, achados, exame);
}

QList<DbFile> verificaArranque(const QString& pasta, QStringList* achados)
{
    if (pastaDeServidor(pasta))
        return {};
    const QString chave = QDir(pasta).absolutePath();
    bool primeira = false;
    {
        std::lock_guard<std::mutex> l(g_sessoesMutex);
        primeira = !g_sessoes.contains(chave);
        g_sessoes.insert(chave, false);
    }
    bool completa = false;
    if (primeira) {
        FilaEscrita::marcaPresenca(chave);
        completa = FilaEscrita::abreSessao(chave) && FilaEscrita::sozinha(chave);
    }
    QList<DbFile> out = procura(chave, achados, Exame::Cabecalho);
    if (out.isEmpty() && completa) {
        bool interrompida = false;
        out = procura(chave, achados, Exame::Completo, chave, &interrompida);
    }
    if (!out.isEmpty()) {
        // The end of this session need not check again: the mark stays.
        std::lock_guard<std::mutex> l(g_sessoesMutex);
        g_sessoes.insert(chave, true);
        return out;
    }
    limpaDiarios(chave);
    return out;
}

namespace {
// The full check at the end of the last station's session; the mark of the
// sessions cleared when it finds every file sound.
FimSessao verificaNoFim(const QString& pasta)
{
    bool interrompida = false;
    QList<DbFile> achados;
    try {
        achados = procura(pasta, nullptr, Exame::Completo, pasta, &interrompida);
    } catch (const Erro&) {
        // Nothing told of the files (one held by another program): the mark
        // stays, for the next start to check.
        return FimSessao::Interrompida;
    }
    if (interrompida)
        return FimSessao::Interrompida;
    if (!achados.isEmpty())
        return FimSessao::Danificada;
    return FilaEscrita::fechaSessao(pasta) ? FimSessao::Intacta : FimSessao::OutrasEstacoes;
}
}

QList<std::pair<QString, FimSessao>> terminaSessoes()
{
    QHash<QString, bool> sessoes;
    {
        std::lock_guard<std::mutex> l(g_sessoesMutex);
        sessoes.swap(g_sessoes);
    }
    QList<std::pair<QString, FimSessao>> out;
    for (auto it = sessoes.cbegin(); it != sessoes.cend(); ++it) {
        const QString& pasta = it.key();
        FimSessao fim = FimSessao::OutrasEstacoes;
        // Damage found at this session's start leaves the mark as it is.
        if (FilaEscrita::sozinha(pasta))
            fim = it.value() ? FimSessao::Danificada : verificaNoFim(pasta);
        FilaEscrita::largaPresenca(pasta);
        out.append({pasta, fim});
    }
    return out;
}

QStringList limpaDiarios(const QString& pasta)
{
    const QDir dir(pasta);
    QStringList supers;
    QList<DbFile> comDiario;
    const FicheirosPasta naPasta(pasta);
    for (const FicheirosPasta::Ficheiro& f : naPasta.ficheiros()) {
        if (f.tipo == FicheirosPasta::Tipo::SuperDiario)
            supers << f.nome;
        else if (f.tipo == FicheirosPasta::Tipo::Base && f.diario)
            comDiario << f.de;
    }
    std::sort(comDiario.begin(), comDiario.end());
    if (supers.isEmpty() && comDiario.isEmpty())
        return {};

    // No posting under way or begun meanwhile: the turn, then the write lock
    // of the main file (which every posting takes first, before it writes a
    // side file) and of every file with a journal, each at once or never.
    const std::unique_ptr<FilaEscrita::Vez> vez = FilaEscrita::tentaToma(pasta);
    if (!vez)
        return {};
    std::vector<std::unique_ptr<Ligacao>> trincos;
    QList<DbFile> aTrancar{DbFile::Principal};
    for (DbFile f : std::as_const(comDiario))
        if (f != DbFile::Principal)
            aTrancar << f;
    try {
        for (DbFile f : std::as_const(aTrancar)) {
            const QString ficheiro = dir.filePath(DbFiles::fileName(f));
            if (!QFileInfo(ficheiro).isFile())
                continue;
            trincos.push_back(std::make_unique<Ligacao>(ficheiro, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0")));
            // Taking the lock, the engine rolls back the file's journal when it is hot.
            trincos.back()->executa(QStringLiteral("BEGIN IMMEDIATE"));
        }
    } catch (const Erro&) {
        return {};
    }

    QStringList removidos;
    QSet<QString> nomeados;
    for (DbFile f : std::as_const(comDiario)) {
        const QString j = diario(dir.filePath(DbFiles::fileName(f)));
        if (!QFileInfo::exists(j) || !QFileInfo::exists(dir.filePath(DbFiles::fileName(f))))
            continue;
        if (semCabecalho(j)) {
            if (QFile::remove(j))
                removidos << QFileInfo(j).fileName();
            continue;
        }
        // A journal the engine did not roll back stays, with what it names.
        nomeados.insert(superJournalNomeado(j));
    }
    for (const QString& n : std::as_const(supers))
        if (!nomeados.contains(n) && QFile::remove(dir.filePath(n)))
            removidos << n;
    for (const auto& t : trincos) {
        try {
            t->executa(QStringLiteral("ROLLBACK"));
        } catch (const Erro&) {
        }
    }
    return removidos;
}

Salvamento::Resultado repara(const QString& pasta, DbFile f, Copia modo)
{
    const QDir dir(pasta);
    const QString nome = DbFiles::fileName(f);
    const QString alvo = dir.filePath(nome);
    const QString nova = dir.filePath(FicheirosPasta::nomeNovo(FicheirosPasta::nomeCopia(f)));
    const QString salvo = dir.filePath(FicheirosPasta::nomeSalvamento());
    const QString compacto = dir.filePath(FicheirosPasta::nomeCompactacao());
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
        // Nothing of the file could be kept: a new file would be a shop
        // without anything. The damaged file stays where it is.
        if (r.nadaRecuperado())
            throw ErroPasso(ErrNo::ImpossivelReparar, descricaoErro(ErrNo::ImpossivelReparar),
                            QStringLiteral("%1: nada se leu do ficheiro; o ficheiro original ficou no seu lugar")
                                .arg(descSalva));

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

        // The file as it was becomes the backup; then the new one takes the
        // file's name in one rename. A damaged file is kept as what it is,
        // never as a backup that may be the way back; a sound file whose
        // compaction lost rows is the only copy of them, a backup with a
        // name no later repair takes.
        const QString copia = dir.filePath(modo == Copia::Datada ? FicheirosPasta::nomeDanificado(pasta, f)
                                           : r.comPerdas()       ? FicheirosPasta::nomeCopiaDatada(pasta, f)
                                                                 : FicheirosPasta::nomeCopia(f));
        r.copia = QFileInfo(copia).fileName();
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
            d.exec(QStringLiteral("select count(*) from %1.%2")
                       .arg(DbFiles::schemaName(t.ficheiro), d.motor().nome(t.nome)));
    d.exec(QStringLiteral("VACUUM ANALYZE"));
    return QStringLiteral("Base de dados do servidor verificada e compactada.");
}

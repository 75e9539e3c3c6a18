#include "platform/LojaPerdida.h"

#include "platform/DbFiles.h"
#include "platform/Ligacao.h"
#include "platform/Relogio.h"
#include "platform/RegistoErros.h"
#include "platform/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace LojaPerdida {

namespace {
QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

QString principal() { return DbFiles::fileName(DbFile::Principal); }

QString diario(const QString& nome) { return nome + QStringLiteral("-journal"); }

// The names the backups of a file take: "<name>.bak" and "<name>-<date>.bak".
QStringList padroesCopia(const QString& base)
{
    return {base + QStringLiteral(".bak"), base + QStringLiteral("-*.bak")};
}

// The base name of a file's backups ("wkoar7" for the main file).
QString baseCopia(DbFile f)
{
    return f == DbFile::Principal ? QStringLiteral("wkoar7") : QFileInfo(DbFiles::fileName(f)).completeBaseName();
}

bool temAlgo(const QFileInfo& i) { return i.isFile() && i.size() > 0; }

// The pages a journal says its file had when its transaction began (its
// header's fourth field, written before the file is changed); 0 for a
// journal too short to say, which holds no page either.
quint32 paginasAntes(const QString& diario)
{
    QFile j(diario);
    if (!j.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = j.read(20);
    if (h.size() < 20)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(h.constData()) + 16;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// The files of the folder that belong to its shop, besides the main file
// itself: each with something in it (a side file just made by a station
// starting on a new folder holds no history yet).
QStringList historia(const QDir& dir)
{
    QStringList nomes;
    for (DbFile f : {DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros})
        nomes << DbFiles::fileName(f) << diario(DbFiles::fileName(f));
    nomes << diario(principal()) << QFileInfo(RegistoErros::ficheiroPendente(dir.path())).fileName();
    QStringList padroes{QFileInfo(principal()).completeBaseName() + QStringLiteral("-*.db")};
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao})
        padroes << padroesCopia(baseCopia(f));
    nomes << dir.entryList(padroes, QDir::Files, QDir::Name);
    QStringList out;
    QSet<QString> vistos;
    for (const QString& n : std::as_const(nomes))
        if (!vistos.contains(n) && temAlgo(QFileInfo(dir.filePath(n)))) {
            vistos.insert(n);
            out << n;
        }
    return out;
}

// Whether a file of the history holds something of a shop that a new one
// would mix with: the error log (and the entries waiting for it) is only a
// log, and a journal of a file that was empty when its transaction began
// (the first start of a new folder cut short) holds no page of anything.
bool daLoja(const QDir& dir, const QString& nome)
{
    if (nome == DbFiles::fileName(DbFile::Erros) || nome == diario(DbFiles::fileName(DbFile::Erros))
        || nome == QFileInfo(RegistoErros::ficheiroPendente(dir.path())).fileName())
        return false;
    if (nome.endsWith(QLatin1String("-journal")))
        return paginasAntes(dir.filePath(nome)) > 0;
    return true;
}

// What a first start cut short leaves: journals of files that were empty
// when their transaction began, and what those transactions wrote. Each
// such file is opened, which has the engine roll its transaction back (an
// empty file's journal it removes); a journal whose file is gone is removed.
// A journal another station is writing is not hot, and the engine leaves it.
void desfazPrimeiroArranque(const QDir& dir)
{
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros}) {
        const QString ficheiro = dir.filePath(DbFiles::fileName(f));
        const QString j = diario(ficheiro);
        if (!QFileInfo(j).isFile() || paginasAntes(j) > 0)
            continue;
        if (!QFileInfo::exists(ficheiro)) {
            QFile::remove(j);
            continue;
        }
        try {
            const Ligacao l(ficheiro, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            QSqlQuery q = l.executa(QStringLiteral("select count(*) from sqlite_master"));
            q.finish();
        } catch (const Erro&) {
            // left as it is: its journal is still no shop's history
        }
    }
}

Estado estadoPrincipal(const QString& ficheiro)
{
    const QFileInfo i(ficheiro);
    if (!i.exists())
        return Estado::Falta;
    if (i.isFile() && i.size() == 0)
        return Estado::Vazio;
    // The engine's mark at the head of every database file; without it
    // nothing in the file reads as one.
    {
        QFile f(ficheiro);
        static const QByteArray Marca("SQLite format 3\0", 16);
        if (f.open(QIODevice::ReadOnly) && f.read(Marca.size()) != Marca)
            return Estado::NaoBaseDados;
    }
    QSet<QString> tabelas;
    try {
        const Ligacao l(ficheiro, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q = l.executa(QStringLiteral("select name from sqlite_master where type = 'table'"));
        while (q.next())
            tabelas.insert(q.value(0).toString().toLower());
    } catch (const Erro& e) {
        // A database whose catalogue is damaged: the start's check finds it
        // and offers the repair.
        if (e.numero() == ErrNo::ProblemaBaseDados)
            return Estado::Presente;
        throw;
    }
    for (const Schema::Tabela& t : Schema::tabelas())
        if (t.ficheiro == DbFile::Principal && !t.temporaria && tabelas.contains(t.nome.toLower()))
            return Estado::Presente;
    return Estado::SemTabelas;
}

void move(const QDir& dir, const QString& de, const QString& para)
{
    if (!QDir(dir).rename(de, para))
        throw Erro(ErrNo::PermissaoNegada,
                   QStringLiteral("%1: não foi possível mudar para %2").arg(nativo(dir.filePath(de)), nativo(dir.filePath(para))));
}

// `base` with the program's clock's date and time, and a number after it
// when that name is taken in `dir`.
QString nomeDatado(const QDir& dir, const QString& base, const QString& extensao)
{
    const QString data = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    QString nome = QStringLiteral("%1-%2%3").arg(base, data, extensao);
    for (int n = 2; dir.exists(nome); ++n)
        nome = QStringLiteral("%1-%2-%3%4").arg(base, data).arg(n).arg(extensao);
    return nome;
}
}

Exame examina(const QString& pasta)
{
    const QDir dir(pasta);
    Exame e;
    // Reading the main file rolls back a transaction of it cut short first.
    e.estado = estadoPrincipal(dir.filePath(principal()));
    if (e.estado != Estado::Presente) {
        desfazPrimeiroArranque(dir);
        e.estado = estadoPrincipal(dir.filePath(principal()));
    }
    e.historia = historia(dir);
    e.daLoja = std::any_of(e.historia.cbegin(), e.historia.cend(), [&](const QString& n) { return daLoja(dir, n); });
    QFileInfoList copias = dir.entryInfoList(padroesCopia(baseCopia(DbFile::Principal)), QDir::Files, QDir::Name);
    copias.erase(std::remove_if(copias.begin(), copias.end(), [](const QFileInfo& i) { return !temAlgo(i); }),
                 copias.end());
    const auto maisRecente = std::max_element(copias.cbegin(), copias.cend(), [](const QFileInfo& a, const QFileInfo& b) {
        return std::pair(a.lastModified(), a.fileName()) < std::pair(b.lastModified(), b.fileName());
    });
    if (maisRecente != copias.cend()) {
        e.copia = maisRecente->fileName();
        e.dataCopia = maisRecente->lastModified();
    }
    return e;
}

Estado estado(const QString& pasta) { return estadoPrincipal(QDir(pasta).filePath(principal())); }

QString aviso(const QString& pasta, const Exame& e, bool opcoes)
{
    const QString ficheiro = nativo(QDir(pasta).filePath(principal()));
    QStringList linhas;
    switch (e.estado) {
    case Estado::Falta:
        linhas << QStringLiteral("Falta o ficheiro %1, a base de dados principal da loja.").arg(ficheiro);
        break;
    case Estado::Vazio:
        linhas << QStringLiteral("O ficheiro %1, a base de dados principal da loja, está vazio (0 bytes).").arg(ficheiro);
        break;
    case Estado::NaoBaseDados:
        linhas << QStringLiteral("O ficheiro %1, a base de dados principal da loja, não é uma base de dados.").arg(ficheiro);
        break;
    case Estado::SemTabelas:
        linhas << QStringLiteral("O ficheiro %1, a base de dados principal da loja, não tem as tabelas da loja.").arg(ficheiro);
        break;
    case Estado::Presente:
        break;
    }
    // The files named up to a few, so that what follows them, the way back
    // and the new shop's word, stays in view however many backups there are.
    if (!e.historia.isEmpty()) {
        constexpr int Nomeados = 8;
        QString nomes = e.historia.mid(0, Nomeados).join(QStringLiteral(", "));
        if (e.historia.size() > Nomeados)
            nomes += QStringLiteral(" e mais %1 ficheiros").arg(e.historia.size() - Nomeados);
        linhas << QStringLiteral("A pasta ainda guarda a história da loja (%1): não se começa uma loja nova por cima dela.")
                      .arg(nomes);
    }
    QStringList meios;
    if (!e.copia.isEmpty())
        meios << QStringLiteral("- a cópia de segurança mais recente, %1 de %2%3;")
                     .arg(e.copia, e.dataCopia.toString(QStringLiteral("dd-MM-yyyy HH:mm")),
                          opcoes ? QStringLiteral(" (Repor Cópia põe-na no lugar de %1)").arg(principal()) : QString());
    if (e.reparavel())
        meios << QStringLiteral("- a reparação do ficheiro, que recupera os registos que dele ainda se lêem%1;")
                     .arg(opcoes ? QStringLiteral(" (Reparar)") : QString());
    if (meios.isEmpty()) {
        linhas << QStringLiteral("Não há na pasta nenhuma cópia de segurança de %1: reponha-a de outra cópia da loja.")
                      .arg(principal());
    } else {
        meios.last().chop(1);
        linhas << QStringLiteral("Pode trazê-la de volta com:") << meios;
    }
    linhas << QStringLiteral("Para começar uma loja nova, arranque o programa com %1: os ficheiros antigos "
                             "passam primeiro para uma pasta datada.")
                  .arg(QLatin1String(OpcaoLojaNova));
    return linhas.join(QLatin1Char('\n'));
}

ErroPerdida::ErroPerdida(const QString& pasta, const Exame& e, bool opcoes)
    : Erro(ErrNo::NaoEncontroFicheiro,
           QStringLiteral("%1: %2; a pasta guarda %3")
               .arg(nativo(QDir(pasta).filePath(principal())),
                    e.estado == Estado::Falta          ? QStringLiteral("falta")
                    : e.estado == Estado::Vazio        ? QStringLiteral("vazio (0 bytes)")
                    : e.estado == Estado::NaoBaseDados ? QStringLiteral("não é uma base de dados")
                    : e.estado == Estado::SemTabelas   ? QStringLiteral("sem as tabelas da loja")
                                                       : QStringLiteral("presente"),
                    e.historia.join(QStringLiteral(", "))),
           LojaPerdida::aviso(pasta, e, opcoes)),
      m_pasta(pasta),
      m_exame(e)
{
}

QString afasta(const QString& pasta)
{
    const QDir dir(pasta);
    QStringList nomes = historia(dir);
    for (const QString& n : {principal(), diario(principal())})
        if (QFileInfo::exists(dir.filePath(n)) && !nomes.contains(n))
            nomes.prepend(n);
    // side files and journals of nothing: moved too, so the new shop starts on none of them
    for (DbFile f : {DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros})
        for (const QString& n : {DbFiles::fileName(f), diario(DbFiles::fileName(f))})
            if (QFileInfo::exists(dir.filePath(n)) && !nomes.contains(n))
                nomes << n;
    if (nomes.isEmpty())
        return {};
    const QString antiga = nomeDatado(dir, QStringLiteral("loja-antiga"), QString());
    if (!dir.mkdir(antiga))
        throw Erro(ErrNo::PermissaoNegada,
                   QStringLiteral("%1: não foi possível criar a pasta").arg(nativo(dir.filePath(antiga))));
    for (const QString& n : std::as_const(nomes))
        move(dir, n, antiga + QLatin1Char('/') + n);
    return antiga;
}

void repoeCopia(const QString& pasta, const Exame& e)
{
    const QDir dir(pasta);
    const QString copia = dir.filePath(e.copia);
    if (e.copia.isEmpty() || !QFileInfo(copia).isFile())
        throw Erro(ErrNo::FicheiroNaoEncontrado, nativo(copia) + QStringLiteral(": ")
                                                     + descricaoErro(ErrNo::FicheiroNaoEncontrado));
    // A copy beside the file first: the main file's name holds either the
    // old file or the whole backup, never half of it.
    const QString nova = principal() + QStringLiteral(".novo");
    QFile::remove(dir.filePath(nova));
    if (!QFile::copy(copia, dir.filePath(nova))) {
        QFile::remove(dir.filePath(nova));
        throw Erro(ErrNo::DiscoCheio, QStringLiteral("%1: não foi possível copiar para %2")
                                          .arg(nativo(copia), nativo(dir.filePath(nova))));
    }
    // What the lost file still holds may yet be read: it stays, under a name of its own.
    const QFileInfo antigo(dir.filePath(principal()));
    if (temAlgo(antigo)) {
        const QString guardado = nomeDatado(dir, QFileInfo(principal()).completeBaseName(), QStringLiteral(".db"));
        move(dir, principal(), guardado);
        if (QFileInfo::exists(dir.filePath(diario(principal()))))
            move(dir, diario(principal()), diario(guardado));
    } else {
        QFile::remove(dir.filePath(principal()));
    }
    // A journal left by the lost file belongs to it, never to the backup.
    if (QFileInfo::exists(dir.filePath(diario(principal()))))
        move(dir, diario(principal()), nomeDatado(dir, diario(principal()), QString()));
    move(dir, nova, principal());
}

}

#include "platform/loja/LojaPerdida.h"

#include "platform/DbFiles.h"
#include "platform/loja/FicheirosPasta.h"
#include "platform/Ligacao.h"
#include "platform/loja/Manutencao.h"
#include "platform/loja/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>

namespace LojaPerdida {

namespace {
QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

QString principal() { return DbFiles::fileName(DbFile::Principal); }

QString diario(const QString& nome) { return FicheirosPasta::nomeDiario(nome); }

bool temAlgo(const QFileInfo& i) { return i.isFile() && i.size() > 0; }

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
        if (!QFileInfo(j).isFile() || FicheirosPasta::paginasAntes(j) > 0)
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
    const FicheirosPasta ficheiros(pasta);
    for (const FicheirosPasta::Ficheiro& f : ficheiros.historia()) {
        e.historia << f.descricao();
        e.daLoja = e.daLoja || ficheiros.guardaLoja(f);
    }
    if (const std::optional<FicheirosPasta::Ficheiro> c = ficheiros.copiaRecente(DbFile::Principal)) {
        e.copia = c->nome;
        e.dataCopia = c->data;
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
        meios << QStringLiteral("- a cópia de segurança mais recente, %1%2;")
                     .arg(nomeComData(e.copia, e.dataCopia),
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
    const FicheirosPasta ficheiros(pasta);
    // every file of the old shop, whatever it holds (the side files and
    // journals of nothing too, so the new shop starts on none of them), and
    // the entries waiting for its log
    QStringList nomes;
    for (const FicheirosPasta::Ficheiro& f : ficheiros.daLoja() + ficheiros.doTipo(FicheirosPasta::Tipo::RegistoPendente))
        nomes << f.nome;
    if (nomes.isEmpty())
        return {};
    const QString antiga = FicheirosPasta::nomeLojaAntiga(pasta);
    if (!dir.mkdir(antiga))
        throw Erro(ErrNo::PermissaoNegada,
                   QStringLiteral("%1: não foi possível criar a pasta").arg(nativo(dir.filePath(antiga))));
    for (const QString& n : std::as_const(nomes))
        move(dir, n, antiga + QLatin1Char('/') + n);
    return antiga;
}

QString nomeComData(const QString& copia, const QDateTime& data)
{
    return QStringLiteral("%1 de %2").arg(copia, data.toString(QStringLiteral("dd-MM-yyyy HH:mm")));
}

QString repoeCopia(const QString& pasta, const QString& nomeCopia, Original original)
{
    const QDir dir(pasta);
    const QString copia = dir.filePath(nomeCopia);
    const std::optional<FicheirosPasta::Ficheiro> boa = FicheirosPasta(pasta).ficheiro(nomeCopia);
    if (nomeCopia.isEmpty() || !boa || boa->pasta)
        throw Erro(ErrNo::FicheiroNaoEncontrado, nativo(copia) + QStringLiteral(": ")
                                                     + descricaoErro(ErrNo::FicheiroNaoEncontrado));
    // Only a backup made of a sound file is ever the way back.
    if (boa->tipo != FicheirosPasta::Tipo::Copia || boa->diario || boa->de != DbFile::Principal)
        throw Erro(ErrNo::ProblemaBaseDados, nativo(copia) + QStringLiteral(": não é uma cópia de segurança de ") + principal(),
                   QStringLiteral("O ficheiro %1 não é uma cópia de segurança de %2: não foi reposto.")
                       .arg(nomeCopia, principal()));
    // A copy beside the file first: the main file's name holds either the
    // old file or the whole backup, never half of it.
    const QString nova = FicheirosPasta::nomeNovo(principal());
    QFile::remove(dir.filePath(nova));
    if (!QFile::copy(copia, dir.filePath(nova))) {
        QFile::remove(dir.filePath(nova));
        throw Erro(ErrNo::DiscoCheio, QStringLiteral("%1: não foi possível copiar para %2")
                                          .arg(nativo(copia), nativo(dir.filePath(nova))));
    }
    // What is put back is read whole first: a backup that is not sound, or
    // not the shop's, never takes the main file's place.
    QStringList achados;
    try {
        achados = Manutencao::verifica(dir.filePath(nova), Manutencao::Exame::Completo);
        if (achados.isEmpty() && estadoPrincipal(dir.filePath(nova)) != Estado::Presente)
            achados << QStringLiteral("não tem as tabelas da loja");
    } catch (const Erro& e) {
        achados << e.descricao();
    }
    if (!achados.isEmpty()) {
        QFile::remove(dir.filePath(nova));
        QFile::remove(dir.filePath(diario(nova)));
        throw Erro(ErrNo::ProblemaBaseDados, nativo(copia) + QStringLiteral(": ") + achados.first(),
                   QStringLiteral("A cópia de segurança %1 não está em bom estado (%2): não foi reposta. A pasta "
                                  "ficou como estava.")
                       .arg(nomeCopia, achados.first()));
    }
    // What the main file still holds may yet be read: it stays, under a name
    // of its own that says what it is.
    QString guardado;
    const QFileInfo antigo(dir.filePath(principal()));
    if (temAlgo(antigo)) {
        guardado = original == Original::Danificado ? FicheirosPasta::nomeDanificado(pasta, DbFile::Principal)
                                                    : FicheirosPasta::nomeSubstituido(pasta);
        move(dir, principal(), guardado);
        if (QFileInfo::exists(dir.filePath(diario(principal()))))
            move(dir, diario(principal()), diario(guardado));
    } else {
        QFile::remove(dir.filePath(principal()));
    }
    // A journal left by the lost file belongs to it, never to the backup.
    if (QFileInfo::exists(dir.filePath(diario(principal()))))
        move(dir, diario(principal()), diario(FicheirosPasta::nomeDanificado(pasta, DbFile::Principal)));
    move(dir, nova, principal());
    return guardado;
}

}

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
    // The way back, looked for only when the main file is not the shop's:
    // checking a backup reads it whole.
    if (e.estado != Estado::Presente) {
        const CopiaBoa c = copiaBoa(pasta);
        e.copia = c.copia;
        e.dataCopia = c.data;
        e.copiasDanificadas = c.danificadas;
    }
    return e;
}

Estado estado(const QString& pasta) { return estadoPrincipal(QDir(pasta).filePath(principal())); }

QString defeitoCopia(const QString& ficheiro)
{
    try {
        const Estado e = estadoPrincipal(ficheiro);
        switch (e) {
        case Estado::Falta: return QStringLiteral("não existe");
        case Estado::Vazio: return QStringLiteral("está vazia (0 bytes)");
        case Estado::NaoBaseDados: return QStringLiteral("não é uma base de dados");
        case Estado::Presente:
        case Estado::SemTabelas: break;
        }
        // what the engine found is in its own words: the technician is told the state
        if (!Manutencao::verifica(ficheiro, Manutencao::Exame::Completo).isEmpty())
            return QStringLiteral("está danificada");
        if (e == Estado::SemTabelas)
            return QStringLiteral("não tem as tabelas da loja");
    } catch (const Erro&) {
        return QStringLiteral("não se consegue ler");
    }
    return {};
}

CopiaBoa copiaBoa(const QString& pasta)
{
    CopiaBoa c;
    const QDir dir(pasta);
    for (const FicheirosPasta::Ficheiro& f : FicheirosPasta(pasta).copias(DbFile::Principal)) {
        const QString defeito = defeitoCopia(dir.filePath(f.nome));
        if (defeito.isEmpty()) {
            c.copia = f.nome;
            c.data = f.data;
            break;
        }
        c.danificadas << CopiaDanificada{f.nome, f.data, defeito};
    }
    return c;
}

QString textoDanificadas(const QList<CopiaDanificada>& danificadas)
{
    QStringList nomes;
    for (const CopiaDanificada& d : danificadas)
        nomes << QStringLiteral("%1 (%2)").arg(nomeComData(d.nome, d.data), d.defeito);
    if (nomes.size() == 1)
        return QStringLiteral("A cópia de segurança %1 não está em bom estado: não se pode repor.").arg(nomes.first());
    return QStringLiteral("As cópias de segurança %1 não estão em bom estado: não se podem repor.")
        .arg(FicheirosPasta::enumera(nomes));
}

QStringList meios(const CopiaBoa& c, bool reparavel, bool opcoes)
{
    QStringList linhas;
    if (!c.danificadas.isEmpty())
        linhas << textoDanificadas(c.danificadas);
    QStringList vias;
    if (!c.copia.isEmpty())
        vias << QStringLiteral("- a cópia de segurança mais recente%1, %2 (%3não tem o que se lançou depois dela);")
                    .arg(c.danificadas.isEmpty() ? QString() : QStringLiteral(" em bom estado"), nomeComData(c.copia, c.data),
                         opcoes ? QStringLiteral("Repor Cópia põe-na no lugar de %1; ").arg(principal()) : QString());
    if (reparavel)
        vias << QStringLiteral("- a reparação do ficheiro, que recupera os registos que dele ainda se lêem%1;")
                    .arg(opcoes ? QStringLiteral(" (Reparar)") : QString());
    if (vias.isEmpty()) {
        linhas << QStringLiteral("Não há na pasta nenhuma cópia de segurança de %1%2: reponha-a de outra cópia da loja.")
                      .arg(principal(), c.danificadas.isEmpty() ? QString() : QStringLiteral(" em bom estado"));
        return linhas;
    }
    vias.last().back() = QLatin1Char('.');
    linhas << QStringLiteral("Pode trazê-la de volta com:") << vias;
    return linhas;
}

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
    if (!e.historia.isEmpty())
        linhas << QStringLiteral("A pasta ainda guarda a história da loja (%1): não se começa uma loja nova por cima dela.")
                      .arg(FicheirosPasta::enumera(e.historia));
    linhas << meios({e.copia, e.dataCopia, e.copiasDanificadas}, e.reparavel(), opcoes);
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

QString Reposicao::texto() const
{
    QString t = QStringLiteral("Cópia de segurança %1 reposta no lugar de %2.").arg(nomeComData(copia, data), principal());
    if (!guardado.isEmpty())
        t += QStringLiteral(" O ficheiro que lá estava ficou guardado como %1%2.")
                 .arg(guardado, original == Original::Danificado ? QStringLiteral(" (original danificado)") : QString());
    else if (faltava)
        t += QStringLiteral(" Não havia ficheiro %1 a guardar.").arg(principal());
    else
        t += QStringLiteral(" O ficheiro %1 que lá estava tinha 0 bytes: não havia nada a guardar.").arg(principal());
    if (!danificadas.isEmpty())
        t += QLatin1Char(' ') + textoDanificadas(danificadas);
    return t;
}

Reposicao repoeCopia(const QString& pasta, const QString& nomeCopia, const QDateTime& data, Original original)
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
    if (const QString defeito = defeitoCopia(dir.filePath(nova)); !defeito.isEmpty()) {
        QFile::remove(dir.filePath(nova));
        QFile::remove(dir.filePath(diario(nova)));
        throw Erro(ErrNo::ProblemaBaseDados, nativo(copia) + QStringLiteral(": ") + defeito,
                   QStringLiteral("A cópia de segurança %1 não está em bom estado (%2): não foi reposta. A pasta "
                                  "ficou como estava.")
                       .arg(nomeComData(nomeCopia, data), defeito));
    }
    Reposicao feita;
    feita.copia = nomeCopia;
    feita.data = data;
    feita.original = original;
    // What the main file still holds may yet be read: it stays, under a name
    // of its own that says what it is.
    const QFileInfo antigo(dir.filePath(principal()));
    feita.faltava = !antigo.exists();
    if (temAlgo(antigo)) {
        feita.guardado = original == Original::Danificado ? FicheirosPasta::nomeDanificado(pasta, DbFile::Principal)
                                                          : FicheirosPasta::nomeSubstituido(pasta);
        move(dir, principal(), feita.guardado);
        if (QFileInfo::exists(dir.filePath(diario(principal()))))
            move(dir, diario(principal()), diario(feita.guardado));
    } else {
        QFile::remove(dir.filePath(principal()));
    }
    // A journal left by the lost file belongs to it, never to the backup.
    if (QFileInfo::exists(dir.filePath(diario(principal()))))
        move(dir, diario(principal()), diario(FicheirosPasta::nomeDanificado(pasta, DbFile::Principal)));
    move(dir, nova, principal());
    return feita;
}

}

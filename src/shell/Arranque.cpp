#include "shell/Arranque.h"

#include "common/Codigos.h"
#include "common/Historico.h"
#include "platform/Db.h"
#include "platform/DriveMap.h"
#include "platform/Erro.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Manutencao.h"
#include "platform/loja/Mudanca.h"
#include "platform/Servidor.h"
#include "platform/Sessao.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A start's word (--loja-nova, --repoe-copia) that serves only a folder of
// the shop's files: refused in one that works on the server.
void soNosFicheiros(const QString& caminho, const QString& opcao)
{
    if (QFileInfo::exists(QDir(caminho).filePath(Servidor::ficheiro())))
        throw Erro(ErrNo::IndiceForaDoIntervalo, caminho + QStringLiteral(": ") + opcao + QStringLiteral(" numa pasta do servidor"),
                   QStringLiteral("A pasta %1 trabalha na base de dados do servidor (%2): %3 só serve a uma pasta "
                                  "com os ficheiros da loja.")
                       .arg(QDir::toNativeSeparators(caminho), Servidor::ficheiro(), opcao));
}

// The start of a new shop asked for on purpose: where the old files went, or
// the refusal when the folder's shop has not lost its main file.
QString comecaLojaNova(const QString& caminho, const LojaPerdida::Exame& exame)
{
    const QString opcao = QLatin1String(LojaPerdida::OpcaoLojaNova);
    soNosFicheiros(caminho, opcao);
    if (exame.estado == LojaPerdida::Estado::Presente)
        throw Erro(ErrNo::IndiceForaDoIntervalo, caminho + QStringLiteral(": ") + opcao + QStringLiteral(" sobre uma loja"),
                   QStringLiteral("A pasta %1 tem a base de dados da loja (%2): %3 só começa uma loja nova numa pasta "
                                  "a que falta a base de dados principal.")
                       .arg(QDir::toNativeSeparators(caminho), DbFiles::fileName(DbFile::Principal), opcao));
    const QString antiga = LojaPerdida::afasta(caminho);
    if (antiga.isEmpty())
        return {};
    return QStringLiteral("Loja nova começada. Os ficheiros da loja antiga ficaram na pasta %1.")
        .arg(QDir::toNativeSeparators(QDir(caminho).filePath(antiga)));
}

// The newest good backup of the main file that the check finds sound put in
// its place on purpose (the way a repair that lost rows names): the notice
// of what was done.
QString repoeCopiaPedida(const QString& caminho)
{
    const QString opcao = QLatin1String(LojaPerdida::OpcaoRepoeCopia);
    soNosFicheiros(caminho, opcao);
    const LojaPerdida::CopiaBoa copia = LojaPerdida::copiaBoa(caminho);
    if (copia.copia.isEmpty()) {
        QString texto = QStringLiteral("Não há na pasta %1 nenhuma cópia de segurança de %2%3: %4 não tem o que repor.")
                            .arg(QDir::toNativeSeparators(caminho), DbFiles::fileName(DbFile::Principal),
                                 copia.danificadas.isEmpty() ? QString() : QStringLiteral(" em bom estado"), opcao);
        if (!copia.danificadas.isEmpty())
            texto += QLatin1Char('\n') + LojaPerdida::textoDanificadas(copia.danificadas);
        throw Erro(ErrNo::FicheiroNaoEncontrado, caminho + QStringLiteral(": ") + opcao + QStringLiteral(" sem cópia de segurança"),
                   texto);
    }
    LojaPerdida::Reposicao feita =
        LojaPerdida::repoeCopia(caminho, copia.copia, copia.data, LojaPerdida::Original::Substituido);
    feita.danificadas = copia.danificadas;
    return feita.texto();
}
}

QString usoPrograma()
{
    return QStringLiteral("Uso: lumora [%1 | %2] <unidade> <pasta> <posto> [<separador dos milhares> <separador "
                          "decimal>]")
        .arg(QLatin1String(LojaPerdida::OpcaoLojaNova), QLatin1String(LojaPerdida::OpcaoRepoeCopia));
}

void arranque(const QStringList& argumentos, QString* aviso)
{
    QStringList palavras = argumentos;
    const QString opcao = palavras.value(0);
    const bool lojaNova = opcao == QLatin1String(LojaPerdida::OpcaoLojaNova);
    const bool repoe = opcao == QLatin1String(LojaPerdida::OpcaoRepoeCopia);
    if (lojaNova || repoe)
        palavras.removeFirst();
    const QString linha = palavras.join(QLatin1Char(' '));
    // An option is read as the first word alone: anywhere else, or unknown,
    // it would be taken for a drive, a folder or a station, or not read at
    // all, and the start would go on as if it were not there.
    for (const QString& palavra : linha.split(QLatin1Char(' '))) {
        if (!palavra.startsWith(QLatin1String("--")))
            continue;
        const bool conhecida = palavra == QLatin1String(LojaPerdida::OpcaoLojaNova)
                               || palavra == QLatin1String(LojaPerdida::OpcaoRepoeCopia);
        throw ErroUso((conhecida ? QStringLiteral("A opção %1 só se lê como primeira palavra, antes da unidade.")
                                 : QStringLiteral("O programa não conhece a opção %1."))
                          .arg(palavra)
                      + QLatin1Char('\n') + usoPrograma());
    }
    int n = 0;
    const QStringList w = SeparaPalavras(linha, &n);
    if (n < 3)
        throw Erro(ErrNo::IndiceForaDoIntervalo, descricaoErro(ErrNo::IndiceForaDoIntervalo));

    const QString raiz = DriveMap::driveRoot(w[1]);
    if (raiz.isEmpty() || !QFileInfo(raiz).isDir())
        throw ErroArranque(ErrNo::DispositivoNaoEncontrado,
                           raiz.isEmpty() ? w[1] : w[1].trimmed().left(1).toLower() + QStringLiteral(": (") + raiz + QLatin1Char(')'));
    QString dir = w[2];
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString caminho = QDir::cleanPath(raiz + QLatin1Char('/') + dir);
    if (w[2].isEmpty() || !QFileInfo(caminho).isDir() || !QDir::setCurrent(caminho))
        throw ErroArranque(ErrNo::CaminhoNaoEncontrado, caminho);

    Sessao& s = sessao();
    s.NomePosto = w[3];
    AcertaSeparadores();
    if (n == 5) {
        s.SepMilhar = w[4];
        s.SepDecimal = w[5];
    }
    if (s.SepMilhar.trimmed().isEmpty())
        s.SepMilhar = QStringLiteral(".");
    if (s.SepDecimal.trimmed().isEmpty())
        s.SepDecimal = QStringLiteral(",");
    if (s.SepMilhar == s.SepDecimal) {
        s.SepMilhar = QStringLiteral(".");
        s.SepDecimal = QStringLiteral(",");
    }
    // A folder that still holds a shop's history but not its main file is
    // never given a new, empty one without the clerk asking for it.
    if (lojaNova || repoe) {
        const QString feito =
            lojaNova ? comecaLojaNova(caminho, LojaPerdida::examina(caminho)) : repoeCopiaPedida(caminho);
        if (aviso)
            *aviso = feito;
    } else if (!QFileInfo::exists(QDir(caminho).filePath(Servidor::ficheiro()))) {
        const LojaPerdida::Exame exame = LojaPerdida::examina(caminho);
        if (exame.perdida())
            throw LojaPerdida::ErroPerdida(caminho, exame, true);
    }
    // Damage found now, while the start can still offer the repair: the
    // headers at every start, every page when the last sessions did not end
    // cleanly (see verificaArranque).
    QStringList achados;
    const QList<DbFile> danificados = Manutencao::verificaArranque(caminho, &achados);
    if (!danificados.isEmpty())
        throw ErroDanificado(caminho, danificados, achados.join(QStringLiteral("; ")));
    Db::openMain(caminho);
    // A shop's data moved elsewhere leave their old copy marked: it opens for
    // no one, or the shop would split without a word.
    try {
        Mudanca::confereNaoMudada(Db::main());
    } catch (...) {
        Db::closeMain();
        throw;
    }
    if (repoe) {
        // no one is logged in yet: the row names no user
        sessao().CodUtilizador.clear();
        RegistaHistorico(QStringLiteral("Reposição Cópia Segurança"), QStringLiteral("A"));
    }
}

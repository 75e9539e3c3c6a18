// lumora-muda: moves a shop from its working folder's files onto the server
// database a servidor.ini names (the folder's own, or the file given), or,
// with --volta, from that database back into the folder's files:
//   lumora-muda <pasta> [<servidor.ini>]
//   lumora-muda --volta <pasta> [<servidor.ini>]
// The folder may be written with its drive, as on the program's command line
// ("k:\loja"). A line a table on the terminal, and for a large table a line
// every LinhasPorAviso rows while it is copied; exit status 0 when the shop is
// where it was sent, 1 when nothing was written there, 2 for a wrong command
// line.
#include "platform/DriveMap.h"
#include "platform/Erro.h"
#include "platform/loja/Mudanca.h"
#include "platform/Servidor.h"
#include "platform/Sessao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
void escreve(std::FILE* para, const QString& texto)
{
    std::fputs(texto.toUtf8().constData(), para);
    std::fputc('\n', para);
    std::fflush(para);
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool volta = !args.isEmpty() && args.first() == QLatin1String("--volta");
    if (volta)
        args.removeFirst();
    if (args.isEmpty() || args.size() > 2 || args.first().startsWith(QLatin1String("--"))) {
        escreve(stderr, QStringLiteral("Uso: lumora-muda <pasta> [<servidor.ini>]\n"
                                       "     lumora-muda --volta <pasta> [<servidor.ini>]\n"
                                       "Copia os dados da loja guardados na pasta para a base de dados do servidor "
                                       "que o servidor.ini indica (por omissão, o da própria pasta); com --volta, "
                                       "copia-os dessa base de dados para a pasta, que não pode ter os ficheiros de "
                                       "uma loja."));
        return 2;
    }
    // the name the stations are told it by, while it holds the shop
    sessao().NomePosto = QStringLiteral("lumora-muda");
    const QString pasta = QDir(DriveMap::localPath(args.at(0))).absolutePath();
    const QString onde = volta ? QStringLiteral("Nada foi escrito na pasta nem no servidor.")
                               : QStringLiteral("Nada foi escrito no servidor.");
    try {
        if (!QFileInfo(pasta).isDir())
            throw Erro(ErrNo::CaminhoNaoEncontrado,
                       QDir::toNativeSeparators(pasta) + QStringLiteral(": ") + descricaoErro(ErrNo::CaminhoNaoEncontrado));
        const QString ini = args.size() == 2 ? DriveMap::localPath(args.at(1)) : QDir(pasta).filePath(Servidor::ficheiro());
        const Servidor servidor = Servidor::doFicheiro(ini);
        const QString semOrigem = volta ? QStringLiteral("não está no servidor") : QStringLiteral("não está na pasta");
        const auto passo = [&semOrigem](const Mudanca::Passo& p) {
            if (!p.terminada) {
                escreve(stdout, QStringLiteral("%1/%2 %3: %4 de %5 registos copiados...")
                                    .arg(p.feitas + 1)
                                    .arg(p.total)
                                    .arg(p.tabela)
                                    .arg(p.linhas)
                                    .arg(p.naTabela));
                return;
            }
            const QString linhas = p.naPasta ? QStringLiteral("%1 registos").arg(p.linhas)
                                             : QStringLiteral("%1, criada como nova (%2 registos)").arg(semOrigem).arg(p.linhas);
            escreve(stdout, QStringLiteral("%1/%2 %3: %4").arg(p.feitas).arg(p.total).arg(p.tabela, linhas));
        };
        if (volta) {
            escreve(stdout, QStringLiteral("A mudar a loja do %1 para a pasta %2.")
                                .arg(servidor.descricao(), QDir::toNativeSeparators(pasta)));
            const Mudanca::Resultado r = Mudanca::paraPasta(servidor, pasta, passo);
            escreve(stdout, QStringLiteral("Mudança terminada: %1 tabelas, %2 registos na pasta.").arg(r.tabelas).arg(r.linhas));
            // The folder of the servidor.ini given, when it holds the files
            // the shop once left for this server: they now send to the new
            // folder too, not back to the server.
            try {
                Mudanca::encaminha(QFileInfo(ini).absolutePath(), servidor, Mudanca::descricaoPasta(pasta));
            } catch (const Erro& e) {
                escreve(stderr, QStringLiteral("Aviso: os ficheiros antigos da pasta %1 continuam a indicar o %2: %3")
                                    .arg(QDir::toNativeSeparators(QFileInfo(ini).absolutePath()), servidor.descricao(),
                                         e.descricao()));
            }
            return 0;
        }
        escreve(stdout, QStringLiteral("A mudar a loja de %1 para o %2.").arg(QDir::toNativeSeparators(pasta), servidor.descricao()));
        const Mudanca::Resultado r = Mudanca::paraServidor(pasta, servidor, passo);
        escreve(stdout, QStringLiteral("Mudança terminada: %1 tabelas, %2 registos no servidor.").arg(r.tabelas).arg(r.linhas));
        return 0;
    } catch (const Erro& e) {
        escreve(stderr, QStringLiteral("Erro %1: %2\n%3").arg(e.numero()).arg(e.descricao(), onde));
        return 1;
    }
}

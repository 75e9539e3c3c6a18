// lumora-muda: moves a shop from its working folder's files onto the server
// database a servidor.ini names (the folder's own, or the file given):
//   lumora-muda <pasta> [<servidor.ini>]
// The folder may be written with its drive, as on the program's command line
// ("k:\loja"). A line a table on the terminal, and for a large table a line
// every LinhasPorAviso rows while it is copied; exit status 0 when the shop is
// on the server, 1 when nothing was written there, 2 for a wrong command line.
#include "platform/DriveMap.h"
#include "platform/Erro.h"
#include "platform/Mudanca.h"
#include "platform/Servidor.h"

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
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        escreve(stderr, QStringLiteral("Uso: lumora-muda <pasta> [<servidor.ini>]\n"
                                       "Copia os dados da loja guardados na pasta para a base de dados do servidor "
                                       "que o servidor.ini indica (por omissão, o da própria pasta)."));
        return 2;
    }
    const QString pasta = QDir(DriveMap::localPath(args.at(0))).absolutePath();
    try {
        if (!QFileInfo(pasta).isDir())
            throw Erro(ErrNo::CaminhoNaoEncontrado,
                       QDir::toNativeSeparators(pasta) + QStringLiteral(": ") + descricaoErro(ErrNo::CaminhoNaoEncontrado));
        const QString ini = args.size() == 2 ? DriveMap::localPath(args.at(1)) : QDir(pasta).filePath(Servidor::ficheiro());
        const Servidor destino = Servidor::doFicheiro(ini);
        escreve(stdout, QStringLiteral("A mudar a loja de %1 para o %2.").arg(QDir::toNativeSeparators(pasta), destino.descricao()));
        const Mudanca::Resultado r = Mudanca::paraServidor(pasta, destino, [](const Mudanca::Passo& p) {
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
                                             : QStringLiteral("não está na pasta, criada como nova (%1 registos)").arg(p.linhas);
            escreve(stdout, QStringLiteral("%1/%2 %3: %4").arg(p.feitas).arg(p.total).arg(p.tabela, linhas));
        });
        escreve(stdout, QStringLiteral("Mudança terminada: %1 tabelas, %2 registos no servidor.").arg(r.tabelas).arg(r.linhas));
        return 0;
    } catch (const Erro& e) {
        escreve(stderr, QStringLiteral("Erro %1: %2\nNada foi escrito no servidor.").arg(e.numero()).arg(e.descricao()));
        return 1;
    }
}

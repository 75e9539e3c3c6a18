#include "shell/Arranque.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/DriveMap.h"
#include "platform/Erro.h"
#include "platform/Manutencao.h"
#include "platform/Mudanca.h"
#include "platform/Sessao.h"

#include <QDir>
#include <QFileInfo>

void arranque(const QStringList& argumentos)
{
    int n = 0;
    const QStringList w = SeparaPalavras(argumentos.join(QLatin1Char(' ')), &n);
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
}

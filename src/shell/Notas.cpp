#include "shell/Notas.h"

#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Escrita.h"
#include "platform/Settings.h"

#include <QDir>
#include <QSaveFile>

namespace Notas {

namespace {
QString app() { return QString::fromLatin1(App); }
QString seccao() { return QString::fromLatin1(Seccao); }

// The key under which the store keeps `titulo`: an existing one that differs
// only in letter case names the same note.
QString chaveGuardada(const QString& titulo)
{
    const QMap<QString, QString> todas = GetAllSettings(app(), seccao());
    if (todas.contains(titulo))
        return titulo;
    for (auto it = todas.cbegin(); it != todas.cend(); ++it)
        if (it.key().compare(titulo, Qt::CaseInsensitive) == 0)
            return it.key();
    return titulo;
}

// Windows-1252: Latin-1 with the printable characters of 0x80..0x9F.
char byteCp1252(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    static const ushort extra[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (extra[i] && extra[i] == u)
            return char(0x80 + i);
    return '?';
}

QByteArray campo(const QString& texto, int largura)
{
    QByteArray out;
    out.reserve(largura);
    for (QChar c : texto.left(largura))
        out += byteCp1252(c);
    while (out.size() < largura)
        out += ' ';
    return out;
}
}

QList<Nota> todas()
{
    QList<Nota> out;
    const QMap<QString, QString> m = GetAllSettings(app(), seccao());
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

QList<Nota> procura(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    QList<Nota> out;
    for (const Nota& n : todas())
        if (n.titulo.toUpper().contains(t))
            out << n;
    return out;
}

QString conteudo(const QString& titulo)
{
    return GetSetting(app(), seccao(), chaveGuardada(titulo));
}

QString validaTitulo(const QString& titulo)
{
    if (titulo.trimmed().isEmpty())
        return QStringLiteral("O Titulo da Nota não pode ser em Branco");
    // The store reads a "/" in a key as a subsection: the note would vanish.
    if (titulo.contains(QLatin1Char('/')))
        return QStringLiteral("O Titulo da Nota não pode conter o carácter / !");
    return {};
}

void grava(const QString& titulo, const QString& texto)
{
    // the store would write half a surrogate pair as another character
    Escrita::confereTexto(QStringLiteral("Titulo"), titulo);
    Escrita::confereTexto(QStringLiteral("Nota"), texto);
    QString falha;
    if (!SaveSetting(app(), seccao(), chaveGuardada(titulo.left(LarguraTitulo)), texto.left(LarguraConteudo), &falha))
        throw Erro(ErrNo::PermissaoNegada, falha);
}

void elimina(const QString& titulo)
{
    QString falha;
    if (!DeleteSetting(app(), seccao(), chaveGuardada(titulo), &falha))
        throw Erro(ErrNo::PermissaoNegada, falha);
}

QString caminhoFicheiro()
{
    const QString dir = Db::hasMain() ? Db::main().dir() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("NORnotas.dat"));
}

QByteArray registo(const Nota& n)
{
    return campo(n.titulo, LarguraTitulo) + campo(n.conteudo, LarguraConteudo);
}

void escreveFicheiro(const QList<Nota>& notas, const QString& caminho)
{
    // Written whole into a new file that then takes the old one's place: no
    // record of an earlier, longer list survives, and a failed write leaves
    // the earlier copy as it was.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw Erro(ErrNo::PermissaoNegada, caminho + QStringLiteral(": ") + f.errorString());
    for (const Nota& n : notas) {
        const QByteArray r = registo(n);
        if (f.write(r) != r.size()) {
            f.cancelWriting();
            throw Erro(ErrNo::ErroIO, caminho + QStringLiteral(": ") + f.errorString());
        }
    }
    if (!f.commit())
        throw Erro(ErrNo::ErroIO, caminho + QStringLiteral(": ") + f.errorString());
}

}

/*
 * Sorts what lies in a working folder into the shop's files, their journals, backups, kept
 * originals and scratch files, and makes the names under which new ones are kept. The constructor
 * lists the folder once, has classifica() judge each name, then corrects the answer by what the
 * disk says (file or folder, size, date). The queries filter and order that one list, so a file
 * made or removed later shows only in a new object; guardaLoja() alone goes back to the disk, to
 * read a journal's header. Naming and recognition share the same prefixes and marks, so a change
 * to one must still let classifica() know the files already in the shops' folders.
 */
#include "platform/loja/FicheirosPasta.h"

#include "platform/FilaEscrita.h"
#include "platform/loja/RegistoErros.h"
#include "platform/Relogio.h"
#include "platform/Servidor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// classifica() tries the database files in this order; one left out would have its file, journal,
// backups and damaged originals read as Outro, and so missing from historia() and daLoja().
constexpr DbFile TodosFicheiros[] = {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao,
                                     DbFile::Erros};

// The name a file's backups start with: "wkoar7" for the main file (its
// name as the shops have always had it), the file's own for the others.
QString baseCopia(DbFile f)
{
    // The two spellings are not interchangeable: "wkoar7-" with .bak marks a backup or an early
    // damaged original, "wkora7-" with .db a damaged or set aside main file.
    return f == DbFile::Principal ? QStringLiteral("wkoar7") : QFileInfo(DbFiles::fileName(f)).completeBaseName();
}

// The file's own name without its extension ("wkora7").
QString baseFicheiro(DbFile f) { return QFileInfo(DbFiles::fileName(f)).completeBaseName(); }

const QString& marcaCopiaDatada()
{
    static const QString m = QStringLiteral("-copia-");
    return m;
}
const QString& marcaDanificado()
{
    static const QString m = QStringLiteral("-danificado-");
    return m;
}
// Used only to make the name; classifica() knows such a file by the wider pattern "wkora7-" and
// ".db", tried last.
const QString& marcaSubstituido()
{
    static const QString m = QStringLiteral("-substituido-");
    return m;
}

// `prefixo` and the program's clock's date and time, then `sufixo`; with
// the seconds, and then a number, when that name is taken in `pasta`.
QString nomeDatado(const QString& pasta, const QString& prefixo, const QString& sufixo)
{
    const QDir dir(pasta);
    const QDateTime agora = Relogio::agora();
    QString nome = prefixo + agora.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + sufixo;
    const QString segundos = prefixo + agora.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    // With 1030 taken at 10:30:05 the names tried are ...-1030, ...-103005, ...-103005-2 and so
    // on. A name counts as taken when only its journal is there too, since that journal would then
    // stand beside a file it does not belong to. The name is found free, not reserved: the caller
    // makes the file before asking for another.
    for (int n = 1; dir.exists(nome) || dir.exists(FicheirosPasta::nomeDiario(nome)); ++n)
        nome = segundos + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + sufixo;
    return nome;
}

// The order the history names its files in.
int ordem(const FicheirosPasta::Ficheiro& f)
{
    using T = FicheirosPasta::Tipo;
    // A journal ranks apart only for the shop's own files; the journal of a backup or an original
    // takes the rank of that file.
    if (f.tipo == T::Base)
        return f.diario ? 1 : 0;
    switch (f.tipo) {
    case T::RegistoPendente: return 2;
    case T::Copia: return 3;
    case T::Danificado: return 4;
    case T::Substituido: return 5;
    default: return 6;
    }
}
}

// The first test that fits decides, so exact names and narrow patterns come before the wider ones
// that would also take them.
FicheirosPasta::Ficheiro FicheirosPasta::classifica(const QString& nome)
{
    Ficheiro f;
    f.nome = nome;
    if (nome == Servidor::ficheiro()) {
        f.tipo = Tipo::Servidor;
        return f;
    }
    if (nome == nomeServidorMudado()) {
        f.tipo = Tipo::ServidorMudado;
        return f;
    }
    // The folder "." is only there to be dropped again: the file name alone is compared, taken
    // from the code that owns it.
    if (nome == QFileInfo(RegistoErros::ficheiroPendente(QStringLiteral("."))).fileName()) {
        f.tipo = Tipo::RegistoPendente;
        f.de = DbFile::Erros;
        return f;
    }
    if (nome == QFileInfo(FilaEscrita::ficheiro(QStringLiteral("."))).fileName()) {
        f.tipo = Tipo::Vez;
        return f;
    }
    if (nome.startsWith(QLatin1String("loja-antiga"))) {
        f.tipo = Tipo::LojaAntiga;
        return f;
    }
    // What comes before the first X of the pattern, ".lumora-volta-", is the part a temporary
    // folder's name keeps; nomeNovo() of an empty name leaves the bare ending ".novo".
    static const QString volta = modeloVolta().section(QLatin1Char('X'), 0, 0);
    static const QString novo = nomeNovo(QString());
    if (nome.startsWith(volta) || nome.endsWith(novo)
        || nome == nomeSalvamento() || nome == nomeCompactacao()
        || nome == nomeDiario(nomeSalvamento()) || nome == nomeDiario(nomeCompactacao())) {
        f.tipo = Tipo::Rascunho;
        return f;
    }
    static const QRegularExpression superDiario(
        QStringLiteral("^%1-mj[0-9A-Fa-f]+$").arg(QRegularExpression::escape(DbFiles::fileName(DbFile::Principal))));
    if (superDiario.match(nome).hasMatch()) {
        f.tipo = Tipo::SuperDiario;
        return f;
    }
    // From here a journal is judged by the name it was made for: "wkoar7.bak-journal" becomes
    // Copia with diario set, while f.nome keeps the full name.
    QString n = nome;
    const QString sufixoDiario = QStringLiteral("-journal");
    if (n.endsWith(sufixoDiario)) {
        f.diario = true;
        n.chop(sufixoDiario.size());
    }
    const auto tipo = [&]() -> std::optional<std::pair<Tipo, DbFile>> {
        for (DbFile d : TodosFicheiros) {
            if (n == DbFiles::fileName(d))
                return std::pair(Tipo::Base, d);
            if (n == nomeCopia(d))
                return std::pair(Tipo::Copia, d);
            // The dated backup is tried before the early damaged original:
            // "wkoar7-copia-2026-12-14-1030.bak" fits both patterns, and in the other order would
            // no longer be offered by copias().
            const QString copia = baseCopia(d);
            if (n.startsWith(copia + marcaCopiaDatada()) && n.endsWith(QLatin1String(".bak")))
                return std::pair(Tipo::Copia, d);
            if (n.startsWith(baseFicheiro(d) + marcaDanificado()) && n.endsWith(QLatin1String(".db")))
                return std::pair(Tipo::Danificado, d);
            // earlier versions kept a damaged original as a dated backup
            if (n.startsWith(copia + QLatin1Char('-')) && n.endsWith(QLatin1String(".bak")))
                return std::pair(Tipo::Danificado, d);
        }
        // the main file set aside by "Repor Cópia" (so named by earlier versions too)
        const QString principal = baseFicheiro(DbFile::Principal) + QLatin1Char('-');
        // The length asks for at least one character between the dash and ".db". The
        // "wkora7-danificado-" names fit here too, and have already been taken in the loop.
        if (n.startsWith(principal) && n.endsWith(QLatin1String(".db")) && n.size() > principal.size() + 3)
            return std::pair(Tipo::Substituido, DbFile::Principal);
        return std::nullopt;
    }();
    if (tipo) {
        f.tipo = tipo->first;
        f.de = tipo->second;
    } else {
        // A "-journal" ending on a name that is none of the shop's says nothing, so the mark set
        // above is taken back.
        f.diario = false;
    }
    return f;
}

FicheirosPasta::FicheirosPasta(const QString& pasta) : m_pasta(pasta)
{
    // Listed by name, an order the stable sorts of historia() and daLoja() rely on for files they
    // rank alike.
    const QFileInfoList lidos =
        QDir(pasta).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& i : lidos) {
        Ficheiro f = classifica(i.fileName());
        f.pasta = i.isDir();
        // a folder of the shop's files' names is none of them
        if (f.pasta && f.tipo != Tipo::LojaAntiga && f.tipo != Tipo::Rascunho)
            f.tipo = Tipo::Outro;
        // An old shop is set aside as a folder, so a plain file with such a name is not one.
        // Scratch names may be either: temp.rec is a file, .lumora-volta-* a folder.
        if (!f.pasta && f.tipo == Tipo::LojaAntiga)
            f.tipo = Tipo::Outro;
        f.bytes = f.pasta ? 0 : i.size();
        f.data = i.lastModified();
        m_ficheiros << f;
    }
}

std::optional<FicheirosPasta::Ficheiro> FicheirosPasta::ficheiro(const QString& nome) const
{
    for (const Ficheiro& f : m_ficheiros)
        if (f.nome == nome)
            return f;
    return std::nullopt;
}

QList<FicheirosPasta::Ficheiro> FicheirosPasta::doTipo(Tipo t) const
{
    QList<Ficheiro> out;
    for (const Ficheiro& f : m_ficheiros)
        if (f.tipo == t)
            out << f;
    return out;
}

QList<FicheirosPasta::Ficheiro> FicheirosPasta::copias(DbFile d) const
{
    QList<Ficheiro> out;
    for (const Ficheiro& f : m_ficheiros)
        if (f.tipo == Tipo::Copia && f.de == d && !f.diario && f.bytes > 0)
            out << f;
    // Compared the other way round for the newest first; with equal dates the later name leads, so
    // the order is the same each time.
    std::sort(out.begin(), out.end(), [](const Ficheiro& a, const Ficheiro& b) {
        return std::pair(a.data, a.nome) > std::pair(b.data, b.nome);
    });
    return out;
}

QList<FicheirosPasta::Ficheiro> FicheirosPasta::historia() const
{
    QList<Ficheiro> out;
    for (const Ficheiro& f : m_ficheiros) {
        if (f.pasta || f.bytes == 0)
            continue;
        // The main file itself is left out, but its journal is kept: it may be all that remains of
        // a shop whose main file is gone.
        const bool daHistoria = (f.tipo == Tipo::Base && (f.de != DbFile::Principal || f.diario))
                                || f.tipo == Tipo::RegistoPendente || f.tipo == Tipo::Copia
                                || f.tipo == Tipo::Danificado || f.tipo == Tipo::Substituido;
        if (daHistoria)
            out << f;
    }
    std::stable_sort(out.begin(), out.end(), [](const Ficheiro& a, const Ficheiro& b) {
        if (ordem(a) != ordem(b))
            return ordem(a) < ordem(b);
        // the shop's files in the order the program declares them
        if (a.tipo == Tipo::Base && a.de != b.de)
            return int(a.de) < int(b.de);
        return false;
    });
    return out;
}

bool FicheirosPasta::guardaLoja(const Ficheiro& f) const
{
    if (f.pasta || f.bytes == 0)
        return false;
    // Tried before the journals, so that the error log's own journal is not taken for a shop
    // either.
    if (f.tipo == Tipo::RegistoPendente || (f.tipo == Tipo::Base && f.de == DbFile::Erros))
        return false;
    if (f.diario)
        return paginasAntes(QDir(m_pasta).filePath(f.nome)) > 0;
    return f.tipo == Tipo::Base || f.tipo == Tipo::Copia || f.tipo == Tipo::Danificado || f.tipo == Tipo::Substituido;
}

bool FicheirosPasta::temLoja() const
{
    const std::optional<Ficheiro> principal = ficheiro(DbFiles::fileName(DbFile::Principal));
    // Asked here because historia() leaves the main file out; an empty one does not count, and the
    // rest of the folder then decides.
    if (principal && !principal->pasta && principal->bytes > 0)
        return true;
    const QList<Ficheiro> h = historia();
    return std::any_of(h.cbegin(), h.cend(), [this](const Ficheiro& f) { return guardaLoja(f); });
}

QList<FicheirosPasta::Ficheiro> FicheirosPasta::daLoja() const
{
    QList<Ficheiro> out;
    for (const Ficheiro& f : m_ficheiros)
        if (!f.pasta
            && (f.tipo == Tipo::Base || f.tipo == Tipo::SuperDiario || f.tipo == Tipo::Copia
                || f.tipo == Tipo::Danificado || f.tipo == Tipo::Substituido))
            out << f;
    // Database files come first, each followed by its journal (wkora7.db, wkora7.db-journal, then
    // the next file); the others follow by name. Empty files stay in, unlike in historia().
    std::stable_sort(out.begin(), out.end(), [](const Ficheiro& a, const Ficheiro& b) {
        if (a.tipo == Tipo::Base && b.tipo == Tipo::Base)
            return std::pair(int(a.de), a.diario) < std::pair(int(b.de), b.diario);
        return (a.tipo == Tipo::Base) > (b.tipo == Tipo::Base);
    });
    return out;
}

QString FicheirosPasta::Ficheiro::descricao() const
{
    switch (tipo) {
    case Tipo::Copia:
        return nome + (diario ? QString() : QStringLiteral(" (cópia de segurança)"));
    case Tipo::Danificado:
        return nome + (diario ? QString() : QStringLiteral(" (original danificado)"));
    case Tipo::Substituido:
        return nome + (diario ? QString() : QStringLiteral(" (original substituído por uma cópia)"));
    case Tipo::LojaAntiga:
        return nome + QStringLiteral(" (loja antiga)");
    default:
        return nome;
    }
}

// Nine names are all written out; ten become eight "e mais 2 ficheiros", so the count is at least
// 2 and the plural always fits.
QString FicheirosPasta::enumera(const QStringList& nomes)
{
    // one more is named rather than counted
    if (nomes.size() <= Enumerados + 1)
        return nomes.join(QStringLiteral(", "));
    return nomes.mid(0, Enumerados).join(QStringLiteral(", "))
           + QStringLiteral(" e mais %1 ficheiros").arg(nomes.size() - Enumerados);
}

// A journal that cannot be opened also gives 0, so guardaLoja() treats it as holding nothing.
quint32 FicheirosPasta::paginasAntes(const QString& diario)
{
    QFile j(diario);
    if (!j.open(QIODevice::ReadOnly))
        return 0;
    // the header's fourth field, written before the file is changed
    const QByteArray h = j.read(20);
    if (h.size() < 20)
        return 0;
    // Bytes 16 to 19, the highest first: 00 00 01 02 gives 258. They are read unsigned and widened
    // before the shift, so a byte of 0x80 or more does not turn into a negative number.
    const auto* p = reinterpret_cast<const unsigned char*>(h.constData()) + 16;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// No date and no search for a free name: each new backup has the same name as the one before,
// which lets classifica() compare it whole.
QString FicheirosPasta::nomeCopia(DbFile f) { return baseCopia(f) + QStringLiteral(".bak"); }

QString FicheirosPasta::nomeCopiaDatada(const QString& pasta, DbFile f)
{
    return nomeDatado(pasta, baseCopia(f) + marcaCopiaDatada(), QStringLiteral(".bak"));
}

QString FicheirosPasta::nomeDanificado(const QString& pasta, DbFile f)
{
    return nomeDatado(pasta, baseFicheiro(f) + marcaDanificado(), QStringLiteral(".db"));
}

QString FicheirosPasta::nomeSubstituido(const QString& pasta)
{
    return nomeDatado(pasta, baseFicheiro(DbFile::Principal) + marcaSubstituido(), QStringLiteral(".db"));
}

// The start "loja-antiga" is what classifica() looks for; the date after it is not checked.
QString FicheirosPasta::nomeLojaAntiga(const QString& pasta)
{
    return nomeDatado(pasta, QStringLiteral("loja-antiga-"), QString());
}

QString FicheirosPasta::nomeServidorMudado() { return Servidor::ficheiro() + QStringLiteral(".mudado"); }

#include "report/FicheiroImp.h"
#include "report/CampoCp1252.h"

#include "common/Codigos.h"
#include "platform/DriveMap.h"
#include "platform/Erro.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

QString caminhoFicheiroImp() { return DriveMap::localPath(QString::fromLatin1(CaminhoFicheiroImp)); }

namespace {
// 0x80..0x9F of the Western code page; 0 marks the five unassigned positions.
constexpr char16_t cp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}

QByteArray paraCp1252(const QString& texto)
{
    // Text of the first 256 code points has nothing to join (the marks that
    // join a letter lie above them): one byte each, the C1 controls, which
    // the code page has not, as "?".
    if (SoLatin1(texto)) {
        QByteArray out = texto.toLatin1();
        for (char& c : out)
            if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0)
                c = '?';
        return out;
    }
    QByteArray out;
    out.reserve(texto.size());
    // An accent kept as a separate mark joins its letter first ("c" and the
    // cedilla give "ç"), so that the letter has its single byte.
    for (const QChar ch : texto.normalized(QString::NormalizationForm_C)) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char c = '?';
        for (int i = 0; i < 32; ++i) {
            if (cp1252Alto[i] != 0 && cp1252Alto[i] == u) {
                c = char(0x80 + i);
                break;
            }
        }
        out.append(c);
    }
    return out;
}

namespace {
// `n` bytes of the code page: as the first 256 code points, then the few of
// 0x80..0x9F that the code page gives other letters (a preview page decodes
// hundreds of its 256-byte fields when it opens).
QString deCp1252(const char* bytes, qsizetype n)
{
    QString out = QString::fromLatin1(bytes, n);
    char16_t* d = nullptr;
    for (qsizetype i = 0; i < n; ++i)
        if (const auto b = static_cast<unsigned char>(bytes[i]); b >= 0x80 && b < 0xA0 && cp1252Alto[b - 0x80] != 0) {
            if (!d)
                d = reinterpret_cast<char16_t*>(out.data());
            d[i] = cp1252Alto[b - 0x80];
        }
    return out;
}
}

QString deCp1252(const QByteArray& bytes) { return deCp1252(bytes.constData(), bytes.size()); }

RegistoImp::RegistoImp()
{
    m_b.fill(0);
    std::memset(m_b.data() + PosFonte, ' ', LarguraFonte);
    std::memset(m_b.data() + PosTexto, ' ', LarguraTexto);
}

RegistoImp::RegistoImp(const char* bytes) { std::memcpy(m_b.data(), bytes, Tamanho); }

int16_t RegistoImp::le16(int off) const { return qFromLittleEndian<qint16>(m_b.data() + off); }

void RegistoImp::set16(int off, int v) { qToLittleEndian<qint16>(qint16(v), m_b.data() + off); }

float RegistoImp::tamanho() const { return qFromLittleEndian<float>(m_b.data() + PosTamanho); }

void RegistoImp::setTamanho(float v) { qToLittleEndian<float>(v, m_b.data() + PosTamanho); }

QString RegistoImp::fonte() const { return deCp1252(m_b.data() + PosFonte, LarguraFonte); }

QString RegistoImp::texto() const { return deCp1252(m_b.data() + PosTexto, LarguraTexto); }

void campoCp1252Geral(char* campo, int largura, const QString& t)
{
    const QByteArray b = paraCp1252(t);
    const qsizetype n = std::min<qsizetype>(b.size(), largura);
    std::memcpy(campo, b.constData(), n);
    std::memset(campo + n, ' ', largura - n);
}

void campoCp1252(char* campo, int largura, const QString& t)
{
    if (largura == RegistoImp::LarguraTexto)
        Cp1252::campo<RegistoImp::LarguraTexto>(campo, t);
    else if (largura == RegistoImp::LarguraFonte)
        Cp1252::campo<RegistoImp::LarguraFonte>(campo, t);
    else
        campoCp1252Geral(campo, largura, t);
}

bool leRegistos(QFile& ficheiro, qint32 primeiro, qint32 ultimo, QList<RegistoImp>& lidos)
{
    lidos.clear();
    if (primeiro < 1 || ultimo < primeiro)
        return true;
    const qint64 n = qint64(ultimo) - primeiro + 1;
    if (!ficheiro.seek(qint64(primeiro - 1) * RegistoImp::Tamanho))
        return false;
    const QByteArray bytes = ficheiro.read(n * RegistoImp::Tamanho);
    const qint64 inteiros = std::max<qint64>(0, bytes.size()) / RegistoImp::Tamanho;
    lidos.reserve(inteiros);
    for (qint64 i = 0; i < inteiros; ++i)
        lidos.append(RegistoImp(bytes.constData() + i * RegistoImp::Tamanho));
    return inteiros == n;
}

QList<RegistoImp> leRegistos(QFile& ficheiro, qint32 primeiro, qint32 ultimo)
{
    QList<RegistoImp> out;
    if (!leRegistos(ficheiro, primeiro, ultimo, out))
        throw Erro(ErrNo::ErroIO, QStringLiteral("Ficheiro de impressão incompleto: %1").arg(ficheiro.fileName()));
    return out;
}

#pragma once
// The preview file: fixed 306-byte records, record n at byte (n - 1) x 306,
// little-endian, no header. Each record is one drawing operation of a screen
// document; the page table of the document says which records make each page.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// The shop's fixed path of the preview file (through the drive map).
inline constexpr const char* CaminhoFicheiroImp = "c:\\impfile.DAT";
QString caminhoFicheiroImp();

// Records written to the file at once (2.5 MB) from records ready in memory:
// the system's copy into the file takes the least work a byte at about that
// size.
inline constexpr qsizetype RegistosPorEscrita = 8192;
// Records the preview file composes in memory before writing them (306 KB,
// in two such blocks taken in turn): small enough for both to stay in the
// processor's nearest cache between their composing and the system's copy
// of them, which then reads them from there, also beside other programs (a
// block of 2.5 MB costs the composing about a third more than the copy of
// ready records; two blocks of 612 KB, on a loaded machine, about a tenth
// more than these).
inline constexpr qsizetype RegistosPorBloco = 1024;

// Texts of the file are single-byte characters of the Windows Western code page.
QByteArray paraCp1252(const QString& texto);
QString deCp1252(const QByteArray& bytes);
// `texto` in that code page into the field of `largura` bytes at `campo`,
// cut to it or padded with blanks (a record's text or font name).
void campoCp1252(char* campo, int largura, const QString& texto);

// One record. Offsets of the fields:
//   0 y, 2 x, 4 fonte (20), 24 tamanho (float), 28 negrito, 30 sublinhado,
//   32 italico, 34 texto (256), 290 tipoReg, 292 x1, 294 x2, 296 y1, 298 y2,
//   300 espessura, 302 preenche, 304 raio.
class RegistoImp {
public:
    static constexpr int Tamanho = 306;
    static constexpr int LarguraFonte = 20;
    static constexpr int LarguraTexto = 256;
    enum Tipo : int16_t { Texto = 0, Linha = 1, Caixa = 2, Circulo = 3 };
    // Where the fields lie (above), for a writer that composes records in place.
    enum Posicao : int {
        PosY = 0, PosX = 2, PosFonte = 4, PosTamanho = 24, PosNegrito = 28, PosSublinhado = 30,
        PosItalico = 32, PosTexto = 34, PosTipoReg = 290, PosX1 = 292, PosX2 = 294, PosY1 = 296,
        PosY2 = 298, PosEspessura = 300, PosPreenche = 302, PosRaio = 304,
    };

    // Numbers zero, texts blank.
    RegistoImp();
    explicit RegistoImp(const char* bytes);

    int16_t y() const { return le16(PosY); }
    int16_t x() const { return le16(PosX); }
    QString fonte() const;  // as stored, blank-padded
    float tamanho() const;
    bool negrito() const { return le16(PosNegrito) != 0; }
    bool sublinhado() const { return le16(PosSublinhado) != 0; }
    bool italico() const { return le16(PosItalico) != 0; }
    QString texto() const;  // as stored, blank-padded to 256
    int16_t tipoReg() const { return le16(PosTipoReg); }
    int16_t x1() const { return le16(PosX1); }
    int16_t x2() const { return le16(PosX2); }
    int16_t y1() const { return le16(PosY1); }
    int16_t y2() const { return le16(PosY2); }
    int16_t espessura() const { return le16(PosEspessura); }
    int16_t preenche() const { return le16(PosPreenche); }
    int16_t raio() const { return le16(PosRaio); }

    void setY(int v) { set16(PosY, v); }
    void setX(int v) { set16(PosX, v); }
    void setFonte(const QString& nome) { campoCp1252(m_b.data() + PosFonte, LarguraFonte, nome); }
    void setTamanho(float v);
    void setNegrito(bool v) { set16(PosNegrito, v ? -1 : 0); }
    void setSublinhado(bool v) { set16(PosSublinhado, v ? -1 : 0); }
    void setItalico(bool v) { set16(PosItalico, v ? -1 : 0); }
    void setTexto(const QString& t) { campoCp1252(m_b.data() + PosTexto, LarguraTexto, t); }
    void setTipoReg(int v) { set16(PosTipoReg, v); }
    void setX1(int v) { set16(PosX1, v); }
    void setX2(int v) { set16(PosX2, v); }
    void setY1(int v) { set16(PosY1, v); }
    void setY2(int v) { set16(PosY2, v); }
    void setEspessura(int v) { set16(PosEspessura, v); }
    void setPreenche(int v) { set16(PosPreenche, v); }
    void setRaio(int v) { set16(PosRaio, v); }

    const char* dados() const { return m_b.data(); }
    char* dados() { return m_b.data(); }

private:
    int16_t le16(int off) const;
    void set16(int off, int v);
    std::array<char, Tamanho> m_b;
};

// Reads the records `primeiro` to `ultimo` (numbered from 1) of an open file.
// Throws Erro when the file is shorter than that.
QList<RegistoImp> leRegistos(QFile& ficheiro, qint32 primeiro, qint32 ultimo);
// The same into `lidos`; false when the file ends (or fails) before
// `ultimo`, `lidos` then holding the whole records before that point.
bool leRegistos(QFile& ficheiro, qint32 primeiro, qint32 ultimo, QList<RegistoImp>& lidos);

#pragma once
// The page primitives through which every listing and document prints, in
// millimetres from the top-left corner of the page, y before x. The first
// argument is the destination: 1 the screen (records of the preview file,
// shown in the preview window when the document ends), 2 the printer (drawn
// at once); any other value makes a primitive do nothing.
//
// A document:
//   InicioImpressao(destino, false);         // font reset, page sized, LimitePagina set
//   ImpTexto / ImpLinha / ImpCaixa / ImpRectangulo, stepping y down the page;
//   at a break: the page's footer, NovaPagina(destino), the header again;
//   FimImpressao(destino);
// The report font is sessao().NomeLetra, TamanhoLetra, LetraNegrito,
// LetraSublinhado, LetraItalico, read by every text at the moment of the call.
//
// A failure of the preview file or of the printer is reported through
// TrataErro once and ends the document: the following primitives of that
// document do nothing. A screen document's page table grows with it: a
// year's journal of thousands of pages previews whole.
#include "report/Desenho.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Destino {
constexpr int Ecran = 1;
constexpr int Impressora = 2;
constexpr int Fecha = -1;  // FimImpressao only: closes the preview file
}

// The document being written (or last written) to the screen.
struct EstadoImpressao {
    int Orientacao = 1;        // 1 portrait, 2 landscape
    qint32 TotalRegistos = 0;  // records of the document in the preview file
    int PaginaCorrente = 0;
    int TotalPaginas = 0;
    // Pages 1..TotalPaginas (index 0 unused): first and last record; a page
    // with no record has FimPagina below InicioPagina.
    QVector<qint32> InicioPagina;
    QVector<qint32> FimPagina;
};
const EstadoImpressao& estadoImpressao();

void InicioImpressao(int destino, bool horizontal = false);
// Opens the preview file for a new document (InicioImpressao calls it).
void AbreFicheiroImp();
// Closes the preview file (the preview window calls it before deleting it).
void FechaFicheiroImp();

void ImpTexto(int destino, int y, int x, const QString& texto);
// The same for a text of single bytes of the first 256 code points, which
// the preview file takes as they are (the same record as for that text).
void ImpTexto(int destino, int y, int x, QLatin1StringView texto);
// The same for a text in UTF-8 (the same record as for its text).
void ImpTexto(int destino, int y, int x, QUtf8StringView texto);
// Texts kept to their columns. A column begins at x and ends where the next
// one begins, at `ateX`: a text printed in it is cut where its letters in the
// report font in force, and half a blank after them, would pass that edge, so it is
// never drawn over the next column, on paper, in the preview and in the PDF
// alike (the blanks that fill a field at its end are not counted).
QString TextoNaColuna(const QString& texto, double x, double ateX);
// The same text in as many lines as the column needs: broken at the blanks
// between its words where it can, a word longer than the column cut.
QStringList LinhasNaColuna(const QString& texto, double x, double ateX);
// The letters a text may have and fit in the column whatever they are.
int LetrasNaColuna(double x, double ateX);
// ImpTexto of the text kept to its column.
void ImpTextoColuna(int destino, int y, int x, int ateX, const QString& texto);
void ImpLinha(int destino, int y1, int x1, int y2, int x2, int espessura = 1);
// Rectangle; `preenche` 1 or more fills it light grey, else its outline.
// The preview file keeps the corners rounded to whole millimetres.
void ImpCaixa(int destino, float y1, float x1, float y2, float x2, int espessura = 1, int preenche = 0);
// Outline of width 1 as four lines: top, bottom, left, right.
void ImpRectangulo(int destino, int y1, int x1, int y2, int x2);
// Ends the page. False when the document has ended (a failure, reported).
bool NovaPagina(int destino);
// Ends the document: the printer receives it (2), the preview window opens
// on it (1), or the preview file is only closed (-1). After a document to the
// printer the preview file, left empty, is removed; on a machine without a
// printer a notice says in which file the document was written. True when
// the document reached its end whole: begun, and no failure of the preview
// file or of the printer on the way nor at its end.
bool FimImpressao(int destino);
// The credit footer: a rule across the page at y and the credit line at
// y + 2 from x, in small bold italic "arial"; the report font is restored.
void ImpCredito(int destino, int y, int x);
inline constexpr const char* TextoCredito1 = "\u00a9";
inline constexpr const char* TextoCredito2 = "Lumora - Gestão de Loja de Fotografia e Molduras";

// The copies of one document: while an instance lives, the documents begun
// on the printer go into one print job, one after the other, so that a PDF
// file standing for the printer holds every copy; the job is handed over, and
// on a machine without a printer the notice of its file given once, when the
// instance ends. A failure drops the whole job. Nothing changes for the screen.
class CopiasImpressao {
public:
    CopiasImpressao();
    ~CopiasImpressao();
    CopiasImpressao(const CopiasImpressao&) = delete;
    CopiasImpressao& operator=(const CopiasImpressao&) = delete;
};

// Ends the document on `destino` without output: the print job is dropped,
// the preview file closed and no preview shown (a listing that stopped on
// an error).
void CancelaImpressao(int destino);

// True while the document on `destino` still takes output.
bool DocumentoActivo(int destino);

// The report font state as one value, and back.
Letra letraActual();
void defineLetra(const Letra& l);
// "courier new" 10, plain.
void letraOmissao();

// Opens the preview window on the screen document just ended.
void MostraEcran();

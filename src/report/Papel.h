#pragma once
// Paper kinds, the program's printer and the print settings of the user.
#include <QSizeF>
#include <QString>

class QPrinter;

// A paper kind: its printer page in twips (1440 to the inch), the page depth
// at which listings break (0: the depth stays as it was) and its entry in the
// print options dialog (-1: not offered).
struct PapelInfo {
    int tipo;
    int alturaTwips;
    int larguraTwips;
    int limitePagina;
    int entrada;
    const char* texto;
};
// The kind's description, or nullptr for kinds outside 1..6.
const PapelInfo* papelInfo(int tipo);
// The kind of dialog entry `entrada` (0..4), or 0.
int tipoDaEntrada(int entrada);

// The program's printer: the system's default printer, or a PDF file when the
// user's settings name one (section "CONFIG", key "FICHEIROPDF") or when the
// machine has no printer (c:\impressao.pdf).
QPrinter& impressora();
// Chooses the printer's output for the next document, as above. A printer the
// operator picked in the print dialog stays chosen unless a PDF file is set.
void PreparaImpressora();
inline constexpr const char* ChavePdf = "FICHEIROPDF";
inline constexpr const char* PdfOmissao = "c:\\impressao.pdf";
// The file the printer's output goes to because the machine has no printer
// (as PreparaImpressora last found it), or empty: a printer, or a PDF file
// the settings name, receives it.
QString ficheiroSemImpressora();
// The clerk chose the printer's output in the print dialog: a PDF file
// chosen there is where the clerk asked for it, and no notice follows.
void impressoraEscolhida();
// After a document went to the printer: on a machine without a printer, says
// in which file it was written.
void avisaFicheiroSemImpressora();

// Gives the printer page the size of the kind; nothing when FlagWinNT is set
// or the kind is unknown.
void DefinePapel(int tipo);
// The printer's whole page in points (72 to the inch), in its orientation.
QSizeF tamanhoPaginaPontos();

// Reads "TAMANHOPAPEL", "MOSTRA" and "WINNT" of section "CONFIG" into
// TipoPapel, NaoMostraDlgImp and FlagWinNT (defaults 3, true, 0). The main
// window calls it when it loads.
void LeDefinicoesPapel();

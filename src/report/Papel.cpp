/*
 * Keeps a table of paper kinds and one printer object that every function here shares. The printer
 * is made at the first call of impressora() and configured from the settings then and at each
 * PreparaImpressora(). DefinePapel() changes its page size and tamanhoPaginaPontos() reads that
 * page back. A flag remembers whether the output fell back to a file, and the notice to the user
 * depends on it. DefinePapel() obeys a session value that LeDefinicoesPapel() fills.
 */
#include "report/Papel.h"

#include "common/Mensagens.h"
#include "platform/DriveMap.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <iterator>
#include <memory>

namespace {
// Rows are searched by kind or entry, so their order is free, but DefinePapel() uses a row's
// position as an index.
const PapelInfo papeis[] = {
    {3, 16840, 11907, 260, 0, "Papel A4"},
    {4, 8420, 11907, 130, 1, "Papel A4/2"},
    {6, 17400, 24480, 270, 2, "Papel Contínuo A3"},
    {1, 17400, 12240, 270, 3, "Papel Contínuo 8,5\" x 12\""},
    {2, 8750, 12240, 135, 4, "Papel Contínuo 8,5\" x 6\""},
    {5, 4820, 8505, 0, -1, ""},
};

// The printer's output is the fallback PDF file.
bool g_semImpressora = false;

std::unique_ptr<QPrinter>& printerPtr()
{
    // Made on demand rather than at program start, since a QPrinter needs the application object
    // to exist.
    static std::unique_ptr<QPrinter> p;
    return p;
}

void paraPdf(QPrinter& p, const QString& caminho)
{
    // Changing the output format swaps the print engine, so the page layout is saved here and put
    // back afterwards.
    const QPageLayout layout = p.pageLayout();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setResolution(1200);
    p.setPageLayout(layout);
    // A PDF page has no unprintable border: its origin is the paper's corner.
    p.setFullPage(true);
    p.setOutputFileName(DriveMap::localPath(caminho));
}
}

const PapelInfo* papelInfo(int tipo)
{
    for (const PapelInfo& p : papeis)
        if (p.tipo == tipo)
            return &p;
    return nullptr;
}

int tipoDaEntrada(int entrada)
{
    // The test for entrada >= 0 keeps an argument of -1 from matching kind 5, whose entry is -1.
    for (const PapelInfo& p : papeis)
        if (p.entrada == entrada && entrada >= 0)
            return p.tipo;
    return 0;
}

namespace {
void configura(QPrinter& p)
{
    // Cleared first, so that the early returns leave it false and only the fallback at the end
    // sets it.
    g_semImpressora = false;
    const QString pdf = GetSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"),
                                   QString::fromLatin1(ChavePdf));
    if (!pdf.trimmed().isEmpty()) {
        paraPdf(p, pdf.trimmed());
        return;
    }
    // A printer left on PDF output fails this test and goes on to the default printer.
    if (p.outputFormat() == QPrinter::NativeFormat && !p.printerName().isEmpty())
        return;
    const QString omissao = QPrinterInfo::defaultPrinterName();
    if (!omissao.isEmpty()) {
        const QPageLayout layout = p.pageLayout();
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(omissao);
        p.setFullPage(false);
        p.setPageLayout(layout);
        return;
    }
    paraPdf(p, QString::fromLatin1(PdfOmissao));
    g_semImpressora = true;
}
}

QPrinter& impressora()
{
    auto& p = printerPtr();
    if (!p) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        configura(*p);
    }
    return *p;
}

void PreparaImpressora() { configura(impressora()); }

QString ficheiroSemImpressora()
{
    // Called before the flag is read, because making the printer is what first sets it.
    const QPrinter& p = impressora();
    if (!g_semImpressora || p.outputFormat() != QPrinter::PdfFormat)
        return {};
    return p.outputFileName();
}

void impressoraEscolhida() { g_semImpressora = false; }

void avisaFicheiroSemImpressora()
{
    const QString ficheiro = ficheiroSemImpressora();
    if (!ficheiro.isEmpty())
        MsgBox(QStringLiteral("Não existe impressora instalada. O documento foi gravado no ficheiro %1 !")
                   .arg(QDir::toNativeSeparators(ficheiro)));
}

void DefinePapel(int tipo)
{
    if (sessao().FlagWinNT)
        return;
    const PapelInfo* info = papelInfo(tipo);
    if (!info)
        return;
    // Twips to points: 20 to the point. A size close to a standard one (A4)
    // takes its name, so that a printer driver knows the paper. Each kind's
    // found once (the search of the standard sizes is most of the work),
    // and given to the printer unless it has that page already.
    static QPageSize tamanhos[std::size(papeis)];
    // info points into papeis, so the difference is its row: kind 4 gives 1, with a page of 11907
    // / 20 = 595.35 by 8420 / 20 = 421 points.
    QPageSize& tamanho = tamanhos[info - papeis];
    if (!tamanho.isValid())
        tamanho = QPageSize(QSizeF(info->larguraTwips / 20.0, info->alturaTwips / 20.0), QPageSize::Point, QString(),
                            QPageSize::FuzzyMatch);
    QPrinter& p = impressora();
    if (!p.pageLayout().pageSize().isEquivalentTo(tamanho))
        p.setPageSize(tamanho);
}

QSizeF tamanhoPaginaPontos() { return impressora().pageLayout().fullRectPoints().size(); }

void LeDefinicoesPapel()
{
    const QString app = QString::fromLatin1(AppNomeDefinicoes);
    const QString sec = QStringLiteral("CONFIG");
    bool ok = false;
    // Text that is no number gives 3; a number without a row is kept, and DefinePapel() then does
    // nothing.
    const int tipo = GetSetting(app, sec, QStringLiteral("TAMANHOPAPEL"), QStringLiteral("3")).trimmed().toInt(&ok);
    sessao().TipoPapel = ok ? tipo : 3;
    const QString mostra = GetSetting(app, sec, QStringLiteral("MOSTRA"), QStringLiteral("True")).trimmed();
    sessao().NaoMostraDlgImp = mostra.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 && mostra != QLatin1String("0");
    sessao().FlagWinNT = GetSetting(app, sec, QStringLiteral("WINNT"), QStringLiteral("0")).trimmed().toInt() == 1;
}

// The report engine on a long listing: 1,000 pages of 50 lines written to
// the preview file and to a PDF (pages per second each), and the time the
// preview window takes to show page 1 of it (it reads only that page).
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "report/FicheiroImp.h"
#include "report/Report.h"
#include "report/WEcran.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Paginas = 1000;
constexpr int LinhasPorPagina = 50;

// A listing on the shared frame: the table-listing header, 50 rows of four
// columns a page (amounts through FormataValor), the credit footer.
class Longa : public ListingFrame {
public:
    using ListingFrame::ListingFrame;
    StandardHeader cab;
    QElapsedTimer relogio;
    double msEscrita = 0;  // up to the end of the last page, before FimImpressao

    void imprime()
    {
        cab.title = QStringLiteral("Listagem de Ensaio");
        cab.headings = {{7, QStringLiteral("Código")}, {30, QStringLiteral("Descrição")},
                        {110, QStringLiteral("Quantidade")}, {150, QStringLiteral("Valor")}};
        depth = firstLine + LinhasPorPagina * lineStep;
        creditFooter = true;
        relogio.start();
        if (!begin())
            return;
        for (int i = 1; i <= Paginas * LinhasPorPagina; ++i) {
            if (!line())
                break;
            text(7, fit(QString::number(i).rightJustified(8, QLatin1Char('0')), 8));
            text(30, fit(QStringLiteral("Produto de ensaio número %1").arg(i), 25));
            text(100, FormataValor(Currency::fromInt(i % 977), 0, 2, 2));
            text(140, FormataValor(Currency::fromRaw(int64_t(i) * 123457), 2, 2, 2));
            advance();
        }
        finish();
    }

protected:
    void header(int page) override { printStandardHeader(destino(), cab, page, issued()); }
    void footer(bool last) override
    {
        ListingFrame::footer(last);
        if (last)
            msEscrita = relogio.nsecsElapsed() / 1e6;
    }
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LUMORA_SETTINGS_DIR", QDir(home.path()).filePath("settings").toLocal8Bit());
    qputenv("LUMORA_DRIVE_C", QDir(home.path()).filePath("c").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("c"));
    QApplication app(argc, argv);
    sessao().TipoPapel = 3;
    const QString pdf = QDir(home.path()).filePath("c/ensaio.pdf");
    SaveSetting(AppNomeDefinicoes, "CONFIG", ChavePdf, pdf);

    // Screen: the listing into the preview file.
    Longa ecran(Destino::Ecran);
    ecran.imprime();
    if (!WEcran::aberta() || estadoImpressao().TotalPaginas != Paginas) {
        std::fprintf(stderr, "preview not opened as expected (%d pages)\n", estadoImpressao().TotalPaginas);
        return 1;
    }
    const qint32 registos = estadoImpressao().TotalRegistos;
    const qint64 bytes = QFile(caminhoFicheiroImp()).size();

    // The preview window on it: from MostraEcran to page 1 drawn.
    std::vector<double> abrir, ultima;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        MostraEcran();
        // laid out and painted on the (offscreen) screen
        QApplication::processEvents();
        abrir.push_back(t.nsecsElapsed() / 1e6);
        WEcran* w = WEcran::aberta();
        t.restart();
        w->botao(8);
        ultima.push_back(t.nsecsElapsed() / 1e6);

    }
    WEcran::aberta()->close();
    QApplication::processEvents();

    // Printer: the same listing into the PDF that stands for the printer.
    Longa papel(Destino::Impressora);
    QElapsedTimer tp;
    tp.start();
    papel.imprime();
    const double msPdf = tp.nsecsElapsed() / 1e6;
    const qint64 bytesPdf = QFile(pdf).size();

    std::printf("listing of %d pages, %d lines a page (%d records in the preview file)\n", Paginas, LinhasPorPagina,
                registos);
    std::printf("  preview file: %8.1f ms  %8.0f pages/s  (%.1f MB)\n", ecran.msEscrita,
                Paginas / (ecran.msEscrita / 1000), bytes / 1e6);
    std::printf("  PDF:          %8.1f ms  %8.0f pages/s  (%.1f MB)\n", msPdf, Paginas / (msPdf / 1000),
                bytesPdf / 1e6);
    std::printf("  preview window, open to page 1 shown: %6.1f ms (median of %zu)\n", mediana(abrir), abrir.size());
    std::printf("  preview window, jump to page 1000:    %6.1f ms (median of %zu)\n", mediana(ultima), ultima.size());
    return 0;
}

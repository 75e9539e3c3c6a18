// The printer path: documents drawn into the PDF file that stands for the
// printer, read back with pdftotext.
#include "Exemplo.h"
#include "ReportFixture.h"

#include "platform/DriveMap.h"
#include "report/Desenho.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {
// "Page size: 595.35 x 842 pts" of pdfinfo, when it is installed.
QSizeF tamanhoPdf(const QString& pdf)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A document of `paginas` pages, each with its own line of text.
void documento(int destino, int paginas)
{
    InicioImpressao(destino, false);
    for (int p = 1; p <= paginas; ++p) {
        if (p > 1)
            NovaPagina(destino);
        ImpTexto(destino, 20, 10, QStringLiteral("Conteúdo da página %1").arg(p));
        ImpCaixa(destino, 40, 10, 60, 100, 1, p % 2);
    }
    FimImpressao(destino);
}

QStringList primeirasLinhas(const QStringList& paginas)
{
    QStringList out;
    for (const QString& p : paginas) {
        const auto m = QRegularExpression(QStringLiteral("Conteúdo da página (\\d+)")).match(p);
        out << (m.hasMatch() ? m.captured(1) : QString());
    }
    return out;
}
}

class Pdf : public ReportTest {};

TEST_F(Pdf, ListingOnThePrinterGivesItsPagesAndTexts)
{
    if (!temPdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = usaPdf();
    ListagemExemplo l(Destino::Impressora);
    l.imprime(130);  // 57 rows a page on A4
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList paginas = paginasPdf(pdf);
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Nome da Firma")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Listagem de Exemplo")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Data de Emissão.:")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Data de Emissão.: +05-06-2005 +14:30:15 +Página.: +1"))
                    .match(paginas[0])
                    .hasMatch())
        << paginas[0].toStdString();
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("L001")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Descrição 057")));
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("L058")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("L058")));
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("L130")));
    EXPECT_TRUE(paginas[2].contains(QString::fromUtf8(TextoCredito2))) << paginas[2].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Página.:\\s+3")).match(paginas[2]).hasMatch()) << paginas[2].toStdString();
    // fixed pitch: the two columns start at the same place on every row
    const QStringList linhas = paginas[0].split(QLatin1Char('\n'));
    int col = -1;
    for (const QString& s : linhas) {
        if (!s.contains(QStringLiteral("Descrição 0")))
            continue;
        const int c = int(s.indexOf(QStringLiteral("Descrição 0")));
        if (col < 0)
            col = c;
        EXPECT_EQ(c, col) << s.toStdString();
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(Pdf, EveryPaperKindAndOrientation)
{
    // kind: page width x height in points, as twips / 20
    struct Caso {
        int tipo;
        double largura, altura;
    } casos[] = {{3, 595.35, 842}, {4, 595.35, 421}, {6, 1224, 870}, {1, 612, 870}, {2, 612, 437.5}};
    for (const Caso& c : casos) {
        for (bool horizontal : {false, true}) {
            const QString pdf = usaPdf(QStringLiteral("papel%1%2.pdf").arg(c.tipo).arg(horizontal));
            sessao().TipoPapel = c.tipo;
            InicioImpressao(Destino::Impressora, horizontal);
            ImpTexto(Destino::Impressora, 10, 10, QStringLiteral("Papel %1").arg(c.tipo));
            NovaPagina(Destino::Impressora);
            ImpTexto(Destino::Impressora, 10, 10, QStringLiteral("Segunda"));
            FimImpressao(Destino::Impressora);
            const QSizeF esperado = horizontal ? QSizeF(c.altura, c.largura) : QSizeF(c.largura, c.altura);
            const QSizeF pts = tamanhoPaginaPontos();
            EXPECT_NEAR(pts.width(), esperado.width(), 1) << c.tipo << horizontal;
            EXPECT_NEAR(pts.height(), esperado.height(), 1) << c.tipo << horizontal;
            ASSERT_TRUE(QFile::exists(pdf));
            if (temPdftotext()) {
                const QStringList paginas = paginasPdf(pdf);
                ASSERT_EQ(paginas.size(), 2) << c.tipo;
                EXPECT_TRUE(paginas[0].contains(QStringLiteral("Papel %1").arg(c.tipo)));
            }
            const QSizeF real = tamanhoPdf(pdf);
            if (real.isValid()) {
                EXPECT_NEAR(real.width(), esperado.width(), 1.5) << c.tipo << horizontal;
                EXPECT_NEAR(real.height(), esperado.height(), 1.5) << c.tipo << horizontal;
            }
        }
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(Pdf, WindowsNtOptionLeavesThePaperAlone)
{
    usaPdf();
    sessao().TipoPapel = 3;
    InicioImpressao(Destino::Impressora, false);
    FimImpressao(Destino::Impressora);
    sessao().FlagWinNT = true;
    sessao().TipoPapel = 4;
    InicioImpressao(Destino::Impressora, false);
    FimImpressao(Destino::Impressora);
    EXPECT_NEAR(tamanhoPaginaPontos().height(), 842, 1);  // still A4
    EXPECT_EQ(sessao().LimitePagina, 130);                // the depth follows the kind
}

TEST_F(Pdf, PrintFromThePreviewAllPagesTwoCopies)
{
    if (!temPdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = usaPdf();
    documento(Destino::Ecran, 3);
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_PageDown);
    WEcran::PedidoImpressao visto;
    WEcran::setDialogoImpressao([&](QPrinter&, WEcran::PedidoImpressao& p) {
        visto = p;
        p.intervalo = false;
        p.copias = 2;
        return true;
    });
    w->botao(1);
    // the dialog was offered the page shown as its range
    EXPECT_EQ(visto.de, 2);
    EXPECT_EQ(visto.ate, 2);
    EXPECT_EQ(primeirasLinhas(paginasPdf(pdf)), QStringList({"1", "2", "3", "1", "2", "3"}));

    // a range of one page
    QFile::remove(pdf);
    WEcran::setDialogoImpressao([](QPrinter&, WEcran::PedidoImpressao& p) {
        p.intervalo = true;
        p.de = 2;
        p.ate = 2;
        p.copias = 1;
        return true;
    });
    w->botao(1);
    EXPECT_EQ(primeirasLinhas(paginasPdf(pdf)), QStringList({"2"}));

    // cancelled: nothing printed
    QFile::remove(pdf);
    WEcran::setDialogoImpressao([](QPrinter&, WEcran::PedidoImpressao&) { return false; });
    w->botao(1);
    EXPECT_FALSE(QFile::exists(pdf));
    // the preview is as it was, and its file still there
    EXPECT_EQ(w->PagActual, 2);
    EXPECT_TRUE(QFile::exists(caminhoFicheiroImp()));
}

TEST_F(Pdf, PreviewPrintsWhatThePrinterPrints)
{
    if (!temPdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString direto = usaPdf(QStringLiteral("direto.pdf"));
    ListagemExemplo a(Destino::Impressora);
    a.imprime(70);
    const QString doEcran = usaPdf(QStringLiteral("ecran.pdf"));
    ListagemExemplo b(Destino::Ecran);
    b.imprime(70);
    WEcran::setDialogoImpressao([](QPrinter&, WEcran::PedidoImpressao&) { return true; });
    ASSERT_NE(WEcran::aberta(), nullptr);
    WEcran::aberta()->botao(1);
    EXPECT_EQ(paginasPdf(doEcran), paginasPdf(direto));
    EXPECT_EQ(paginasPdf(direto).size(), 2);
}

TEST_F(Pdf, WithoutAPrinterTheCopiesOfADocumentAllEndInItsFileWithOneNotice)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    if (!temPdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = DriveMap::localPath(QString::fromLatin1(PdfOmissao));
    auto copias = [](int n) {
        const CopiasImpressao umTrabalho;
        for (int c = 1; c <= n; ++c) {
            InicioImpressao(Destino::Impressora, false);
            ImpTexto(Destino::Impressora, 20, 10, QStringLiteral("Conteúdo da página %1").arg(c));
            FimImpressao(Destino::Impressora);
        }
    };
    for (int n : {1, 2, 3}) {
        QFile::remove(pdf);
        rec.clear();
        copias(n);
        QStringList esperadas;
        for (int c = 1; c <= n; ++c)
            esperadas << QString::number(c);
        EXPECT_EQ(primeirasLinhas(paginasPdf(pdf)), esperadas);
        EXPECT_EQ(rec.textos().size(), 1);
    }
    QFile::remove(pdf);
}

// The printer and the paper as the settings stand when a document begins,
// whatever went to the screen before it: a file named in the settings after
// a screen document receives the next one printed, from a listing or from
// the preview, and a paper chosen between two screen documents gives the
// second its pages.
TEST_F(Pdf, SettingsChangedBetweenDocumentsAreSeenByTheNextOne)
{
    const auto fechaEcran = [] {
        if (WEcran* w = WEcran::aberta())
            w->close();
        QApplication::processEvents();
    };
    const QString primeiro = usaPdf(QStringLiteral("primeiro.pdf"));
    documento(Destino::Impressora, 1);
    ASSERT_TRUE(QFile::exists(primeiro));
    documento(Destino::Ecran, 1);
    fechaEcran();

    // another file and a half page, then a screen document printed from its preview
    const QString segundo = usaPdf(QStringLiteral("segundo.pdf"));
    sessao().TipoPapel = 4;
    documento(Destino::Ecran, 2);
    ASSERT_NE(WEcran::aberta(), nullptr);
    EXPECT_NEAR(tamanhoPaginaPontos().width(), 595.35, 1);
    EXPECT_NEAR(tamanhoPaginaPontos().height(), 421, 1);
    WEcran::setDialogoImpressao([](QPrinter&, WEcran::PedidoImpressao& p) {
        p.intervalo = false;
        return true;
    });
    WEcran::aberta()->botao(1);
    EXPECT_TRUE(QFile::exists(segundo));
    if (const QSizeF real = tamanhoPdf(segundo); real.isValid()) {
        EXPECT_NEAR(real.height(), 421, 1.5);
    }
    fechaEcran();

    // a third file and A4 again, a screen document between: the listing printed goes there
    const QString terceiro = usaPdf(QStringLiteral("terceiro.pdf"));
    sessao().TipoPapel = 3;
    documento(Destino::Ecran, 1);
    EXPECT_NEAR(tamanhoPaginaPontos().height(), 842, 1);
    fechaEcran();
    QFile::remove(primeiro);
    QFile::remove(segundo);
    documento(Destino::Impressora, 2);
    EXPECT_TRUE(QFile::exists(terceiro));
    EXPECT_FALSE(QFile::exists(primeiro));
    EXPECT_FALSE(QFile::exists(segundo));
    if (temPdftotext()) {
        EXPECT_EQ(primeirasLinhas(paginasPdf(terceiro)), QStringList({"1", "2"}));
    }
    if (const QSizeF real = tamanhoPdf(terceiro); real.isValid()) {
        EXPECT_NEAR(real.height(), 842, 1.5);
    }

    // the file no longer named: the machine's printer, or the file of a machine without one
    DeleteSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"), QString::fromLatin1(ChavePdf));
    documento(Destino::Ecran, 1);
    fechaEcran();
    QFile::remove(terceiro);
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        const QString semImpressora = DriveMap::localPath(QString::fromLatin1(PdfOmissao));
        QFile::remove(semImpressora);
        documento(Destino::Impressora, 1);
        EXPECT_TRUE(QFile::exists(semImpressora));
        QFile::remove(semImpressora);
    }
    EXPECT_FALSE(QFile::exists(terceiro));
}

TEST_F(Pdf, PrinterThatCannotStartIsReportedOnce)
{
    SaveSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"), QString::fromLatin1(ChavePdf),
                pasta.filePath(QStringLiteral("nao/existe/saida.pdf")));
    ListagemExemplo l(Destino::Impressora);
    l.imprime(10);
    EXPECT_FALSE(DocumentoActivo(Destino::Impressora));
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(rec.msgs[0].texto.contains(QStringLiteral("Erro de Impressora"))) << rec.msgs[0].texto.toStdString();
}

TEST_F(Pdf, WithoutAPrinterTheNoticeSaysWhereTheDocumentWent)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    const QString pdf = DriveMap::localPath(QString::fromLatin1(PdfOmissao));
    QFile::remove(pdf);
    const QString aviso = QStringLiteral("Não existe impressora instalada. O documento foi gravado no ficheiro %1 !")
                              .arg(QDir::toNativeSeparators(pdf));

    // "Impressora" answered to a listing
    ListagemExemplo l(Destino::Impressora);
    l.imprime(3);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(rec.textos(), QStringList{aviso});

    // the preview's printer button: the print dialog shows the file, "Print
    // to File (PDF)" is what the clerk chose there, under its name or another
    for (const QString& nome : {pdf, pasta.filePath(QStringLiteral("escolhido.pdf"))}) {
        rec.clear();
        QFile::remove(pdf);
        documento(Destino::Ecran, 2);
        ASSERT_NE(WEcran::aberta(), nullptr);
        WEcran::setDialogoImpressao([nome](QPrinter& p, WEcran::PedidoImpressao&) {
            p.setOutputFileName(nome);
            return true;
        });
        WEcran::aberta()->botao(1);
        EXPECT_TRUE(QFile::exists(nome));
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join("|").toStdString();
        WEcran::aberta()->close();
        QApplication::processEvents();
    }

    // then "Impressora" again: the machine still has no printer
    rec.clear();
    QFile::remove(pdf);
    ListagemExemplo depois(Destino::Impressora);
    depois.imprime(3);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(rec.textos(), QStringList{aviso});

    // a PDF file the settings name is no surprise: no notice
    rec.clear();
    const QString escolhido = usaPdf();
    ListagemExemplo outra(Destino::Impressora);
    outra.imprime(3);
    EXPECT_TRUE(QFile::exists(escolhido));
    EXPECT_TRUE(rec.msgs.isEmpty());
    QFile::remove(pdf);
}

// A listing laid out for Arial keeps its columns apart in the program's face
// and where the station lacks it and the desktop draws another face in its
// place: the stock trial balance's 15-digit product code, at 6 points from
// x 0, ends before the name at x 20 mm, on the printer and on the screen.
TEST(LetraRelatorio, AFaceStandingInForArialIsNoWiderThanIt)
{
    Letra arial;
    arial.nome = QStringLiteral("Arial");
    arial.tamanho = 6;
    for (const bool emFalta : {false, true}) {
        facesEmFaltaParaTeste(emFalta);
        for (const bool negrito : {false, true}) {
            arial.negrito = negrito;
            for (const int dpi : {96, 600}) {
                QImage pagina(10, 10, QImage::Format_RGB32);
                pagina.setDotsPerMeterX(qRound(dpi / 0.0254));
                pagina.setDotsPerMeterY(qRound(dpi / 0.0254));
                const QFontMetricsF fm(fonteRelatorio(arial, 6), &pagina);
                const double mm = fm.horizontalAdvance(QStringLiteral("000000000000000")) / pagina.logicalDpiX() * 25.4;
                EXPECT_LT(mm, 19.5) << dpi << " dpi, bold " << negrito << ", faces missing " << emFalta;
                // narrowed to Arial's width, not beyond
                EXPECT_GT(mm, 15) << dpi << " dpi, bold " << negrito << ", faces missing " << emFalta;
            }
        }
    }
    facesEmFaltaParaTeste(false);
}

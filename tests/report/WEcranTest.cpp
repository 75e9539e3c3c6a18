// The preview window, used the way a clerk does: keys, then what it shows.
#include "ReportFixture.h"
#include "report/Desenho.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

namespace {
// Three pages: a title on each, a grey box on page 2.
void tresPaginas()
{
    InicioImpressao(Destino::Ecran, false);
    ImpTexto(Destino::Ecran, 10, 10, QStringLiteral("Primeira"));
    NovaPagina(Destino::Ecran);
    ImpTexto(Destino::Ecran, 10, 10, QStringLiteral("Segunda"));
    ImpCaixa(Destino::Ecran, 100, 100, 120, 150, 1, 1);
    NovaPagina(Destino::Ecran);
    ImpTexto(Destino::Ecran, 10, 10, QStringLiteral("Terceira"));
    FimImpressao(Destino::Ecran);
}

// The colour of the page image at (x, y) mm of the page drawn at divisor d.
QRgb cor(WEcran* w, double xmm, double ymm, double d)
{
    const double k = w->logicalDpiX() / 25.4;
    const QImage& img = w->pagina->imagem();
    return img.pixel(int(std::trunc(xmm / d) * k), int(std::trunc(ymm / d) * k));
}

void tecla(WEcran* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(alvo, Qt::Key(k), m);
}
}

class Ecran : public ReportTest {};

TEST_F(Ecran, PagesAndZoomFromTheKeyboard)
{
    tresPaginas();
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Paineis[0]->text(), QStringLiteral("Total de Páginas:3"));
    EXPECT_EQ(w->Paineis[1]->text(), QStringLiteral("Pagina Actual:1"));
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:100%"));
    const QSize cem = w->pagina->size();
    const double dpi = w->logicalDpiX();
    EXPECT_NEAR(cem.width(), 595.35 / 72 * dpi, 1.5);  // the A4 page at 100 %
    EXPECT_NEAR(cem.height(), 842.0 / 72 * dpi, 1.5);
    EXPECT_TRUE(temTinta(w->pagina->imagem()));
    EXPECT_EQ(cor(w, 125, 110, 1), qRgb(255, 255, 255));  // the box is on page 2

    tecla(w, Qt::Key_PageDown);
    EXPECT_EQ(w->PagActual, 2);
    EXPECT_EQ(w->Paineis[1]->text(), QStringLiteral("Pagina Actual:2"));
    EXPECT_EQ(cor(w, 125, 110, 1), qRgb(0xC0, 0xC0, 0xC0));

    tecla(w, Qt::Key_Minus);
    EXPECT_EQ(w->IndiceZoom, 1);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:75%"));
    EXPECT_NEAR(w->pagina->width(), cem.width() * 0.75, 1.5);
    EXPECT_EQ(w->PagActual, 2);
    EXPECT_EQ(cor(w, 125, 110, 4.0 / 3), qRgb(0xC0, 0xC0, 0xC0));
    // the box ends at 150 mm: 112 mm of the page box at 75 %
    EXPECT_EQ(cor(w, 155, 110, 4.0 / 3), qRgb(255, 255, 255));

    tecla(w, Qt::Key_PageDown);
    tecla(w, Qt::Key_PageDown);  // no page after the last
    EXPECT_EQ(w->PagActual, 3);
    tecla(w, Qt::Key_Home);
    EXPECT_EQ(w->PagActual, 1);
    tecla(w, Qt::Key_PageUp);  // none before the first
    EXPECT_EQ(w->PagActual, 1);
    tecla(w, Qt::Key_End);
    EXPECT_EQ(w->PagActual, 3);
    EXPECT_EQ(w->Paineis[1]->text(), QStringLiteral("Pagina Actual:3"));

    for (int i = 0; i < 3; ++i)
        tecla(w, Qt::Key_Minus);
    EXPECT_EQ(w->IndiceZoom, 3);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:25%"));
    tecla(w, Qt::Key_Plus);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:50%"));
    tecla(w, Qt::Key_Plus);
    tecla(w, Qt::Key_Plus);
    tecla(w, Qt::Key_Plus);
    EXPECT_EQ(w->IndiceZoom, 0);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:100%"));
}

TEST_F(Ecran, ToolbarButtonsAndScrollBars)
{
    tresPaginas();
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    w->resize(800, 600);
    QApplication::processEvents();
    // At 100 % the A4 page is taller than the view: the vertical bar scrolls it.
    EXPECT_TRUE(w->vert->isEnabled());
    w->vert->setValue(w->vert->maximum());
    EXPECT_EQ(w->pagina->y(), -w->vert->maximum());
    EXPECT_GT(w->pagina->y() + w->pagina->height(), 0);

    w->Botoes[7]->click();
    EXPECT_EQ(w->PagActual, 2);
    w->Botoes[8]->click();
    EXPECT_EQ(w->PagActual, 3);
    w->Botoes[6]->click();
    EXPECT_EQ(w->PagActual, 2);
    w->Botoes[5]->click();
    EXPECT_EQ(w->PagActual, 1);
    for (int i = 0; i < 4; ++i)
        w->Botoes[2]->click();
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:25%"));
    // a quarter of A4 fits the view: no scrolling, the page centred
    EXPECT_FALSE(w->horiz->isEnabled());
    EXPECT_FALSE(w->vert->isEnabled());
    EXPECT_EQ(w->pagina->x(), (w->Picture1->width() - w->pagina->width()) / 2);
    EXPECT_GE(w->pagina->y(), 0);
    w->Botoes[3]->click();
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:50%"));
}

TEST_F(Ecran, ClosingDeletesThePreviewFileAndTheNextOpensAt100)
{
    tresPaginas();
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    ASSERT_EVENTUALLY((w)->isActiveWindow());
    tecla(w, Qt::Key_Minus);
    tecla(w, Qt::Key_Minus);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:50%"));
    EXPECT_TRUE(QFile::exists(caminhoFicheiroImp()));
    QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
    // a mnemonic presses its button with a short animation
    EXPECT_EVENTUALLY(WEcran::aberta() == nullptr);
    EXPECT_FALSE(QFile::exists(caminhoFicheiroImp()));

    tresPaginas();  // the file is made again
    w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QFile::exists(caminhoFicheiroImp()));
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:100%"));
    EXPECT_EQ(w->PagActual, 1);
    QApplication::setActiveWindow(w);
    tecla(w, Qt::Key_Minus);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:75%"));
    w->Fechar->click();
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(caminhoFicheiroImp()));
}

TEST_F(Ecran, OpeningReadsOnlyTheFirstPage)
{
    // A document whose later pages are not in the file at all: page 1 still
    // opens and draws, because only its records are read.
    InicioImpressao(Destino::Ecran, false);
    ImpTexto(Destino::Ecran, 10, 10, QStringLiteral("Só a primeira"));
    FimImpressao(Destino::Fecha);
    WEcran::Documento doc;
    doc.caminho = caminhoFicheiroImp();
    doc.totalPaginas = 500;
    doc.inicio = QVector<qint32>(501, 0);
    doc.fim = QVector<qint32>(501, 0);
    doc.inicio[1] = 1;
    doc.fim[1] = 1;
    for (int p = 2; p <= 500; ++p) {
        doc.inicio[p] = 100000 * p;
        doc.fim[p] = 100000 * p + 40;
    }
    WEcran w;
    w.show();
    w.abre(doc);
    EXPECT_EQ(w.Paineis[0]->text(), QStringLiteral("Total de Páginas:500"));
    EXPECT_TRUE(temTinta(w.pagina->imagem()));
    // a page whose records are missing is drawn blank, and the window goes on
    w.botao(8);
    EXPECT_EQ(w.PagActual, 500);
    EXPECT_FALSE(temTinta(w.pagina->imagem()));
    w.botao(5);
    EXPECT_TRUE(temTinta(w.pagina->imagem()));
}

TEST_F(Ecran, ComingBackToTheWindowShowsThePageAt100)
{
    tresPaginas();
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    ASSERT_EVENTUALLY((w)->isActiveWindow());
    tecla(w, Qt::Key_PageDown);
    tecla(w, Qt::Key_Minus);
    tecla(w, Qt::Key_Minus);
    ASSERT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:50%"));

    // another window takes the focus (as the print dialog does), then the
    // preview is active again
    QWidget outra;
    outra.show();
    outra.activateWindow();
    ASSERT_EVENTUALLY((&outra)->isActiveWindow());
    EXPECT_EQ(w->IndiceZoom, 2);
    w->activateWindow();
    ASSERT_EVENTUALLY((w)->isActiveWindow());
    EXPECT_EQ(w->IndiceZoom, 0);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:100%"));
    EXPECT_NEAR(w->pagina->width(), 595.35 / 72 * w->logicalDpiX(), 1.5);
    // still on the page it showed, drawn at full size
    EXPECT_EQ(w->PagActual, 2);
    EXPECT_EQ(w->Paineis[1]->text(), QStringLiteral("Pagina Actual:2"));
    EXPECT_EQ(cor(w, 125, 110, 1), qRgb(0xC0, 0xC0, 0xC0));
    // and the first zoom-out goes to 75 %
    tecla(w, Qt::Key_Minus);
    EXPECT_EQ(w->Paineis[2]->text(), QStringLiteral("Zoom:75%"));
}

TEST_F(Ecran, LandscapeDocumentShowsALandscapePage)
{
    sessao().TipoPapel = 3;
    InicioImpressao(Destino::Ecran, true);
    ImpTexto(Destino::Ecran, 10, 250, QStringLiteral("Canto direito"));
    FimImpressao(Destino::Ecran);
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    const double dpi = w->logicalDpiX();
    // turned: 842 pt across, 595.35 pt down
    EXPECT_NEAR(w->pagina->width(), 842.0 / 72 * dpi, 1.5);
    EXPECT_NEAR(w->pagina->height(), 595.35 / 72 * dpi, 1.5);
    // the text at 250 mm is on the page
    EXPECT_TRUE(temTinta(w->pagina->imagem()));
}

TEST_F(Ecran, PreviewFileCutShortDrawsThePageUpToTheCut)
{
    // page 1: a grey box, then a text far below it whose record is lost
    InicioImpressao(Destino::Ecran, false);
    ImpCaixa(Destino::Ecran, 100, 100, 120, 150, 1, 1);
    ImpTexto(Destino::Ecran, 200, 10, QStringLiteral("Perdido"));
    FimImpressao(Destino::Fecha);
    QFile f(caminhoFicheiroImp());
    ASSERT_TRUE(f.resize(RegistoImp::Tamanho + 100));
    WEcran::Documento doc;
    doc.caminho = caminhoFicheiroImp();
    doc.totalPaginas = 1;
    doc.inicio = QVector<qint32>({0, 1});
    doc.fim = QVector<qint32>({0, 2});
    WEcran w;
    w.show();
    w.abre(doc);
    EXPECT_EQ(w.Paineis[1]->text(), QStringLiteral("Pagina Actual:1"));
    EXPECT_EQ(cor(&w, 125, 110, 1), qRgb(0xC0, 0xC0, 0xC0));
}

TEST_F(Ecran, APageDrawnInPartsAsItComesIntoViewIsThePageDrawnWhole)
{
    // texts of several sizes, bold and underlined, across cuts of the page;
    // lines and boxes, outlined and filled, under and over them
    Sessao& s = sessao();
    const Sessao antes = s;
    InicioImpressao(Destino::Ecran, false);
    for (int y = 3; y < 285; y += 6) {
        s.TamanhoLetra = 7 + y % 11;
        s.LetraNegrito = y % 2 != 0;
        s.LetraSublinhado = y % 5 == 0;
        ImpCaixa(Destino::Ecran, y, 120, y + 4, 160, 1, y % 3 == 0 ? 1 : 0);
        ImpTexto(Destino::Ecran, y, 3 + y % 50, QStringLiteral("Linha %1 da página, ÁÉÇ ligação").arg(y));
        ImpLinha(Destino::Ecran, y + 5, 0, y + 5, 210, 1 + y % 3);
    }
    ImpCredito(Destino::Ecran, 287, 7);
    FimImpressao(Destino::Fecha);
    s = antes;
    const WEcran::Documento doc = WEcran::documentoEscrito();
    // a view smaller than the page: only its top shows when it opens
    WEcran w;
    w.resize(500, 400);
    w.show();
    w.abre(doc);
    for (int zoom : {0, 1, 3}) {
        w.mudaZoom(zoom);
        const double d = w.divisor();
        // the rest drawn a piece at a time, pieces cutting through letters and boxes
        const QSize t = w.pagina->size();
        for (int y = t.height() - 1; y >= 0; y -= 37)
            for (int x = 0; x < t.width(); x += 91)
                w.pagina->desenhaParte(QRect(x, y - 36, 91, 37));
        // the same page drawn whole at once
        QImage inteira(t, QImage::Format_RGB32);
        inteira.fill(Qt::white);
        inteira.setDotsPerMeterX(w.pagina->imagem().dotsPerMeterX());
        inteira.setDotsPerMeterY(w.pagina->imagem().dotsPerMeterY());
        {
            QPainter p(&inteira);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            const EscalaDesenho e = escalaEcran(inteira, d);
            QFile f(caminhoFicheiroImp());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            for (const RegistoImp& r : leRegistos(f, doc.inicio[1], doc.fim[1]))
                desenhaOperacao(p, operacaoDeRegisto(r), e);
        }
        const QImage& partes = w.pagina->imagem();
        ASSERT_EQ(partes.size(), inteira.size());
        int diferentes = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                diferentes += partes.pixel(x, y) != inteira.pixel(x, y);
        EXPECT_EQ(diferentes, 0) << "zoom " << zoom;
        EXPECT_TRUE(temTinta(partes));
    }
}

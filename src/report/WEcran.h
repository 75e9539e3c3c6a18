#pragma once
// The preview window: the screen document page by page, drawn from the
// records of the preview file, at 100, 75, 50 or 25 %, with printing of the
// whole document or a page range. Closing it deletes the preview file.
// The listings' window is kept hidden once closed and put up again for the
// next listing as a new one: page 1 at 100 %, the page's top left in view.
//
// Keys: Page Down / Page Up next and previous page, Home / End first and last
// page, "-" / "+" zoom out and in, the arrows scroll; Alt+F closes.
#include "report/FicheiroImp.h"

#include <QImage>
#include <QList>
#include <QRegion>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

class QFile;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QToolButton;

// The white page box: keeps the drawing of the page shown. The page is drawn
// in parts, each when it is first seen: what shows when the page is put up,
// then what a scroll or a larger window uncovers.
class PaginaEcran : public QWidget {
    Q_OBJECT
public:
    explicit PaginaEcran(QWidget* parent);
    // A page of `tamanho` pixels, nothing of it drawn yet: `desenha(imagem,
    // parte)` draws a part of it, white first, when it is first needed.
    using Desenho = std::function<void(QImage&, const QRect&)>;
    void novaPagina(const QSize& tamanho, int pontosPorMetroX, int pontosPorMetroY, Desenho desenha);
    // The part `r` of the page drawn now, where not drawn yet.
    void desenhaParte(const QRect& r) const;
    // The drawing of the whole page (what was not drawn yet is drawn first).
    const QImage& imagem() const;
    QSize tamanhoDesenho() const { return m_img.size(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    mutable QImage m_img;
    mutable QRegion m_feito;
    Desenho m_desenha;
};

class WEcran : public QWidget {
    Q_OBJECT
public:
    explicit WEcran(QWidget* parent = nullptr);
    ~WEcran() override;

    // The listings' preview window while it is open (not once closed).
    static WEcran* aberta();

    // The document shown: the preview file and its page table.
    struct Documento {
        QString caminho;
        int totalPaginas = 0;
        int orientacao = 1;
        QVector<qint32> inicio, fim;  // index = page, 1..totalPaginas
    };
    // The document the report engine wrote last to the preview file.
    static Documento documentoEscrito();
    // Loads the document and shows page 1 at 100 %.
    void abre(const Documento& doc);

    // Draws one page at a zoom divisor; writes the two status texts.
    void MostraPagina(int pagina, double divisor);

    int PagActual = 1;
    int IndiceZoom = 0;
    double divisor() const;
    int totalPaginas() const { return m_doc.totalPaginas; }

    // The toolbar's buttons: 1 print, 2 zoom out, 3 zoom in, 5 first, 6
    // previous, 7 next, 8 last page.
    void botao(int n);
    void mudaZoom(int indice);
    void imprime();

    // What the print dialog answers: a page range or the whole document, and
    // the copies.
    struct PedidoImpressao {
        bool intervalo = false;
        int de = 1, ate = 1, copias = 1;
    };
    // Replaces the print dialog (tests). It gets the printer and the preset
    // answer and returns false for a cancel.
    using DialogoImpressao = std::function<bool(QPrinter&, PedidoImpressao&)>;
    static void setDialogoImpressao(DialogoImpressao d);

    QWidget* Toolbar1;
    QToolButton* Botoes[9] = {};
    QScrollBar* horiz;
    QScrollBar* vert;
    QWidget* Picture1;
    PaginaEcran* pagina;
    QStatusBar* StatusBar1;
    QLabel* Paineis[3];
    QPushButton* Fechar;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Each time the window becomes the active one it shows the page at 100 %.
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QSize tamanhoPagina(double divisor) const;
    void limitesScroll();
    void posicionaPagina();
    QList<RegistoImp> registosDaPagina(int p);
    void escrevePainelZoom();
    // The part `parte` of the current page's image, white, then every record
    // of the page that may reach it drawn in it.
    void desenhaParte(QImage& img, const QRect& parte) const;

    Documento m_doc;
    // The page drawn: its number, its zoom, and its records as read.
    int m_paginaDesenhada = 0;
    double m_divisorDesenhado = 0;
    QList<RegistoImp> m_registos;
    QFile* m_ficheiro = nullptr;
    bool m_apagaAoFechar = true;
    bool m_activa = false;
    // the listings' window, between its putting up and its closing
    bool m_aberta = false;
    friend void MostraEcran();
};

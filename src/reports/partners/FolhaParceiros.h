#pragma once
// The page frame of the partner listings with the standard header: the
// header in the current font, the first line at y 50, a line every 4 mm and
// the page break of profundidadePagina() for the paper of the run.
#include "report/ListingFrame.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <string>

namespace RelParceiros {

class FolhaParceiros : public ListingFrame {
public:
    struct Cabecalho {
        int x;
        QString texto;
    };
    // `titulo` is printed between the arrows at `xTitulo`; `cabecalhos` at y 40.
    FolhaParceiros(int destino, const QString& titulo, int xTitulo, const QList<Cabecalho>& cabecalhos);

    // Starts the document in portrait with page 1's header and sets the
    // page depth for the paper the document took. False when it could not
    // start (already reported).
    bool comeca();
    // The same for a listing whose lines start no further down than
    // `ultimaLinha` on a full page (264 above).
    bool comeca(int ultimaLinha);

    // The standard header of `pagina`, in the current font: the program's
    // name, the title, the issue date, the page number and the rules around
    // the column headings.
    void cabecalhoPadrao(int pagina) const;
    // Its parts, for a header that changes the font between them: the
    // program's name, title, selection line, issue date and page number; a
    // rule at `y`; the column headings.
    void cabecalhoTopo(int pagina) const;
    void regraCabecalho(int y) const;
    void titulosColunas() const;
    // The header of the listings whose top is in the size in force: the top
    // so, the rules in size 10 and the headings in size 8; it leaves size 8.
    void cabecalhoTopoNaLetra(int pagina) const;

    // The line under the title (y 20), where the listing has one.
    QString selecao;
    int xSelecao = 0;

    // The font size the header is printed in (0: the size the listing left)
    // and the size it leaves for the body (0: the header's own).
    double letraCabecalho = 0;
    double letraCorpo = 0;

protected:
    void header(int pagina) override;

private:
    QString m_titulo;
    int m_xTitulo;
    QList<Cabecalho> m_cabecalhos;
};

// The stored date of a column of a listing's rows as ListingFrame::date()
// prints it. The rows of a listing come by date, a day's rows one after the
// other: a date is made into its text when it differs from the row above's,
// not on every row.
class DataDasLinhas {
public:
    // The date of the current row's `coluna` at `x`, its first `largura`
    // characters; false, with nothing printed, when it is no date.
    bool imprime(const ListingFrame& f, int x, const ListingRows& linhas, int coluna, int largura = 10);
    // The same date as DataGuardada() reads it.
    QDate dia(const ListingRows& linhas, int coluna);

private:
    // the row's date, when it is not the row above's
    void le(const ListingRows& linhas, int coluna);
    bool m_lida = false, m_nula = false, m_guardada = false, m_comDia = false;
    std::string m_bytes;
    QString m_texto;
    char m_texto10[10];
    QDate m_dia;
};

// The run of a listing of the criteria windows: the screen-or-printer
// question (its "&Cancelar" begins nothing), then `corpo` with the answer. A
// database failure in `corpo` is reported once through TrataErro; the frame
// it had begun drops its document and gives the pointer back.
void imprimeListagem(const std::function<void(int destino)>& corpo);

}

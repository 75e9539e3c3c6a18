#pragma once
// The page frame of the partner listings with the standard header: the
// header in the current font, the first line at y 50, a line every 4 mm and
// the page break of profundidadePagina() for the paper of the run.
#include "report/ListingFrame.h"

#include <QList>
#include <QString>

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

    // The standard header of `pagina`, in the current font: the program's
    // name, the title, the issue date, the page number and the rules around
    // the column headings.
    void cabecalhoPadrao(int pagina) const;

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

}

#pragma once
// A sample listing on the shared frame: the table-listing header, one row a
// line ("Linha 001  Descrição 001"), the credit footer on every page.
#include "report/ListingFrame.h"

class ListagemExemplo : public ListingFrame {
public:
    using ListingFrame::ListingFrame;
    StandardHeader cab;

    // Prints `linhas` rows and ends the document.
    void imprime(int linhas)
    {
        cab.title = QStringLiteral("Listagem de Exemplo");
        cab.headings = {{7, QStringLiteral("Código")}, {30, QStringLiteral("Descrição")}};
        creditFooter = true;
        setIssued(QDateTime(QDate(2005, 6, 5), QTime(14, 30, 15)));
        if (!begin())
            return;
        for (int i = 1; i <= linhas; ++i) {
            if (!line())
                break;
            const QString n = QString::number(i).rightJustified(3, QLatin1Char('0'));
            text(7, fit(QStringLiteral("L") + n, 4));
            text(30, fit(QStringLiteral("Descrição ") + n, 25));
            advance();
        }
        finish();
    }

protected:
    void header(int page) override { printStandardHeader(destino(), cab, page, issued()); }
};

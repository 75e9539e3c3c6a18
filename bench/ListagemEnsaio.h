#pragma once
// A long listing on the shared frame for the benchmarks of the report engine:
// 1,000 pages of 50 rows.
#include "report/ListingFrame.h"
#include "report/Report.h"

#include <QElapsedTimer>

// A listing on the shared frame: the table-listing header, 50 rows of four
// columns a page (amounts through FormataValor), the credit footer. With
// `bytes`, the code and the amounts go into the page as bytes (the frame's
// amount()), as the listings print their rows' figures.
class ListagemEnsaio : public ListingFrame {
public:
    static constexpr int Paginas = 1000;
    static constexpr int LinhasPorPagina = 50;
    using ListingFrame::ListingFrame;
    StandardHeader cab;
    QElapsedTimer relogio;
    double msEscrita = 0;  // up to the end of the last page, before FimImpressao
    bool bytes = false;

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
            if (bytes) {
                char codigo[8];
                for (int k = 7, n = i; k >= 0; --k, n /= 10)
                    codigo[k] = char('0' + n % 10);
                text(7, QLatin1StringView(codigo, 8));
            } else {
                text(7, fit(QString::number(i).rightJustified(8, QLatin1Char('0')), 8));
            }
            text(30, fit(QStringLiteral("Produto de ensaio número %1").arg(i), 25));
            if (bytes) {
                amount(100, Currency::fromInt(i % 977), 0, 2, 2);
                amount(140, Currency::fromRaw(int64_t(i) * 123457), 2, 2, 2);
            } else {
                text(100, FormataValor(Currency::fromInt(i % 977), 0, 2, 2));
                text(140, FormataValor(Currency::fromRaw(int64_t(i) * 123457), 2, 2, 2));
            }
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

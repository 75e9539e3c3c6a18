// The preview file read back byte by byte after a screen document.
#include "Exemplo.h"
#include "ReportFixture.h"
#include "report/CampoCp1252.h"
#include "report/FormataValor.h"
#include "report/GravadorImpressao.h"
#include "report/ListingFrame.h"

#include <QDir>
#include <cmath>
#include <QtEndian>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if __has_include(<sys/stat.h>)
#include <sys/stat.h>
#endif

namespace {
RegistoImp registo(const QByteArray& bytes, int n)
{
    return RegistoImp(bytes.constData() + (n - 1) * RegistoImp::Tamanho);
}
int16_t le16(const QByteArray& bytes, int n, int off)
{
    return qFromLittleEndian<qint16>(bytes.constData() + (n - 1) * RegistoImp::Tamanho + off);
}
}

class FicheiroImp : public ReportTest {
protected:
    // Ends the document `f` printed to the screen and gives the preview
    // file's bytes; the window closed, the file closed and removed.
    static QByteArray acabaELe(ListingFrame& f)
    {
        EXPECT_TRUE(f.finish());
        const QByteArray lidos = bytesFicheiroImp();
        if (WEcran* w = WEcran::aberta())
            w->close();
        QApplication::processEvents();
        FimImpressao(Destino::Fecha);
        QFile::remove(caminhoFicheiroImp());
        return lidos;
    }
    // The same bytes, or the first record and byte where they part.
    static ::testing::AssertionResult mesmosRegistos(const QByteArray& a, const QByteArray& b)
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return ::testing::AssertionFailure() << "record " << i / RegistoImp::Tamanho + 1 << ", byte "
                                                     << i % RegistoImp::Tamanho;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(FicheiroImp, TwoPageListingGivesItsRecordsAndPageTable)
{
    sessao().TipoPapel = 4;  // half A4: the listing breaks at 130 mm, 24 rows a page
    ListagemExemplo l(Destino::Ecran);
    l.imprime(30);

    const EstadoImpressao& e = estadoImpressao();
    EXPECT_EQ(sessao().LimitePagina, 130);
    // a page: 10 header records, 2 a row, 3 of the credit footer
    EXPECT_EQ(e.TotalPaginas, 2);
    EXPECT_EQ(e.TotalRegistos, 86);
    EXPECT_EQ(e.InicioPagina[1], 1);
    EXPECT_EQ(e.FimPagina[1], 61);
    EXPECT_EQ(e.InicioPagina[2], 62);
    EXPECT_EQ(e.FimPagina[2], 86);

    // The preview window opened on it, and the file is there meanwhile.
    ASSERT_NE(WEcran::aberta(), nullptr);
    const QByteArray b = bytesFicheiroImp();
    ASSERT_GE(b.size(), 86 * RegistoImp::Tamanho);

    RegistoImp r = registo(b, 1);
    EXPECT_EQ(r.tipoReg(), RegistoImp::Texto);
    EXPECT_EQ(r.y(), 8);
    EXPECT_EQ(r.x(), 7);
    EXPECT_EQ(r.fonte(), QStringLiteral("courier new         "));
    EXPECT_FLOAT_EQ(r.tamanho(), 10.0f);
    EXPECT_FALSE(r.negrito());
    EXPECT_EQ(r.texto(), QStringLiteral("Nome da Firma").leftJustified(256, QLatin1Char(' ')));
    EXPECT_EQ(b.mid(34, 13), QByteArray("Nome da Firma"));
    EXPECT_EQ(b.mid(34 + 13, 243), QByteArray(243, ' '));

    // issue date, page label and number
    EXPECT_EQ(registo(b, 4).texto().trimmed(), QStringLiteral("05-06-2005  14:30:15"));
    EXPECT_EQ(registo(b, 4).x(), 45);
    EXPECT_EQ(registo(b, 5).texto(), QStringLiteral("Página.:   ").leftJustified(256, QLatin1Char(' ')));
    EXPECT_EQ(b.mid(4 * 306 + 34, 11), QByteArray("P\xE1gina.:   "));  // one byte a letter
    EXPECT_EQ(registo(b, 6).texto().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(registo(b, 6).texto().left(2), QStringLiteral(" 1"));
    EXPECT_EQ(registo(b, 6).x(), 185);

    // The rule under the header: a line record that still carries the
    // page number's text fields from the shared buffer.
    EXPECT_EQ(le16(b, 7, 290), 1);
    EXPECT_EQ(le16(b, 7, 292), 0);
    EXPECT_EQ(le16(b, 7, 294), 200);
    EXPECT_EQ(le16(b, 7, 296), 27);
    EXPECT_EQ(le16(b, 7, 298), 27);
    EXPECT_EQ(le16(b, 7, 300), 1);
    EXPECT_EQ(b.mid(6 * 306, 290), b.mid(5 * 306, 290));

    // the first row, and the last row of page 1 at the last y above the depth
    EXPECT_EQ(registo(b, 11).texto().trimmed(), QStringLiteral("L001"));
    EXPECT_EQ(registo(b, 11).y(), 35);
    EXPECT_EQ(registo(b, 12).texto().trimmed(), QStringLiteral("Descrição 001"));
    EXPECT_EQ(registo(b, 12).x(), 30);
    EXPECT_EQ(registo(b, 57).texto().trimmed(), QStringLiteral("L024"));
    EXPECT_EQ(registo(b, 57).y(), 127);

    // credit footer at LimitePagina + 5
    EXPECT_EQ(registo(b, 59).tipoReg(), RegistoImp::Linha);
    EXPECT_EQ(registo(b, 59).y1(), 135);
    EXPECT_EQ(registo(b, 59).x2(), 210);
    const RegistoImp c1 = registo(b, 60), c2 = registo(b, 61);
    EXPECT_EQ(c1.y(), 137);
    EXPECT_EQ(c1.x(), 7);
    EXPECT_EQ(c1.fonte().trimmed(), QStringLiteral("arial"));
    EXPECT_FLOAT_EQ(c1.tamanho(), 6.0f);
    EXPECT_TRUE(c1.negrito());
    EXPECT_TRUE(c1.italico());
    EXPECT_EQ(c2.x(), 14);
    EXPECT_TRUE(c2.negrito());
    EXPECT_FALSE(c2.italico());
    EXPECT_EQ(le16(b, 61, 32), 0);
    EXPECT_EQ(le16(b, 61, 28), -1);

    // page 2: the header again with its number, then row 25 at the top
    EXPECT_EQ(registo(b, 62).texto().trimmed(), QStringLiteral("Nome da Firma"));
    EXPECT_EQ(registo(b, 67).texto().trimmed(), QStringLiteral("2"));
    EXPECT_EQ(registo(b, 72).texto().trimmed(), QStringLiteral("L025"));
    EXPECT_EQ(registo(b, 72).y(), 35);
    EXPECT_EQ(registo(b, 84).y1(), 135);
    // the report font is "courier new" 10 again after the footer
    EXPECT_EQ(sessao().NomeLetra, QStringLiteral("courier new"));
    EXPECT_FALSE(sessao().LetraItalico);
}

TEST_F(FicheiroImp, OneTextLineAndEmptyPages)
{
    InicioImpressao(Destino::Ecran, false);
    ImpTexto(Destino::Ecran, 10, 20, QStringLiteral("Olá €"));
    FimImpressao(Destino::Ecran);
    const EstadoImpressao& e = estadoImpressao();
    EXPECT_EQ(e.TotalRegistos, 1);
    EXPECT_EQ(e.TotalPaginas, 1);
    EXPECT_EQ(e.InicioPagina[1], 1);
    EXPECT_EQ(e.FimPagina[1], 1);
    const QByteArray b = bytesFicheiroImp();
    EXPECT_EQ(le16(b, 1, 290), 0);
    EXPECT_EQ(b.mid(34, 5), QByteArray("Ol\xE1 \x80"));
    EXPECT_EQ(registo(b, 1).texto().trimmed(), QStringLiteral("Olá €"));
    WEcran::aberta()->close();

    // A page ended right before the end is counted, blank.
    InicioImpressao(Destino::Ecran, false);
    ImpTexto(Destino::Ecran, 10, 20, QStringLiteral("a"));
    NovaPagina(Destino::Ecran);
    FimImpressao(Destino::Ecran);
    EXPECT_EQ(e.TotalPaginas, 2);
    EXPECT_EQ(e.InicioPagina[2], 2);
    EXPECT_LT(e.FimPagina[2], e.InicioPagina[2]);
    WEcran::aberta()->close();

    // A document that writes nothing: one blank page.
    InicioImpressao(Destino::Ecran, false);
    FimImpressao(Destino::Ecran);
    EXPECT_EQ(e.TotalPaginas, 1);
    EXPECT_EQ(e.TotalRegistos, 0);
    ASSERT_NE(WEcran::aberta(), nullptr);
    EXPECT_EQ(WEcran::aberta()->Paineis[0]->text(), QStringLiteral("Total de Páginas:1"));
}

TEST_F(FicheiroImp, BoxesRectanglesAndLongText)
{
    InicioImpressao(Destino::Ecran, false);
    ImpCaixa(Destino::Ecran, 2.5f, 3.5f, 10.5f, 20.49f, 2, 1);
    ImpRectangulo(Destino::Ecran, 40, 10, 60, 100);
    ImpTexto(Destino::Ecran, 70, 0, QString(300, QLatin1Char('x')));
    FimImpressao(Destino::Ecran);
    const QByteArray b = bytesFicheiroImp();
    ASSERT_GE(b.size(), 6 * 306);
    // halves to the even neighbour
    EXPECT_EQ(le16(b, 1, 290), 2);
    EXPECT_EQ(le16(b, 1, 296), 2);   // y1 2.5
    EXPECT_EQ(le16(b, 1, 292), 4);   // x1 3.5
    EXPECT_EQ(le16(b, 1, 298), 10);  // y2 10.5
    EXPECT_EQ(le16(b, 1, 294), 20);  // x2 20.49
    EXPECT_EQ(le16(b, 1, 300), 2);
    EXPECT_EQ(le16(b, 1, 302), 1);
    // top, bottom, left, right
    const int esperado[4][4] = {{10, 100, 40, 40}, {10, 100, 60, 60}, {10, 10, 40, 60}, {100, 100, 40, 60}};
    for (int i = 0; i < 4; ++i) {
        const RegistoImp r = registo(b, 2 + i);
        EXPECT_EQ(r.tipoReg(), RegistoImp::Linha);
        EXPECT_EQ(r.x1(), esperado[i][0]);
        EXPECT_EQ(r.x2(), esperado[i][1]);
        EXPECT_EQ(r.y1(), esperado[i][2]);
        EXPECT_EQ(r.y2(), esperado[i][3]);
        EXPECT_EQ(r.espessura(), 1);
    }
    EXPECT_EQ(registo(b, 6).texto(), QString(256, QLatin1Char('x')));
}

TEST_F(FicheiroImp, PaperKindSetsThePageDepth)
{
    GravadorImpressao g;
    const int casos[][2] = {{3, 260}, {4, 130}, {1, 270}, {6, 270}, {2, 135}};
    for (const auto& c : casos) {
        sessao().TipoPapel = c[0];
        InicioImpressao(Destino::Ecran, false);
        EXPECT_EQ(sessao().LimitePagina, c[1]) << c[0];
        FimImpressao(Destino::Ecran);
    }
    sessao().TipoPapel = 5;  // keeps the depth of the document before
    InicioImpressao(Destino::Ecran, true);
    EXPECT_EQ(sessao().LimitePagina, 135);
    EXPECT_EQ(estadoImpressao().Orientacao, 2);
    FimImpressao(Destino::Ecran);
}

TEST_F(FicheiroImp, CreditFooterRestoresTheFont)
{
    GravadorImpressao g;
    InicioImpressao(Destino::Ecran, false);
    sessao().NomeLetra = QStringLiteral("Arial");
    sessao().TamanhoLetra = 12;
    sessao().LetraSublinhado = true;
    ImpCredito(Destino::Ecran, 265, 7);
    ASSERT_EQ(g.itens.size(), 3);
    EXPECT_EQ(g.itens[0].op.tipo, OperacaoImp::Linha);
    EXPECT_EQ(g.itens[0].op.y1, 265);
    EXPECT_EQ(g.itens[0].op.x1, 0);
    EXPECT_EQ(g.itens[0].op.x2, 210);
    EXPECT_EQ(g.itens[1].op.y, 267);
    EXPECT_EQ(g.itens[1].op.x, 7);
    EXPECT_TRUE(g.itens[1].op.letra.italico);
    EXPECT_EQ(g.itens[2].op.x, 14);
    EXPECT_FALSE(g.itens[2].op.letra.italico);
    EXPECT_TRUE(g.itens[2].op.letra.negrito);
    EXPECT_EQ(sessao().NomeLetra, QStringLiteral("Arial"));
    EXPECT_EQ(sessao().TamanhoLetra, 12);
    EXPECT_TRUE(sessao().LetraSublinhado);
    EXPECT_FALSE(sessao().LetraItalico);
    FimImpressao(Destino::Ecran);
}

TEST_F(FicheiroImp, TenThousandPagesPreviewWhole)
{
    constexpr int Paginas = 10000;
    InicioImpressao(Destino::Ecran, false);
    for (int p = 1; p <= Paginas; ++p) {
        ImpTexto(Destino::Ecran, 35, 7, QStringLiteral("Página %1").arg(p));
        if (p < Paginas) {
            ASSERT_TRUE(NovaPagina(Destino::Ecran)) << p;
        }
    }
    FimImpressao(Destino::Ecran);
    EXPECT_TRUE(rec.msgs.isEmpty());
    const EstadoImpressao& e = estadoImpressao();
    EXPECT_EQ(e.TotalPaginas, Paginas);
    EXPECT_EQ(e.TotalRegistos, Paginas);
    EXPECT_EQ(e.InicioPagina[Paginas], Paginas);
    EXPECT_EQ(e.FimPagina[Paginas], Paginas);
    EXPECT_EQ(QFile(caminhoFicheiroImp()).size(), qint64(Paginas) * 306);

    // The preview opens on page 1, drawn, and reaches the last page.
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Paineis[0]->text(), QStringLiteral("Total de Páginas:10000"));
    EXPECT_EQ(w->Paineis[1]->text(), QStringLiteral("Pagina Actual:1"));
    EXPECT_EQ(w->PagActual, 1);
    const QImage primeira = w->pagina->imagem();
    EXPECT_TRUE(temTinta(primeira));
    QTest::keyClick(w, Qt::Key_End);
    EXPECT_EQ(w->PagActual, Paginas);
    EXPECT_EQ(w->Paineis[1]->text(), QStringLiteral("Pagina Actual:10000"));
    // the last page's own record, where the page table says
    const QByteArray b = bytesFicheiroImp();
    EXPECT_EQ(registo(b, e.InicioPagina[Paginas]).texto().trimmed(), QStringLiteral("Página 10000"));
    EXPECT_EQ(registo(b, e.InicioPagina[5001]).texto().trimmed(), QStringLiteral("Página 5001"));
    // page 10000 draws something other than page 1 (its number is longer)
    EXPECT_NE(w->pagina->imagem(), primeira);
}

TEST_F(FicheiroImp, PreviewFileThatCannotBeOpenedIsReported)
{
    // a folder where the file should be
    QFile::remove(caminhoFicheiroImp());
    ASSERT_TRUE(QDir().mkpath(caminhoFicheiroImp()));
    InicioImpressao(Destino::Ecran, false);
    ImpTexto(Destino::Ecran, 10, 10, QStringLiteral("nada"));
    EXPECT_FALSE(NovaPagina(Destino::Ecran));
    FimImpressao(Destino::Ecran);
    QDir().rmdir(caminhoFicheiroImp());
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(WEcran::aberta(), nullptr);
}

TEST_F(FicheiroImp, PrinterDocumentLeavesNoPreviewFileBehind)
{
    usaPdf();
    // ended, and dropped half-way
    for (bool termina : {true, false}) {
        InicioImpressao(Destino::Impressora, false);
        ImpTexto(Destino::Impressora, 10, 10, QStringLiteral("papel"));
        if (termina)
            FimImpressao(Destino::Impressora);
        else
            CancelaImpressao(Destino::Impressora);
        EXPECT_FALSE(QFile::exists(caminhoFicheiroImp())) << termina;
        EXPECT_EQ(WEcran::aberta(), nullptr);
    }
    EXPECT_TRUE(rec.msgs.isEmpty());

    // A preview file holding a screen document is not the printer's to remove.
    InicioImpressao(Destino::Ecran, false);
    ImpTexto(Destino::Ecran, 10, 10, QStringLiteral("ecran"));
    FimImpressao(Destino::Fecha);
    InicioImpressao(Destino::Impressora, false);
    FimImpressao(Destino::Impressora);
    EXPECT_EQ(QFile(caminhoFicheiroImp()).size(), 306);
}

#if __has_include(<sys/stat.h>)
// A long document takes its room on the disk ahead of its writes: however it
// ends (shown, closed, dropped half-way), the preview file then holds no more
// of the disk than its records, and they are the records written.
TEST_F(FicheiroImp, ALongDocumentLeavesNoRoomTakenPastItsRecords)
{
    enum Fim { Mostrado, Fechado, Largado };
    for (const Fim fim : {Mostrado, Fechado, Largado}) {
        QFile::remove(caminhoFicheiroImp());
        constexpr int Registos = 20000;  // several writes of the file
        InicioImpressao(Destino::Ecran, false);
        for (int i = 1; i <= Registos; ++i)
            ImpTexto(Destino::Ecran, 35 + i % 200, 7, QLatin1StringView(QByteArray::number(i)));
        if (fim == Mostrado)
            FimImpressao(Destino::Ecran);
        else if (fim == Fechado)
            FimImpressao(Destino::Fecha);
        else
            CancelaImpressao(Destino::Ecran);
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(caminhoFicheiroImp()).constData(), &st), 0) << fim;
        EXPECT_EQ(st.st_size, qint64(Registos) * RegistoImp::Tamanho) << fim;
        // the file system's blocks of its records, a page more at most
        EXPECT_LE(qint64(st.st_blocks) * 512, st.st_size + 8192) << fim;
        const QByteArray b = bytesFicheiroImp();
        ASSERT_EQ(b.size(), st.st_size) << fim;
        for (const int n : {1, 2048, 2049, 9999, Registos})
            EXPECT_EQ(registo(b, n).texto().trimmed(), QString::number(n)) << fim << " " << n;
        if (WEcran* w = WEcran::aberta())
            w->close();
        QApplication::processEvents();
        FimImpressao(Destino::Fecha);
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}
#endif

// The file against its definition: one record buffer in which each operation
// sets the fields of its kind, the buffer's bytes then put at the record's
// place. Over more records than one write of the file takes, with every kind
// of operation, changes of font, texts past Latin-1 and past the field, a
// record written again elsewhere in the file, and a second document over the
// first that begins from the first one's last record.
TEST_F(FicheiroImp, EachRecordKeepsTheFieldsTheRecordBeforeItLeft)
{
    struct Passo {
        qint32 registo;
        OperacaoImp op;
        bool daSessao;  // a listing's cell: the font is the session's
    };
    const QString textos[] = {
        QStringLiteral("L%1"),
        QStringLiteral("Descrição %1"),
        QStringLiteral("Preço € “%1”"),
        QStringLiteral("Descric\u0327a\u0303o %1"),
        QString(300, QLatin1Char('x')) + QStringLiteral("%1"),
        QStringLiteral("\u0085 %1 \u009f"),
        QStringLiteral("ABCDEFGHIJKLMN%1"),
        QStringLiteral("Quantidade total da página %1"),
        QStringLiteral("жж%1"),
        QStringLiteral("%1"),
    };
    const Letra letras[] = {Letra{}, Letra{QStringLiteral("Arial"), 6, true, false, true},
                            Letra{QStringLiteral("times new roman"), 12.5, false, true, false}};
    const auto passo = [&](int i, qint32 registo) {
        Passo p{registo, {}, i % 5 != 0};
        OperacaoImp& op = p.op;
        if (i % 7 == 3 || i % 13 == 5) {
            op.tipo = i % 7 == 3 ? OperacaoImp::Linha : OperacaoImp::Caixa;
            op.x1 = i % 200 + 0.5;
            op.y1 = i % 250 + 2.5;
            op.x2 = i % 190;
            op.y2 = i % 280 + 0.49;
            op.espessura = i % 3 + 1;
            op.preenche = i % 2;
        } else if (i % 29 == 11) {
            op.tipo = OperacaoImp::Circulo;
            op.x1 = i % 150 + 1.5;
            op.y1 = i % 170;
            op.raio = i % 9 + 0.5;
            op.espessura = 2;
        } else {
            op.y = i % 270;
            op.x = i % 190 - 3;
            op.texto = textos[(i / 2) % 10].arg(i);
            op.letra = letras[(i / 997) % 3];
        }
        return p;
    };
    QList<QList<Passo>> documentos(2);
    constexpr qint32 Registos = 2 * 8192 + 300;
    for (qint32 n = 1; n <= Registos; ++n)
        documentos[0] << passo(n + 1, n);
    documentos[0] << passo(7, 5) << passo(8, Registos + 1);  // record 5 again, then on
    documentos[1] << passo(3, 1);  // a line, over the last record's text
    for (qint32 n = 2; n <= 40; ++n)
        documentos[1] << passo(n * 31, n);

    QFile::remove(caminhoFicheiroImp());
    SaidaImpressao& saida = saidaFicheiroImp();
    QByteArray primeiro;  // the first document's first record
    for (const QList<Passo>& d : documentos) {
        AbreFicheiroImp();
        saida.inicia(Destino::Ecran, false);
        for (const Passo& p : d) {
            if (p.op.tipo == OperacaoImp::Texto && p.daSessao) {
                defineLetra(p.op.letra);
                saida.desenhaTexto(Destino::Ecran, int(p.op.y), int(p.op.x), p.op.texto, p.registo);
            } else {
                saida.desenha(Destino::Ecran, p.op, p.registo);
            }
        }
        saida.termina(Destino::Ecran);
        FechaFicheiroImp();
        if (primeiro.isEmpty())
            primeiro = bytesFicheiroImp().left(306);
    }
    letraOmissao();
    const QByteArray b = bytesFicheiroImp();
    ASSERT_EQ(b.size(), (Registos + 1) * 306);

    // the record before the first is an earlier test's: the first record read
    // stands for the buffer after it
    ASSERT_EQ(primeiro.size(), 306);
    RegistoImp buffer = registo(primeiro, 1);
    EXPECT_EQ(buffer.tipoReg(), RegistoImp::Texto);
    EXPECT_EQ(buffer.texto().trimmed(), documentos[0][0].op.texto);
    QByteArray esperado = primeiro;
    for (const QList<Passo>& d : documentos) {
        for (const Passo& p : d.mid(&d == &documentos[0] ? 1 : 0)) {
            const OperacaoImp& op = p.op;
            switch (op.tipo) {
            case OperacaoImp::Texto:
                buffer.setTipoReg(RegistoImp::Texto);
                buffer.setY(int(op.y));
                buffer.setX(int(op.x));
                buffer.setFonte(op.letra.nome);
                buffer.setTamanho(float(op.letra.tamanho));
                buffer.setNegrito(op.letra.negrito);
                buffer.setSublinhado(op.letra.sublinhado);
                buffer.setItalico(op.letra.italico);
                buffer.setTexto(op.texto);
                break;
            case OperacaoImp::Linha:
            case OperacaoImp::Caixa:
                buffer.setTipoReg(op.tipo == OperacaoImp::Linha ? RegistoImp::Linha : RegistoImp::Caixa);
                buffer.setX1(int(std::nearbyint(op.x1)));
                buffer.setY1(int(std::nearbyint(op.y1)));
                buffer.setX2(int(std::nearbyint(op.x2)));
                buffer.setY2(int(std::nearbyint(op.y2)));
                buffer.setEspessura(op.espessura);
                if (op.tipo == OperacaoImp::Caixa)
                    buffer.setPreenche(op.preenche);
                break;
            case OperacaoImp::Circulo:
                buffer.setTipoReg(RegistoImp::Circulo);
                buffer.setX1(int(std::nearbyint(op.x1)));
                buffer.setY1(int(std::nearbyint(op.y1)));
                buffer.setRaio(int(std::nearbyint(op.raio)));
                buffer.setEspessura(op.espessura);
                break;
            }
            const qsizetype pos = qsizetype(p.registo - 1) * 306;
            if (pos == esperado.size())
                esperado.append(buffer.dados(), 306);
            else
                esperado.replace(pos, 306, QByteArray(buffer.dados(), 306));
        }
    }
    ASSERT_TRUE(mesmosRegistos(b, esperado));
}

// Records written again elsewhere in the file at every place around the ends
// of the blocks the file is written in (right after a full block, one record
// into the next, at the document's end), in one document and over a longer
// one before it: each record holds the last text written as it, and the file
// ends with the document's last record.
TEST_F(FicheiroImp, RecordsWrittenAgainAroundTheBlocksEndsHoldTheirLastText)
{
    constexpr qint32 B = RegistosPorBloco;
    const auto seguidos = [](qint32 de, qint32 ate) {
        QList<qint32> r;
        for (qint32 n = de; n <= ate; ++n)
            r << n;
        return r;
    };
    const QList<QList<qint32>> casos = {
        seguidos(1, 2 * B) << 5 << 2 * B - 1 << seguidos(2 * B + 1, 2 * B + 10),
        seguidos(1, B) << 1 << seguidos(B + 1, 3 * B + 2),
        seguidos(1, B + 7) << 3 << B << B + 1 << seguidos(B + 8, 2 * B + 1),
        seguidos(1, 3 * B),
        seguidos(1, 3 * B) << 3 * B << 1,
        QList<qint32>{10} << seguidos(1, B + 1),
    };
    SaidaImpressao& saida = saidaFicheiroImp();
    for (qsizetype c = 0; c < casos.size(); ++c) {
        QFile::remove(caminhoFicheiroImp());
        // a longer document first, whose records past this one's stay
        QHash<qint32, QString> ultimo;
        for (const QList<qint32>& documento : {seguidos(1, 4 * B + 3), casos[c]}) {
            AbreFicheiroImp();
            saida.inicia(Destino::Ecran, false);
            for (qsizetype i = 0; i < documento.size(); ++i) {
                const QString t = QStringLiteral("R%1 %2").arg(documento[i]).arg(i);
                saida.desenhaTexto(Destino::Ecran, 40, 7, t, documento[i]);
                ultimo[documento[i]] = t;
            }
            saida.termina(Destino::Ecran);
            FechaFicheiroImp();
        }
        const QByteArray b = bytesFicheiroImp();
        ASSERT_EQ(b.size(), qint64(4 * B + 3) * RegistoImp::Tamanho) << c;
        for (qint32 n = 1; n <= 4 * B + 3; ++n)
            ASSERT_EQ(registo(b, n).texto().trimmed(), ultimo.value(n)) << c << " " << n;
    }
}

// A listing's amounts and byte texts put straight into the page give the
// records their texts give: amounts of every sign and size in every column
// form, Latin-1 letters, the C1 controls and a text past the field, over more
// records than one write of the file takes, long texts and short ones
// following each other in the same places of it.
TEST_F(FicheiroImp, AmountsAndBytesGiveTheRecordsOfTheirTexts)
{
    class Folha : public ListingFrame {
    public:
        using ListingFrame::ListingFrame;
        void header(int) override { textAt(10, 7, QStringLiteral("Cabeçalho")); }
    };
    const QByteArray bytes[] = {
        QByteArray("Descri\xe7\xe3o \xaa \xba \xff"), QByteArray("\x80\x85\x9f\xa0 C1"), QByteArray(300, 'x'),
        QByteArray(), QByteArray("01-02"), QByteArray(256, '9') + "cortado"};
    const auto documento = [&](bool directo) {
        sessao().SepMilhar = QStringLiteral(".");
        sessao().SepDecimal = QStringLiteral(",");
        Folha f(Destino::Ecran);
        f.busyCursor = false;
        f.setIssued(QDateTime(QDate(2005, 6, 5), QTime(14, 30, 15)));
        EXPECT_TRUE(f.begin());
        for (int i = 0; i < 9000; ++i) {
            if (!f.line())
                break;
            const Currency v = Currency::fromRaw((i % 2 ? -1 : 1) * qint64(i) * qint64(i) * 7919);
            const int decimais = i % 6, alinhamento = 1 + i % 2, largura = i % 5;
            // the program's separators, or others given
            const QString milhar = i % 3 ? QString() : QStringLiteral(" ");
            const QString decimal = i % 3 ? QStringLiteral(".") : QStringLiteral(",");
            if (directo && i % 4 == 0)
                f.amount(20, v, decimais, alinhamento, largura);
            else if (directo)
                f.amount(20, v, decimais, alinhamento, largura, milhar, decimal);
            else if (i % 4 == 0)
                f.text(20, FormataValor(v, decimais, alinhamento, largura));
            else
                f.text(20, FormataValor(v, decimais, alinhamento, largura, milhar, decimal));
            const QByteArray& b = bytes[i % std::size(bytes)];
            if (directo)
                f.text(60, QLatin1StringView(b));
            else
                f.text(60, QString::fromLatin1(b));
            f.advance();
        }
        return acabaELe(f);
    };
    const QByteArray porTextos = documento(false);
    const QByteArray directos = documento(true);
    ASSERT_GT(porTextos.size(), 18000 * RegistoImp::Tamanho);
    ASSERT_TRUE(mesmosRegistos(directos, porTextos));
    // a C1 control is "?" in the record, as its text gives it
    EXPECT_NE(directos.indexOf(QByteArray("???\xa0 C1")), -1);
}

// Texts in UTF-8 (a row's text as the server sends it) give the records
// their texts give: plain and accented letters, the C1 controls, letters of
// the code page above Latin-1 and past it, an accent kept apart, letters of
// four bytes, broken sequences, texts past the field, over more records than
// a block of the file holds.
TEST_F(FicheiroImp, TextsInUtf8GiveTheRecordsOfTheirTexts)
{
    class Folha : public ListingFrame {
    public:
        using ListingFrame::ListingFrame;
        void header(int) override {}
    };
    const QByteArray textos[] = {
        QByteArray("ROLO 35MM"), QByteArray("Descri\xc3\xa7\xc3\xa3o \xc2\xaa \xc3\xbf"),
        QByteArray("\xc2\x80\xc2\x9f\xc2\xa0 C1"), QByteArray("\xe2\x82\xac 10 \xe2\x80\x93 \xd0\xb6"),
        QByteArray("c\xcc\xa7" "a"), QByteArray("\xf0\x9f\x93\xb7 foto"), QByteArray("\xc3"), QByteArray("a\xc3(b\xff"),
        QByteArray(), QByteArray(300, 'x'), QByteArray(255, 'y') + "\xc3\xa9", QByteArray(255, 'y') + "\xc3\xa9z",
        QByteArray(256, 'z'), QByteArray("Jo\xc3\xa3o")};
    const auto documento = [&](bool directo) {
        Folha f(Destino::Ecran);
        f.busyCursor = false;
        EXPECT_TRUE(f.begin());
        for (int i = 0; i < 3000; ++i) {
            if (!f.line())
                break;
            const QByteArray& t = textos[i % std::size(textos)];
            if (directo)
                f.text(7 + i % 3, QUtf8StringView(t));
            else
                f.text(7 + i % 3, QString::fromUtf8(t));
            f.advance();
        }
        return acabaELe(f);
    };
    const QByteArray porTextos = documento(false);
    const QByteArray directos = documento(true);
    ASSERT_GE(porTextos.size(), 3000 * RegistoImp::Tamanho);
    ASSERT_TRUE(mesmosRegistos(directos, porTextos));
    EXPECT_NE(directos.indexOf(QByteArray("Descri\xe7\xe3o \xaa \xff")), -1);
    EXPECT_NE(directos.indexOf(QByteArray("\x80 10 \x96 ?")), -1);
}

TEST(Cp1252, RoundTripOfTheShopsLetters)
{
    const QString t = QStringLiteral("Açores ção ÁÉÍÓÚ ºª € “x” –");
    EXPECT_EQ(deCp1252(paraCp1252(t)), t);
    EXPECT_EQ(paraCp1252(QStringLiteral("€")), QByteArray("\x80"));
    EXPECT_EQ(paraCp1252(QStringLiteral("ж")), QByteArray("?"));
    // the five bytes the code page leaves unassigned read as themselves
    EXPECT_EQ(deCp1252(QByteArray("\x81\x8d\x8f\x90\x9d")), QStringView(u"\u0081\u008d\u008f\u0090\u009d").toString());
    // a record's fields read whole, a letter of the code page's own at their last byte
    RegistoImp r;
    r.setTexto(QString(RegistoImp::LarguraTexto - 1, u' ') + u'€');
    r.setFonte(QStringLiteral("arial") + QString(RegistoImp::LarguraFonte - 6, u' ') + u'Ÿ');
    EXPECT_EQ(r.texto(), QString(RegistoImp::LarguraTexto - 1, u' ') + u'€');
    EXPECT_EQ(r.fonte(), QStringLiteral("arial") + QString(RegistoImp::LarguraFonte - 6, u' ') + u'Ÿ');
}

// A record's text field, of every length up to and past the field, with a
// letter of each kind at each place: the text in the code page, cut to the
// field or padded with blanks.
TEST(Cp1252, FieldOfEveryLengthWithEveryKindOfLetterAnywhere)
{
    const char16_t letras[] = {u'a', u'ç', 0x80, 0x9F, 0xA0, 0xFF, 0x20AC, 0x0436, 0x0327};
    for (const int largura : {RegistoImp::LarguraTexto, RegistoImp::LarguraFonte}) {
        for (int tamanho = 0; tamanho <= largura + 3; ++tamanho) {
            for (const char16_t letra : letras) {
                for (int onde = 0; onde < std::max(tamanho, 1); onde += tamanho > 40 ? 17 : 1) {
                    QString t;
                    for (int i = 0; i < tamanho; ++i)
                        t.append(QChar(char16_t(u'A' + i % 26)));
                    if (tamanho > 0)
                        t[onde] = QChar(letra);
                    QByteArray esperado = paraCp1252(t).left(largura);
                    esperado.append(QByteArray(largura - esperado.size(), ' '));
                    QByteArray campo(largura + 2, '#');
                    campoCp1252(campo.data() + 1, largura, t);
                    ASSERT_EQ(campo.mid(1, largura), esperado) << largura << " " << tamanho << " " << onde;
                    ASSERT_EQ(campo.front(), '#');
                    ASSERT_EQ(campo.back(), '#');
                }
            }
        }
    }
}

#if __has_include(<sys/mman.h>)
// A short text is converted several characters a step: texts of up to
// seventeen characters ending at every place near the end of a page, the page after it not
// readable and letters outside Latin-1 after the text, come out as their copy
// elsewhere does (nothing past the text's end is read).
TEST(Cp1252, ShortTextEndingAnywhereNearAPageEnd)
{
    const long pagina = sysconf(_SC_PAGESIZE);
    void* m = mmap(nullptr, 2 * pagina, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(m) + pagina, pagina, PROT_NONE), 0);
    auto* c = static_cast<char16_t*>(m);
    const qsizetype fim = pagina / qsizetype(sizeof(char16_t));
    for (const char16_t letra : {u'a', u'ç', char16_t(0x85), char16_t(0x20AC)}) {
        for (qsizetype tamanho = 1; tamanho <= 17; ++tamanho) {
            for (qsizetype depois = 0; depois <= 24; ++depois) {
                const qsizetype inicio = fim - depois - tamanho;
                for (qsizetype i = fim - 64; i < fim; ++i)
                    c[i] = 0x0436;
                for (qsizetype i = 0; i < tamanho; ++i)
                    c[inicio + i] = char16_t(u'A' + i);
                c[inicio + tamanho / 2] = letra;
                const QString t = QString::fromRawData(reinterpret_cast<const QChar*>(c + inicio), tamanho);
                QByteArray esperado = paraCp1252(QString(t.constData(), t.size()));
                esperado.append(QByteArray(RegistoImp::LarguraTexto - esperado.size(), ' '));
                QByteArray campo(RegistoImp::LarguraTexto, '#');
                campoCp1252(campo.data(), RegistoImp::LarguraTexto, t);
                ASSERT_EQ(campo, esperado) << tamanho << " " << depois;
            }
        }
    }
    munmap(m, 2 * pagina);
}
#endif

#if __has_include(<sys/mman.h>)
// Bytes of a listing (Latin-1, or UTF-8 as the server sends a text) into a
// record's text field over whatever the field held up to `sujos`: of every
// length up to and past the field, plain or with a letter of another kind
// anywhere, ending just before a page that cannot be read, they give the
// field their text gives, touch nothing outside it, and answer how far it is
// other than blanks.
TEST(Cp1252, ByteTextsOfEveryLengthOverAnyFieldBefore)
{
    constexpr int Largura = RegistoImp::LarguraTexto;
    const long pagina = sysconf(_SC_PAGESIZE);
    void* m = mmap(nullptr, 2 * pagina, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(m) + pagina, pagina, PROT_NONE), 0);
    char* const fimPagina = static_cast<char*>(m) + pagina;
    // none, a C1 control, a Latin-1 letter, a letter of the code page above Latin-1
    const char16_t letras[] = {0, 0x85, u'ç', 0x20AC};
    for (int tamanho = 0; tamanho <= Largura + 3; tamanho += tamanho < 40 ? 1 : 53) {
        for (const char16_t letra : letras) {
            for (int onde = 0; onde < std::max(tamanho, 1); onde += tamanho > 40 ? 31 : 1) {
                QString t;
                for (int i = 0; i < tamanho; ++i)
                    t.append(QChar(char16_t(u'A' + i % 26)));
                if (tamanho > 0 && letra != 0)
                    t[onde] = QChar(letra);
                QByteArray esperado = paraCp1252(t).left(Largura);
                esperado.append(QByteArray(Largura - esperado.size(), ' '));
                for (const bool utf8 : {false, true}) {
                    if (!utf8 && letra > 0xFF)
                        continue;
                    const QByteArray bytes = utf8 ? t.toUtf8() : t.toLatin1();
                    char* const b = fimPagina - bytes.size();
                    std::memcpy(b, bytes.constData(), size_t(bytes.size()));
                    for (const int sujos : {0, 7, tamanho, tamanho + 9, Largura}) {
                        const int antes = std::min(sujos, Largura);
                        QByteArray campo(Largura + 2, ' ');
                        campo.front() = campo.back() = '#';
                        for (int i = 0; i < antes; ++i)
                            campo[1 + i] = char('a' + i % 26);
                        const int novos =
                            utf8 ? Cp1252::campoUtf8Sobre<Largura>(campo.data() + 1, QUtf8StringView(b, bytes.size()), antes)
                                 : Cp1252::campoLatin1Sobre<Largura>(campo.data() + 1, QLatin1StringView(b, bytes.size()), antes);
                        ASSERT_EQ(campo.mid(1, Largura), esperado) << utf8 << " " << tamanho << " " << onde << " " << sujos;
                        ASSERT_EQ(campo.front(), '#');
                        ASSERT_EQ(campo.back(), '#');
                        ASSERT_LE(novos, Largura);
                        for (int i = novos; i < Largura; ++i)
                            ASSERT_EQ(campo[1 + i], ' ') << utf8 << " " << tamanho << " " << onde << " " << sujos;
                    }
                }
            }
        }
    }
    munmap(m, 2 * pagina);
}
#endif

TEST(Cp1252, AccentsTypedAsCombiningMarksKeepTheirLetter)
{
    // "Descrição" with the cedilla and the tilde as separate marks, as text
    // pasted from some programs comes
    const QString decomposta = QStringLiteral("Descric\u0327a\u0303o");
    EXPECT_EQ(deCp1252(paraCp1252(decomposta)), QStringLiteral("Descrição"));
    RegistoImp r;
    r.setTexto(decomposta);
    EXPECT_EQ(r.texto().trimmed(), QStringLiteral("Descrição"));
    r.setFonte(QStringLiteral("Arial"));
    EXPECT_EQ(r.fonte().trimmed(), QStringLiteral("Arial"));
}

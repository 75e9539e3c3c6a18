// Texts kept to their columns: cut where their letters in the report font,
// and half a blank after them, would pass the next column's start; broken into
// lines at blanks where a document has room; a listing's field cut the same
// whether its bytes go straight into the page or not.
#include "ReportFixture.h"

#include "report/Desenho.h"
#include "report/Documentos.h"
#include "report/GravadorImpressao.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "report/WEcran.h"

namespace {

class Colunas : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        letraOmissao();
    }
    void TearDown() override
    {
        letraOmissao();
        ReportTest::TearDown();
    }
    // The millimetres of `t` in the report font in force.
    static double mm(const QString& t) { return larguraTextoMm(letraActual(), t); }
};

class FolhaColunas : public ListingFrame {
public:
    using ListingFrame::ListingFrame;

protected:
    void header(int) override {}
};

}

TEST_F(Colunas, ATextIsCutWhereItWouldPassTheNextColumn)
{
    struct Caso {
        const char* nome;
        double tamanho;
        bool negrito;
    };
    const Caso letras[] = {{"courier new", 8, false}, {"courier new", 10, false}, {"arial", 10, true}, {"arial", 8, false}};
    const QString longo = QStringLiteral("WMWMWMWMW WMWMWMWMW WMWMWMWMW WMWMWMWMW WMWMWMWMW");
    for (const Caso& l : letras) {
        SCOPED_TRACE(l.nome);
        defineLetra(Letra{QString::fromLatin1(l.nome), l.tamanho, l.negrito});
        for (const double largura : {0.5, 10.0, 33.3, 60.0, 400.0}) {
            const QString t = TextoNaColuna(longo, 20, 20 + largura);
            EXPECT_TRUE(longo.startsWith(t));
            // it and half a blank fit the column (nothing fits one narrower
            // than that); one letter more would not
            const double meioBranco = mm(QStringLiteral(" ")) / 2;
            if (!t.isEmpty()) {
                EXPECT_LE(mm(t) + meioBranco, largura + 1e-9) << largura;
            }
            if (t.size() < longo.size()) {
                EXPECT_GT(mm(longo.left(t.size() + 1)) + meioBranco, largura) << largura;
            }
            // as many letters as the column surely holds fit it
            if (const int n = LetrasNaColuna(20, 20 + largura); n > 0) {
                EXPECT_LE(mm(QString(n, QLatin1Char('W'))) + meioBranco, largura + 1e-9);
            }
        }
    }
    // the blanks that fill a field are not counted; a text that fits comes back whole
    defineLetra(Letra{});
    const QString campo = QStringLiteral("ABC") + QString(40, QLatin1Char(' '));
    EXPECT_EQ(TextoNaColuna(campo, 0, 20), campo);
    // never half of a pair of surrogates
    const QString par = QStringLiteral("AB\U0001F600CD");
    for (double ate = 1; ate < 20; ate += 0.25) {
        const QString t = TextoNaColuna(par, 0, ate);
        EXPECT_FALSE(!t.isEmpty() && t.back().isHighSurrogate()) << ate;
    }
}

TEST_F(Colunas, ALongTextGoesOnInLinesBrokenAtItsBlanks)
{
    defineLetra(Letra{QStringLiteral("courier new"), 8});
    const struct {
        const char* texto;
        double largura;
        QStringList linhas;
    } casos[] = {
        {"REVELACAO 10X15 BRILHO", 100, {"REVELACAO 10X15 BRILHO"}},
        // eleven letters and half a blank fit 20 mm at 1.69 mm a letter
        {"REVELACAO 10X15 BRILHO", 20, {"REVELACAO", "10X15", "BRILHO"}},
        {"REVELACAO DIGITAL", 25, {"REVELACAO", "DIGITAL"}},
        {"REVELACAO DIGITAL", 30, {"REVELACAO DIGITAL"}},
        // a word longer than the column goes on in the next line
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 20, {"ABCDEFGHIJK", "LMNOPQRSTUV", "WXY"}},
        {"", 20, {""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(LinhasNaColuna(QString::fromLatin1(c.texto), 0, c.largura), c.linhas);
    }
}

// A field of the rows printed to its column by a listing: the same text on
// the page whether it came straight from the rows' bytes or was measured.
TEST_F(Colunas, AListingsFieldKeepsToItsColumn)
{
    db().exec("create table colunas_teste (nome text, ordem integer)");
    db().exec("insert into colunas_teste values ('CURTO', 1), (?, 2), ('', 3)",
              {QStringLiteral("UM NOME MUITO COMPRIDO QUE PASSA A COLUNA SEGUINTE DA LISTAGEM")});
    ListingRows linhas(QStringLiteral("select nome from colunas_teste order by ordem"));
    GravadorImpressao g;
    FolhaColunas f(Destino::Impressora);
    ASSERT_TRUE(f.begin());
    sessao().TamanhoLetra = 8;
    QList<bool> impressos;
    while (linhas.next()) {
        impressos << f.textTo(40, 100, linhas, 0, false);
        f.advance();
    }
    f.finish();
    EXPECT_EQ(impressos, (QList<bool>{true, true, false}));
    QStringList textos;
    for (const auto& i : g.itens)
        if (i.op.tipo == OperacaoImp::Texto && i.op.x == 40)
            textos << i.op.texto;
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], "CURTO");
    // 60 mm at 1.69 mm a letter, half a blank kept: 34 letters
    EXPECT_EQ(textos[1], QStringLiteral("UM NOME MUITO COMPRIDO QUE PASSA A COLUNA SEGUINTE DA LISTAGEM").left(34));
}

// The preview draws a text kept to its column inside it at every zoom: no ink
// at or past the next column's start, on the text's own line, while the text
// fills its column nearly to that edge.
TEST_F(Colunas, ThePreviewDrawsACutTextInsideItsColumnAtEveryZoom)
{
    InicioImpressao(Destino::Ecran, false);
    LetraDocumento(8, false);
    ImpTextoColuna(Destino::Ecran, 45, 0, 60, QString(80, QLatin1Char('W')));
    FimImpressao(Destino::Ecran);
    WEcran* w = WEcran::aberta();
    ASSERT_NE(w, nullptr);
    const double k = w->logicalDpiX() / 25.4;
    for (int zoom = 0; zoom < 4; ++zoom) {
        SCOPED_TRACE(zoom);
        w->mudaZoom(zoom);
        const double d = w->divisor();
        const QImage& img = w->pagina->imagem();
        // the rightmost ink of the band from 40 to 46 mm down, in millimetres across
        int ultima = -1;
        for (int y = int(40 / d * k); y <= int(46 / d * k) && y < img.height(); ++y)
            for (int x = img.width() - 1; x > ultima; --x)
                if (qGray(img.pixel(x, y)) < 128) {
                    ultima = x;
                    break;
                }
        ASSERT_GE(ultima, 0) << "nothing drawn";
        const double fimMm = (ultima + 1) / k * d;
        EXPECT_LT(fimMm, 60.0);
        EXPECT_GT(fimMm, 55.0);
    }
    w->close();
}

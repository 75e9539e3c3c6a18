// The faces the documents print with: the program's own for each name a
// document asks for, on paper, in the PDF and in the preview, whatever else
// the machine has (ctest runs these again as LetrasAlheias.report, under a
// fontconfig that gives those names to other faces); without them, a notice
// of which are missing and how to install them.
#include "ReportFixture.h"
#include "TextosPdf.h"

#include "report/Desenho.h"

#include <QFontInfo>

namespace {

class Faces : public ReportTest {
protected:
    void TearDown() override
    {
        facesEmFaltaParaTeste(false);
        letraOmissao();
        ReportTest::TearDown();
    }
};

const char* const Nomes[] = {"courier new", "arial", "times new roman"};

// Every name in every style, a line each, to `destino`.
void documentoDeFaces(int destino)
{
    InicioImpressao(destino, false);
    int y = 20;
    for (const char* nome : Nomes)
        for (int estilo = 0; estilo < 4; ++estilo) {
            defineLetra(Letra{QString::fromLatin1(nome), 10, (estilo & 1) != 0, false, (estilo & 2) != 0});
            ImpTexto(destino, y += 6, 10, QStringLiteral("Texto em %1 (%2)").arg(QLatin1String(nome)).arg(estilo));
        }
    FimImpressao(destino);
}

}

// Each name, as the documents spell it, in each style, is drawn with the
// program's face in that style, whose letters are as wide as those of the
// face the name stands for (a digit 0.6 of the size in Courier New, 0.556 in
// Arial, 0.5 in Times New Roman): the preview and the printer draw with this
// font, and the columns are measured with it.
TEST(FacesLetra, EachNameADocumentAsksForIsDrawnWithTheProgramsFaceOfItsWidths)
{
    struct Caso {
        const char* nome;
        const char* face;
        double digito;  // in thousandths of the size
    };
    const Caso casos[] = {
        {"courier new", "Liberation Mono", 600}, {"Courier New", "Liberation Mono", 600},
        {" courier new ", "Liberation Mono", 600}, {"arial", "Liberation Sans", 556},
        {"Arial", "Liberation Sans", 556}, {"times new roman", "Liberation Serif", 500},
    };
    for (const Caso& c : casos)
        for (int estilo = 0; estilo < 4; ++estilo) {
            const Letra l{QString::fromLatin1(c.nome), 10, (estilo & 1) != 0, false, (estilo & 2) != 0};
            SCOPED_TRACE(std::string(c.nome) + ", style " + std::to_string(estilo));
            const QFontInfo info(fonteRelatorio(l, 10));
            EXPECT_EQ(info.family(), QLatin1String(c.face));
            EXPECT_EQ(info.bold(), l.negrito);
            EXPECT_EQ(info.italic(), l.italico);
            EXPECT_NEAR(larguraTextoMm(l, u"0000000000"), 10 * 10 * 25.4 / 72 * c.digito / 1000, 0.01);
        }
}

// The PDF standing for the printer names the program's faces alone, each
// style its own (as pdffonts reads them).
TEST_F(Faces, ADocumentsPdfNamesOnlyTheProgramsFaces)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "pdffonts is not installed";
    const QString pdf = usaPdf();
    documentoDeFaces(Destino::Impressora);
    QStringList faces = facesPdf(pdf);
    faces.sort();
    QStringList esperadas;
    for (const char* f : {"Mono", "Sans", "Serif"})
        for (const char* estilo : {"", "-Bold", "-BoldItalic", "-Italic"})
            esperadas << QStringLiteral("Liberation%1%2").arg(QLatin1String(f), QLatin1String(estilo));
    EXPECT_EQ(faces, esperadas);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(u'|').toStdString();
}

// A station without the program's faces prints all the same, and is told
// once, at its first document, which faces are missing and how to install
// them; told again only if that changes.
TEST_F(Faces, WithoutTheProgramsFacesTheFirstDocumentSaysWhichAndHowToInstallThem)
{
    const QString pdf = usaPdf();
    const QString aviso = QStringLiteral(
        "Faltam nesta estação os tipos de letra com que o programa imprime: Liberation Sans, Liberation Mono, "
        "Liberation Serif. Os documentos são impressos com os que o sistema tiver em seu lugar e podem não sair "
        "iguais aos das outras estações. Para os instalar: sudo apt-get install fonts-liberation");
    facesEmFaltaParaTeste(true);
    documentoDeFaces(Destino::Impressora);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(rec.textos(), QStringList{aviso});
    documentoDeFaces(Destino::Ecran);
    ASSERT_NE(WEcran::aberta(), nullptr);
    WEcran::aberta()->close();
    QApplication::processEvents();
    documentoDeFaces(Destino::Impressora);
    EXPECT_EQ(rec.textos(), QStringList{aviso});

    // the faces back: nothing to say, and the next document prints with them
    facesEmFaltaParaTeste(false);
    rec.clear();
    documentoDeFaces(Destino::Impressora);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(u'|').toStdString();
    for (const QString& f : facesPdf(pdf))
        EXPECT_TRUE(f.startsWith(QLatin1String("Liberation"))) << f.toStdString();
}

// What a listing prints of its rows' numbers, dates and figures without a
// text or a value made of each: what it printed through them.
#include "ReportFixture.h"
#include "common/Codigos.h"
#include "report/FormataValor.h"
#include "report/GravadorImpressao.h"
#include "report/ListingFrame.h"

#include <cmath>
#include <limits>

namespace {
class ListagemValores : public ReportTest {};

class Folha : public ListingFrame {
public:
    using ListingFrame::ListingFrame;

protected:
    void header(int) override {}
};
}

// Every kind of value a listing's query gives (whole, decimal, money, a text
// of a number and one of none, missing, a comparison), the rows read back
// from the file and kept in memory: the number is the one its value reads as.
TEST_F(ListagemValores, ANumberIsWhatItsValueReadsAs)
{
    const char* const linhas[][3] = {{"001", "12.3", "A"},      {"002", "-0.005", nullptr}, {"003", nullptr, "7.25"},
                                     {"004", "1234567.89", "abc"}, {"005", "0", ""},         {"006", "-98765.4321", "-3"}};
    for (const auto& l : linhas)
        db().exec("insert into movcli (cliente, data, tipo, numero, afecta, totaldoc, obs) "
                  "values ('C1', '2024-01-01', 'FT', ?, 'D+', ?, ?)",
                  {QString::fromLatin1(l[0]), l[1] ? QVariant(QString::fromLatin1(l[1]).toDouble()) : QVariant(),
                   l[2] ? QVariant(QString::fromLatin1(l[2])) : QVariant()});
    const QString sql = "select numero, totaldoc, obs, length(numero) * 1.25 as r, "
                        "case when obs is null then null else 5 end as n, (obs = 'A') as b "
                        "from movcli where cliente = 'C1' order by numero";
    for (const qsizetype bloco : {64, 0}) {
        LinhasGuardadas::defineMemoria(bloco);
        ListingRows r(sql);
        LinhasGuardadas::defineMemoria(0);
        EXPECT_EQ(r.number(1), 0);
        int i = 0;
        while (r.next()) {
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(r.number(c), r.value(c).toDouble()) << bloco << " row " << i << " column " << c;
            EXPECT_EQ(r.number(-1), 0);
            EXPECT_EQ(r.number(6), 0);
            ++i;
        }
        EXPECT_EQ(i, int(std::size(linhas))) << bloco;
        EXPECT_EQ(r.number(1), 0);
    }
}

// Dates of every form a row may hold, whole and cut: the text FormataData
// gives, cut to its width, and nothing where it gives none.
TEST_F(ListagemValores, ADatePrintsAsFormataDataWritesIt)
{
    const struct {
        const char* data;
        int largura;
    } datas[] = {{"2024-03-05", 10}, {"2024-03-05", 5},  {"1999-12-31", 10}, {"2024-02-29", 10},
                 {"2023-02-29", 10}, {"0099-01-01", 10}, {"0100-01-01", 10}, {"9999-12-31", 3},
                 {"05-03-2024", 10}, {"5/3/24", 5},      {"2024-03-05 10:20:30", 10},
                 {"2024-3-5", 10},   {"2024-13-01", 10}, {"", 10},          {"abc", 10},
                 {" 2024-03-05", 10}};
    GravadorImpressao g;
    Folha f(Destino::Ecran);
    f.busyCursor = false;
    ASSERT_TRUE(f.begin());
    QStringList esperados;
    for (const auto& d : datas) {
        const QString t = FormataData(QString::fromLatin1(d.data)).left(d.largura);
        EXPECT_EQ(f.date(7, QString::fromLatin1(d.data), d.largura), !t.isEmpty()) << d.data;
        if (!t.isEmpty())
            esperados << t;
        f.advance();
    }
    EXPECT_TRUE(f.finish());
    EXPECT_EQ(g.textos(1), esperados);
    EXPECT_EQ(esperados.mid(0, 2), QStringList({"05-03-2024", "05-03"}));
}

// Figures of every size, sign and rounding in every plain form, those too
// large or not finite included (written the general way): the text each
// form's function gives.
TEST_F(ListagemValores, AFigurePrintsAsItsFormsFunctionWritesIt)
{
    const double valores[] = {0, 0.5, -0.5, 0.375, 0.12345, -0.00001, 7, -4, 40, 98765.4, 1234.56789, 0.005,
                              -0.005, 2.675, 999999.995, 4503599627.370496, 123456789012345.6, 1e17, -2.5e16,
                              std::numeric_limits<double>::infinity(), std::nan("")};
    struct Forma {
        FormaNumero forma;
        int decimais;
        QString (*texto)(double);
    };
    const Forma formas[] = {
        {FormaNumero::Simples, 0, TextoSimples},       {FormaNumero::Simples4, 0, TextoSimples4},
        {FormaNumero::Stock, 0, TextoStock},           {FormaNumero::Quantidade, 0, TextoQuantidade},
        {FormaNumero::Ponto4, 0, TextoPonto4},         {FormaNumero::Agrupado, 0, [](double v) { return TextoAgrupado(v, 0); }},
        {FormaNumero::Agrupado, 2, [](double v) { return TextoAgrupado(v, 2); }},
        {FormaNumero::Agrupado, 3, [](double v) { return TextoAgrupado(v, 3); }},
    };
    GravadorImpressao g;
    Folha f(Destino::Ecran);
    f.busyCursor = false;
    ASSERT_TRUE(f.begin());
    QStringList esperados;
    for (const double v : valores)
        for (const Forma& m : formas) {
            f.quantity(7, v, m.forma, m.decimais);
            esperados << m.texto(v);
            f.advance();
        }
    EXPECT_TRUE(f.finish());
    EXPECT_EQ(g.textos(1), esperados);
}

// A row's text printed from the rows (as bytes where the server sent them):
// whole or cut to its width, accented letters counted as one, an empty or
// missing text printed or left out as asked.
TEST_F(ListagemValores, ARowsTextPrintsAsItsTextCut)
{
    const QVariant nulo;
    const QVariantList descricoes{"ROLO 35MM", QString::fromUtf8("Descrição Ç"), QString::fromUtf8("ééééééé"), "",
                                  nulo, "ABCDE", QString::fromUtf8("€ 10 – ж")};
    for (int i = 0; i < descricoes.size(); ++i)
        db().exec("insert into armazem (CODIGO, DESCRICAO) values (?, ?)",
                  {QStringLiteral("x%1").arg(i), descricoes.at(i)});
    GravadorImpressao g;
    Folha f(Destino::Ecran);
    f.busyCursor = false;
    ASSERT_TRUE(f.begin());
    QStringList esperados;
    ListingRows r("select DESCRICAO from armazem where CODIGO >= 'x' order by CODIGO");
    while (r.next()) {
        const QString t = r.text(0);
        for (const int largura : {-1, 5, 9}) {
            const QString cortado = largura < 0 ? t : t.left(largura);
            EXPECT_TRUE(f.text(7, r, 0, largura));
            esperados << cortado;
            EXPECT_EQ(f.text(7, r, 0, largura, false), !cortado.isEmpty());
            if (!cortado.isEmpty())
                esperados << cortado;
        }
        f.advance();
    }
    EXPECT_TRUE(f.finish());
    EXPECT_EQ(g.textos(1), esperados);
    EXPECT_TRUE(esperados.contains(QString::fromUtf8("ééééé")));
}

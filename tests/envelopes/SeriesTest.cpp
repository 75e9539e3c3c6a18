// The envelope number series: the checks of a typed series, its opening in
// one transaction, the reorganisation of a series from the stored lines, and
// the grid's layout of the numbers.
#include "common/TrataErro.h"
#include "envelopes/Grelha.h"
#include "envelopes/Series.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

using namespace Envelopes;

namespace {

// Follows an envelope number series through its life: VerificaSerie judges the typed text,
// AbreSerie fills seried and carries the unused numbers over to seriea, and ReorganizaSerie sets
// the numbers' state again from the lines in envelopes. That state is the pair sit and cor: -1
// with red 255 for a used number, 0 with white 16777215 or green 65280 for one still to be
// processed. The failure tests break one statement at a time and expect unchanged tables. The last
// test covers the arithmetic that places numbers in the grid and splits a colour.
int conta(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }

QString ultimaSerie() { return db().scalar("select ultimaserie from configura").toString(); }

struct Caso {
    const char* texto;
    const char* mensagem;  // empty: valid
    // The expected split of a valid number: the last three digits are primeiro and the rest
    // cabeca, so 0004560010 gives 4560 and 10. Refused texts are not compared on it.
    qint64 cabeca;
    int primeiro;
};

// Named apart from the table because the test derives the expected naoNumerica and erro flags from
// which of the two texts is due.
const QString NaoNumerico = QStringLiteral("O Conteúdo da Nova Série tem que ser numérico !");
const QString Limite = QStringLiteral("Esta série contem numeros superiores a 2147483647\rPor favor baixe os numeros "
                                      "de forma a que nenhum numero da série exceda este número!");

}

TEST(VerificaSerie, ChecksInOrderWithTheirTexts)
{
    // The empty text gets the numeric message, not the one about length. The limit applies to the
    // end of the series, not to the typed number: 2147483500 is itself below 2147483647 but would
    // run to 2147484000, while 2147482998 stops at 2147483000.
    const Caso casos[] = {
        {"88888", "O Numero da Série tem que ter pelo menos 6 Dígitos", 0, 0},
        {"12345678912", "O Numero da Série não pode ter mais de 10 Dígitos", 0, 0},
        {"98a001", "O Conteúdo da Nova Série tem que ser numérico !", 0, 0},
        {"", "O Conteúdo da Nova Série tem que ser numérico !", 0, 0},
        {" -12345", "O Conteúdo da Nova Série tem que ser numérico !", 0, 0},
        {"1.2345", "O Conteúdo da Nova Série tem que ser numérico !", 0, 0},
        {"12 345", "O Conteúdo da Nova Série tem que ser numérico !", 0, 0},
        {"0004560010", "", 4560, 10},
        {" 777001 ", "", 777, 1},
        {"2147482998", "", 2147482, 998},
        {"2147483500", "limite", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const VerificacaoSerie v = VerificaSerie(QString::fromLatin1(c.texto));
        // The word "limite" in the table stands for the long two-line text.
        const QString esperada = QString::fromUtf8(c.mensagem) == "limite" ? Limite : QString::fromUtf8(c.mensagem);
        EXPECT_EQ(v.mensagem, esperada);
        EXPECT_EQ(v.valida, esperada.isEmpty());
        EXPECT_EQ(v.naoNumerica, esperada == NaoNumerico);
        EXPECT_EQ(v.erro, esperada == Limite);
        if (v.valida) {
            EXPECT_EQ(v.cabeca, c.cabeca);
            EXPECT_EQ(v.primeiro, c.primeiro);
        }
    }
}

class AbreSerieTest : public DbTest {};

TEST_F(AbreSerieTest, ASeriesRunsToTheNextThousandAndCarriesTheUnusedNumbersOver)
{
    ASSERT_TRUE(AbreSerie("777001"));
    EXPECT_EQ(conta("select count(*) from seried"), 1000);
    EXPECT_EQ(conta("select min(Numero) from seried"), 777001);
    EXPECT_EQ(conta("select max(Numero) from seried"), 778000);
    EXPECT_EQ(conta("select count(*) from seried where sit = 0 and cor = 16777215"), 1000);
    EXPECT_EQ(conta("select count(*) from seriea"), 0);
    EXPECT_EQ(ultimaSerie(), "777001");

    // a used number stays behind; the others move with their colours
    db().exec("update seried set sit = -1, cor = 255 where Numero = 777001");
    // A green number is still unused, so it must arrive in seriea with its own colour, not reset
    // to white.
    db().exec("update seried set cor = 65280 where Numero = 777002");
    // The blanks are dropped before storing. The new series has 777995 to 778000, 6 numbers, and
    // 1000 - 1 used = 999 move over. Those 6 are among the ones moved, so both tables may hold the
    // same number.
    ASSERT_TRUE(AbreSerie(" 777995 "));
    EXPECT_EQ(conta("select count(*) from seriea"), 999);
    EXPECT_EQ(conta("select count(*) from seriea where Numero = 777001"), 0);
    EXPECT_EQ(conta("select cor from seriea where Numero = 777002"), 65280);
    EXPECT_EQ(conta("select count(*) from seriea where sit = 0"), 999);
    EXPECT_EQ(conta("select count(*) from seried"), 6);
    EXPECT_EQ(conta("select max(Numero) from seried"), 778000);
    EXPECT_EQ(ultimaSerie(), "777995");
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(AbreSerieTest, AnUnusedPreviousNumberRefusesAnySeries)
{
    // Number 5 is used and does not count; number 6 with sit 0 is what causes the refusal.
    db().exec("insert into seriea (Numero, sit, cor) values (5, -1, 255), (6, 0, 65280)");
    db().exec("insert into seried (Numero, sit, cor) values (7, 0, 16777215)");
    db().exec("update configura set ultimaserie = '000001'");
    const QStringList antes = fotografia({"seried", "seriea", "configura"});
    EXPECT_FALSE(AbreSerie("123001"));
    EXPECT_EQ(rec.textos(),
              QStringList{"Não pode Abrir nova Série , porque ainda tem envelopes anteriores a Processar "});
    EXPECT_EQ(fotografia({"seried", "seriea", "configura"}), antes);
    // The refusal must not leave a transaction open either.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(AbreSerieTest, ASeriesFromZeroHasOneThousandAndOneNumbers)
{
    // The end is the next full thousand, included: 555000 to 556000 is 1001 numbers.
    ASSERT_TRUE(AbreSerie("555000"));
    EXPECT_EQ(conta("select count(*) from seried"), 1001);
    EXPECT_EQ(conta("select min(Numero) from seried"), 555000);
    EXPECT_EQ(conta("select max(Numero) from seried"), 556000);
}

TEST_F(AbreSerieTest, TheHighestSeriesStaysWithinTheNumbers)
{
    ASSERT_TRUE(AbreSerie("2147482998"));
    EXPECT_EQ(conta("select count(*) from seried"), 3);
    EXPECT_EQ(db().scalar("select max(Numero) from seried").toLongLong(), 2147483000LL);
}

namespace {
struct CenaSerie {
    CenaSerie()
    {
        db().exec("insert into seried (Numero, sit, cor) values (100001, -1, 255), (100002, 0, 65280), "
                  "(100003, 0, 16777215)");
        // The one previous number is used; an unused one would have the opening refused before it
        // wrote anything.
        db().exec("insert into seriea (Numero, sit, cor) values (99999, -1, 255)");
        db().exec("update configura set ultimaserie = '100001'");
    }
    QStringList dados() const { return fotografia({"seried", "seriea", "configura"}); }
    bool correu = false;
};
}

TEST(AbreSerieFalhas, AllOrNothing)
{
    // tenta tells whether its body ran to the end, so correu is true in the undisturbed run and
    // false when a statement failed.
    EmCadaPasso<CenaSerie>([] { return std::make_unique<CenaSerie>(); },
                           [](CenaSerie& c) { c.correu = tenta([] { AbreSerie("200990"); }); },
                           [](CenaSerie& c, MsgRecorder& rec) {
                               EXPECT_TRUE(c.correu);
                               EXPECT_TRUE(rec.msgs.isEmpty());
                               // 200990 to 201000 is 11 numbers. The 2 in seriea are 100002 and
                               // 100003: the used 99999 was cleared out first.
                               EXPECT_EQ(conta("select count(*) from seried"), 11);
                               EXPECT_EQ(conta("select count(*) from seriea"), 2);
                           },
                           [](CenaSerie& c, const Passo& p) {
                               EXPECT_FALSE(c.correu);
                               EXPECT_EQ(p.depois, p.antes);
                               EXPECT_EQ(p.rec.msgs.size(), 1);
                           },
                           10);
}

class ReorganizaSerieTest : public DbTest {};

TEST_F(ReorganizaSerieTest, LinesMakeANumberRedAndTheirAbsenceWhite)
{
    // One number for each starting state, white, red and green. Only 123 gets a line below, so the
    // stored colours of the other two must give way to white.
    db().exec("insert into seriea (Numero, sit, cor) values (123, 0, 16777215), (124, -1, 255), (125, 0, 65280)");
    db().exec("insert into seried (Numero, sit, cor) values (123, 0, 16777215)");
    // an open envelope's lines; the number as plain decimal text
    db().exec("insert into envelopes (numero, produto, processado) values ('123', '000000000000001', 'N')");
    ReorganizaSerie(Serie::Anterior);
    EXPECT_EQ(fotografia({"seriea"}),
              (QStringList{"seriea:Numero=123|sit=-1|cor=255", "seriea:Numero=124|sit=0|cor=16777215",
                           "seriea:Numero=125|sit=0|cor=16777215"}));
    // the other series is untouched
    EXPECT_EQ(conta("select cor from seried where Numero = 123"), 16777215);
    // The same line now marks the number in the daily series, which the first call had left white.
    ReorganizaSerie(Serie::Diaria);
    EXPECT_EQ(conta("select cor from seried where Numero = 123"), 255);
    EXPECT_EQ(conta("select sit from seried where Numero = 123"), -1);
}

TEST_F(ReorganizaSerieTest, AFailureChangesNothing)
{
    for (int i = 1; i <= 5; ++i)
        db().exec("insert into seried (Numero, sit, cor) values (?, 0, 16777215)", {i});
    db().exec("insert into envelopes (numero, produto, processado) values ('2', '1', 'S'), ('4', '1', 'N')");
    const QStringList antes = fotografia({"seried"});
    // Each turn lets a later statement fail. The loop ends with the first turn in which the
    // failure did not fire, because the whole run has fewer statements than that.
    for (int passo = 1;; ++passo) {
        SCOPED_TRACE(passo);
        rec.clear();
        FalhaPasso f(passo);
        const bool correu = tenta([] { ReorganizaSerie(Serie::Diaria); });
        // Switched off before the checks, whose own statements could otherwise be the ones to
        // fail.
        f.desliga();
        if (!f.disparou())
            break;
        // Stops a loop that would otherwise go on for as long as failures keep firing.
        ASSERT_LT(passo, 10);
        EXPECT_FALSE(correu);
        EXPECT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(fotografia({"seried"}), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // The last turn ran through, so numbers 2 and 4 are red, whether their lines are processed or
    // open.
    EXPECT_EQ(conta("select count(*) from seried where cor = 255"), 2);
}

TEST(GrelhaSerie, PositionsColumnsAndColours)
{
    // Numbers run down ten rows and then to the next column: row n % 10, column n / 10, so 43 is
    // row 3, column 4.
    EXPECT_EQ(posicaoNaGrelha(0).linha, 0);
    EXPECT_EQ(posicaoNaGrelha(999).linha, 9);
    EXPECT_EQ(posicaoNaGrelha(999).coluna, 99);
    EXPECT_EQ(posicaoNaGrelha(1000).linha, 0);
    EXPECT_EQ(posicaoNaGrelha(1000).coluna, 100);
    EXPECT_EQ(posicaoNaGrelha(43).linha, 3);
    EXPECT_EQ(posicaoNaGrelha(43).coluna, 4);
    // The grid has at least 100 columns; beyond that a started column counts in full, so 1001
    // numbers need 101.
    EXPECT_EQ(colunasGrelha(0), 100);
    EXPECT_EQ(colunasGrelha(1000), 100);
    EXPECT_EQ(colunasGrelha(1001), 101);
    // Red is the lowest byte and blue the highest of the three, which is why 255 is pure red and
    // 65280 pure green.
    const Rgb vermelho = corRgb(255);
    EXPECT_EQ(vermelho.r, 255);
    EXPECT_EQ(vermelho.g, 0);
    EXPECT_EQ(vermelho.b, 0);
    const Rgb c = corRgb(0x123456);
    EXPECT_EQ(c.r, 0x56);
    EXPECT_EQ(c.g, 0x34);
    EXPECT_EQ(c.b, 0x12);
}

/*
 * Checks the helpers that pad codes, read and print dates, split words, scramble passwords, number
 * documents and write history rows. The text and date cases call functions and compare what they
 * return, and the stored-date readers are also held to one another, so text and bytes must give
 * the same date. The numbering and history cases run on the DbTest database, where the rows
 * already written decide the next number and are read back to check the log.
 */
#include "common/Codigos.h"
#include "common/Historico.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"

// The input is trimmed, then filled on the left up to the width. A text already longer than the
// width is not cut: nine digits asked to fit eight come back whole.
TEST(PreencheZeros, Cases)
{
    EXPECT_EQ(PreencheZeros(" 12 ", 8), "00000012");
    EXPECT_EQ(PreencheZeros("123456789", 8), "123456789");
    EXPECT_EQ(PreencheZeros("", 3), "000");
    EXPECT_EQ(PreencheZeros("5", 2, "X"), "X5");
    EXPECT_EQ(PreencheZeros("7", 3, "0"), "007");
}

TEST(Datas, DisplayAndStoredForms)
{
    // Both functions accept either order and differ only in what they give: year first for the
    // database, day first for display. A date that does not exist, such as 31 February, gives an
    // empty text.
    EXPECT_EQ(FormataDataBD("05-06-2005"), "2005-06-05");
    EXPECT_EQ(FormataData("05-06-2005"), "05-06-2005");
    EXPECT_EQ(FormataData("2002-02-04"), "04-02-2002");
    EXPECT_EQ(FormataDataBD("5/6/2005"), "2005-06-05");
    EXPECT_EQ(FormataData("31-02-2005"), "");
    EXPECT_EQ(FormataData(""), "");
    EXPECT_EQ(NorData::DataNow(QDate(2005, 6, 5)), "Domingo , 5 de Junho de 2005");
    EXPECT_EQ(NorData::DataNow(QDate(2006, 1, 1)), "Domingo , 1 de Janeiro de 2006");
    EXPECT_EQ(NorData::DataNow(QDate(2005, 12, 31)), "Sábado , 31 de Dezembro de 2005");
}

// The stored form, as every listing row holds it, printed day first; a date
// that does not exist, or a year before 100, prints nothing.
TEST(Datas, StoredFormPrinted)
{
    // "2024-1-015" is ten characters long like the stored form, but its second dash is out of
    // place, so length alone must not be enough to accept it. A trailing blank does no harm.
    const struct {
        const char *guardada, *impressa;
    } casos[] = {
        {"2024-02-29", "29-02-2024"}, {"2023-02-29", ""},           {"2005-04-31", ""},
        {"2024-13-01", ""},           {"2024-00-10", ""},           {"2024-01-00", ""},
        {"0099-12-31", ""},           {"0100-01-01", "01-01-0100"}, {"9999-12-31", "31-12-9999"},
        {"1999-12-31", "31-12-1999"}, {"2024-1-015", ""},           {"2024-03-01 ", "01-03-2024"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataData(QString::fromLatin1(c.guardada)), QString::fromLatin1(c.impressa)) << c.guardada;
}

TEST(LeData, Forms)
{
    // The reference day supplies what the text leaves out: "15-6" has no year and takes 2005 from
    // it. A year written with four digits but below 100 is refused, not moved into a century.
    const QDate hoje(2005, 6, 15);
    EXPECT_EQ(LeData("2005-06-15 10:30:00", hoje), QDate(2005, 6, 15));
    EXPECT_EQ(LeData("15/06/05", hoje), QDate(2005, 6, 15));
    EXPECT_EQ(LeData("1-MAI-2005", hoje), QDate(2005, 5, 1));
    EXPECT_EQ(LeData("1 Março 2005", hoje), QDate(2005, 3, 1));
    EXPECT_EQ(LeData("15-6", hoje), QDate(2005, 6, 15));
    EXPECT_FALSE(LeData("abc", hoje).isValid());
    EXPECT_FALSE(LeData("31-04-2005", hoje).isValid());
    EXPECT_FALSE(LeData("01-xyz-2005", hoje).isValid());
    EXPECT_FALSE(LeData("01-01-0050", hoje).isValid());
}

// The stored form, read without the patterns, gives what the patterns gave.
TEST(LeData, StoredForm)
{
    // One-digit months and days, outer blanks and slashes are still accepted here, so a fast path
    // for the stored form must leave those to the general reading instead of refusing them.
    const QDate hoje(2005, 6, 15);
    const struct {
        const char* texto;
        QDate data;
    } casos[] = {{"2005-06-15", QDate(2005, 6, 15)}, {"2024-02-29", QDate(2024, 2, 29)},
                 {"2023-02-29", QDate()},            {"2005-13-01", QDate()},
                 {"2005-00-10", QDate()},            {"0099-01-01", QDate()},
                 {"2005-6-15 ", QDate(2005, 6, 15)}, {" 2005-06-1", QDate(2005, 6, 1)},
                 {"2005-06-1a", QDate()},            {"2005/06/15", QDate(2005, 6, 15)}};
    for (const auto& c : casos)
        EXPECT_EQ(LeData(QString::fromLatin1(c.texto), hoje), c.data) << c.texto;
}

// The stored date read straight gives what the format read gives.
TEST(DataGuardada, AsTheFormatReadsIt)
{
    // The expected value is computed by Qt from the first ten characters of the trimmed text, so a
    // time after the date is ignored. Unlike LeData, "2005-6-15" is refused here, because the
    // format wants two digits for the month.
    for (const char* t : {"2005-06-15", "2024-02-29", "2023-02-29", "2005-13-01", "2005-00-10", "0050-01-01",
                          "0000-01-01", "9999-12-31", " 2005-06-15 ", "2005-06-15 10:30:00", "2005-6-15", "2005-06-1a",
                          "abcd-ef-gh", "", "15-06-2005"})
        EXPECT_EQ(DataGuardada(QString::fromLatin1(t)),
                  QDate::fromString(QString::fromLatin1(t).trimmed().left(10), QStringLiteral("yyyy-MM-dd")))
            << t;
}

// A listing reads its rows' dates from their UTF-8 bytes: the same date and
// the same printed text as from the text, whatever the bytes hold.
TEST(DataGuardada, ItsBytesReadAsItsText)
{
    // The last samples hold multi-byte characters, where byte and character positions part:
    // "2005-06-1" plus a two-byte letter is ten characters but eleven bytes. A literal is split
    // after \x90 because the hex escape would otherwise swallow the digits that follow.
    for (const char* t : {"2005-06-15", "2024-02-29", "2023-02-29", "2005-13-01", "0050-01-01", "0000-01-01",
                          "0999-12-31", " 2005-06-15 ", "2005-06-15 10:30:00", "2005-6-15", "", "15-06-2005",
                          "2005\xe2\x80\x90" "06-15", "2005-06-1\xc3\xa9", "\xef\xbc\x92" "005-06-15", "2005-06-15\xc2\xa0"}) {
        const QByteArray bytes(t);
        const QString texto = QString::fromUtf8(bytes);
        EXPECT_EQ(DataGuardadaUtf8(bytes), DataGuardada(texto)) << t;
        // The buffers hold exactly ten characters with no terminator, hence the explicit length
        // below. They are compared only when the conversion succeeded.
        char deBytes[10] = {}, deTexto[10] = {};
        const bool b = DataGuardadaLatin1Utf8(deBytes, bytes);
        ASSERT_EQ(b, DataGuardadaLatin1(deTexto, texto)) << t;
        if (b) {
            EXPECT_EQ(QByteArray(deBytes, 10), QByteArray(deTexto, 10)) << t;
        }
    }
}

TEST(SeparaPalavras, EveryBlankEndsAWord)
{
    // The words start at index 1 and index 0 stays empty. The count is the number of blanks plus
    // one, so four blanks give 5, and a doubled or trailing blank adds an empty word. With no
    // blank at all the count is 0, not 1.
    int n = 0;
    QStringList w = SeparaPalavras("c loja SE , .", &n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(w.mid(1), (QStringList{"c", "loja", "SE", ",", "."}));
    EXPECT_EQ(w[0], "");
    w = SeparaPalavras("c  loja SE , .", &n);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(w[2], "");
    EXPECT_EQ(w[3], "loja");
    w = SeparaPalavras("c loja SE , . ", &n);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(w[6], "");
    SeparaPalavras("sozinho", &n);
    EXPECT_EQ(n, 0);
}

TEST(ProcuraArrayAndSeNulo, Cases)
{
    // The search looks in the given column and returns the first matching row: "2" stands in rows
    // 1 and 2 and gives 1. SeNulo replaces only a null value; an empty text that is not null is
    // kept.
    const QList<QStringList> t = {{"a", "1"}, {"b", "2"}, {"c", "2"}};
    EXPECT_EQ(ProcuraArray("2", t, 1), 1);
    EXPECT_EQ(ProcuraArray("9", t, 1), -1);
    EXPECT_EQ(SeNulo(QVariant(), 0).toInt(), 0);
    EXPECT_EQ(SeNulo(QVariant(QString("")), 0).toString(), "");
}

TEST(Password, ScrambleRoundTrip)
{
    // Each character's eight bits are complemented and the two halves swapped. For "a", 0x61, the
    // complement is 0x9E and the swap gives 0xE9; a blank, 0x20, goes through 0xDF to 0xFD, which
    // is 253.
    EXPECT_EQ(CifraPassword("abc"), QString::fromLatin1("\xE9\xD9\xC9"));
    EXPECT_EQ(DecifraPassword(QString::fromLatin1("\xE9\xD9\xC9")), "abc");
    EXPECT_EQ(CifraPassword(" ").at(0).unicode(), 253);
    EXPECT_EQ(CifraPassword(QString(QChar(255))).at(0).unicode(), 0);
    EXPECT_EQ(CifraPassword(QString(QChar(0))).at(0).unicode(), 255);
    EXPECT_EQ(CifraPassword(""), "");
    // Every eight-bit code goes through, including 0, which must neither end the text nor shorten
    // it.
    for (int c = 0; c < 256; ++c) {
        const QString t = QString(QChar(c)) + "x" + QString(QChar(255 - c));
        EXPECT_EQ(DecifraPassword(CifraPassword(t)), t) << c;
        EXPECT_EQ(CifraPassword(t).size(), t.size());
    }
    EXPECT_EQ(BinarioTexto(0), "00000000");
    EXPECT_EQ(InverteBits("01100001"), "11101001"); // complement 10011110, halves swapped
    EXPECT_EQ(TextoBinario("11101001"), 0xE9);
}

TEST(Separadores, SystemSettingsUntouched)
{
    sessao().SepHora.clear();
    AcertaSeparadores();
    EXPECT_EQ(sessao().SepHora, ":");
}

class ProximoNumeroTest : public DbTest {};

TEST_F(ProximoNumeroTest, HighestPlusOne)
{
    db().exec("create table movx (tipo TEXT, numero TEXT)");
    EXPECT_EQ(ProximoNumero("FA", "movx"), "1");
    // A highest number of zero counts the same as no rows, so numbering starts at 1.
    db().exec("insert into movx values ('FA', '0000000000')");
    EXPECT_EQ(ProximoNumero("FA", "movx"), "1");
    // The highest number of the type wins, not the last row inserted, and the 99 of FB does not
    // affect FA. The result comes without leading zeros.
    db().exec("insert into movx values ('FA', '0000000041'), ('FA', '0000000009'), ('FB', '0000000099')");
    EXPECT_EQ(ProximoNumero("FA", "movx"), "42");
    // a type with a quote is a value, never SQL text
    EXPECT_EQ(ProximoNumero("F'A", "movx"), "1");
    // A table name cannot be bound as a value the way the type is, so one carrying further SQL has
    // to be refused before any statement is built from it.
    EXPECT_THROW(ProximoNumero("FA", "movx; drop table movx"), Erro);
    EXPECT_THROW(ProximoNumero("FA", "nao_existe"), Erro);
}

TEST_F(ProximoNumeroTest, NumeroDocumentoIsTakenOnlyInsideThePosting)
{
    db().exec("create table movx (tipo TEXT, numero TEXT)");
    db().exec("insert into movx values ('FA', '0000000041')");
    // Outside a transaction another station could take the same number.
    try {
        NumeroDocumento("FA", "movx");
        FAIL() << "a number taken outside the posting";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::SemTransaccao);
    }
    // The preview stays a plain read.
    EXPECT_EQ(ProximoNumero("FA", "movx"), "42");
    {
        // The number comes padded to ten digits. Once the row holding 42 is inserted, the next
        // call in the same transaction sees it and gives 43, while FB, with no rows, starts at 1.
        Transaction tx;
        const QString n = NumeroDocumento("FA", "movx");
        EXPECT_EQ(n, "0000000042");
        db().exec("insert into movx values ('FA', ?)", {n});
        EXPECT_EQ(NumeroDocumento("FA", "movx"), "0000000043");
        EXPECT_EQ(NumeroDocumento("FB", "movx"), "0000000001");
        tx.commit();
    }
    Transaction tx;
    EXPECT_THROW(NumeroDocumento("FA", "movx where 1"), Erro);
}

class HistoricoTest : public DbTest {};

TEST_F(HistoricoTest, RowWithUserClerkAndActionWord)
{
    sessao().CodUtilizador = "00";
    sessao().UtilizadorMov.clear();
    struct Case { const char* accao; const char* palavra; };
    // The action letter is accepted in either case and stored as its word; a text that is no known
    // letter, like "Encerr", is stored as it came.
    const Case cases[] = {{"c", "Criação"}, {"E", "Eliminação"}, {"a", "Alteração"}, {"R", "Repar.B.D."},
                          {"v", "Ver Hist."}, {"Encerr", "Encerr"}};
    for (const Case& k : cases)
        RegistaHistorico("Texto", QString::fromUtf8(k.accao));
    // The description is cut to 30 characters, so 40 go in and 30 are read back.
    RegistaHistorico(QString(40, 'x'), "C");
    QSqlQuery q = db().exec("select utilizador, Nome, observa, Accao, datahora from History order by record");
    for (const Case& k : cases) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "00");
        EXPECT_EQ(q.value(1).toString(), "");
        EXPECT_EQ(q.value(3).toString(), QString::fromUtf8(k.palavra));
        EXPECT_EQ(q.value(4).toString().size(), 19);
    }
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), QString(30, 'x'));
}

TEST_F(HistoricoTest, NoClerkYetIsStoredAsEmptyText)
{
    // as the program starts, and after a log-out: no movement password accepted
    sessao().CodUtilizador = "03";
    // A null QString would be bound as SQL NULL, which never equals '', so the count of 2 holds
    // only if both the null and the empty name are stored as empty text.
    sessao().UtilizadorMov = QString();
    RegistaHistorico("Cri.Tab.Situações", "C");
    sessao().UtilizadorMov = QString(QLatin1String(""));  // three misses
    RegistaHistorico("Alt.Tab.Situações", "A");
    EXPECT_EQ(db().scalar("select count(*) from History where utilizador = '03' and Nome = ''").toInt(), 2);
}

TEST_F(HistoricoTest, MissingTableIsIgnoredSilently)
{
    db().exec("drop table History");
    // Logging must not stop the operation it records: the failed insert neither throws nor shows a
    // message.
    RegistaHistorico("Texto", "C");
    EXPECT_TRUE(rec.msgs.isEmpty());
}

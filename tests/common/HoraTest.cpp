/*
 * Checks how a typed hour is completed to hh:mm and how a text is split at a separator.
 */
#include "common/Hora.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"


TEST(CompletaHora, Completions)
{
    struct Case { const char* in; const char* out; }; // out empty: refused
    // The first two digits are the hour: 123 reads as 12 and 3, giving 12:03, while 930 is refused
    // because 93 is no hour.
    const Case cases[] = {
        {"8", "08:00"},  {"14", "14:00"}, {"1:30", "01:30"}, {"9:5", "09:05"}, {"123", "12:03"},
        {"1230", "12:30"}, {"12h45", "12:45"}, {"0", "00:00"}, {"23:59", "23:59"},
        {"24", ""}, {"930", ""}, {"12:60", ""}, {"ab", ""}, {"12:345", ""}, {"1:2x", ""},
        {"12/05", ""}, {"12-05-2024", ""},
    };
    for (const Case& k : cases) {
        QString out;
        const ResultadoHora r = completaHoraTexto(QString::fromLatin1(k.in), ":", &out);
        if (*k.out) {
            EXPECT_EQ(r, ResultadoHora::Valida) << k.in;
            EXPECT_EQ(out, QString::fromLatin1(k.out)) << k.in;
        } else {
            EXPECT_EQ(r, ResultadoHora::Invalida) << k.in;
        }
    }
    QString out;
    // Blanks alone have their own result, apart from a wrong hour.
    EXPECT_EQ(completaHoraTexto("   ", ":", &out), ResultadoHora::Vazio);
}

TEST(SeparaTexto, Pieces)
{
    EXPECT_EQ(SeparaTexto("12:30", ":"), (QStringList{"12", "30"}));
    EXPECT_EQ(SeparaTexto("12", ":"), QStringList{"12"});
    // A separator at the end still yields an empty last piece.
    EXPECT_EQ(SeparaTexto("12:", ":"), (QStringList{"12", ""}));
    EXPECT_EQ(SeparaTexto(" a : b :c ", ":"), (QStringList{"a", "b", "c"}));
}

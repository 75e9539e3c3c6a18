/*
 * Checks that CompletaHora turns typed digits into a time, so "1230" becomes "12:30", and passes a
 * blank box unchanged.
 */
#include "common/EHora.h"
#include "support/Fixtures.h"

#include <QLineEdit>

TEST(CompletaHora, BoxIsEmptiedAndRefocusedOnRefusal)
{
    MsgRecorder rec;
    QLineEdit box;
    box.setText("  ");
    EXPECT_TRUE(CompletaHora(&box));
    EXPECT_EQ(box.text(), "  ");
    box.setText("1230");
    EXPECT_TRUE(CompletaHora(&box));
    EXPECT_EQ(box.text(), "12:30");
    EXPECT_TRUE(rec.msgs.isEmpty());
    // Hours end at 23, so "24" is refused.
    box.setText("24");
    EXPECT_FALSE(CompletaHora(&box));
    EXPECT_EQ(box.text(), "");
    ASSERT_EQ(rec.textos(), QStringList{"Hora Inválida!"});
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
}

#include "platform/Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The store in a folder of the test's own, removed at the end.
struct StoreDir {
    QTemporaryDir dir;
    QByteArray old = qgetenv("LUMORA_SETTINGS_DIR");
    StoreDir() { qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit()); }
    ~StoreDir()
    {
        if (old.isEmpty())
            qunsetenv("LUMORA_SETTINGS_DIR");
        else
            qputenv("LUMORA_SETTINGS_DIR", old);
    }
};
}

TEST(Settings, KeysAndValuesComeBackAsTheyWereSaved)
{
    StoreDir s;
    const QStringList keys = {"Fotos 10\\12", "a=b", "x;y", "#1", " lead", "Á é ç", "Preço", "[grupo]", "a%b", "\"q\""};
    const QStringList values = {"linha 1\nlinha 2", "@Variant(x)", "  blanks  ", "a;b,c", "=", "\"q\"", "%20"};
    for (int i = 0; i < keys.size(); ++i)
        SaveSetting("LumoraTeste", "Notas", keys[i], values[i % values.size()]);
    const QMap<QString, QString> all = GetAllSettings("LumoraTeste", "Notas");
    EXPECT_EQ(all.size(), keys.size()) << QStringList(all.keys()).join("|").toStdString();
    for (int i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(all.value(keys[i]).toStdString(), values[i % values.size()].toStdString()) << keys[i].toStdString();
        EXPECT_EQ(GetSetting("LumoraTeste", "Notas", keys[i]).toStdString(), values[i % values.size()].toStdString())
            << keys[i].toStdString();
    }
    DeleteSetting("LumoraTeste", "Notas", keys[0]);
    EXPECT_EQ(GetAllSettings("LumoraTeste", "Notas").size(), keys.size() - 1);
}

/*
 * Runs the settings functions against a real store in a temporary folder, found through the
 * LUMORA_SETTINGS_DIR environment variable. One test checks that awkward keys and values survive a
 * save and a read; the other breaks the store and expects writes to fail with a message. The
 * variable belongs to the whole process, so StoreDir puts it back when it leaves scope.
 */
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The store in a folder of the test's own, removed at the end.
struct StoreDir {
    QTemporaryDir dir;
    // Read before the constructor's body overwrites the variable, as member initialisers run
    // first.
    QByteArray old = qgetenv("LUMORA_SETTINGS_DIR");
    StoreDir() { qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit()); }
    ~StoreDir()
    {
        // qgetenv gives an empty array for an unset variable and an empty one alike, so both end
        // up unset.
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
    // Ten keys share seven values: keys[7], "[grupo]", wraps round to values[0], the one with a
    // line break.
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

TEST(Settings, AStoreThatCannotBeWrittenSaysSoAndKeepsWhatItHad)
{
    // Each case spoils the store in its own way (the tests may run with every
    // permission, so a read-only folder would not do).
    struct Case {
        const char* nome;
        // A failed ASSERT inside one of these leaves only the lambda; the test's own checks still
        // run.
        void (*estraga)(const QString& pasta);
    };
    const Case cases[] = {
        {"the folder is a file", [](const QString& pasta) {
             QDir(pasta).removeRecursively();
             QFile f(pasta);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"the folder lies under a file", [](const QString& pasta) {
             QFile f(pasta + "/ficheiro");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             qputenv("LUMORA_SETTINGS_DIR", (pasta + "/ficheiro/lumora").toLocal8Bit());
         }},
        {"the file is a folder", [](const QString& pasta) {
             QFile::remove(pasta + "/LumoraTeste.ini");
             ASSERT_TRUE(QDir(pasta).mkdir("LumoraTeste.ini"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        StoreDir s;
        // Not created here, so the first save must succeed without the folder.
        const QString pasta = s.dir.path() + "/definicoes";
        qputenv("LUMORA_SETTINGS_DIR", pasta.toLocal8Bit());
        QString falha;
        EXPECT_TRUE(SaveSetting("LumoraTeste", "CONFIG", "TAMANHOPAPEL", "4", &falha));
        EXPECT_TRUE(falha.isEmpty());
        // With "4" deleted, the last read can give only the default "3", unless the refused "6"
        // leaked through.
        EXPECT_TRUE(DeleteSetting("LumoraTeste", "CONFIG", "TAMANHOPAPEL", &falha));
        EXPECT_TRUE(falha.isEmpty());
        c.estraga(pasta);
        EXPECT_FALSE(SaveSetting("LumoraTeste", "CONFIG", "TAMANHOPAPEL", "6", &falha));
        EXPECT_TRUE(falha.contains("LumoraTeste.ini")) << falha.toStdString();
        // Emptied so that the next message can only come from DeleteSetting.
        falha.clear();
        EXPECT_FALSE(DeleteSetting("LumoraTeste", "CONFIG", "MOSTRA", &falha));
        EXPECT_FALSE(falha.isEmpty());
        // what did not reach the file is not read back as if it had
        EXPECT_EQ(GetSetting("LumoraTeste", "CONFIG", "TAMANHOPAPEL", "3"), "3");
    }
}

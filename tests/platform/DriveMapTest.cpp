/*
 * Checks how drive letters and backslashed paths become local ones, with a folder set through the
 * environment and without.
 */
#include "platform/DriveMap.h"
#include "support/Fixtures.h"

#include <QDir>

TEST(DriveMap, LettersMapToFolders)
{
    qputenv("LUMORA_DRIVE_Q", "/tmp/qq");
    EXPECT_EQ(DriveMap::driveRoot("q"), "/tmp/qq");
    EXPECT_EQ(DriveMap::driveRoot("Q:"), "/tmp/qq");
    EXPECT_EQ(DriveMap::localPath("q:\\impfile.DAT"), "/tmp/qq/impfile.DAT");
    EXPECT_EQ(DriveMap::localPath("Q:\\a\\b.nor"), "/tmp/qq/a/b.nor");
    EXPECT_EQ(DriveMap::localPath("sub\\file.txt"), "sub/file.txt");
    qunsetenv("LUMORA_DRIVE_Q");
    // The variable is looked up afresh, not remembered from the calls above.
    EXPECT_TRUE(DriveMap::driveRoot("q").endsWith("/lumora/drives/q"));
}

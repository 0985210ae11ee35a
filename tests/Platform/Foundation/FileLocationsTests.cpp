/*
 * Checks the folders that Platform::FileLocations hands out against paths built from the process's
 * environment variables. One test changes the container variable, so a guard object puts the old
 * value back when the test's scope ends.
 */
#include "Platform/Foundation/FileLocations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

namespace FileLocations = Platform::FileLocations;

// Restores the variable the test main set for every test.
class ContainerVariable {
public:
    // Expects the variable to be set: qgetenv gives the same empty array for an unset variable as
    // for an empty one.
    ContainerVariable()
        : saved(qgetenv("LORVANE_CONTAINER_DIR"))
    {
    }
    ~ContainerVariable() { qputenv("LORVANE_CONTAINER_DIR", saved); }

private:
    QByteArray saved;
};

TEST(FileLocationsTest, SharedContainerHonoursTheVariableElseTheXdgDataFolder)
{
    // Comes before the first change, so its destructor undoes both changes below on every way out
    // of the test.
    ContainerVariable restore;
    QTemporaryDir chosen;
    // Only the parent exists so far, so the isDir check below shows that the call made the folder.
    const QString named = chosen.filePath(QStringLiteral("group"));
    qputenv("LORVANE_CONTAINER_DIR", named.toUtf8());
    EXPECT_EQ(FileLocations::sharedContainer(), named);
    EXPECT_TRUE(QFileInfo(named).isDir());

    qunsetenv("LORVANE_CONTAINER_DIR");
    const QString fallback = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/lorvane/group");
    EXPECT_EQ(FileLocations::sharedContainer(), fallback);
    EXPECT_TRUE(QFileInfo(fallback).isDir());
}

TEST(FileLocationsTest, ProgramFoldersAreSeparateAndPrivate)
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/lorvane/talvik-tests");
    const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/lorvane/talvik-tests");
    EXPECT_EQ(FileLocations::caches(), cache);
    EXPECT_EQ(FileLocations::temporary(), cache + QStringLiteral("/tmp"));
    EXPECT_EQ(FileLocations::applicationData(), data);
    EXPECT_EQ(FileLocations::documents(), data + QStringLiteral("/Documents"));
    // The mask keeps the read bits of group and others, and neither may be set.
    EXPECT_EQ(QFileInfo(FileLocations::temporary()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    EXPECT_EQ(FileLocations::home(), qEnvironmentVariable("HOME"));
}

} // namespace

/*
 * Runs the settings store against real ini files, each in a temporary folder of its own, so the
 * tests share no state. Values go in through set() and come back through get() as optionals, where
 * nullopt stands for a missing key, another type or text that does not parse. The standard store
 * is only asked for its path, and the last test looks at the file's permission bits instead of its
 * contents.
 */
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using Platform::UserDefaults;

TEST(UserDefaultsTest, ValuesKeepTheirTypeAcrossReopening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik.ini"));
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    {
        UserDefaults defaults(path);
        defaults.set(QStringLiteral("has_launched"), true);
        // This is -(2^53 + 1), which a double cannot hold: a detour through one would give back
        // ...992.
        defaults.set(QStringLiteral("last_selected_tidewell_grandma_id"), qint64(-9007199254740993));
        // Looks like a tagged integer and holds characters with a meaning in ini files, so both
        // tagging and escaping are put to the test.
        defaults.set(QStringLiteral("pausedPlan"), QStringLiteral("int:7 = not a number; \"quoted\""));
        defaults.set(QStringLiteral("empty"), QString());
        defaults.set(QStringLiteral("feedback_show_date"), date);
    }
    // The block above has ended the first store, so the values come through a new object, not the
    // one that set them.
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.get<bool>(QStringLiteral("has_launched")), true);
    EXPECT_EQ(reopened.get<qint64>(QStringLiteral("last_selected_tidewell_grandma_id")), qint64(-9007199254740993));
    EXPECT_EQ(reopened.get<QString>(QStringLiteral("pausedPlan")), QStringLiteral("int:7 = not a number; \"quoted\""));
    // nullopt does not equal QString(), so the key must still be present.
    EXPECT_EQ(reopened.get<QString>(QStringLiteral("empty")), QString());
    EXPECT_EQ(reopened.get<QDateTime>(QStringLiteral("feedback_show_date")), date);
}

TEST(UserDefaultsTest, AnotherTypeOrAnAbsentKeyReadsAsNothing)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("talvik.ini")));
    defaults.set(QStringLiteral("flag"), true);
    defaults.set(QStringLiteral("count"), qint64(0));
    EXPECT_EQ(defaults.get<qint64>(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(defaults.get<QString>(QStringLiteral("flag")), std::nullopt);
    // A stored 0 must not be converted to false.
    EXPECT_EQ(defaults.get<bool>(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(defaults.get<bool>(QStringLiteral("missing")), std::nullopt);

    defaults.remove(QStringLiteral("flag"));
    EXPECT_EQ(defaults.get<bool>(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(defaults.keys(), QStringList{QStringLiteral("count")});
}

TEST(UserDefaultsTest, TextNotWrittenByTheStoreIsIgnored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One value without a type tag, two with a tag but a bad payload; reading "4x" as far as its
    // digits would wrongly give 4.
    file.write("[General]\nplain=42\nbadbool=bool:yes\nbadint=int:4x\n");
    file.close();
    UserDefaults defaults(path);
    for (const char *key : {"plain", "badbool", "badint"})
        EXPECT_EQ(defaults.value(QString::fromLatin1(key)), std::nullopt) << key;
}

TEST(UserDefaultsTest, StandardStoreIsTheProgramsIniInXdgConfig)
{
    EXPECT_EQ(UserDefaults::standard().filePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/lorvane/talvik-tests.ini"));
}

// The defaults hold an invite token and the ids of the family's tablet users: other people on the machine must not
// read them, whatever the umask, and also when the file was left readable by an earlier run.
TEST(UserDefaultsTest, FileIsTheOwnersOnly)
{
    QTemporaryDir dir;
    // The folder "fresh" does not exist yet, so the store has to create it.
    const QString fresh = dir.filePath(QStringLiteral("fresh/talvik.ini"));
    const QString earlier = dir.filePath(QStringLiteral("earlier.ini"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\ninvite_token=string:abc\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    }
    for (const QString &path : {fresh, earlier}) {
        UserDefaults defaults(path);
        defaults.set(QStringLiteral("invite_token"), QStringLiteral("secret-invite"));
        const QFileDevice::Permissions permissions = QFile::permissions(path);
        // A missing file has no permission bits and would pass the next check; this one shows that
        // set() has already written it.
        EXPECT_TRUE(permissions & QFileDevice::ReadOwner) << path.toStdString();
        EXPECT_FALSE(
            permissions
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << path.toStdString();
    }
}

} // namespace

/*
 * Checks Platform::SQLite on a new database file for each test: values are bound, stored and read
 * back, and failures are provoked on purpose. Statements come from the open Database, and a caller
 * tells the end of the rows from an error by asking failed() after next() has returned false.
 */
#include "Platform/Foundation/SQLite.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using Platform::SQLite::Database;

namespace {

class SQLiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = Database::open(folder.filePath(QStringLiteral("db")), 1000);
        ASSERT_TRUE(db);
        // The column has no declared type, so SQLite converts nothing and typeof shows how the
        // value was bound.
        ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE t (v)")));
    }

    // Declared before the database: members are destroyed in reverse order, so the database goes
    // before its folder is deleted.
    QTemporaryDir folder;
    std::unique_ptr<Database> db;
};

TEST_F(SQLiteTest, ValuesComeBackAsTheyWereBoundAndNullStringsAreNull)
{
    // An empty string is stored as text, but a null QString or QByteArray as NULL. Integers come
    // back as qint64, so true reads as 1, and 1 << 40 shows that more than 32 bits survive.
    const struct {
        QVariant bound;
        QString storedType;
        QVariant read;
    } cases[] = {
        {QByteArray("\0\1blob", 6), "blob", QByteArray("\0\1blob", 6)},
        {QString::fromUtf8("Grüße"), "text", QString::fromUtf8("Grüße")},
        {QStringLiteral(""), "text", QStringLiteral("")},
        {QString(), "null", QVariant()},
        {QByteArray(), "null", QVariant()},
        {QVariant(), "null", QVariant()},
        {42, "integer", qint64(42)},
        {true, "integer", qint64(1)},
        {qint64(1) << 40, "integer", qint64(1) << 40},
        {2.5, "real", 2.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storedType.toStdString() + " " + c.bound.toString().toStdString());
        // Leaves the table with just this case's row, so the second next() below must find the
        // end.
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM t")));
        auto insert = db->prepare(QStringLiteral("INSERT INTO t VALUES (?)"));
        ASSERT_TRUE(insert.bind(c.bound).run()) << insert.errorText().toStdString();
        auto select = db->prepare(QStringLiteral("SELECT typeof(v), v FROM t"));
        ASSERT_TRUE(select.next());
        EXPECT_EQ(select.value(0).toString(), c.storedType);
        EXPECT_EQ(select.value(1), c.read);
        EXPECT_FALSE(select.next());
        EXPECT_FALSE(select.failed());
    }
}

TEST_F(SQLiteTest, FailuresAreReportedNotTakenForTheEnd)
{
    auto broken = db->prepare(QStringLiteral("SELECT FROM nowhere"));
    // A statement that doesn't parse still gives an object; the error shows once it is used.
    EXPECT_FALSE(broken.next());
    EXPECT_TRUE(broken.failed());
    EXPECT_FALSE(broken.errorText().isEmpty());

    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE u (k TEXT PRIMARY KEY)")));
    auto first = db->prepare(QStringLiteral("INSERT INTO u VALUES (?)"));
    EXPECT_TRUE(first.bind(QStringLiteral("a")).run());
    auto second = db->prepare(QStringLiteral("INSERT INTO u VALUES (?)"));
    // The key "a" is already there, so the primary key refuses the second row.
    EXPECT_FALSE(second.bind(QStringLiteral("a")).run());
    EXPECT_TRUE(second.errorText().contains(QStringLiteral("UNIQUE"))) << second.errorText().toStdString();

    EXPECT_FALSE(db->exec(QStringLiteral("INSERT INTO missing VALUES (1)")));
    EXPECT_TRUE(db->lastError().contains(QStringLiteral("missing")));
    // The parent folders don't exist, and open gives null instead of creating them.
    EXPECT_FALSE(Database::open(folder.filePath(QStringLiteral("no/such/folder/db")), 0));
}

} // namespace

/*
 * Walks a shared post from the share program's list to the app's own list within a single process.
 * The lifetime of an OmbrineProgram object stands for the running share program, and changing the
 * program kind makes the process act as the app. The order matters: import is tried once while
 * that object lives and again after its scope ends.
 */
#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Model/PendingPost.h"
#include "Core/Store/OmbrineHandOver.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Utility/Device.h"
#include "Ombrine/Program/OmbrineProgram.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

PendingPostPtr shareRecord(const QString &file)
{
    return std::make_shared<PendingPost>(file, QStringLiteral("image"), QStringLiteral("caption"),
                                         PendingPostStatus::ombrine_pending, QDateTime::currentDateTimeUtc(), 0,
                                         std::nullopt, std::nullopt);
}

} // namespace

// While a share program runs, the app's activation leaves its records alone; once it has ended (however it ended),
// the next activation takes them over.
TEST(OmbrineHandOver, TheAppImportsTheShareProgramsRecordsOnlyOnceItHasEnded)
{
    (void)Store::current().removeAllObjects();
    // Clears the in-memory lists as well, so that posts left by earlier tests cannot affect the
    // counts.
    PendingPostStore::clearMemory();
    {
        // Constructing the program switches the process to the share kind, and tryImport() returns
        // null while it lives.
        Ombrine::OmbrineProgram program({QStringLiteral("/nowhere/photo.jpg")});
        EXPECT_EQ(ProgramKindExt::current(), ProgramKind::shareExtension);
        EXPECT_FALSE(Device::supportsTelephony());
        EXPECT_FALSE(Device::supportsSMS());

        PendingPostStore::addOmbrinePost(shareRecord(QStringLiteral("file:///c/1.jpg")));
        EXPECT_EQ(OmbrineHandOver::tryImport(), nullptr);
        PendingPostStore::importOmbrinePosts();
        EXPECT_EQ(PendingPostStore::ombrineAll().size(), 1);
        EXPECT_TRUE(PendingPostStore::all().isEmpty());

        // Share programs submit one at a time.
        auto submitting = OmbrineHandOver::trySubmit();
        ASSERT_NE(submitting, nullptr);
        // The first submission is still held, so a second gets null.
        EXPECT_EQ(OmbrineHandOver::trySubmit(), nullptr);
    }
    ProgramKindExt::setCurrent(ProgramKind::app);
    PendingPostStore::importOmbrinePosts();
    EXPECT_TRUE(PendingPostStore::ombrineAll().isEmpty());
    // Must hold before first() is called, which needs a non-empty list.
    ASSERT_EQ(PendingPostStore::all().size(), 1);
    EXPECT_EQ(PendingPostStore::all().first()->file(), "file:///c/1.jpg");
}

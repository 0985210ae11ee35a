/*
 * Checks how capture permission is judged from device nodes and how a request for access reports
 * it. One test builds a throwaway device folder per case and asks for the status of that folder
 * directly. The other puts a probe in place of the real check and gathers the answers while the
 * event loop runs. The probe is static state that outlives a test, so the fixture clears it
 * afterwards.
 */
#include "Platform/Calls/CaptureAuthorization.h"

#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Platform;

namespace {

class CaptureAuthorizationTest : public ::testing::Test {
protected:
    // The probe set below captures locals of its test by reference; left installed, it would refer
    // to variables that are gone.
    void TearDown() override { CaptureAuthorization::setProbe({}); }

    // A device folder whose listed nodes exist but cannot be opened (links to nothing).
    QString devices(const QStringList &unopenable, const QStringList &plainFiles = {})
    {
        // Neither linking nor opening a file creates parent folders, so a node such as
        // snd/pcmC0D0c needs this one first.
        QDir(folder.path()).mkpath(QStringLiteral("snd"));
        // The gone folder is never made, so the links dangle: video0 is listed, yet opening it
        // fails even for root, whom permission bits would not stop.
        for (const QString &node : unopenable)
            QFile::link(folder.filePath(QStringLiteral("gone/") + node), folder.filePath(node));
        for (const QString &node : plainFiles) {
            QFile file(folder.filePath(node));
            file.open(QIODevice::WriteOnly);
        }
        return folder.path();
    }

    QTemporaryDir folder;
};

TEST_F(CaptureAuthorizationTest, MissingDevicesCountAsAuthorisedAndUnopenableOnesAsRefused)
{
    struct Case {
        const char *name;
        CaptureMediaType type;
        QStringList unopenable;
        QStringList plainFiles;
        CaptureAuthorizationStatus expected;
    };
    const Case cases[] = {
        {"no camera", CaptureMediaType::video, {}, {}, CaptureAuthorizationStatus::authorized},
        {"camera that will not open", CaptureMediaType::video, {"video0"}, {}, CaptureAuthorizationStatus::denied},
        // A node that opens but captures nothing (a metadata or output node) is no camera.
        {"node that is no camera", CaptureMediaType::video, {}, {"video1"}, CaptureAuthorizationStatus::authorized},
        {"no microphone", CaptureMediaType::audio, {}, {}, CaptureAuthorizationStatus::authorized},
        {"microphone that will not open",
         CaptureMediaType::audio,
         {"snd/pcmC0D0c"},
         {},
         CaptureAuthorizationStatus::denied},
        {"microphone that opens",
         CaptureMediaType::audio,
         {},
         {"snd/pcmC0D0c"},
         CaptureAuthorizationStatus::authorized},
        // A playback node says nothing of the microphone.
        {"speaker only", CaptureMediaType::audio, {"snd/pcmC0D0p"}, {}, CaptureAuthorizationStatus::authorized},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir fresh;
        // Gives the case an empty folder, so nodes of the case before cannot leak in. The old
        // folder moves into fresh and is deleted when the iteration ends.
        folder.swap(fresh);
        EXPECT_EQ(CaptureAuthorization::deviceNodeStatus(c.type, devices(c.unopenable, c.plainFiles)), c.expected);
    }
}

TEST_F(CaptureAuthorizationTest, RequestAnswersOnTheMainThreadAfterReturningAndAsksTheProbeAgainEachTime)
{
    CaptureAuthorizationStatus status = CaptureAuthorizationStatus::denied;
    int asked = 0;
    // The video answer is read through a reference, so changing status later changes what the
    // probe says.
    CaptureAuthorization::setProbe([&](CaptureMediaType type) {
        ++asked;
        return type == CaptureMediaType::audio ? CaptureAuthorizationStatus::authorized : status;
    });

    std::vector<bool> answers;
    bool onMain = true;
    auto record = [&](bool granted) {
        onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
        answers.push_back(granted);
    };
    CaptureAuthorization::requestAccess(CaptureMediaType::video, record);
    // No event loop has run since the call, so an answer here would mean the callback ran inside
    // requestAccess.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));

    // A remembered refusal would make the second video answer false.
    status = CaptureAuthorizationStatus::authorized;
    CaptureAuthorization::requestAccess(CaptureMediaType::video, record);
    CaptureAuthorization::requestAccess(CaptureMediaType::audio, record);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));

    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
    // Counted before the status query below, so it covers just the three requests.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(CaptureAuthorization::authorizationStatus(CaptureMediaType::video),
              CaptureAuthorizationStatus::authorized);
}

} // namespace

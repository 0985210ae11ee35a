#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/UI/UIFont.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Writes each callback as the app would see it, and answers each action as told.
class RecordingDelegate : public Platform::CallProviderDelegate {
public:
    QStringList log;
    bool refuse = false;

    void perform(Platform::CallAction &action) override
    {
        static const char *const names[] = {"start", "answer", "mute", "end"};
        log << QStringLiteral("%1 %2").arg(QLatin1String(names[int(action.kind())]), name(action.callUUID()));
        if (refuse)
            action.fail();
        else
            action.fulfill();
    }
    void didActivateAudioSession() override { log << "audio on"; }
    void didDeactivateAudioSession() override { log << "audio off"; }

    QHash<QUuid, QString> names_;
    QString name(const QUuid &uuid) const { return names_.value(uuid, "?"); }
};

class CallSystemTest : public ::testing::Test {
protected:
    void SetUp() override { system.setDelegate(&delegate); }
    void TearDown() override { system.setDelegate(nullptr); }

    QUuid report(const QString &name)
    {
        const QUuid uuid = QUuid::createUuid();
        delegate.names_.insert(uuid, name);
        std::optional<std::optional<QString>> done;
        system.reportNewIncomingCall(uuid, {name, name, true}, [&](std::optional<QString> e) { done = e; });
        EXPECT_FALSE(done) << "a report completes on a later turn";
        EXPECT_TRUE(waitUntil([&] { return done.has_value(); }));
        return uuid;
    }

    Platform::FakeCallSystem system;
    RecordingDelegate delegate;
};

} // namespace

// The phone's order: answer or start, then audio on; end, then audio off once no call is left. One call is up at a
// time: answering or placing another ends it first.
TEST_F(CallSystemTest, CallbacksKeepThePhonesOrder)
{
    const QUuid ada = report("ada");
    ASSERT_TRUE(system.answer(ada));
    EXPECT_EQ(delegate.log, (QStringList{"answer ada", "audio on"}));

    delegate.log.clear();
    const QUuid bo = report("bo");
    EXPECT_EQ(system.ringingCall()->uuid, bo);
    ASSERT_TRUE(system.answer(bo));
    EXPECT_EQ(delegate.log, (QStringList{"end ada", "answer bo"}));

    delegate.log.clear();
    const QUuid out = QUuid::createUuid();
    delegate.names_.insert(out, "out");
    system.requestStart(out, "Ola");
    EXPECT_EQ(delegate.log, (QStringList{"end bo", "start out"}));
    ASSERT_TRUE(system.setMuted(out, true));
    EXPECT_TRUE(system.call(out)->muted);

    delegate.log.clear();
    const QUuid cy = report("cy");
    system.end(cy);
    EXPECT_EQ(delegate.log, QStringList{"end cy"}) << "a declined call leaves the one that is up";
    system.requestEnd(out);
    EXPECT_EQ(delegate.log, (QStringList{"end cy", "end out", "audio off"}));
    EXPECT_FALSE(system.isAudioActive());
}

// A refused action changes nothing; a refused report never shows; the call ended by the app goes without an action.
TEST_F(CallSystemTest, RefusalsAndReportedEnds)
{
    system.refuseNextReport("no");
    const QUuid uuid = QUuid::createUuid();
    std::optional<QString> error;
    system.reportNewIncomingCall(uuid, {"x", "X", true}, [&](std::optional<QString> e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_TRUE(system.calls().isEmpty());

    const QUuid ada = report("ada");
    delegate.refuse = true;
    EXPECT_FALSE(system.answer(ada));
    EXPECT_EQ(system.call(ada)->state, Platform::CallSystem::State::ringing);
    EXPECT_FALSE(system.end(ada));
    delegate.refuse = false;
    // The app's mute of a call that rings, or of none, is refused without an action.
    std::optional<std::optional<QString>> muted;
    system.requestSetMuted(ada, true, [&](std::optional<QString> e) { muted = e; });
    ASSERT_TRUE(waitUntil([&] { return muted.has_value(); }));
    EXPECT_TRUE(muted->has_value());
    EXPECT_FALSE(system.call(ada)->muted);
    delegate.log.clear();
    system.reportCallEnded(ada, Platform::CallEndedReason::failed);
    EXPECT_TRUE(system.calls().isEmpty());
    EXPECT_TRUE(delegate.log.isEmpty());
}

// The call window: the caller and Answer/Decline with the ring while a call rings, then the call's row with Mute
// and End; it goes once no call is left. Pictures at font scale 1.0 and 2.0.
TEST_F(CallSystemTest, CallWindowRingsAndListsCalls)
{
    EXPECT_FALSE(Platform::Ringtone::wav().isEmpty());
    EXPECT_TRUE(Platform::Ringtone::wav().startsWith("RIFF"));
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        Platform::CallWindow window(system);
        const QUuid uuid = report("Ingrid Halvorsen");
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.isVisible());
        EXPECT_TRUE(window.ringtone().isRinging());
        EXPECT_EQ(window.findChild<QLabel *>("callerName")->text(), "Ingrid Halvorsen");
        TestScreenshots::save(QStringLiteral("call-window-ringing-%1").arg(scale, 0, 'f', 1), &window);

        window.findChild<QPushButton *>("answer")->click();
        EXPECT_FALSE(window.ringtone().isRinging());
        EXPECT_EQ(system.call(uuid)->state, Platform::CallSystem::State::active);
        QPushButton *mute = window.findChild<QPushButton *>("mute");
        ASSERT_TRUE(mute);
        mute->click();
        EXPECT_TRUE(system.call(uuid)->muted);
        EXPECT_EQ(mute->text(), "Unmute") << "the call's row stays and shows its state";
        mute->click();
        EXPECT_FALSE(system.call(uuid)->muted);
        EXPECT_EQ(mute->text(), "Mute");
        mute->click();
        QCoreApplication::processEvents();
        TestScreenshots::save(QStringLiteral("call-window-in-call-%1").arg(scale, 0, 'f', 1), &window);
        // The row made for the answered call is measured with the window: nothing in it is cut short.
        for (QWidget *shown : std::initializer_list<QWidget *>{window.findChild<QPushButton *>("mute"),
                                                               window.findChild<QPushButton *>("end")}) {
            ASSERT_TRUE(shown);
            EXPECT_GE(shown->width(), shown->sizeHint().width()) << scale;
            EXPECT_TRUE(window.rect().contains(QRect(shown->mapTo(&window, QPoint()), shown->size()))) << scale;
        }
        window.findChild<QPushButton *>("end")->click();
        EXPECT_FALSE(window.isVisible());
    }
    UIFont::setFontScale(1.0);

    Platform::CallWindow window(system);
    report("Olav");
    window.findChild<QPushButton *>("decline")->click();
    EXPECT_TRUE(system.calls().isEmpty());
    EXPECT_FALSE(window.ringtone().isRinging());
}

/*
 * Checks when VideoCallable counts a device as authorized and which alert it raises for a refused
 * one, with a probe answering for the capture devices. The fixture's camera and microphone fields
 * are what the probe returns, so a test sets them, calls VideoCallable and then polls shownAlert()
 * for the outcome. PATH is narrowed to a temporary directory, where install() puts stub settings
 * programs that write their command line to a file for the test to read back. Environment, probe
 * and font scale are process-wide, so TearDown has to put them back for later tests.
 */
#include "Talvik/Videochat/VideoCallable.h"

#include "Core/Localization/LocalizedString.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIWindow.h"
#include "tests/support/UITest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Platform::CaptureAuthorizationStatus;
using Platform::CaptureMediaType;
using Platform::CaptureAuthorization::setProbe;

namespace {

// Follows the presented controllers up from each window's root, so an alert is found at any depth;
// null means none is up. The pointer is borrowed from that chain, so fetch it again after an alert
// has closed.
UIAlertController *shownAlert()
{
    for (const auto &shown : UIApplication::shared().windows())
        for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
            if (auto *alert = dynamic_cast<UIAlertController *>(at.get()))
                return alert;
    return nullptr;
}

class VideoCallableTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The lambda reads the fields when it is asked, not now, so a test may change them at any
        // time after SetUp. It captures this fixture and so must not outlive it.
        setProbe([this](CaptureMediaType type) { return type == CaptureMediaType::video ? camera : microphone; });
        // The desktop's programs are those this test puts there, none unless it does.
        path = qgetenv("PATH");
        desktop = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("PATH", programs.path().toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    // A settings program that notes how it was started.
    void install(const QString &program)
    {
        QFile script(programs.filePath(program));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script names its shell by absolute path and uses only the shell's own echo, so it
        // runs although PATH holds nothing but this directory. Started as "gnome-control-center
        // sound", it writes exactly that text to the file "started".
        script.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" > '%2'\n")
                         .arg(program, programs.filePath(QStringLiteral("started")))
                         .toUtf8());
        // Closing flushes the text to disk, so the script is complete before anything can run it.
        script.close();
        // A file created by QFile is not executable, so the owner's execute bit is added to the
        // permissions it already has.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        qputenv("PATH", path);
        // An unset variable was read as an empty array, so empty is restored by unsetting it.
        if (desktop.isEmpty())
            qunsetenv("XDG_CURRENT_DESKTOP");
        else
            qputenv("XDG_CURRENT_DESKTOP", desktop);
        // A failed assertion can end a test with its alert still up; it is closed here so that the
        // next test does not find it.
        if (UIAlertController *alert = shownAlert())
            alert->tap(alert->cancelAction());
        settle();
        // The probe points into this fixture, so it is taken away before the fixture is destroyed.
        setProbe({});
        UIFont::setFontScale(1.0);
        UITest::TearDown();
    }

    // What the probe answers for each device. Both start authorized, so a test sets only what it
    // wants refused.
    CaptureAuthorizationStatus camera = CaptureAuthorizationStatus::authorized;
    CaptureAuthorizationStatus microphone = CaptureAuthorizationStatus::authorized;
    VideoCallable callable;
    QTemporaryDir programs;
    // PATH and the desktop name as SetUp found them, kept for TearDown.
    QByteArray path;
    QByteArray desktop;
};

TEST_F(VideoCallableTest, OnlyAnAuthorisedDeviceCountsAndAskingShowsNothing)
{
    for (auto status : {CaptureAuthorizationStatus::notDetermined, CaptureAuthorizationStatus::restricted,
                        CaptureAuthorizationStatus::denied, CaptureAuthorizationStatus::authorized}) {
        camera = status;
        // The microphone gets the opposite answer, so a check that looked at the wrong device
        // would fail. With the camera restricted, for example, video must be false and audio true.
        microphone = status == CaptureAuthorizationStatus::authorized ? CaptureAuthorizationStatus::denied
                                                                      : CaptureAuthorizationStatus::authorized;
        EXPECT_EQ(callable.authorizedPermission(CaptureMediaType::video),
                  status == CaptureAuthorizationStatus::authorized);
        EXPECT_EQ(callable.authorizedPermission(CaptureMediaType::audio),
                  status != CaptureAuthorizationStatus::authorized);
    }
    // Gives an alert raised late the chance to appear before its absence is checked.
    settle();
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(VideoCallableTest, ARefusalIsExplainedInTheWordsOfItsDeviceAndDirection)
{
    struct Case {
        CaptureMediaType type;
        CallDirection direction;
        QString title;
        QString message;
    };
    const Case cases[] = {
        {CaptureMediaType::video, CallDirection::inbound, "Camera Access Needed",
         "Camera access may be granted from Settings."},
        {CaptureMediaType::video, CallDirection::outbound, "Camera Access Needed",
         "In order to make video calls, we need permission to access your camera."},
        {CaptureMediaType::audio, CallDirection::inbound, "Microphone Access Needed",
         "Microphone access may be granted from Settings."},
        {CaptureMediaType::audio, CallDirection::outbound, "Microphone Access Needed",
         "In order to make video calls, we need permission to access your microphone."},
    };
    camera = CaptureAuthorizationStatus::denied;
    microphone = CaptureAuthorizationStatus::denied;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        callable.presentPermissionAlert(c.type, c.direction);
        // The answer comes later, as the phone's does: nothing is shown within the call.
        EXPECT_EQ(shownAlert(), nullptr);
        ASSERT_TRUE(waitUntil([] { return shownAlert() != nullptr; }));
        UIAlertController *alert = shownAlert();
        EXPECT_EQ(alert->alertTitle(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        // Cancel stands alone because no settings program is installed in this test.
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions().front()->title(), LocalizedString::cancel());
        // Esc closes it, and only closes it.
        alert->tap(alert->cancelAction());
        // The next case begins by expecting no alert, so this one has to be gone first.
        ASSERT_TRUE(waitUntil([] { return shownAlert() == nullptr; }));
    }
}

// "Open Settings" opens the desktop's sound settings, the running desktop's first, and is not offered where none is
// installed.
TEST_F(VideoCallableTest, OpenSettingsOpensTheDesktopsSoundSettingsWhereOneIsInstalled)
{
    struct Case {
        const char *desktop;
        QStringList installed;
        QString started; // empty: no Open Settings
    };
    // The GNOME and KDE rows have both programs installed, so only the desktop name can decide
    // between them. XFCE has no program of its own here and falls back to the one installed. The
    // last row installs nothing and expects Cancel alone.
    const std::vector<Case> cases{
        {"ubuntu:GNOME", {"gnome-control-center", "systemsettings"}, "gnome-control-center sound"},
        {"KDE", {"gnome-control-center", "systemsettings"}, "systemsettings kcm_pulseaudio"},
        {"XFCE", {"systemsettings"}, "systemsettings kcm_pulseaudio"},
        {"GNOME", {}, QString()},
    };
    camera = CaptureAuthorizationStatus::denied;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desktop);
        // Clears the previous case's programs and its "started" file; a leftover file would end
        // the wait below at once with the old command line.
        for (const QString &left : QDir(programs.path()).entryList(QDir::Files))
            QFile::remove(programs.filePath(left));
        for (const QString &program : c.installed)
            install(program);
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        callable.presentPermissionAlert(CaptureMediaType::video, CallDirection::inbound);
        ASSERT_TRUE(waitUntil([] { return shownAlert() != nullptr; }));
        UIAlertController *alert = shownAlert();
        const auto actions = alert->actions();
        if (c.started.isEmpty()) {
            ASSERT_EQ(actions.size(), 1u);
            alert->tap(alert->cancelAction());
        } else {
            ASSERT_EQ(actions.size(), 2u);
            EXPECT_EQ(actions.back()->title(), QStringLiteral("Open Settings"));
            alert->tap(actions.back());
            QFile started(programs.filePath(QStringLiteral("started")));
            // The program runs as a separate process, and its shell creates the file before echo
            // fills it, so existence alone is not enough.
            EXPECT_TRUE(waitUntil([&] { return started.exists() && started.size() > 0; }));
            ASSERT_TRUE(started.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), c.started);
        }
        // Checked for both branches: "Open Settings" must close the alert just as Cancel does.
        ASSERT_TRUE(waitUntil([] { return shownAlert() == nullptr; }));
    }
}

TEST_F(VideoCallableTest, AGrantShowsNothing)
{
    // Only the device not asked about is refused, so an alert here would mean the wrong one was
    // looked up.
    microphone = CaptureAuthorizationStatus::denied;
    callable.presentPermissionAlert(CaptureMediaType::video, CallDirection::outbound);
    settle();
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(VideoCallableTest, Screenshots)
{
    camera = CaptureAuthorizationStatus::denied;
    // Gives the alert a settings program to offer.
    install(QStringLiteral("gnome-control-center"));
    for (double scale : {1.0, 2.0}) {
        // Set before the controller and the alert are built, so both are made at this scale. The
        // files end in "1.0" and "2.0".
        UIFont::setFontScale(scale);
        auto root = std::make_shared<UIViewController>();
        show(root);
        callable.presentPermissionAlert(CaptureMediaType::video, CallDirection::outbound);
        ASSERT_TRUE(waitUntil([] { return shownAlert() != nullptr; }));
        settle();
        TestScreenshots::save(QStringLiteral("videochat-permission-alert-%1").arg(scale, 0, 'f', 1));
        UIAlertController *alert = shownAlert();
        alert->tap(alert->cancelAction());
        ASSERT_TRUE(waitUntil([] { return shownAlert() == nullptr; }));
    }
}

} // namespace

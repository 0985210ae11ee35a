#include "Talvik/Videochat/VideoCallable.h"

#include "Core/Localization/LocalizedString.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIWindow.h"
#include "tests/support/UITest.h"

using Platform::CaptureAuthorizationStatus;
using Platform::CaptureMediaType;
using Platform::CaptureAuthorization::setProbe;

namespace {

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
        setProbe([this](CaptureMediaType type) { return type == CaptureMediaType::video ? camera : microphone; });
    }
    void TearDown() override
    {
        if (UIAlertController *alert = shownAlert())
            alert->tap(alert->cancelAction());
        settle();
        setProbe({});
        UIFont::setFontScale(1.0);
        UITest::TearDown();
    }

    CaptureAuthorizationStatus camera = CaptureAuthorizationStatus::authorized;
    CaptureAuthorizationStatus microphone = CaptureAuthorizationStatus::authorized;
    VideoCallable callable;
};

TEST_F(VideoCallableTest, OnlyAnAuthorisedDeviceCountsAndAskingShowsNothing)
{
    for (auto status : {CaptureAuthorizationStatus::notDetermined, CaptureAuthorizationStatus::restricted,
                        CaptureAuthorizationStatus::denied, CaptureAuthorizationStatus::authorized}) {
        camera = status;
        microphone = status == CaptureAuthorizationStatus::authorized ? CaptureAuthorizationStatus::denied
                                                                      : CaptureAuthorizationStatus::authorized;
        EXPECT_EQ(callable.authorizedPermission(CaptureMediaType::video),
                  status == CaptureAuthorizationStatus::authorized);
        EXPECT_EQ(callable.authorizedPermission(CaptureMediaType::audio),
                  status != CaptureAuthorizationStatus::authorized);
    }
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
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions().front()->title(), LocalizedString::cancel());
        // Esc closes it, and only closes it.
        alert->tap(alert->cancelAction());
        ASSERT_TRUE(waitUntil([] { return shownAlert() == nullptr; }));
    }
}

TEST_F(VideoCallableTest, AGrantShowsNothing)
{
    microphone = CaptureAuthorizationStatus::denied;
    callable.presentPermissionAlert(CaptureMediaType::video, CallDirection::outbound);
    settle();
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(VideoCallableTest, Screenshots)
{
    camera = CaptureAuthorizationStatus::denied;
    for (double scale : {1.0, 2.0}) {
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

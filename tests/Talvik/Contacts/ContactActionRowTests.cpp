// The four actions on a person's page, with and without desktop handlers for "tel:", "sms:" and "mailto:" links.
#include "Core/Model/Enum/PushSubject.h"
#include "Platform/Calls/CaptureAuthorization.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Contacts/ContactDetailSectionHeaderView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Videochat/VideochatSessionControl.h"
#include "tests/support/Banners.h"
#include "tests/support/OpenedLinks.h"
#include "tests/support/Users.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// A desktop with programs for the given link kinds, for as long as it lives.
class DesktopHandlers {
public:
    // Takes a comma-separated list such as "tel,sms,mailto"; an empty one gives a desktop that has
    // the defaults file but no handler in it.
    explicit DesktopHandlers(const QByteArray &schemes)
    {
        // All four variables move into the temporary folder, since handler defaults are looked up
        // along config and data paths alike. Were one left alone, a mail program installed on the
        // developer's machine could enable a button the case expects disabled.
        for (const QByteArray &name : {QByteArray("XDG_CONFIG_HOME"), QByteArray("XDG_CONFIG_DIRS"),
                                       QByteArray("XDG_DATA_HOME"), QByteArray("XDG_DATA_DIRS")}) {
            // An unset variable is saved as a null array, which the destructor tells apart from
            // one that was set but empty.
            saved[name] = qgetenv(name.constData());
            qputenv(name.constData(), QDir(home.path()).filePath(QString::fromLatin1(name)).toUtf8());
        }
        // Opening a file for writing does not create its folder. The other three paths stay
        // without a folder, so nothing is found there.
        QDir(home.path()).mkpath(QStringLiteral("XDG_CONFIG_HOME"));
        QFile list(QDir(home.path()).filePath(QStringLiteral("XDG_CONFIG_HOME/mimeapps.list")));
        list.open(QIODevice::WriteOnly);
        list.write("[Default Applications]\n");
        // Splitting an empty list still yields one empty piece, hence the check below. "tel,sms"
        // writes two lines, the first being "x-scheme-handler/tel=handler.desktop".
        for (const QByteArray &scheme : schemes.split(','))
            if (!scheme.isEmpty())
                list.write("x-scheme-handler/" + scheme + "=handler.desktop\n");
    }
    ~DesktopHandlers()
    {
        // Runs before the temporary folder goes, as members are destroyed after this body.
        // Variables that were unset are removed again, not left as empty strings.
        for (const auto &[name, value] : saved)
            value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
    }

private:
    QTemporaryDir home;
    std::map<QByteArray, QByteArray> saved;
};

class CallRecorder : public VideochatFeature {
public:
    // Ids in the order of the calls, repeats kept, so a call started twice would fail the
    // comparison with a single id.
    QList<qint64> called;
    void joinVideochat(const QString &) override { }
    void startVideochat(const User &user, const std::weak_ptr<UIViewController> &) override { called << user.id(); }
    bool reopenAnsweredCall() override { return false; }
    void routeCallPush(const Notification &, PushSubject) override { }
    bool isInCall() const override { return false; }
    bool isCallUnderWay() const override { return false; }
    void openCallScreen(const VideochatTransfer &) override { }
    std::shared_ptr<VideochatSessionControl> sessionControl() override
    {
        return VideochatSessionControl::withoutMedia();
    }
};

// The voice number is written with spaces, brackets and a dash, the text number is already bare;
// both must end up as +15035550101 in their links.
const char *const ingrid = R"({"id":1,"firstname":"Ingrid","role":"grandma","phone":"+1 (503) 555-0101",
    "phone_sms":"+15035550101","email":"ingrid@family.example","videochat_mode":"opentok"})";
// With neither "phone_sms" nor "videochat_mode", texting and video stay off even where every
// handler exists.
const char *const jonas = R"({"id":3,"firstname":"Jonas","phone":"5550101","email":"jonas@family.example"})";
// Both numbers start with valid digits and go on with other text, so cutting off the tail and
// using the rest would show up as an extra link.
const char *const odd = R"({"id":7,"firstname":"Odd","phone":"555 0101; rm -rf","phone_sms":"5550101?body=x"})";

TEST(ContactActionRow, EachActionNeedsThePersonsDataAndADesktopHandler)
{
    struct Case {
        const char *what;
        const char *person;
        QByteArray handlers;
        bool voice, video, email, sms;
    };
    // Video is the one action that ignores the handlers: Ingrid keeps it with an empty list, while
    // her other three go.
    const Case cases[] = {
        {"tablet user, every handler", ingrid, "tel,sms,mailto", true, true, true, true},
        {"tablet user, no handler", ingrid, "", false, true, false, false},
        {"relative with a phone but no text number", jonas, "tel,sms,mailto", true, false, true, false},
        {"relative, mail only", jonas, "mailto", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set up before the row, so that the row finds this case's handlers when it is filled, and
        // undone after the row is destroyed.
        DesktopHandlers desktop(c.handlers);
        ContactDetailSectionHeaderView row;
        row.initialize(user(c.person));
        EXPECT_EQ(row.voiceCallButton->isEnabled(), c.voice);
        EXPECT_EQ(row.videoCallButton->isEnabled(), c.video);
        EXPECT_EQ(row.emailButton->isEnabled(), c.email);
        EXPECT_EQ(row.smsButton->isEnabled(), c.sms);
        // The captions are compared in each case, so they must read the same whether the button is
        // enabled or not.
        EXPECT_EQ(row.voiceCallLabel->text(), QStringLiteral("Voice Call"));
        EXPECT_EQ(row.smsLabel->text(), QStringLiteral("Text Message"));
    }
}

TEST(ContactActionRow, LinksCarryOnlyTheNumberAndAnythingElseGivesTheBanner)
{
    UIViewAnimation::setAnimationsEnabled(false);
    auto host = std::make_shared<UIViewController>();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    DesktopHandlers desktop("tel,sms,mailto");
    OpenedLinks links;

    ContactDetailSectionHeaderView row;
    row.initialize(user(ingrid));
    row.handleTapVoiceCall();
    row.handleTapTextMessage();
    row.handleTapEmail();
    // The checks below go by position, so the links must arrive in the order of the taps.
    ASSERT_TRUE(waitUntil([&] { return links.urls.size() == 3; }));
    EXPECT_EQ(links.urls.at(0), QUrl(QStringLiteral("tel:+15035550101")));
    EXPECT_EQ(links.urls.at(1), QUrl(QStringLiteral("sms:+15035550101")));
    // Scheme and path are compared apart, which leaves room for a query such as a subject.
    EXPECT_EQ(links.urls.at(2).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(links.urls.at(2).path(), QStringLiteral("ingrid@family.example"));

    row.initialize(user(odd));
    // The handlers are called directly, so a disabled button does not shield them: they must check
    // the number themselves.
    row.handleTapVoiceCall();
    row.handleTapTextMessage();
    // A link that must not come cannot be waited for; this gives a stray fourth one time to arrive
    // before the count.
    settle();
    EXPECT_EQ(links.urls.size(), 3) << "no text but a number reaches the desktop";
    // One banner for each of the two taps.
    EXPECT_EQ(TestBanners::texts().count(QStringLiteral("User does not have phone number.")), 2);
    TestBanners::drop();
    row.initialize(user(R"({"id":8})"));
    row.handleTapEmail();
    EXPECT_TRUE(TestBanners::texts().contains(QStringLiteral("User does not have email address.")));
    TestBanners::drop();
    window->setHidden(true);
}

TEST(ContactActionRow, VideochatStartsOnlyWithCameraAndMicrophone)
{
    using Status = Platform::CaptureAuthorizationStatus;
    using Media = Platform::CaptureMediaType;
    struct Case {
        Status camera, microphone;
        bool called;
    };
    const Case cases[] = {
        {Status::authorized, Status::authorized, true},
        {Status::denied, Status::authorized, false},
        {Status::authorized, Status::restricted, false},
    };
    // The features are shared by the whole program, so the real one is kept here and put back
    // after the loop.
    auto saved = AppFeatures::shared().videochat;
    for (const Case &c : cases) {
        auto recorder = std::make_shared<CallRecorder>();
        AppFeatures::shared().videochat = recorder;
        // The probe answers for both devices from its own copy of the case, and stays installed
        // until the next one replaces it.
        Platform::CaptureAuthorization::setProbe(
            [c](Media type) { return type == Media::video ? c.camera : c.microphone; });
        ContactDetailSectionHeaderView row;
        row.initialize(user(ingrid));
        row.handleTapVideochat();
        settle();
        // The 1 is Ingrid's id. Refusing either device must leave the list empty.
        EXPECT_EQ(recorder->called, c.called ? QList<qint64>{1} : QList<qint64>{});
    }
    // Otherwise the last case's answers, with the microphone restricted, would carry over into
    // later tests.
    Platform::CaptureAuthorization::setProbe({});
    AppFeatures::shared().videochat = saved;
    // The refusal's alert stays over everything until dismissed.
    for (const auto &shown : UIApplication::shared().windows())
        shown->setHidden(true);
}

} // namespace

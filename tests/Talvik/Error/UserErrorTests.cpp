/*
 * Checks what the user error types do with a refused or failed request: which banner appears and
 * how many error lines are logged. The banner and log checks run through handled(), which clears
 * old banners, captures standard output while the error is handled and returns the banner texts
 * with the line count. The first tests build their errors straight from codes. RequestFailureTest
 * adds a local server, sends real requests through UserAPI and passes the failures on to
 * RequestFailure::report(). Its port override and token source reach beyond one test, so the
 * fixture resets them.
 */
#include "Core/API/TargetType/UserAPI.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Error/User/UserErrors.h"
#include "Talvik/Error/User/UserSetProfileError.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/User/UserResponses.h"
#include "tests/support/APITest.h"
#include "tests/support/Banners.h"
#include "tests/support/TestRequests.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

int errorLines(const std::string &out)
{
    // MultilineOption lets ^ match at the start of each line, so the prefix is counted once per
    // line and not when it appears inside a message.
    return int(QString::fromStdString(out).count(
        QRegularExpression(QStringLiteral("^Log\\.Error"), QRegularExpression::MultilineOption)));
}

class UserErrorTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // An empty screen goes up first, so that a window is there when the banners are raised.
        show(std::make_shared<UIViewController>());
        TestBanners::drop();
    }
    void TearDown() override
    {
        TestBanners::drop();
        UITest::TearDown();
    }

    // The banners shown and the error lines logged by one handling.
    template <typename Body>
    std::pair<QStringList, int> handled(Body body)
    {
        TestBanners::drop();
        ::testing::internal::CaptureStdout();
        body();
        // Only what body() writes before it returns is counted. A line logged later, while the
        // screen settles, would be missed, so the handlers have to log before returning.
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Banners are read only after the screen has settled, as one may appear on a later turn of
        // the event loop.
        settle();
        return {TestBanners::texts(), errorLines(out)};
    }
};

// Wraps the error in a function, so that one table can hold many error types. Nothing is built or
// handled until handled() calls it, inside the capture.
template <typename E>
std::function<void()> handling(qint64 code)
{
    return [code] { E(code).handle(); };
}

// Each refused call's code shows its own text, an unnamed code the type's generic text (none for the removals), and
// every handling logs one error line after its banner.
TEST_F(UserErrorTest, EachCodeShowsItsBannerAndLogsOnce)
{
    const QString emailSave = "There was an error saving your email.";
    const QString phoneSave = "There was an error saving your phone number.";
    const QString inUse = "This email is already attached to an account. Please enter a different email address.";
    struct Case {
        const char *name;
        std::function<void()> handle;
        // nullopt means that no banner may appear; the log line is expected all the same.
        std::optional<QString> banner;
    };
    // A code has its meaning only within its type. 4302 is an invalid country code when a phone is
    // added but falls to the generic text when one is updated, and 4313 is named for removing a
    // phone but not for making it primary.
    const Case cases[] = {
        {"remove 8901", handling<UserContactRemoveError>(8901), "No longer contacts with user. Please refresh page."},
        {"remove 8902", handling<UserContactRemoveError>(8902), "Cannot remove admin users"},
        {"remove 1001", handling<UserContactRemoveError>(1001), std::nullopt},
        {"email add 4202", handling<UserEmailAddError>(4202), "Invalid email."},
        {"email add 4203", handling<UserEmailAddError>(4203), inUse},
        {"email add other", handling<UserEmailAddError>(4299), emailSave},
        {"email update 4232", handling<UserEmailUpdateError>(4232), "Invalid email."},
        {"email update 4233", handling<UserEmailUpdateError>(4233), inUse},
        {"email update 4234", handling<UserEmailUpdateError>(4234), emailSave},
        {"email primary 4226", handling<UserEmailPrimaryError>(4226), "Email not registered to your account."},
        {"email primary 4228", handling<UserEmailPrimaryError>(4228), "Email already set to primary."},
        {"email primary 1001", handling<UserEmailPrimaryError>(1001), emailSave},
        {"email remove 4213", handling<UserEmailRemoveError>(4213), "Email not registered to your account."},
        {"email remove 4214", handling<UserEmailRemoveError>(4214), "Cannot remove primary email."},
        {"email remove other", handling<UserEmailRemoveError>(1010), std::nullopt},
        {"phone add 4302", handling<UserPhoneAddError>(4302), "Invalid country code."},
        {"phone add 4304", handling<UserPhoneAddError>(4304), "Invalid phone number."},
        {"phone add 4307", handling<UserPhoneAddError>(4307),
         "This number is already attached to your account. Please enter a different phone number."},
        {"phone add other", handling<UserPhoneAddError>(1030), phoneSave},
        {"phone update 4332", handling<UserPhoneUpdateError>(4332), "Invalid country code."},
        {"phone update 4333", handling<UserPhoneUpdateError>(4333),
         "This number is already attached to your account. Please enter a different phone number."},
        {"phone update 4334", handling<UserPhoneUpdateError>(4334), "Invalid phone number."},
        {"phone update other", handling<UserPhoneUpdateError>(4302), phoneSave},
        {"phone primary 4326", handling<UserPhonePrimaryError>(4326), "Phone number not registered to your account."},
        {"phone primary 4328", handling<UserPhonePrimaryError>(4328), "Phone number already set to primary."},
        {"phone primary other", handling<UserPhonePrimaryError>(4313), phoneSave},
        {"phone remove 4313", handling<UserPhoneRemoveError>(4313), "Phone number not registered to your account."},
        {"phone remove 4314", handling<UserPhoneRemoveError>(4314), "Cannot remove primary phone number."},
        {"phone remove 1010", handling<UserPhoneRemoveError>(1010), std::nullopt},
        {"set profile 9102", handling<UserSetProfileError>(9102), "Unable to save location."},
        {"set profile 1010", handling<UserSetProfileError>(1010), "Unable to save changes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [banners, lines] = handled(c.handle);
        // The whole list is compared, so a second banner fails the case just as a wrong one does.
        EXPECT_EQ(banners, c.banner ? QStringList{*c.banner} : QStringList{});
        EXPECT_EQ(lines, 1);
    }
}

TEST_F(UserErrorTest, NamedCodesCompareByCode)
{
    // The named errors are plain values that equal any error of the same type built from the same
    // code.
    EXPECT_TRUE(UserEmailAddError::invalidEmail() == UserEmailAddError(4202));
    EXPECT_FALSE(UserEmailAddError::invalidEmail() == UserEmailAddError(4203));
    EXPECT_TRUE(UserSetProfileError(9102) == UserSetProfileError::invalidLocation());
}

// Overrides nothing, so the call ends in the interface's own default.
class Delegate : public UserProfileWithWeatherErrorDelegate { };

// The loads never show a banner: without a delegate the error is logged once, a delegate keeping the default logs
// it a second time.
TEST_F(UserErrorTest, TheLoadsOnlyLog)
{
    Delegate delegate;
    // A null delegate is a valid argument and leaves only the error's own log line.
    const auto alone = handled([] { UserProfileWithWeatherError(1030).handle(nullptr); });
    EXPECT_TRUE(alone.first.isEmpty());
    EXPECT_EQ(alone.second, 1);
    const auto withDelegate = handled([&] { UserProfileWithWeatherError(1030).handle(&delegate); });
    EXPECT_TRUE(withDelegate.first.isEmpty());
    EXPECT_EQ(withDelegate.second, 2);
    UserContactsWithWeatherErrorDelegate contacts;
    EXPECT_EQ(handled([&] { UserContactsWithWeatherError(1030).handle(&contacts); }).second, 2);
}

class RequestFailureTest : public UserErrorTest {
protected:
    // The server is a member and already exists at this point, so its port can be read. The
    // override has to be in place before a test sends its first request.
    void SetUp() override
    {
        UserErrorTest::SetUp();
        EnvConfig::setLocalPortOverride(server.port());
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
    }
    void TearDown() override
    {
        // Without the reset, later tests would send their requests to the port of a server that is
        // gone.
        EnvConfig::setLocalPortOverride(0);
        APIEnvironment::setSessionTokenSource({});
        UserErrorTest::TearDown();
    }

    // Sends the request, waits for its callback and returns the failure. The callback writes to a
    // local variable by reference, which is why the function waits before returning. An unexpected
    // success is turned into a failure with the text "succeeded", so it ends the wait as well.
    template <typename Reply>
    Platform::RequestError failureOf(const UserAPI &target)
    {
        std::optional<Platform::RequestError> failure;
        testRequests().request<Reply>(UserAPIConsumer().userApiProvider(), target, nullptr, [&](auto result) {
            failure = result ? Platform::RequestError::encodingFailure(QStringLiteral("succeeded")) : result.error();
        });
        EXPECT_TRUE(waitUntil([&] { return failure.has_value(); }));
        return *failure;
    }

    TestServer server;
};

// A refusal goes to the endpoint's type; a failure without one (an unreadable reply, a success that does not
// decode, no server at all) shows the flow's generic text instead of passing in silence.
TEST_F(RequestFailureTest, AFailureWithoutARefusalShowsTheGenericText)
{
    const QString generic = "Unable to save changes.";
    struct Case {
        const char *name;
        TestServer::Reply reply;
        QString banner;
    };
    // The refusal arrives with HTTP status 200, so the result number decides and not the status.
    // The 502 page carries no result to read, and 1000 reports success but lacks the user that the
    // response type needs.
    const Case cases[] = {
        {"refused", TestServer::Reply{200, R"({"result":9102})"}, "Unable to save location."},
        {"no result", TestServer::Reply{502, "<html>bad gateway</html>", "text/html"}, generic},
        {"success without user", TestServer::Reply{200, R"({"result":1000})"}, generic},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/user/set_profile", c.reply);
        // The request runs outside handled(), so only the banner and the log lines of report() are
        // counted and not those of the networking.
        const auto failure = failureOf<UserSetProfileResponse>(UserAPI::setProfile({}));
        const auto [banners, lines] = handled([&] { RequestFailure::report<UserSetProfileError>(failure, generic); });
        EXPECT_EQ(banners, QStringList{c.banner});
        EXPECT_EQ(lines, 1);
    }

    // Nothing listens on this port, so the request fails without any reply. TearDown() removes
    // this override too.
    EnvConfig::setLocalPortOverride(TestServer::unusedPort());
    const auto dropped = failureOf<EmptyResponse>(UserAPI::emailAdd("a@x.no"));
    EXPECT_EQ(handled([&] {
                  RequestFailure::report<UserEmailAddError>(dropped, "There was an error saving your email.");
              }).first,
              QStringList{"There was an error saving your email."});
}

} // namespace

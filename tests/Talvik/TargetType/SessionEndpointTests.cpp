/*
 * Sends session and account targets through their providers to a local server and compares path,
 * form and session header with what each case expects. A login is stored first, so the cases also
 * show which targets pass it over and use a device token. A second test decodes bodies as a login
 * reply and as an account status reply, to pin down which fields each one requires.
 */
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Talvik/Response/Account/AccountStatusResponse.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/TargetType/AccountAPI.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/TestRequests.h"

namespace {

// device stands for a generated token known by its prefix, session for the stored login.
enum class Auth { device, session, none };

class Endpoints : public ShellTest { };

} // namespace

// Each target on the wire, with a session stored: its path, its form and the token it goes with.
TEST_F(Endpoints, SessionAndAccountTargetsOnTheWire)
{
    Keychain::setSession(QStringLiteral("stored"));
    struct Case {
        // Wrapped so that building the list sends nothing; each request goes out only in its turn
        // in the loop.
        std::function<void()> send;
        QString path;
        QList<std::pair<QString, QString>> form;
        Auth auth;
    };
    const QList<Case> cases = {
        {[] {
             // An empty password is still sent as a field, not left out.
             testRequests().request<EmptyResponse>(SessionAPIConsumer().sessionApiProvider(),
                                                   SessionAPI::fromPassword("a@b.c", ""));
         },
         "/session/from_password",
         {{"client", "talvik"}, {"email", "a@b.c"}, {"password", ""}},
         Auth::session},
        {[] {
             testRequests().request<EmptyResponse>(SessionAPIConsumer().sessionApiProvider(),
                                                   SessionAPI::fromToken("T"));
         },
         "/session/from_token",
         {{"client", "talvik"}, {"token", "T"}},
         Auth::device},
        {[] {
             // The expected identifier is read from the keychain while the list is built, so it
             // must exist by then and stay the same until the request goes out.
             testRequests().request<EmptyResponse>(SessionAPIConsumer().sessionApiProvider(),
                                                   SessionAPI::fromUpgrade("old"));
         },
         "/session/from_upgrade",
         {{"identifier", *Keychain::identifier()},
          {"new_client", "talvik"},
          {"old_client", "porvath"},
          {"old_session", "old"}},
         Auth::session},
        {[] { testRequests().request<EmptyResponse>(SessionAPIConsumer().sessionApiProvider(), SessionAPI::check()); },
         "/session/check",
         {},
         Auth::session},
        {[] {
             // The client field here differs from the talvik sent by the password and token
             // logins.
             testRequests().request<EmptyResponse>(SessionAPIConsumer().sessionApiProvider(),
                                                   SessionAPI::createForClient());
         },
         "/session/create_for_client",
         {{"client", "pimbrel"}},
         Auth::session},
        {[] {
             testRequests().request<EmptyResponse>(AccountAPIConsumer().accountApiProvider(),
                                                   AccountAPI::status("a@b.c"));
         },
         "/account/status",
         {{"email", "a@b.c"}},
         Auth::device},
        {[] {
             // The leading blank and the capital must arrive unchanged; the address is not tidied
             // on the way.
             testRequests().request<EmptyResponse>(AccountAPIConsumer().accountApiProvider(),
                                                   AccountAPI::sendAuthLink(" A@b.c"));
         },
         "/account/send_auth_link",
         {{"email", " A@b.c"}},
         Auth::device},
    };
    for (const Case &c : cases) {
        server.clearRequests();
        c.send();
        // Only this path: a request of an earlier test may still arrive here.
        ASSERT_TRUE(waitUntil([&] { return !server.requests(c.path).isEmpty(); })) << c.path.toStdString();
        const TestServer::Request sent = server.requests(c.path).first();
        auto form = sent.form;
        // Fields may go out in any order; the expected forms are written sorted.
        std::sort(form.begin(), form.end());
        EXPECT_EQ(form, c.form) << c.path.toStdString();
        const QString header = sent.header("x-auth-session");
        if (c.auth == Auth::device)
            EXPECT_TRUE(header.startsWith("#d4_talvik_")) << c.path.toStdString();
        else
            EXPECT_EQ(header, QStringLiteral("stored")) << c.path.toStdString();
    }
}

// A login reply needs both session and user, and a status reply needs all three flags as JSON
// booleans. Three false values decode, since false is still present, but a missing link_only or
// the text "yes" fails.
TEST_F(Endpoints, RepliesDecodeOnlyWhole)
{
    struct Case {
        QByteArray body;
        bool login;
        bool status;
    };
    const Case cases[] = {
        {R"({"session":"s","user":{"id":1}})", true, false},
        {R"({"session":"s"})", false, false},
        {R"({"user":{"id":1}})", false, false},
        {R"({"registered":false,"invited":false,"link_only":false})", false, true},
        {R"({"registered":true,"invited":false})", false, false},
        {R"({"registered":true,"invited":false,"link_only":"yes"})", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JSONDecoder::apiDecoder().decode<SessionFromTokenResponse>(c.body).isSuccess(), c.login)
            << c.body.data();
        EXPECT_EQ(JSONDecoder::apiDecoder().decode<AccountStatusResponse>(c.body).isSuccess(), c.status)
            << c.body.data();
    }
}

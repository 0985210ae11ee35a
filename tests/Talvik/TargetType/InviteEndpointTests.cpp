/*
 * Checks the invite calls from three sides: the request each target puts on the wire, the replies
 * that decode, and what the person sees for an error code. The wire test sends its targets through
 * the provider and reads the requests back from the local server, so path, fields and session
 * header are checked as received. The decoding test feeds the same bodies to three response types,
 * and the error test runs each handler with banners and log output captured. The keychain's
 * session affects the header, so it is set before each request.
 */
#include "Core/Module/Keychain/Keychain.h"
#include "Talvik/Error/Invite/InviteError.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Invite/InviteResponses.h"
#include "Talvik/TargetType/InviteAPI.h"
#include "tests/support/Banners.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/TestRequests.h"

#include <algorithm>

namespace {

class InviteEndpoints : public ShellTest {
protected:
    void TearDown() override
    {
        TestBanners::drop();
        ShellTest::TearDown();
    }
};

using Form = QList<std::pair<QString, QString>>;

// Only phone and birthday vary between cases; the other fields are fixed and must match the
// expected forms of the wire test.
InviteAPI::Registration registration(std::optional<QString> phone, std::optional<QString> birthday)
{
    return {"K", "Sofie", "Lund", UserGender::female, "nb-NO", "sofie@family.example", phone, birthday};
}

} // namespace

// Each request on the wire: its path, its whole form and the token it goes with. Answering and sending go with the
// login (empty without one); fetching and registering with a fresh device token, even while logged in.
TEST_F(InviteEndpoints, RequestsOnTheWire)
{
    enum class Auth { device, session, none };
    struct Case {
        InviteAPI target;
        bool loggedIn;
        QString path;
        Form form;
        Auth auth;
    };
    // Expected forms are in key order, since the received one is sorted before comparing. The key
    // K+1 must arrive with its plus, which form decoding would turn into a space had it not been
    // escaped. An optional field that is nullopt is left out, while an empty one is sent: the
    // first registration has no phone field, the second has phone with an empty value. A sent
    // invitation carries connect_mode although the target is not given one here.
    const QList<Case> cases = {
        {InviteAPI::check("K+1"), true, "/invite/check", {{"client", "talvik"}, {"key", "K+1"}}, Auth::session},
        {InviteAPI::claim("K"), true, "/invite/claim", {{"client", "talvik"}, {"key", "K"}}, Auth::session},
        {InviteAPI::reject("K"), false, "/invite/reject", {{"client", "talvik"}, {"key", "K"}}, Auth::none},
        {InviteAPI::fetch("K", "a@b.c"),
         true,
         "/invite/fetch",
         {{"client", "talvik"}, {"email", "a@b.c"}, {"key", "K"}},
         Auth::device},
        {InviteAPI::registerAccount(registration(std::nullopt, std::nullopt)),
         true,
         "/invite/register",
         {{"client", "talvik"},
          {"email", "sofie@family.example"},
          {"firstname", "Sofie"},
          {"gender", "female"},
          {"key", "K"},
          {"language", "nb-NO"},
          {"lastname", "Lund"}},
         Auth::device},
        {InviteAPI::registerAccount(registration(QString(""), "1990-04-05")),
         false,
         "/invite/register",
         {{"birthday", "1990-04-05"},
          {"client", "talvik"},
          {"email", "sofie@family.example"},
          {"firstname", "Sofie"},
          {"gender", "female"},
          {"key", "K"},
          {"language", "nb-NO"},
          {"lastname", "Lund"},
          {"phone", ""}},
         Auth::device},
        {InviteAPI::send({"ola@family.example", "Ola", "Lind", "+47 912 34 567", "1950-02-28"}),
         true,
         "/invite/send",
         {{"birthday", "1950-02-28"},
          {"client", "talvik"},
          {"connect_mode", "all_contacts"},
          {"email", "ola@family.example"},
          {"firstname", "Ola"},
          {"lastname", "Lind"},
          {"phone", "+47 912 34 567"}},
         Auth::session},
        {InviteAPI::send({"ola@family.example", "Ola", "Lind", std::nullopt, std::nullopt}),
         false,
         "/invite/send",
         {{"client", "talvik"},
          {"connect_mode", "all_contacts"},
          {"email", "ola@family.example"},
          {"firstname", "Ola"},
          {"lastname", "Lind"}},
         Auth::none},
    };
    // Lives outside the loop so that each device token can be compared with the one before it;
    // cases that use another kind of token leave it alone.
    QString lastDeviceToken;
    for (const Case &c : cases) {
        if (c.loggedIn)
            Keychain::setSession(QStringLiteral("stored"));
        else
            Keychain::setSession(std::nullopt);
        // Registering and sending each occur twice with the same path, so without this the wait
        // would end at once and first() would return the earlier case's request.
        server.clearRequests();
        testRequests().request<EmptyResponse>(InviteAPIConsumer().inviteApiProvider(), c.target);
        ASSERT_TRUE(waitUntil([&] { return !server.requests(c.path).isEmpty(); })) << c.path.toStdString();
        const TestServer::Request sent = server.requests(c.path).first();
        auto form = sent.form;
        // Pairs sort by name and then value, which makes the order of fields on the wire
        // irrelevant.
        std::sort(form.begin(), form.end());
        EXPECT_EQ(form, c.form) << c.path.toStdString();
        const QString header = sent.header("x-auth-session");
        switch (c.auth) {
        case Auth::device:
            // Fetching runs while logged in, so the prefix also shows that the stored session was
            // passed over.
            EXPECT_TRUE(header.startsWith("#d4_talvik_")) << c.path.toStdString();
            EXPECT_NE(header, lastDeviceToken) << "a device token is made for each request";
            lastDeviceToken = header;
            break;
        case Auth::session:
            EXPECT_EQ(header, QStringLiteral("stored")) << c.path.toStdString();
            break;
        case Auth::none:
            // A null and an empty QString compare equal, so an empty header value passes too.
            EXPECT_EQ(header, QString()) << c.path.toStdString();
            break;
        }
    }
}

// Matching is by exact case, and unknown or empty text gives nullopt, not a default mode.
TEST_F(InviteEndpoints, ConnectModeIsReadOnlyFromItsExactText)
{
    EXPECT_EQ(fromRawValue<InviteConnectMode>("all_contacts"), InviteConnectMode::allContacts);
    EXPECT_EQ(fromRawValue<InviteConnectMode>("All_Contacts"), std::nullopt);
    EXPECT_EQ(fromRawValue<InviteConnectMode>(""), std::nullopt);
}

// A reply that lacks what the callers go on, or carries a field of the wrong kind, is a failure: nothing half-read
// is stored or shown.
TEST_F(InviteEndpoints, RepliesDecodeOnlyWhole)
{
    struct Case {
        const char *body;
        bool check;
        bool fetch;
        bool registered;
    };
    // A check needs a non-null inviter, a fetch needs a data object and a registration needs both
    // session and user. With inviter null and data {}, only the fetch succeeds, since the fields
    // inside data may be missing. With inviter id 7 and a numeric phone in data, the check
    // succeeds because it does not depend on data, while the fetch fails on the phone. An unknown
    // field such as extra is ignored.
    const Case cases[] = {
        {R"({"inviter":{"id":7,"firstname":"Maren"}})", true, false, false},
        {R"({"inviter":null})", false, false, false},
        {R"({})", false, false, false},
        {R"({"inviter":null,"data":{}})", false, true, false},
        {R"({"data":{"firstname":"Ola","invite_token":"T","extra":5}})", false, true, false},
        {R"({"inviter":{"id":7},"data":{"phone":4791234567}})", true, false, false},
        {R"({"data":{"birthday":null,"gender":"male"}})", false, true, false},
        {R"({"data":"Ola"})", false, false, false},
        {R"({"session":"S","user":{"id":9}})", false, false, true},
        {R"({"session":"S"})", false, false, false},
        {R"({"user":{"id":9}})", false, false, false},
        {R"({"session":5,"user":{"id":9}})", false, false, false},
    };
    for (const Case &c : cases) {
        const QByteArray body(c.body);
        EXPECT_EQ(JSONDecoder::apiDecoder().decode<InviteCheckResponse>(body).isSuccess(), c.check) << c.body;
        EXPECT_EQ(JSONDecoder::apiDecoder().decode<InviteFetchResponse>(body).isSuccess(), c.fetch) << c.body;
        EXPECT_EQ(JSONDecoder::apiDecoder().decode<InviteRegisterResponse>(body).isSuccess(), c.registered) << c.body;
    }

    const auto fetched = JSONDecoder::apiDecoder().decode<InviteFetchResponse>(
        QByteArray(R"({"inviter":null,"data":{"firstname":"Ola","lastname":"Lind","email":"ola@x.y","gender":"male",)"
                   R"("phone":"+4791234567","birthday":"1950-02-28","invite_token":"T"}})"));
    ASSERT_TRUE(fetched);
    // A null inviter is accepted here and becomes a null pointer, so code that uses a fetched
    // reply must allow for one.
    EXPECT_EQ(fetched.value().inviter, nullptr);
    const FetchedInvite &invite = *fetched.value().data;
    EXPECT_EQ(invite.firstname, "Ola");
    EXPECT_EQ(invite.lastname, "Lind");
    EXPECT_EQ(invite.email, "ola@x.y");
    EXPECT_EQ(invite.gender, "male");
    EXPECT_EQ(invite.phone, "+4791234567");
    EXPECT_EQ(invite.birthday, "1950-02-28");
    EXPECT_EQ(invite.inviteToken, "T");
    const auto empty = JSONDecoder::apiDecoder().decode<InviteFetchResponse>(QByteArray(R"({"data":{}})"));
    ASSERT_TRUE(empty);
    // An empty data object leaves the fields unset; the || makes this fail if either one has a
    // value.
    EXPECT_FALSE(empty.value().data->firstname || empty.value().data->inviteToken);
}

// Each error type's codes, the banner it shows and its log line; codes a type does not name are only logged, except
// for a registration or a sent invitation, which always tell the person.
TEST_F(InviteEndpoints, EachCodeShowsItsTypesBanner)
{
    const QString invalidKey = "Invite key no longer valid";
    const QString otherAccount = "Invite key belongs to a different user account";
    const QString registerFailed = "Account creation failed. Please contact support for assistance.";
    const QString sendFailed = "Invite failed to send. Please try again.";
    struct Case {
        const char *type;
        // Stored as a call, so that it runs inside the loop after the old banners are gone and the
        // capture has begun.
        std::function<void()> handle;
        // Empty means that no banner may appear.
        QString banner;
    };
    // The same code can lead to different banners by type: 3837 names an existing account when
    // fetching, shows nothing when checking and falls back to the general failure text when
    // registering. 1001 is silent for a claim, but gives the general text for a registration or a
    // sent invitation.
    const QList<Case> cases = {
        {"check 3831", [] { InviteCheckError(3831).handle(); }, invalidKey},
        {"check 3837", [] { InviteCheckError(3837).handle(); }, {}},
        {"claim 3832", [] { InviteClaimError(3832).handle(); }, otherAccount},
        {"claim 1001", [] { InviteClaimError(1001).handle(); }, {}},
        {"reject 3831", [] { InviteRejectError(3831).handle(); }, invalidKey},
        {"fetch 3837", [] { InviteFetchError(3837).handle(); },
         "An account with the email address provided already exists"},
        {"fetch 3845", [] { InviteFetchError(3845).handle(); }, {}},
        {"register 3831", [] { InviteRegisterError(3831).handle(); }, invalidKey},
        {"register 3845", [] { InviteRegisterError(3845).handle(); }, "Invalid email address"},
        {"register 3846", [] { InviteRegisterError(3846).handle(); }, "Invalid phone number"},
        {"register 3847", [] { InviteRegisterError(3847).handle(); }, "Invalid date of birth"},
        {"register 1001", [] { InviteRegisterError(1001).handle(); }, registerFailed},
        {"register 3837", [] { InviteRegisterError(3837).handle(); }, registerFailed},
        {"send 3855", [] { InviteSendError(3855).handle(); }, "Invalid email address"},
        {"send 3856", [] { InviteSendError(3856).handle(); }, "Invalid phone number"},
        {"send 3857", [] { InviteSendError(3857).handle(); }, "Invalid date of birth"},
        {"send 3858", [] { InviteSendError(3858).handle(); }, sendFailed},
        {"send 3859", [] { InviteSendError(3859).handle(); }, sendFailed},
        {"send 3860", [] { InviteSendError(3860).handle(); }, sendFailed},
        {"send 3861", [] { InviteSendError(3861).handle(); },
         "The email address provided is already registered to one of your contacts"},
        {"send 3862", [] { InviteSendError(3862).handle(); },
         "The email address provided is already registered to your account"},
        {"send 3863", [] { InviteSendError(3863).handle(); },
         "The email address provided has already been invited to your family"},
        {"send 1001", [] { InviteSendError(1001).handle(); }, sendFailed},
    };
    for (const Case &c : cases) {
        // The check below compares the whole list of banners, so one left from the previous case
        // would fail it.
        TestBanners::drop();
        CapturedOutput output;
        c.handle();
        const QByteArray logged = output.text();
        // The log line names the handling, wherever it was called from.
        EXPECT_TRUE(logged.contains("<InviteError:")) << c.type << ": " << logged.constData();
        EXPECT_FALSE(logged.contains("<InviteEndpointTests:")) << c.type;
        const QStringList shown = TestBanners::texts();
        if (c.banner.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << c.type << ": " << qPrintable(shown.join('|'));
        else
            EXPECT_EQ(shown, QStringList{c.banner}) << c.type;
    }
    // Equality goes by code: 3831 is the invalid key, while 3847 is the date of birth and so not
    // the phone error.
    EXPECT_TRUE(InviteClaimError::invalidInviteKey() == InviteClaimError(3831));
    EXPECT_FALSE(InviteRegisterError::invalidPhone() == InviteRegisterError(3847));
}

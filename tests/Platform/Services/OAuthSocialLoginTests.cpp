#include "Platform/Services/OAuthSocialLogin.h"
#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// The network's code as some networks write it: "/", "+" and "=" are part of it.
const QString networkCode = QStringLiteral("4/0AQD+code=");

// The person in the network's page, in place of the desktop's browser: it answers every authorization page at once
// by following the redirect back to the program's loopback address with the given query, byte for byte.
class Browser {
public:
    // The redirect's query without the state, which the browser copies from the page's address.
    QByteArray decision = "code=4%2F0AQD%2Bcode%3D";
    QList<QUrl> pages;

    void open(const QUrl &page)
    {
        pages << page;
        const QUrlQuery query(page);
        const QUrl back(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        const QByteArray state =
            QUrl::toPercentEncoding(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        auto *socket = new QTcpSocket();
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, target = decision + "&state=" + state] {
            socket->write("GET /?" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->connectToHost(back.host(), quint16(back.port()));
    }
};

struct Outcome {
    int calls = 0;
    std::optional<Platform::SocialLogin::LoginResult> result;
    std::optional<QString> error;
};

Platform::SocialLogin::LoginHandler recordInto(Outcome &outcome)
{
    return [&outcome](const auto &result, const auto &error) {
        ++outcome.calls;
        outcome.result = result;
        outcome.error = error;
    };
}

class SocialLoginFlow : public ::testing::Test {
protected:
    std::unique_ptr<Platform::OAuthSocialLogin> makeLogin(const QUrl &tokenUrl)
    {
        Platform::OAuthSocialLogin::Settings settings{QUrl(QStringLiteral("https://network.invalid/dialog/oauth")),
                                                      tokenUrl,
                                                      network.baseURL().resolved(QUrl(QStringLiteral("/graph"))),
                                                      QStringLiteral("client-7"), QStringLiteral("socialFlowToken")};
        return std::make_unique<Platform::OAuthSocialLogin>(settings, [this](const QUrl &url) { browser.open(url); });
    }
    QUrl tokenUrl() const { return network.baseURL().resolved(QUrl(QStringLiteral("/oauth/access_token"))); }

    void TearDown() override { makeLogin(tokenUrl())->logOut(); }

    TestServer network;
    Browser browser;
};

} // namespace

// Every login ends with exactly one answer, whatever the network's page and token endpoint say: a token reply links,
// a denial is a cancel, and a refused, broken or missing token reply is a failure; the token is stored only when one
// came.
TEST_F(SocialLoginFlow, EveryLoginEndsWithOneAnswer)
{
    enum class Expect { granted, cancelled, failed };
    struct Case {
        const char *name;
        QByteArray decision;
        TestServer::Reply token;
        bool tokenEndpointDown;
        Expect expect;
        bool asksForToken;
    };
    const TestServer::Reply granted{
        200,
        R"({"access_token":"tok-1","token_type":"bearer","scope":"public_profile","granted_scopes":"public_profile","data_access_expiration_time":1900000000})"};
    const Case cases[] = {
        {"granted", "code=4%2F0AQD%2Bcode%3D", granted, false, Expect::granted, true},
        {"denied in the page", "error=access_denied", granted, false, Expect::cancelled, false},
        {"page error", "error=server_error", granted, false, Expect::failed, false},
        {"invalid grant", "code=c1", {400, R"({"error":"invalid_grant"})"}, false, Expect::failed, true},
        {"server error", "code=c1", {500, ""}, false, Expect::failed, true},
        {"not a token reply", "code=c1", {200, "<html>Sign in</html>", "text/html"}, false, Expect::failed, true},
        {"reply without token", "code=c1", {200, R"({"token_type":"bearer"})"}, false, Expect::failed, true},
        {"endpoint down", "code=c1", granted, true, Expect::failed, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        network.clearRequests();
        network.on(QStringLiteral("/oauth/access_token"), c.token);
        browser.decision = c.decision;
        const auto login =
            makeLogin(c.tokenEndpointDown
                          ? QUrl(QStringLiteral("http://127.0.0.1:%1/oauth/access_token").arg(TestServer::unusedPort()))
                          : tokenUrl());
        Outcome outcome;
        login->logIn({QStringLiteral("public_profile"), QStringLiteral("user_posts")}, recordInto(outcome));
        ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }, 15s)) << "the login never ended";
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(network.requests(QStringLiteral("/oauth/access_token")).size(), c.asksForToken ? 1 : 0);
        switch (c.expect) {
        case Expect::granted:
            ASSERT_TRUE(outcome.result);
            EXPECT_FALSE(outcome.result->isCancelled);
            ASSERT_TRUE(outcome.result->token);
            EXPECT_EQ(outcome.result->token->tokenString, QStringLiteral("tok-1"));
            EXPECT_EQ(outcome.result->declinedPermissions, QSet<QString>{QStringLiteral("user_posts")});
            ASSERT_TRUE(login->currentAccessToken());
            EXPECT_EQ(login->currentAccessToken()->tokenString, QStringLiteral("tok-1"));
            break;
        case Expect::cancelled:
            ASSERT_TRUE(outcome.result);
            EXPECT_TRUE(outcome.result->isCancelled);
            EXPECT_FALSE(outcome.error);
            EXPECT_FALSE(login->currentAccessToken());
            break;
        case Expect::failed:
            EXPECT_FALSE(outcome.result);
            EXPECT_TRUE(outcome.error);
            EXPECT_FALSE(login->currentAccessToken());
            break;
        }
        login->logOut();
    }
}

// The token request carries the network's code as the redirect gave it, decoded once, with the verifier whose
// challenge went to the page and the redirect address the page was given.
TEST_F(SocialLoginFlow, TheTokenRequestCarriesTheCodeAsTheNetworkGaveIt)
{
    network.on(QStringLiteral("/oauth/access_token"), TestServer::Reply{200, R"({"access_token":"tok-2"})"});
    const auto login = makeLogin(tokenUrl());
    Outcome outcome;
    login->logIn({QStringLiteral("public_profile")}, recordInto(outcome));
    ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }, 15s));
    ASSERT_TRUE(outcome.result && outcome.result->token);

    ASSERT_EQ(browser.pages.size(), 1);
    const QUrlQuery page(browser.pages.first());
    EXPECT_EQ(page.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(page.queryItemValue(QStringLiteral("client_id")), QStringLiteral("client-7"));
    EXPECT_EQ(page.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    const auto requests = network.requests(QStringLiteral("/oauth/access_token"));
    ASSERT_EQ(requests.size(), 1);
    const TestServer::Request &token = requests.first();
    EXPECT_EQ(token.method, QStringLiteral("POST"));
    EXPECT_EQ(token.field(QStringLiteral("code")), networkCode);
    EXPECT_EQ(token.field(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(token.field(QStringLiteral("client_id")), QStringLiteral("client-7"));
    EXPECT_EQ(token.field(QStringLiteral("redirect_uri")),
              page.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    EXPECT_EQ(Platform::OAuthSocialLogin::codeChallenge(token.field(QStringLiteral("code_verifier")).toLatin1()),
              page.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded).toLatin1());
}

// A second login while the first one's token request is on its way: the first ends as cancelled, its reply arrives
// later and is dropped, and the second one links.
TEST_F(SocialLoginFlow, ASecondLoginWhileATokenRequestIsOnItsWay)
{
    network.on(QStringLiteral("/oauth/access_token"), [](const TestServer::Request &request) {
        const int n = request.number;
        // Each held until released: the first comes after the second login has started, and before the second.
        TestServer::Reply reply{200, QStringLiteral(R"({"access_token":"tok-%1"})").arg(n).toUtf8()};
        reply.held = true;
        return reply;
    });
    const auto login = makeLogin(tokenUrl());
    Outcome first;
    Outcome second;
    login->logIn({QStringLiteral("public_profile")}, recordInto(first));
    ASSERT_TRUE(network.waitForRequests(1, 15s));
    // Let go in the turn that starts the second login: the first reply is taken in no earlier than the next turn.
    network.release(QStringLiteral("/oauth/access_token"));
    login->logIn({QStringLiteral("public_profile")}, recordInto(second));
    ASSERT_EQ(first.calls, 1);
    ASSERT_TRUE(first.result);
    EXPECT_TRUE(first.result->isCancelled);

    // The second reply leaves the network after the first one.
    ASSERT_TRUE(network.waitForRequests(2, 15s));
    settle();
    network.release(QStringLiteral("/oauth/access_token"));
    ASSERT_TRUE(waitUntil([&] { return second.calls > 0; }, 15s));
    settle();
    ASSERT_TRUE(second.result && second.result->token);
    EXPECT_EQ(second.result->token->tokenString, QStringLiteral("tok-2"));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    ASSERT_TRUE(login->currentAccessToken());
    EXPECT_EQ(login->currentAccessToken()->tokenString, QStringLiteral("tok-2"));
}

// A token reply is read by what its body holds, not by its label: a JSON token labelled as a form or as text links,
// and a success without a token ends the login saying so.
TEST_F(SocialLoginFlow, ATokenReplyIsReadWhateverItsLabel)
{
    const QByteArray jsonToken = R"({"access_token":"tok-3","token_type":"bearer"})";
    const QByteArray formToken = "access_token=tok-3&token_type=bearer";
    const QByteArray noToken = R"({"token_type":"bearer"})";
    for (const QByteArray label :
         {"application/x-www-form-urlencoded", "text/html", "text/plain; charset=utf-8", "application/json"}) {
        for (const QByteArray &body : {jsonToken, formToken, noToken}) {
            SCOPED_TRACE(label.toStdString() + " " + body.toStdString());
            network.on(QStringLiteral("/oauth/access_token"), TestServer::Reply{200, body, label});
            const auto login = makeLogin(tokenUrl());
            Outcome outcome;
            login->logIn({QStringLiteral("public_profile")}, recordInto(outcome));
            ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }, 15s)) << "the login never ended";
            if (body == noToken) {
                EXPECT_FALSE(outcome.result);
                ASSERT_TRUE(outcome.error);
                EXPECT_TRUE(outcome.error->contains(QStringLiteral("holds no token"))) << outcome.error->toStdString();
            } else {
                ASSERT_TRUE(outcome.result && outcome.result->token);
                EXPECT_EQ(outcome.result->token->tokenString, QStringLiteral("tok-3"));
            }
            login->logOut();
        }
    }
}

// The settings' calls: the call-quality switch, the app feedback, the helpful resources with their sites, the linked
// accounts, and a stand-in for the social network: its authorization page (Allow or Deny, back to the program's
// loopback address with a code), its token endpoint (PKCE checked) and the graph's withdrawal of permissions.
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/DevBackend.h"
#include "tools/devbackend/Wire.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace DevBackend {

namespace {

// One entry feeds two places: /externalresource/list names it with a link, and a route for its
// slug serves the page behind that link. The pointers refer to string literals, which live as long
// as the program.
struct Resource {
    qint64 id;
    const char *name;
    // May be null; the list then leaves the key out instead of sending an empty text.
    const char *description;
    // The last part of the path /resources/<slug>, put in as it stands, so it has to be unique and
    // need no encoding.
    const char *slug;
};

// A new entry here gets its list item and its page without further code. The dashboard's Help link
// spells out /resources/caregiving, so that slug can't change alone.
const Resource resources[] = {
    {1, "Caregiver Support Line", "Free advice for families caring for an older relative.", "caregiving"},
    {2, "Staying Active Together", nullptr, "active"},
};

// The program the stand-in knows (the client id development and test builds carry).
const QString socialClient = QStringLiteral("talvik-local");

bool isLoopbackRedirect(const QUrl &url)
{
    return url.scheme() == QLatin1String("http")
           && (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost"));
}

// The address may be absolute, as for the way back to the program, or just a path, as for the
// dashboard. Full encoding keeps the header plain ASCII whatever the query holds.
Reply redirect(const QUrl &to)
{
    Reply reply;
    reply.status = 302;
    reply.contentType = "text/plain";
    reply.location = to.toString(QUrl::FullyEncoded).toUtf8();
    return reply;
}

// The html goes out as given, so a caller that puts request text into it has to escape it first,
// as /oauth/authorize does with the scope.
Reply page(int status, const QString &html)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = html.toUtf8();
    return reply;
}

// The S256 form of a PKCE verifier: the 32 bytes of its SHA-256 become 43 characters of URL-safe
// base64. With the padding left on it would be 44 and never equal the challenge the program sent.
QByteArray challengeOf(const QString &verifier)
{
    return QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

// What the tests do on an admin page, on a page of the admin host that the admin page does not link and that only a
// backend with the control interface serves: a question the page asks, a frame of another host that asks one too,
// and the app's screens linked from a frame of the admin host and from one of another host. The page notes the
// origin of a frame's last click, and keeps a value in its storage.
void Server::Impl::addAdminTestPages(const QString &base)
{
    // The port is read at each request, not at registration. The name localhost reaches this same
    // backend but is another origin to a browser, provided the page itself was opened under a
    // different host name such as 127.0.0.1.
    route(base + QStringLiteral("checks"), Auth::none, [this](Call &) {
        const QString other = QStringLiteral("http://localhost:%1").arg(port);
        // The answer to the question lands in the document's title, where a test can read it. The
        // single argument fills both %1; the own-links frame has a relative address and so stays
        // on the page's own host.
        return page(200, QStringLiteral("<!doctype html><title>Checks</title>"
                                        "<p><button id=\"ask\" onclick=\"document.title = confirm('Remove this "
                                        "photo?') ? 'yes' : 'no'\">Remove a photo</button></p>"
                                        "<iframe id=\"frame\" src=\"%1/admin-frame\"></iframe>"
                                        "<p><iframe id=\"own-links\" src=\"/admin-links?to=settings\"></iframe>"
                                        "<iframe id=\"other-links\" src=\"%1/admin-links?to=profile\"></iframe>"
                                        "</p>"
                                        "<script>localStorage.setItem('seen', 'checks');"
                                        "addEventListener('message', e => { document.body.dataset.clicked = "
                                        "e.origin; });</script>")
                             .arg(other));
    });
    // A frame of another host, which may not ask the person anything.
    route(QStringLiteral("/admin-frame"), Auth::none, [](Call &) {
        // Asks while loading, without a click. A browser that suppresses the question makes
        // confirm return false, so the title becomes "no".
        return page(200, QStringLiteral("<!doctype html><title>Frame</title>"
                                        "<script>document.title = confirm('From a frame') ? 'yes' : 'no';</script>"));
    });
    route(QStringLiteral("/admin-links"), Auth::none, [](Call &c) {
        // Anything but "profile" falls back to "settings", so the page only ever holds one of
        // these two words and no text from the request.
        const QString screen = c.text(QStringLiteral("to")) == QLatin1String("profile") ? QStringLiteral("profile")
                                                                                        : QStringLiteral("settings");
        // The link fills the frame's whole height, so a click anywhere in the frame's body hits
        // it. The message goes to any origin because the parent may be on another host; the parent
        // then notes where it came from.
        return page(200, QStringLiteral("<!doctype html><title>Links</title>"
                                        "<style>body { margin: 0; } a { display: block; height: 100vh; }</style>"
                                        "<a id=\"framed\" target=\"_blank\" href=\"lorvane://nativeopen/%1\" "
                                        "onclick=\"parent.postMessage('clicked', '*')\">%1</a>")
                             .arg(screen));
    });
}

// Registers the handlers; they run later and use this object's database and state. The sign-in
// passes through several of them: /oauth/authorize stores a request, /oauth/decide turns it into a
// code, /oauth/access_token turns the code into a token row, and /link/facebook accepts that token
// until /graph/me/permissions revokes it.
void Server::Impl::addSettingsRoutes()
{
    // Admin web dashboard ---------------------------------------------------------------------------------------
    // The first request posts the login session in a form; a good one leads to the tablet user's dashboard.
    route(QStringLiteral("/embed"), Auth::none, [this](Call &c) {
        const std::optional<qint64> user = sessionUser(c.text(QStringLiteral("session")));
        const std::optional<qint64> grandma = c.integer(QStringLiteral("impr_id"));
        // Both optionals are tested before they are dereferenced in the family check, so that
        // check has to stay last. Each failure gives the same 401 page.
        if (c.http->method != "POST" || !user || !grandma || c.text(QStringLiteral("client")) != QLatin1String("talvik")
            || !familyOf(*user).contains(*grandma))
            return page(401, QStringLiteral("<!doctype html><title>Not signed in</title><p>Please sign in.</p>"));
        // A browser follows this 302 with a GET, so the session from the posted form does not show
        // up in the dashboard's address.
        return redirect(QUrl(QStringLiteral("/admin/%1/dashboard").arg(*grandma)));
    });
    // The dashboard and its pages are registered for this one id, which is part of their path.
    const qint64 grandma = Demo::tabletUserId;
    const QString base = QStringLiteral("/admin/%1/").arg(grandma);
    // The links are built from the same base as the routes below, so a page renamed there has to
    // be renamed here. Help goes through localhost, to give the dashboard a link to another host.
    route(base + QStringLiteral("dashboard"), Auth::none, [this, base](Call &) {
        const QString other = QStringLiteral("http://localhost:%1").arg(port);
        return page(200, QStringLiteral("<!doctype html><title>Dashboard</title><h1>Tablet dashboard</h1>"
                                        "<p><a id=\"usage\" href=\"%1usage\">Usage</a> "
                                        "<a id=\"feedback\" href=\"%1feedback\">Feedback</a> "
                                        "<a id=\"settings\" href=\"%1settings\">Tablet settings</a> "
                                        "<a id=\"help\" target=\"_blank\" href=\"%2/resources/caregiving\">Help</a></p>"
                                        // The app's own screens, as the admin tools link to them: the system hands
                                        // such a link in a new window back to the app.
                                        "<p>In the app: "
                                        "<a id=\"app-settings\" target=\"_blank\" "
                                        "href=\"lorvane://nativeopen/settings\">Settings</a> "
                                        "<a id=\"app-integrations\" target=\"_blank\" "
                                        "href=\"lorvane://nativeopen/integrations/facebook\">Linked accounts</a> "
                                        "<a id=\"app-usage\" target=\"_blank\" "
                                        "href=\"lorvane://nativeopen/usage\">Tablet usage</a> "
                                        "<a id=\"app-profile\" target=\"_blank\" "
                                        "href=\"lorvane://nativeopen/profile\">My profile</a></p>")
                             .arg(base, other));
    });
    // Each name is both the path's last part and the page's title. The handler takes its own copy,
    // since the loop's variable is gone when a request arrives.
    for (const char *name : {"settings", "usage", "feedback"}) {
        const QString title = QString::fromLatin1(name);
        route(base + title, Auth::none, [title](Call &) {
            return page(200, QStringLiteral("<!doctype html><title>%1</title><h1>%1</h1>").arg(title));
        });
    }
    // Decided once, at registration: changing the option later neither adds nor removes the test
    // pages.
    if (options.testControl)
        addAdminTestPages(base);

    // Linked accounts -------------------------------------------------------------------------------------------
    route(QStringLiteral("/link/facebook"), Auth::user, [this](Call &c) {
        const QString token = c.text(QStringLiteral("token"));
        // The flag is an optional, so this asks only that reenable was given, not that it is true.
        if (token.isEmpty() || !c.flag(QStringLiteral("reenable")))
            return Reply::code(Result::requiredParameter);
        const std::optional<QVariantMap> known =
            db.row(QStringLiteral("SELECT scope, revoked FROM social_tokens WHERE token = ?"), {token});
        // A token that was never issued and one that was revoked get the same code.
        if (!known || known->value("revoked").toInt() != 0)
            return Reply::code(7102);
        // Compares whole words of the space-separated scope: "public_profile user_posts" passes,
        // while a longer name that merely contains user_posts does not.
        if (!known->value("scope").toString().split(QLatin1Char(' ')).contains(QStringLiteral("user_posts")))
            return Reply::code(7109);
        const QString name = userJson(c.userId).value(QStringLiteral("name")).toString();
        // Linking again reuses the user's oldest row, so the link keeps its id and does not appear
        // twice. The update also clears an earlier error and takes over the user's current name.
        const QVariant existing = db.value(
            QStringLiteral("SELECT id FROM links WHERE user_id = ? AND service = 'facebook' ORDER BY id LIMIT 1"),
            {c.userId});
        if (existing.isValid())
            db.exec(QStringLiteral("UPDATE links SET active = 1, error = NULL, display = ? WHERE id = ?"),
                    {name, existing});
        else
            db.exec(
                QStringLiteral("INSERT INTO links (user_id, service, active, display) VALUES (?, 'facebook', 1, ?)"),
                {c.userId, name});
        return Reply::ok();
    });
    route(QStringLiteral("/link/disable"), Auth::user, [this](Call &c) {
        const std::optional<qint64> id = c.integer(QStringLiteral("link_id"));
        // The owner is part of the lookup, so another user's link answers just like one that does
        // not exist.
        if (!id
            || !db.value(QStringLiteral("SELECT 1 FROM links WHERE id = ? AND user_id = ?"), {*id, c.userId}).isValid())
            return Reply::code(3303);
        // The row stays, switched off, and /link/facebook can switch it on again. Disabling twice
        // succeeds both times.
        db.exec(QStringLiteral("UPDATE links SET active = 0 WHERE id = ?"), {*id});
        return Reply::ok();
    });

    // The social network's stand-in -----------------------------------------------------------------------------
    route(QStringLiteral("/oauth/authorize"), Auth::none, [this](Call &c) {
        const QUrl back(c.text(QStringLiteral("redirect_uri")));
        // A refusal is shown as a page and not sent back by redirect, because the return address
        // may be the very thing that failed.
        if (c.text(QStringLiteral("client_id")) != socialClient || !isLoopbackRedirect(back)
            || c.text(QStringLiteral("response_type")) != QLatin1String("code")
            || c.text(QStringLiteral("code_challenge_method")) != QLatin1String("S256")
            || c.text(QStringLiteral("code_challenge")).isEmpty())
            return page(400, QStringLiteral("<!doctype html><title>Refused</title><p>This request is not valid.</p>"));
        const QString request = Wire::randomToken(16);
        // Kept here under a random key while the person decides. The page's links carry only that
        // key, so address, scope and challenge stay as they were checked above.
        const QJsonObject pending{{"redirect_uri", back.toString()},
                                  {"state", c.text(QStringLiteral("state"))},
                                  {"scope", c.text(QStringLiteral("scope"))},
                                  {"challenge", c.text(QStringLiteral("code_challenge"))}};
        db.setMeta(QStringLiteral("oauth_request_") + request, QString::fromUtf8(Wire::json(pending)));
        const QString decide = QStringLiteral("/oauth/decide?request=") + request;
        // Both arguments go in with one call, in a single pass, so a "%2" inside the scope stays
        // plain text. Two chained calls would replace it.
        return page(200, QStringLiteral("<!doctype html><title>Allow access</title>"
                                        "<p>Lorvane asks to see your profile and your posts (%1).</p>"
                                        "<p><a id=\"allow\" href=\"%2&amp;allow=1\">Allow</a> "
                                        "<a id=\"deny\" href=\"%2&amp;allow=0\">Deny</a></p>")
                             .arg(c.text(QStringLiteral("scope")).toHtmlEscaped(), decide));
    });
    route(QStringLiteral("/oauth/decide"), Auth::none, [this](Call &c) {
        const QString key = QStringLiteral("oauth_request_") + c.text(QStringLiteral("request"));
        // Text that is not JSON gives an empty object, so an unknown request and one already
        // answered both end at the 400 page.
        const QJsonObject pending = QJsonDocument::fromJson(db.meta(key).toUtf8()).object();
        if (pending.isEmpty())
            return page(400, QStringLiteral("<!doctype html><title>Expired</title><p>This request has expired.</p>"));
        // Blanked before the choice is looked at, so Deny uses the request up as well and a second
        // click on either link finds nothing.
        db.setMeta(key, QString());
        QUrl back(pending.value(QStringLiteral("redirect_uri")).toString());
        QUrlQuery answer;
        // Only an exact "1" allows; a missing or different value counts as Deny.
        if (c.text(QStringLiteral("allow")) == QLatin1String("1")) {
            const QString code = Wire::randomToken(24);
            // The whole request moves on under the code, since the token endpoint needs its
            // challenge and scope.
            db.setMeta(QStringLiteral("oauth_code_") + code, QString::fromUtf8(Wire::json(pending)));
            answer.addQueryItem(QStringLiteral("code"), code);
        } else {
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        }
        // Sent back with a code and with an error alike, so the program can match either answer to
        // the request it started.
        answer.addQueryItem(QStringLiteral("state"), pending.value(QStringLiteral("state")).toString());
        back.setQuery(answer);
        return redirect(back);
    });
    route(QStringLiteral("/oauth/access_token"), Auth::none, [this](Call &c) {
        // One answer for every reason of refusal: unknown or used code, wrong client, wrong
        // verifier.
        Reply refused;
        refused.status = 400;
        refused.body = Wire::json({{"error", "invalid_grant"}});
        const QString key = QStringLiteral("oauth_code_") + c.text(QStringLiteral("code"));
        const QJsonObject granted = QJsonDocument::fromJson(db.meta(key).toUtf8()).object();
        // A code is good once, for the program that asked, with the verifier of its challenge.
        if (granted.isEmpty() || c.text(QStringLiteral("client_id")) != socialClient
            || QString::fromLatin1(challengeOf(c.text(QStringLiteral("code_verifier"))))
                   != granted.value(QStringLiteral("challenge")).toString())
            return refused;
        // Done only after the checks, and before the token is made; a second exchange of the same
        // code then reads an empty object and is refused.
        db.setMeta(key, QString());
        const QString token = Wire::randomToken(32);
        const QString scope = granted.value(QStringLiteral("scope")).toString();
        // This row is what /link/facebook looks up later: it needs the scope as granted and
        // revoked still at 0.
        db.exec(QStringLiteral("INSERT INTO social_tokens (token, scope, revoked, created) VALUES (?, ?, 0, ?)"),
                {token, scope, now()});
        // The clock is in milliseconds, hence the division. This is a point in time in seconds,
        // 7,776,000 after now, unlike expires_in below, which is a duration of 5,184,000 seconds
        // or 60 days.
        const qint64 inNinetyDays = now() / 1000 + 90 * 24 * 3600;
        Reply reply;
        reply.body = Wire::json({{"access_token", token},
                                 {"token_type", "bearer"},
                                 {"expires_in", 60 * 24 * 3600},
                                 {"scope", scope},
                                 {"granted_scopes", scope},
                                 {"data_access_expiration_time", inNinetyDays}});
        return reply;
    });
    route(QStringLiteral("/graph/me/permissions"), Auth::none, [this](Call &c) {
        const QString header = QString::fromStdString(c.http->get_header_value("Authorization"));
        // Skips the 7 characters of "Bearer ", so "Bearer abc" gives "abc". A header of another
        // form leaves the token empty and ends in the 400 below.
        const QString token = header.startsWith(QLatin1String("Bearer ")) ? header.mid(7).trimmed() : QString();
        if (c.http->method != "DELETE" || token.isEmpty())
            return Reply::code(0, 400);
        // An unknown or already revoked token still reports success. Links made with the token
        // keep their state; it just can't be used for /link/facebook any more.
        db.exec(QStringLiteral("UPDATE social_tokens SET revoked = 1 WHERE token = ?"), {token});
        Reply reply;
        reply.body = Wire::json({{"success", true}});
        return reply;
    });

    route(QStringLiteral("/videochat/update_feedback_config"), Auth::user, [this](Call &c) {
        const std::optional<bool> value = c.flag(QStringLiteral("value"));
        // Tests whether a value came at all: false is a valid setting and is stored as "0" below.
        if (c.text(QStringLiteral("client")) != QLatin1String("talvik") || !value)
            return Reply::code(Result::requiredParameter);
        db.setMeta(QStringLiteral("videochat_feedback_%1").arg(c.userId),
                   *value ? QStringLiteral("1") : QStringLiteral("0"));
        return Reply::ok();
    });
    // Kept with the reports, for tests to read back.
    route(QStringLiteral("/platform/submit_feedback"), Auth::user, [this](Call &c) {
        if (c.text(QStringLiteral("client")) != QLatin1String("talvik") || c.text(QStringLiteral("message")).isEmpty())
            return Reply::code(Result::requiredParameter);
        QJsonObject fields;
        // Keeps every field the app sent, not just the required two, so a test can check the
        // complete form.
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            fields.insert(it.key(), it.value());
        // Set after the loop, so the logged-in user's id replaces a user_id sent in the form.
        fields.insert(QStringLiteral("user_id"), c.userId);
        db.exec(QStringLiteral("INSERT INTO reports (kind, fields, received) VALUES ('feedback', ?, ?)"),
                {QString::fromUtf8(Wire::json(fields)), now()});
        return Reply::ok();
    });
    route(QStringLiteral("/externalresource/list"), Auth::user, [this](Call &) {
        QJsonArray list;
        for (const Resource &r : resources) {
            QJsonObject entry{{"id", r.id},
                              {"name", QString::fromUtf8(r.name)},
                              {"url", origin() + QStringLiteral("/resources/") + QLatin1String(r.slug)}};
            // Of the two entries above, "Staying Active Together" has none, so a client also meets
            // an entry without this key.
            if (r.description)
                entry.insert(QStringLiteral("description"), QString::fromUtf8(r.description));
            list.append(entry);
        }
        return Reply::ok({{"resources", list}});
    });
    // The resources' sites, as plain local pages.
    for (const Resource &r : resources) {
        const QString name = QString::fromUtf8(r.name);
        // Built from the same slug as the url in the list, so the two have to change together.
        route(QStringLiteral("/resources/") + QLatin1String(r.slug), Auth::none, [name](Call &) {
            // This local hides the page() helper inside the handler; the status stays at the
            // default of Reply.
            Reply page;
            page.contentType = "text/html; charset=utf-8";
            page.body =
                QStringLiteral("<!doctype html><title>%1</title><h1>%1</h1>").arg(name.toHtmlEscaped()).toUtf8();
            return page;
        });
    }
}

} // namespace DevBackend

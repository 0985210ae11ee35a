/*
 * Takes a social network token from login to a linked account on the server. make() picks up the
 * token already held, login() fetches a new one, and both paths meet in link(), which sends it and
 * posts facebookSuccess when the server accepts. A refusal comes back through handle(), which may
 * withdraw the permissions by graphRevoke(). Request callbacks hold a shared pointer to the
 * object, so it has to be owned by one, as make() arranges.
 */
#include "Talvik/Settings/Integration/FacebookIntegration.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Log/Log.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Services/OAuthSocialLogin.h"
#include "Platform/UI/UIApplication.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Link/LinkResponses.h"
#include "Talvik/Settings/Integration/IntegrationNotificationNames.h"

#include <QMutex>

// The lock makes looking for the shared login and setting a new one a single step, so two threads
// calling at once cannot each make their own. A login set beforehand is returned as it is.
std::shared_ptr<Platform::SocialLogin> socialLogin()
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    if (auto login = Platform::SocialLogin::shared())
        return login;
    Platform::OAuthSocialLogin::Settings settings{QUrl(EnvConfig::socialAuthorizeUrl()),
                                                  QUrl(EnvConfig::socialTokenUrl()), QUrl(EnvConfig::socialGraphUrl()),
                                                  EnvConfig::socialClientId(), QStringLiteral("socialAccessToken")};
    auto login = std::make_shared<Platform::OAuthSocialLogin>(std::move(settings), [](const QUrl &url) {
        // The network's page opens in the desktop's browser.
        if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
            UIApplication::shared().open(url);
    });
    Platform::SocialLogin::setShared(login);
    return login;
}

std::shared_ptr<FacebookIntegration> FacebookIntegration::make()
{
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<FacebookIntegration> made(new FacebookIntegration());
    made->accessToken = socialLogin()->currentAccessToken();
    return made;
}

const QStringList &FacebookIntegration::permissions()
{
    static const QStringList list = {QStringLiteral("public_profile"), QStringLiteral("user_posts")};
    return list;
}

bool FacebookIntegration::refresh()
{
    return link(false);
}

bool FacebookIntegration::reenable()
{
    return link(true);
}

// True means only that a request was sent; its outcome comes later, and acceptance is told by
// facebookSuccess.
bool FacebookIntegration::link(bool reEnable)
{
    if (!accessToken)
        return false;
    Account::requests().request<EmptyResponse>(
        linkApiProvider(), LinkAPI::facebook(accessToken->tokenString, reEnable), nullptr,
        [self = shared_from_this()](Platform::Result<EmptyResponse, Platform::RequestError> r) {
            if (r) {
                NotificationCenterExt::post(NotificationNameExt::facebookSuccess());
                return;
            }
            // A failure that carries no refusal is dropped.
            if (const auto code = RequestFailure::refusalCode(r.error()))
                LinkFacebookError(*code).handle(self.get());
        });
    return true;
}

void FacebookIntegration::login(UIViewController *)
{
    socialLogin()->logIn(permissions(), [self = shared_from_this()](const auto &result, const auto &error) {
        self->onLoginManagerResult(result, error);
    });
}

void FacebookIntegration::onLoginManagerResult(const std::optional<Platform::SocialLogin::LoginResult> &result,
                                               const std::optional<QString> &error)
{
    if (error) {
        Log::error(*error);
        NotificationCenterExt::post(NotificationNameExt::facebookFailure(), std::nullopt);
        return;
    }
    // Declining a single permission counts as failure: a person who grants public_profile but not
    // user_posts gets no link.
    if (!result || result->isCancelled || !result->declinedPermissions.isEmpty()) {
        NotificationCenterExt::post(NotificationNameExt::facebookFailure(), std::nullopt);
        return;
    }
    accessToken = result->token;
    // link() returns false only when the login brought no token; no request will then report an
    // outcome, so the failure is posted here.
    if (!link(true))
        NotificationCenterExt::post(NotificationNameExt::facebookFailure(), std::nullopt);
}

void FacebookIntegration::handle(const LinkFacebookError &error)
{
    // A refused session is the session's business: the network's grant stays.
    if (error.code() == 1001)
        return;
    graphRevoke({});
}

// The login is forgotten only in the request's callback, so it is still in place while the delete
// is sent. The callback captures nothing of this object, which may be gone by then.
void FacebookIntegration::graphRevoke(std::function<void()> completion)
{
    Log::info(QStringLiteral("FB Graph Revoke"));
    socialLogin()->graphRequest(QStringLiteral("me/permissions"), "DELETE", [completion = std::move(completion)] {
        socialLogin()->logOut();
        if (completion)
            completion();
    });
}

// Asks the server only when the held token's data access has expired, and asks the person only if
// one of the listed links is both Facebook's and active. A failed list request ends the check
// silently.
void FacebookIntegration::checkDataAccess(UIViewController *on)
{
    if (!on || !accessToken || !accessToken->isDataAccessExpired(Platform::DateFormatEnvironment::now()))
        return;
    Account::requests().request<LinkListResponse>(
        linkApiProvider(), LinkAPI::list(), nullptr,
        [self = shared_from_this()](Platform::Result<LinkListResponse, Platform::RequestError> r) {
            if (!r)
                return;
            const bool active = std::any_of(r.value().links.cbegin(), r.value().links.cend(), [](const Integration &l) {
                return l.service == IntegrationService::facebook && l.active;
            });
            if (!active)
                return;
            socialLogin()->reauthorizeDataAccess([](const auto &, const std::optional<QString> &error) {
                if (error)
                    Log::error(*error);
            });
        });
}

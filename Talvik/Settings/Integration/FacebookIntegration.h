#pragma once

#include "Platform/Services/SocialLogin.h"
#include "Talvik/Error/Link/LinkErrors.h"
#include "Talvik/TargetType/LinkAPI.h"

#include <memory>
#include <optional>

class UIViewController;

// The social network's login joined to the server's link: a login's token goes to the server, the stored token is
// sent again at launch or to switch a link back on, and a link the server refuses has its permissions withdrawn and
// the network's login forgotten, so that the next try starts afresh. The outcome is told as `facebookSuccess` or
// `facebookFailure`. Make one per use; its requests keep it alive until they end.
class FacebookIntegration : public LinkAPIConsumer,
                            public LinkFacebookErrorDelegate,
                            public std::enable_shared_from_this<FacebookIntegration> {
public:
    static std::shared_ptr<FacebookIntegration> make();

    // The network's current token; replaced by a login's.
    std::optional<Platform::SocialLogin::AccessToken> accessToken;

    // False, and nothing sent, when there is no token.
    bool refresh();
    bool reenable();
    bool link(bool reEnable);
    void login(UIViewController *fromViewController);
    // While the server has the link on, asks the person again for data access the network let expire.
    void checkDataAccess(UIViewController *on);

    void handle(const LinkFacebookError &error) override;

    static const QStringList &permissions();

private:
    FacebookIntegration() = default;
    void onLoginManagerResult(const std::optional<Platform::SocialLogin::LoginResult> &result,
                              const std::optional<QString> &error);
    void graphRevoke(std::function<void()> completion);
};

// The process's social login: the one set for tests, else the desktop's, made on first use from the build settings.
std::shared_ptr<Platform::SocialLogin> socialLogin();

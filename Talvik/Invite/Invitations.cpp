#include "Talvik/Invite/Invitations.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Queue/MainQueue.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Error/Invite/InviteError.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Invite/InviteContactViewController.h"
#include "Talvik/Invite/InviteSignUpNavigationController.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Invite/InviteResponses.h"

namespace {

using Failure = Platform::RequestError;

const APIProvider<InviteAPI> &provider()
{
    return InviteAPIConsumer().inviteApiProvider();
}

// The answer to an invitation: its refusal shows the endpoint's banner, a failure without one the generic text.
template <typename Error>
void answer(const InviteAPI &target)
{
    Account::requests().request<EmptyResponse>(
        provider(), target, nullptr, [](Platform::Result<EmptyResponse, Failure> result) {
            if (!result)
                RequestFailure::report<Error>(result.error(), LocalizedString::Error::generic());
        });
}

// The e-mail login's fetch failed: a refusal the invitation names (a spent key, another account's key, an address
// that has an account already) says so; anything else is the login's own failure, so that it is never silent.
void reportFetchFailure(const Failure &failure)
{
    const auto code = RequestFailure::refusalCode(failure);
    if (code && InviteErrorText::forFetch(*code))
        InviteFetchError(*code).handle();
    else
        RequestFailure::reportWithoutCode(failure, LocalizedString::Login::Error::generic());
}

} // namespace

void Invitations::ask(const QString &token, std::function<void()> answered)
{
    Account::requests().request<InviteCheckResponse>(
        provider(), InviteAPI::check(token), nullptr,
        [token, answered](Platform::Result<InviteCheckResponse, Failure> result) {
            if (!result) {
                // A refusal is an answer too: the invitation is not asked about again. A failure without one (no
                // connection) leaves it for the next time.
                if (RequestFailure::refusalCode(result.error()) && answered)
                    answered();
                Log::error(QStringLiteral("Error ") + result.error().description());
                return;
            }
            if (answered)
                answered();
            // The reply's own name for the inviter, as the server writes it.
            const QString name =
                result.value().inviter ? result.value().inviter->serverName().value_or(QString()) : QString();
            auto alert = UIAlertControllerExt::make(
                LocalizedString::Invite::title(), LocalizedString::Invite::inviteDialog(name), LocalizedString::yes(),
                false, LocalizedString::no(), false,
                [token](UIAlertAction &) { answer<InviteClaimError>(InviteAPI::claim(token)); },
                [token](UIAlertAction &) { answer<InviteRejectError>(InviteAPI::reject(token)); });
            TopLevelPresentable::present(alert);
        });
}

void Invitations::checkInvite(const QString &token)
{
    ask(token, {});
}

void Invitations::checkPendingInvite()
{
    if (!APIUserContext::hasSession())
        return;
    const std::optional<QString> token = Defaults::inviteToken();
    if (!token)
        return;
    const QString asked = *token;
    ask(asked, [asked] {
        // Only the token that was asked about: a newer link may have stored another meanwhile.
        if (Defaults::inviteToken() == asked)
            Defaults::setInviteToken(std::nullopt);
    });
}

void Invitations::fetchInvite(const QString &key, const QString &email, std::function<void(bool fetched)> done)
{
    Account::requests().request<InviteFetchResponse>(
        provider(), InviteAPI::fetch(key, email), nullptr,
        [key, done](Platform::Result<InviteFetchResponse, Failure> result) {
            if (!result) {
                reportFetchFailure(result.error());
                if (done)
                    done(false);
                return;
            }
            FetchedInvitePtr invite = result.value().data;
            invite->inviteToken = key;
            if (done)
                done(true);
            MainQueue::async([invite] { InviteSignUpStoryboard::present(invite); });
        });
}

void Invitations::openInvite()
{
    InviteStoryboard::present();
}

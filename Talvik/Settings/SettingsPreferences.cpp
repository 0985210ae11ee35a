/*
 * Keeps the settings screen's switch states in memory and carries them to and from the server. A
 * load merges the server's list into `prefs`; a toggle writes `prefs` first and sends afterwards.
 * The `changing` set links the two, shielding a toggled entry from a list that arrives before the
 * toggle's answer. The call-quality question goes another way: only a flag is held here, and the
 * value goes into Defaults after a success. Answers reach the object's own state only through
 * callbacks guarded by `lifetime`.
 */
#include "Talvik/Settings/SettingsPreferences.h"

#include "Core/API/Error/APIResultError.h"
#include "Core/API/Provider/APIUnauthorizedSegueable.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Settings.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Queue/MainQueue.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/Notification/NotificationErrors.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Notification/NotificationResponses.h"

namespace {

void showBanner(const QString &text)
{
    // The text is copied into the block, which may run after the caller's string has gone.
    MainQueue::async([text] { (new Banner(text))->present(nullptr); });
}

} // namespace

bool SettingsPreferences::isOn(NotificationType::Push type) const
{
    const auto found = prefs.find(type);
    return found != prefs.end() && found->second;
}

void SettingsPreferences::load(const std::shared_ptr<APIUnauthorizedSegueable> &errorDelegate,
                               std::function<void(bool)> done)
{
    Account::requests().request<NotificationPreferencesResponse>(
        notificationApiProvider(), NotificationAPI::preferences(), errorDelegate,
        Platform::guarded(lifetime, [this, done = std::move(done)](
                                        Platform::Result<NotificationPreferencesResponse, Platform::RequestError> r) {
            if (!r) {
                showBanner(LocalizedString::Settings::Notifications::Error::fetch());
                if (done)
                    done(false);
                return;
            }
            // The list is merged, not swapped in: a preference the answer leaves out keeps its
            // earlier value, and a key that matches no known type is skipped.
            for (auto it = r.value().prefs.cbegin(); it != r.value().prefs.cend(); ++it) {
                const auto type = fromRawValue<NotificationType::Push>(it.key());
                // The person's change on its way is newer than what the server read before it.
                if (type && !changing.count(*type))
                    prefs[*type] = it.value();
            }
            if (done)
                done(true);
        }));
}

void SettingsPreferences::set(NotificationType::Push type, bool on, std::function<void(bool)> done)
{
    const auto known = prefs.find(type);
    // With nothing known, the value before a flip must have been the opposite: turning an unknown
    // preference on records off, and a refusal puts off back.
    const bool before = known == prefs.end() ? !on : known->second;
    prefs[type] = on;
    changing.insert(type);
    log(AnalyticsEvent::preferenceToggle(rawValue(type), on));
    // The banner tells of a refusal also when the screen has closed meanwhile.
    Account::requests().request<EmptyResponse>(
        notificationApiProvider(), NotificationAPI::setPreference(rawValue(type), on), nullptr,
        [settle = Platform::guarded(lifetime, [this, type, before, done = std::move(done)](bool taken) {
             // The mark goes before `done` runs, because the screen's callback asks isChanging()
             // to decide whether the switch may be used again.
             changing.erase(type);
             if (!taken)
                 prefs[type] = before;
             if (done)
                 done(taken);
         })](Platform::Result<EmptyResponse, Platform::RequestError> r) mutable {
            if (!r) {
                RequestFailure::report<NotificationSetPreferenceError>(
                    r.error(), LocalizedString::Settings::Notifications::Error::set());
            }
            settle(bool(r));
        });
}

void SettingsPreferences::setCallQualityFeedback(bool on, std::function<void(bool)> done)
{
    callQualityChanging = true;
    log(AnalyticsEvent::preferenceToggle(QStringLiteral("videochat_feedback"), on));
    Account::requests().request<EmptyResponse>(
        videochatApiProvider(), VideochatAPI::updateFeedbackConfig(on), nullptr,
        [on, settle = Platform::guarded(lifetime, [this, done = std::move(done)](bool taken) {
                 callQualityChanging = false;
                 if (done)
                     done(taken);
             })](Platform::Result<EmptyResponse, Platform::RequestError> r) mutable {
            // The store is written outside the guarded part, so an accepted value is kept even if
            // the screen has closed. It also comes before `settle`, whose callback redraws the
            // switch from Defaults.
            if (r) {
                Defaults::setVideochatFeedbackEnabled(on);
            } else {
                Log::error(QStringLiteral("The call-quality setting was not changed"));
                showBanner(LocalizedString::Settings::Notifications::Error::set());
            }
            settle(bool(r));
        });
}

#pragma once

#include "Core/Model/Branding.h"
#include "Core/Model/Enum/Affiliate.h"
#include "Core/Model/Enum/UnitTemperature.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace Platform {
struct NotificationName;
}

// The typed face of the program's small persistent settings (per program: the share program sees none of the
// app's). Every read consults the store and every write goes straight to it.
struct Defaults {
    using Value = std::variant<bool, qint64, QString, QDateTime>;

    enum class Key {
        adminDashboardEnabled,
        branding,
        hasLaunched,
        hasUpgraded,
        facebookBannerDismissed,
        facebookHasError,
        unitTemperature,
        inviteToken,
        deviceLastRegistered,
        tidewellEnabled,
        supportEmail,
        supportPhone,
        canRecordVideochat,
        facebookIntegrationEnabled,
        usageStatsEnabled,
        lastSelectedEditableGrandmaID,
        lastSelectedTidewellGrandmaID,
        helpfulResourcesEnabled,
        invitesEnabled,
        feedbackSettingsEnabled,
        feedbackFirstTime,
        feedbackSubsequentTime,
        feedbackShowDate,
        feedbackDidCompleteFirstTime,
        feedbackPreviouslyRatedVersion,
        videochatFeedbackEnabled,
        postShareEnabled,
        servicePaused,
        pausedPlan,
        gameCenter,
        pimbrelURL,
        lastShownGameDashboardShowcase,
        videoCallPlayTogetherEnabled,
        pimbrelCheckersEnabled,
        pimbrelChessEnabled,
        pimbrelYahtzyEnabled,
        sessionStored,
    };
    static QString rawValue(Key key);
    static std::optional<Key> keyFromRawValue(const QString &text);
    static const QList<Key> &allCases();

    // None as a key does nothing; none as a value removes the key.
    static void set(const std::optional<Value> &value, const std::optional<QString> &key);
    static void set(const std::optional<Value> &value, const std::optional<Key> &key);
    // None when the key is none, absent, or holds another type.
    template <typename T>
    static std::optional<T> get(const std::optional<QString> &key);
    template <typename T>
    static std::optional<T> get(const std::optional<Key> &key)
    {
        return get<T>(key ? std::optional<QString>(rawValue(*key)) : std::nullopt);
    }

    static bool adminDashboardEnabled();
    static void setAdminDashboardEnabled(bool value);
    static std::optional<Affiliate> affiliate();
    // Posts affiliateChange when the edition changes; nothing when it stays.
    static void setAffiliate(const std::optional<Affiliate> &value);
    static std::optional<Branding> branding();
    static bool hasLaunched();
    static void setHasLaunched(bool value);
    static bool hasUpgraded();
    static void setHasUpgraded(bool value);
    static bool facebookBannerDismissed();
    static void setFacebookBannerDismissed(bool value);
    static bool facebookHasError();
    static void setFacebookHasError(bool value);
    static UnitTemperature unitTemperature();
    static void setUnitTemperature(const std::optional<UnitTemperature> &value);
    static std::optional<QString> inviteToken();
    static void setInviteToken(const std::optional<QString> &value);
    // The time of the last successful device registration.
    static std::optional<QDateTime> deviceLastRegistered();
    static void setDeviceLastRegistered(const std::optional<QDateTime> &value);
    // Whether the keychain held a session when this program last read or wrote it; none when unknown.
    static std::optional<bool> sessionStored();
    static void setSessionStored(const std::optional<bool> &value);
    static bool tidewellEnabled();
    // Posts toggleTabTidewell on every write.
    static void setTidewellEnabled(bool value);
    static std::optional<QString> supportEmail();
    static void setSupportEmail(const std::optional<QString> &value);
    static void setSupportPhone(const std::optional<QString> &value);
    // The stored support number, or the fixed fallback; formatted in national form for the locale's region.
    static QString supportPhone(bool formatted = false);
    static bool canRecordVideochat();
    static void setCanRecordVideochat(bool value);
    static bool facebookIntegrationEnabled();
    static void setFacebookIntegrationEnabled(bool value);
    static bool usageStatsEnabled();
    static void setUsageStatsEnabled(bool value);
    static std::optional<qint64> lastSelectedEditableGrandmaID();
    static void setLastSelectedEditableGrandmaID(const std::optional<qint64> &value);
    static std::optional<qint64> lastSelectedTidewellGrandmaID();
    static void setLastSelectedTidewellGrandmaID(const std::optional<qint64> &value);
    static bool helpfulResourcesEnabled();
    static void setHelpfulResourcesEnabled(bool value);
    static bool invitesEnabled();
    static void setInvitesEnabled(bool value);
    static bool feedbackSettingsEnabled();
    static void setFeedbackSettingsEnabled(bool value);
    static std::optional<qint64> feedbackFirstTime();
    static void setFeedbackFirstTime(const std::optional<qint64> &value);
    static std::optional<qint64> feedbackSubsequentTime();
    static void setFeedbackSubsequentTime(const std::optional<qint64> &value);
    static std::optional<QDateTime> feedbackShowDate();
    static void setFeedbackShowDate(const std::optional<QDateTime> &value);
    static bool feedbackDidCompleteFirstTime();
    static void setFeedbackDidCompleteFirstTime(bool value);
    static std::optional<QString> feedbackPreviouslyRatedVersion();
    static void setFeedbackPreviouslyRatedVersion(const std::optional<QString> &value);
    static bool videochatFeedbackEnabled();
    static void setVideochatFeedbackEnabled(bool value);
    // The one flag that reads true when absent.
    static bool postShareEnabled();
    static void setPostShareEnabled(bool value);
    static bool pausedSubscription();
    static void setPausedSubscription(bool value);
    static std::optional<QString> pausedPlan();
    static void setPausedPlan(const std::optional<QString> &value);
    static bool gameCenterEnabled();
    static void setGameCenterEnabled(bool value);
    static QString pimbrelURLConfig();
    static void setPimbrelURLConfig(const QString &value);
    static std::optional<QDateTime> lastShownGameDashboardShowcase();
    static void setLastShownGameDashboardShowcase(const std::optional<QDateTime> &value);
    static bool videoCallPlayTogetherEnabled();
    static void setVideoCallPlayTogetherEnabled(bool value);
    static bool pimbrelCheckersEnabled();
    static void setPimbrelCheckersEnabled(bool value);
    static bool pimbrelChessEnabled();
    static void setPimbrelChessEnabled(bool value);
    static bool pimbrelYahtzyEnabled();
    static void setPimbrelYahtzyEnabled(bool value);

    static QStringList locallyAvailableGamesArray();
    static QString locallyAvailableGames();

    // When a reply of the named type was last decoded ("last_received_response__" and the lower-cased name).
    static std::optional<QDateTime> lastReceived(const QString &replyTypeName);
    static void received(const QString &replyTypeName);

    // What a successful device registration stores: the reply's text config map and top-level fields.
    struct Registration {
        QHash<QString, QString> config;
        std::optional<QString> supportEmail;
        std::optional<QString> supportPhone;
        std::optional<QString> pausedPlan;
    };
    static void apply(const Registration &registration);

    // Removes every key but "has_launched"; the reply receipt times stay. Posts nothing.
    static void clear();

    static std::optional<Value> getValue(const QString &key);

    // The fixed fallback support number, in international form.
    static QString fallbackSupportPhone();
    // The fixed support address, used while none is stored.
    static QString fallbackSupportEmail();
};

template <typename T>
std::optional<T> Defaults::get(const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    const std::optional<Value> stored = getValue(*key);
    if (!stored)
        return std::nullopt;
    if (const T *typed = std::get_if<T>(&*stored))
        return *typed;
    return std::nullopt;
}

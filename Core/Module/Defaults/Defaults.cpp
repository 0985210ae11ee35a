/*
 * Keeps the program's settings under fixed text names in one shared store and gives each a typed
 * getter and setter. A Key becomes its stored name through a table, and reads and writes then meet
 * in a few generic functions that treat a missing key or value alike everywhere. Getters add the
 * default for an absent setting, so the store itself need not hold one. A device registration
 * rewrites a large group of settings in one pass, while clearing walks the same table to remove
 * them. Changes of affiliate and of the Tidewell flag are also announced by notification, after
 * the write.
 */
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"

#include "Core/Module/Feedback/FeedbackUtil.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Module/PhoneNumber/PhoneNumberFormatter.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Shared/EnvConfig.h"

#include <QLocale>

#include <array>
#include <utility>

namespace {

// Entries must stand in the same order as the Key enum, because rawValue() uses the key's number
// as the index. A new key needs its entry at the matching place and a larger array size; a swapped
// pair would make two settings read and write each other's names. The texts are what is on disk,
// so changing one leaves values stored earlier unreachable. They need not match the enum names:
// helpfulResourcesEnabled is kept as "family_resources_enabled".
constexpr std::array<std::pair<Defaults::Key, const char *>, 37> keyTable{{
    {Defaults::Key::adminDashboardEnabled, "admin_dashboard_enabled"},
    {Defaults::Key::branding, "branding"},
    {Defaults::Key::hasLaunched, "has_launched"},
    {Defaults::Key::hasUpgraded, "has_upgraded"},
    {Defaults::Key::facebookBannerDismissed, "facebook_banner_dismissed"},
    {Defaults::Key::facebookHasError, "facebook_has_error"},
    {Defaults::Key::unitTemperature, "unit_temperature"},
    {Defaults::Key::inviteToken, "invite_token"},
    {Defaults::Key::deviceLastRegistered, "device_last_registered"},
    {Defaults::Key::tidewellEnabled, "tidewell_enabled"},
    {Defaults::Key::supportEmail, "support_email"},
    {Defaults::Key::supportPhone, "support_phone"},
    {Defaults::Key::canRecordVideochat, "can_record_videochat"},
    {Defaults::Key::facebookIntegrationEnabled, "facebook_integration_enabled"},
    {Defaults::Key::usageStatsEnabled, "usage_stats_enabled"},
    {Defaults::Key::lastSelectedEditableGrandmaID, "last_selected_editable_grandma_id"},
    {Defaults::Key::lastSelectedTidewellGrandmaID, "last_selected_tidewell_grandma_id"},
    {Defaults::Key::helpfulResourcesEnabled, "family_resources_enabled"},
    {Defaults::Key::invitesEnabled, "invites_enabled"},
    {Defaults::Key::feedbackSettingsEnabled, "feedback_settings_enabled"},
    {Defaults::Key::feedbackFirstTime, "feedback_first_time"},
    {Defaults::Key::feedbackSubsequentTime, "feedback_subsequent_time"},
    {Defaults::Key::feedbackShowDate, "feedback_show_date"},
    {Defaults::Key::feedbackDidCompleteFirstTime, "feedback_did_complete_first_time"},
    {Defaults::Key::feedbackPreviouslyRatedVersion, "feedback_previously_rated_version"},
    {Defaults::Key::videochatFeedbackEnabled, "videochat_feedback_enabled"},
    {Defaults::Key::postShareEnabled, "post_share_enabled"},
    {Defaults::Key::servicePaused, "service_paused"},
    {Defaults::Key::pausedPlan, "paused_plan"},
    {Defaults::Key::gameCenter, "game_center"},
    {Defaults::Key::pimbrelURL, "pimbrel_url"},
    {Defaults::Key::lastShownGameDashboardShowcase, "last_shown_game_dashboard_showcase"},
    {Defaults::Key::videoCallPlayTogetherEnabled, "videocall_play_together_enabled"},
    {Defaults::Key::pimbrelCheckersEnabled, "pimbrel_checkers_enabled"},
    {Defaults::Key::pimbrelChessEnabled, "pimbrel_chess_enabled"},
    {Defaults::Key::pimbrelYahtzyEnabled, "pimbrel_yahtzy_enabled"},
    {Defaults::Key::sessionStored, "session_stored"},
}};

// Names built from this prefix are not in keyTable, so keyFromRawValue(), allCases() and clear()
// don't know them.
const auto receivedPrefix = QStringLiteral("last_received_response__");

// Every access to the settings in these functions goes through this one instance, so a value
// written by a setter is what the matching getter looks up.
Platform::UserDefaults &store()
{
    return Platform::UserDefaults::standard();
}

} // namespace

// Works by position, without a search: branding is the second enumerator, so index 1 gives
// "branding". This holds only while the table and the enum keep the same order.
QString Defaults::rawValue(Key key)
{
    return QString::fromLatin1(keyTable[std::size_t(key)].second);
}

// Searches the table from the front and compares exactly, including case: "has_launched" gives
// hasLaunched, while "Has_Launched" gives none. The enumerator's own name is not accepted where it
// differs from the stored text.
std::optional<Defaults::Key> Defaults::keyFromRawValue(const QString &text)
{
    for (const auto &[key, raw] : keyTable) {
        if (text == QLatin1String(raw))
            return key;
    }
    return std::nullopt;
}

const QList<Defaults::Key> &Defaults::allCases()
{
    // Built from the table on the first call and then shared, so the returned reference stays
    // valid until the program ends. The list follows table order and picks up new entries by
    // itself.
    static const QList<Key> all = [] {
        QList<Key> keys;
        for (const auto &entry : keyTable)
            keys.append(entry.first);
        return keys;
    }();
    return all;
}

void Defaults::set(const std::optional<Value> &value, const std::optional<QString> &key)
{
    // Checked before the value, so a missing key neither writes nor removes anything.
    if (!key)
        return;
    if (value)
        store().set(*key, *value);
    else
        store().remove(*key);
}

// Turns the key into its stored text and hands over to the text overload, which keeps the rules
// for none in a single place.
void Defaults::set(const std::optional<Value> &value, const std::optional<Key> &key)
{
    set(value, key ? std::optional<QString>(rawValue(*key)) : std::nullopt);
}

// Returns the value in whichever type it is stored. The get() template builds on this and accepts
// only an exact type match without converting: a qint64 1 read as bool gives none, and the
// caller's default applies.
std::optional<Defaults::Value> Defaults::getValue(const QString &key)
{
    return store().value(key);
}

// The pattern for the plain flags below: absent and stored with another type both read as the
// default, so a caller can't tell "never set" from "set to false". Where that matters, use get()
// directly.
bool Defaults::adminDashboardEnabled()
{
    return get<bool>(Key::adminDashboardEnabled).value_or(false);
}
void Defaults::setAdminDashboardEnabled(bool value)
{
    set(Value(value), Key::adminDashboardEnabled);
}

bool Defaults::hasLaunched()
{
    return get<bool>(Key::hasLaunched).value_or(false);
}
void Defaults::setHasLaunched(bool value)
{
    set(Value(value), Key::hasLaunched);
}

bool Defaults::hasUpgraded()
{
    return get<bool>(Key::hasUpgraded).value_or(false);
}
void Defaults::setHasUpgraded(bool value)
{
    set(Value(value), Key::hasUpgraded);
}

bool Defaults::facebookBannerDismissed()
{
    return get<bool>(Key::facebookBannerDismissed).value_or(false);
}
void Defaults::setFacebookBannerDismissed(bool value)
{
    set(Value(value), Key::facebookBannerDismissed);
}

bool Defaults::facebookHasError()
{
    return get<bool>(Key::facebookHasError).value_or(false);
}
void Defaults::setFacebookHasError(bool value)
{
    set(Value(value), Key::facebookHasError);
}

bool Defaults::canRecordVideochat()
{
    return get<bool>(Key::canRecordVideochat).value_or(false);
}
void Defaults::setCanRecordVideochat(bool value)
{
    set(Value(value), Key::canRecordVideochat);
}

// Reads false until something is stored, although apply() stores true when the server sends no
// readable entry. The flag can therefore go from off to on with the first registration.
bool Defaults::facebookIntegrationEnabled()
{
    return get<bool>(Key::facebookIntegrationEnabled).value_or(false);
}
void Defaults::setFacebookIntegrationEnabled(bool value)
{
    set(Value(value), Key::facebookIntegrationEnabled);
}

bool Defaults::usageStatsEnabled()
{
    return get<bool>(Key::usageStatsEnabled).value_or(false);
}
void Defaults::setUsageStatsEnabled(bool value)
{
    set(Value(value), Key::usageStatsEnabled);
}

bool Defaults::helpfulResourcesEnabled()
{
    return get<bool>(Key::helpfulResourcesEnabled).value_or(false);
}
void Defaults::setHelpfulResourcesEnabled(bool value)
{
    set(Value(value), Key::helpfulResourcesEnabled);
}

bool Defaults::invitesEnabled()
{
    return get<bool>(Key::invitesEnabled).value_or(false);
}
void Defaults::setInvitesEnabled(bool value)
{
    set(Value(value), Key::invitesEnabled);
}

bool Defaults::feedbackSettingsEnabled()
{
    return get<bool>(Key::feedbackSettingsEnabled).value_or(false);
}
void Defaults::setFeedbackSettingsEnabled(bool value)
{
    set(Value(value), Key::feedbackSettingsEnabled);
}

bool Defaults::feedbackDidCompleteFirstTime()
{
    return get<bool>(Key::feedbackDidCompleteFirstTime).value_or(false);
}
void Defaults::setFeedbackDidCompleteFirstTime(bool value)
{
    set(Value(value), Key::feedbackDidCompleteFirstTime);
}

bool Defaults::videochatFeedbackEnabled()
{
    return get<bool>(Key::videochatFeedbackEnabled).value_or(false);
}
void Defaults::setVideochatFeedbackEnabled(bool value)
{
    set(Value(value), Key::videochatFeedbackEnabled);
}

bool Defaults::postShareEnabled()
{
    // The default is true here, so after clear() or before the first registration this reads as
    // on.
    return get<bool>(Key::postShareEnabled).value_or(true);
}
void Defaults::setPostShareEnabled(bool value)
{
    set(Value(value), Key::postShareEnabled);
}

// Stored under servicePaused, whose text is "service_paused"; the plan that goes with it is a
// separate setting, pausedPlan, and neither is checked against the other.
bool Defaults::pausedSubscription()
{
    return get<bool>(Key::servicePaused).value_or(false);
}
void Defaults::setPausedSubscription(bool value)
{
    set(Value(value), Key::servicePaused);
}

bool Defaults::gameCenterEnabled()
{
    return get<bool>(Key::gameCenter).value_or(false);
}
void Defaults::setGameCenterEnabled(bool value)
{
    set(Value(value), Key::gameCenter);
}

bool Defaults::videoCallPlayTogetherEnabled()
{
    return get<bool>(Key::videoCallPlayTogetherEnabled).value_or(false);
}
void Defaults::setVideoCallPlayTogetherEnabled(bool value)
{
    set(Value(value), Key::videoCallPlayTogetherEnabled);
}

bool Defaults::pimbrelCheckersEnabled()
{
    return get<bool>(Key::pimbrelCheckersEnabled).value_or(false);
}
void Defaults::setPimbrelCheckersEnabled(bool value)
{
    set(Value(value), Key::pimbrelCheckersEnabled);
}

bool Defaults::pimbrelChessEnabled()
{
    return get<bool>(Key::pimbrelChessEnabled).value_or(false);
}
void Defaults::setPimbrelChessEnabled(bool value)
{
    set(Value(value), Key::pimbrelChessEnabled);
}

bool Defaults::pimbrelYahtzyEnabled()
{
    return get<bool>(Key::pimbrelYahtzyEnabled).value_or(false);
}
void Defaults::setPimbrelYahtzyEnabled(bool value)
{
    set(Value(value), Key::pimbrelYahtzyEnabled);
}

std::optional<QString> Defaults::inviteToken()
{
    return get<QString>(Key::inviteToken);
}
// The pattern for the optional settings: none is passed on as none, which makes set() remove the
// key, so the getter then returns none again. An empty text is still a value and is stored.
void Defaults::setInviteToken(const std::optional<QString> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::inviteToken);
}

// Returns none when no address is stored and does not put in fallbackSupportEmail() itself; the
// caller has to do that, unlike with supportPhone().
std::optional<QString> Defaults::supportEmail()
{
    return get<QString>(Key::supportEmail);
}
void Defaults::setSupportEmail(const std::optional<QString> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::supportEmail);
}

std::optional<qint64> Defaults::lastSelectedEditableGrandmaID()
{
    return get<qint64>(Key::lastSelectedEditableGrandmaID);
}
// The test is on whether a value is present, not on the number, so an ID of 0 is stored and only
// none removes the key.
void Defaults::setLastSelectedEditableGrandmaID(const std::optional<qint64> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::lastSelectedEditableGrandmaID);
}

std::optional<qint64> Defaults::lastSelectedTidewellGrandmaID()
{
    return get<qint64>(Key::lastSelectedTidewellGrandmaID);
}
void Defaults::setLastSelectedTidewellGrandmaID(const std::optional<qint64> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::lastSelectedTidewellGrandmaID);
}

std::optional<qint64> Defaults::feedbackFirstTime()
{
    return get<qint64>(Key::feedbackFirstTime);
}
void Defaults::setFeedbackFirstTime(const std::optional<qint64> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::feedbackFirstTime);
}

std::optional<qint64> Defaults::feedbackSubsequentTime()
{
    return get<qint64>(Key::feedbackSubsequentTime);
}
void Defaults::setFeedbackSubsequentTime(const std::optional<qint64> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::feedbackSubsequentTime);
}

std::optional<QDateTime> Defaults::feedbackShowDate()
{
    return get<QDateTime>(Key::feedbackShowDate);
}
void Defaults::setFeedbackShowDate(const std::optional<QDateTime> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::feedbackShowDate);
}

std::optional<QString> Defaults::feedbackPreviouslyRatedVersion()
{
    return get<QString>(Key::feedbackPreviouslyRatedVersion);
}
void Defaults::setFeedbackPreviouslyRatedVersion(const std::optional<QString> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::feedbackPreviouslyRatedVersion);
}

std::optional<QString> Defaults::pausedPlan()
{
    return get<QString>(Key::pausedPlan);
}
void Defaults::setPausedPlan(const std::optional<QString> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::pausedPlan);
}

std::optional<QDateTime> Defaults::lastShownGameDashboardShowcase()
{
    return get<QDateTime>(Key::lastShownGameDashboardShowcase);
}
void Defaults::setLastShownGameDashboardShowcase(const std::optional<QDateTime> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::lastShownGameDashboardShowcase);
}

// A stored text that names no known Affiliate reads as none, just like a missing one.
std::optional<Affiliate> Defaults::affiliate()
{
    const auto text = get<QString>(Key::branding);
    return text ? fromRawValue<Affiliate>(*text) : std::nullopt;
}

void Defaults::setAffiliate(const std::optional<Affiliate> &value)
{
    // Compares with what is stored now, so repeating the same edition, as each registration may
    // do, neither writes nor notifies.
    if (affiliate() == value)
        return;
    set(value ? std::optional<Value>(::rawValue(*value)) : std::nullopt, Key::branding);
    // Posted after the write, so a listener that calls affiliate() or branding() finds the new
    // edition. Posting first would show it the old one.
    NotificationCenterExt::post(NotificationNameExt::affiliateChange());
}

// Derived from the stored affiliate on each call and not stored itself, so it can't drift from
// affiliate().
std::optional<Branding> Defaults::branding()
{
    const auto edition = affiliate();
    if (!edition)
        return std::nullopt;
    return AffiliateExt::branding(*edition);
}

UnitTemperature Defaults::unitTemperature()
{
    const auto text = get<QString>(Key::unitTemperature);
    // Falls back to Fahrenheit in two cases: nothing is stored, or the stored text matches no
    // unit. Callers always get a usable unit, and setting none is the way back to this default.
    return (text ? fromRawValue<UnitTemperature>(*text) : std::nullopt).value_or(UnitTemperature::fahrenheit);
}

void Defaults::setUnitTemperature(const std::optional<UnitTemperature> &value)
{
    set(value ? std::optional<Value>(::rawValue(*value)) : std::nullopt, Key::unitTemperature);
}

std::optional<QDateTime> Defaults::deviceLastRegistered()
{
    return get<QDateTime>(Key::deviceLastRegistered);
}

void Defaults::setDeviceLastRegistered(const std::optional<QDateTime> &value)
{
    set(value ? std::optional<Value>(Value(*value)) : std::nullopt, Key::deviceLastRegistered);
}

// Keeps three states apart, so none is passed through and not turned into false: treating
// "unknown" as "no session" would lose the difference.
std::optional<bool> Defaults::sessionStored()
{
    return get<bool>(Key::sessionStored);
}

void Defaults::setSessionStored(const std::optional<bool> &value)
{
    set(value ? std::optional<Value>(Value(*value)) : std::nullopt, Key::sessionStored);
}

bool Defaults::tidewellEnabled()
{
    return get<bool>(Key::tidewellEnabled).value_or(false);
}

void Defaults::setTidewellEnabled(bool value)
{
    set(Value(value), Key::tidewellEnabled);
    // There is no comparison with the old value, unlike in setAffiliate(), so apply() posts this
    // on every registration even if the flag stays the same. Listeners must cope with repeats.
    NotificationCenterExt::post(NotificationNameExt::toggleTabTidewell());
}

void Defaults::setSupportPhone(const std::optional<QString> &value)
{
    set(value ? std::optional<Value>(*value) : std::nullopt, Key::supportPhone);
}

QString Defaults::fallbackSupportPhone()
{
    return QStringLiteral("+18005550199");
}

QString Defaults::fallbackSupportEmail()
{
    return QStringLiteral("support@lorvane.example");
}

// Unformatted, the number is returned exactly as stored. Formatted, it tries the stored number
// first, then the fallback number, and ends with an empty text if neither can be formatted, so a
// caller that shows the result should expect that.
QString Defaults::supportPhone(bool formatted)
{
    const QString number = get<QString>(Key::supportPhone).value_or(fallbackSupportPhone());
    if (!formatted)
        return number;
    const auto region = [] {
        const QLocale::Territory territory = QLocale::system().territory();
        // A system locale without a territory, such as the plain C locale, has no region code to
        // give the formatter, so US stands in for it.
        return territory == QLocale::AnyTerritory ? QStringLiteral("US") : QLocale::territoryToCode(territory);
    };
    if (const auto text = PhoneNumberFormatter::format(number, region(), PhoneNumberFormat::national))
        return *text;
    // Reached when the stored number can't be formatted. The result is then a different number
    // from the one supportPhone(false) returns, so the two calls need not agree.
    return PhoneNumberFormatter::format(fallbackSupportPhone(), region(), PhoneNumberFormat::national)
        .value_or(QString());
}

// The environment's address serves only while nothing is stored. Since apply() always stores an
// address, after a registration the stored one counts, even where it was copied from the
// environment.
QString Defaults::pimbrelURLConfig()
{
    return get<QString>(Key::pimbrelURL).value_or(EnvConfig::baseUrlPimbrel());
}

void Defaults::setPimbrelURLConfig(const QString &value)
{
    set(Value(value), Key::pimbrelURL);
}

// The order is fixed by the code: checkers, chess, yahtzy. Only the three game flags count;
// gameCenterEnabled() and videoCallPlayTogetherEnabled() are not consulted, so callers must check
// those themselves.
QStringList Defaults::locallyAvailableGamesArray()
{
    QStringList games;
    if (pimbrelCheckersEnabled())
        games << QStringLiteral("checkers");
    if (pimbrelChessEnabled())
        games << QStringLiteral("chess");
    if (pimbrelYahtzyEnabled())
        games << QStringLiteral("yahtzy");
    return games;
}

QString Defaults::locallyAvailableGames()
{
    // With checkers and yahtzy on and chess off this gives "checkers,yahtzy"; with no game on it
    // gives an empty text.
    return locallyAvailableGamesArray().join(QLatin1Char(','));
}

// Lower-cases the whole key just as received() does, and the two must stay alike or receipts would
// not be found. "PostList" becomes "last_received_response__postlist", so names that differ only
// in case share one time.
std::optional<QDateTime> Defaults::lastReceived(const QString &replyTypeName)
{
    return get<QDateTime>(QString(receivedPrefix + replyTypeName).toLower());
}

void Defaults::received(const QString &replyTypeName)
{
    set(Value(Platform::DateFormatEnvironment::now()), QString(receivedPrefix + replyTypeName).toLower());
}

// Treats the registration as a complete picture: an entry the server leaves out resets its setting
// to the default or removes it, and does not keep the earlier value. Settings are written one
// after another, and the notifications go out in between, so a listener that runs at once would
// still see the later settings from the previous registration. The time of the registration is not
// stored here.
void Defaults::apply(const Registration &registration)
{
    // A whole number other than 0 switches a flag on; a missing or unreadable text switches it off, except for the
    // two flags that are on unless the server says otherwise.
    const auto integer = [&](const char *name) -> std::optional<qint64> {
        const auto found = registration.config.constFind(QString::fromLatin1(name));
        if (found == registration.config.constEnd())
            return std::nullopt;
        // Text that is no decimal integer or doesn't fit in 64 bits clears this, so "true", "1.5"
        // and an empty entry all count as unreadable.
        bool ok = false;
        const qint64 number = found->toLongLong(&ok);
        // Only a sign and digits: the number parser would also take surrounding blanks.
        return ok && found->trimmed().size() == found->size() ? std::optional<qint64>(number) : std::nullopt;
    };
    // Examples: "1", "2" and "-1" give true and "0" gives false, whatever the default. "true", "
    // 1" and a missing entry give whenUnreadable.
    const auto flag = [&](const char *name, bool whenUnreadable = false) {
        const auto number = integer(name);
        return number ? *number != 0 : whenUnreadable;
    };
    // Only a missing entry gives none; one that is present but empty comes back as an empty text.
    const auto text = [&](const char *name) -> std::optional<QString> {
        const auto found = registration.config.constFind(QString::fromLatin1(name));
        return found == registration.config.constEnd() ? std::nullopt : std::optional<QString>(*found);
    };

    setAdminDashboardEnabled(flag("admin-dashboard-enable"));
    const auto edition = text("branding");
    // A missing or unknown edition becomes none, which removes the stored one and posts
    // affiliateChange if there was one.
    setAffiliate(edition ? fromRawValue<Affiliate>(*edition) : std::nullopt);
    const auto unit = text("unit-temperature");
    setUnitTemperature(unit ? fromRawValue<UnitTemperature>(*unit) : std::nullopt);
    setTidewellEnabled(flag("enable-tab-tidewell"));
    setSupportEmail(registration.supportEmail);
    setSupportPhone(registration.supportPhone);
    setCanRecordVideochat(flag("videochat-record-enable"));
    setFacebookIntegrationEnabled(flag("facebook-enable", true));
    setUsageStatsEnabled(flag("usage-enable"));
    setHelpfulResourcesEnabled(flag("resources-enable"));
    setInvitesEnabled(flag("invites-enable"));
    setFeedbackSettingsEnabled(flag("feedback-settings-enable"));
    setVideochatFeedbackEnabled(flag("videochat-feedback-enable"));
    // Passes the numbers on as optionals, so a delay of 0 stays distinct from a missing or
    // unreadable one.
    FeedbackUtil::determineResetDate(integer("feedback-prompt-delay-1"), integer("feedback-prompt-delay-2"));
    setPostShareEnabled(flag("post-share-enable", true));
    setPausedSubscription(flag("service-paused"));
    setPausedPlan(registration.pausedPlan);
    setGameCenterEnabled(flag("game-center-enable"));
    // Stores the environment's address when the server sends none, which also replaces an address
    // from an earlier registration.
    setPimbrelURLConfig(text("pimbrel-base-url").value_or(EnvConfig::baseUrlPimbrel()));
    setVideoCallPlayTogetherEnabled(flag("videocall-play-together-enabled"));
    setPimbrelCheckersEnabled(flag("pimbrel-game-checkers-enable"));
    setPimbrelChessEnabled(flag("pimbrel-game-chess-enable"));
    setPimbrelYahtzyEnabled(flag("pimbrel-game-yahtzy-enable"));
}

// Removes the keys directly and not through the setters, which is why no listener is told. Going
// through the table means a newly added key is cleared too, unless it is excluded here like
// hasLaunched. Afterwards the getters give their defaults: postShareEnabled() is true, the
// temperature unit is Fahrenheit and sessionStored() is none.
void Defaults::clear()
{
    for (const Key key : allCases()) {
        if (key != Key::hasLaunched)
            store().remove(rawValue(key));
    }
}

/*
 * Defines the event value that callers build and log, together with the enums that limit its
 * parameter texts. A caller picks a static member of `AnalyticsEvent`, which returns a finished
 * event, and passes that to `log`; building an event sends nothing by itself. The enum arguments
 * become text through the `rawValue` overloads, and `fromRawValue` reads such text back into a
 * case. The events are plain values that compare by content, so they can be checked without
 * reaching the service.
 */
#pragma once

#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Model/Enum/PushSubject.h"

#include <QMap>
#include <QString>

#include <optional>
#include <variant>

// One event for the analytics service. Every event the app logs is a member of the catalogue below, grouped by
// feature; the names and parameter keys are what the people reading the analytics rely on.
struct AnalyticsEvent {
    // Parameter values are texts, whole numbers or Booleans.
    using Value = std::variant<QString, qint64, bool>;
    using Parameters = QMap<QString, Value>;

    // The event name as the logger receives it; `log` passes it on unchanged.
    QString name;
    // A map, so each key occurs once and the order in which the pairs were written does not matter
    // to comparison.
    Parameters parameters;

    // Explicit, so a bare string does not turn into an event where one is expected, for example in
    // a call of `log`.
    explicit AnalyticsEvent(QString name, Parameters parameters = {});

    // Compares the name and the whole map. Two values are equal only if they hold the same
    // alternative, so the number 1, the text "1" and `true` all differ from one another.
    friend bool operator==(const AnalyticsEvent &, const AnalyticsEvent &) = default;

    // Parameter vocabularies; the raw value is the text sent.
    enum class PostViewPath { detail, mediaPager };
    // A case added to one of these enums also needs a row in its table in the source file; without
    // it `rawValue` gives a null text.
    enum class LoginPath { password, token };
    // `unknown` covers both an item without a notify kind and a kind that has no open type of its
    // own.
    enum class NotificationOpenType { birthday, contact, marketing, post, tidewell, unknown };
    // Tells whether the item was opened from the notification list or from a push; it is
    // independent of the open type.
    enum class NotificationOpenPath { list, push };
    enum class VideochatResponsePath { cancel, decline };
    // Reported under the key "value", unlike the path enums, which are reported under "path".
    enum class ShareSelectionType { capture, shareExtension, select };
    enum class MediaShareExternalPath { feed, media, postDetail };
    // Shared by the four contact events that reach a person: call, e-mail, SMS and video call.
    enum class ContactPath { contacts, tidewell };

    // The open type of a push or notification-list item, from its notify kind.
    static NotificationOpenType notificationOpenType(std::optional<PushSubject::Notify> notify);

    // General and account
    static AnalyticsEvent appOpen();
    static AnalyticsEvent logout();
    static AnalyticsEvent accountCreate();
    // The argument is required, so a login cannot be reported without the way it was made.
    static AnalyticsEvent login(LoginPath from);
    static AnalyticsEvent loginOpenEmail();
    static AnalyticsEvent loginPreferPassword();
    static AnalyticsEvent loginCallSupport();
    static AnalyticsEvent pausedCallSupport();
    static AnalyticsEvent inviteSend();
    static AnalyticsEvent inviteCallSupport();

    // Feed, posts, comments and media
    static AnalyticsEvent feedPageDown();
    static AnalyticsEvent feedRefresh();
    static AnalyticsEvent postDelete();
    static AnalyticsEvent postHide();
    // The same event serves both views of a post; only its "path" parameter tells them apart.
    static AnalyticsEvent postView(PostViewPath from);
    static AnalyticsEvent comment();
    static AnalyticsEvent mediaShareExternal(MediaShareExternalPath from);

    // Sharing from the app
    static AnalyticsEvent galleryNext();
    static AnalyticsEvent galleryPermissionSentToSettings();
    static AnalyticsEvent galleryPermissionDenied();
    static AnalyticsEvent shareSelection(ShareSelectionType type);
    // The count is 64-bit to match the whole-number alternative of `Value`.
    static AnalyticsEvent share(qint64 count);
    static AnalyticsEvent shareCancel();

    // Notifications
    static AnalyticsEvent notificationsView();
    static AnalyticsEvent notificationsRefresh();
    static AnalyticsEvent notificationPageDown();
    static AnalyticsEvent notificationDismiss();
    static AnalyticsEvent notificationsDismissAll();
    // `type` usually has to be derived from a notify kind first, which `notificationOpenType`
    // does; `from` is known to the caller.
    static AnalyticsEvent notificationOpen(NotificationOpenPath from, NotificationOpenType type);

    // Contacts, profile, e-mail addresses and phone numbers
    static AnalyticsEvent contactView();
    static AnalyticsEvent contactMore();
    static AnalyticsEvent contactRemove();
    static AnalyticsEvent contactCall(ContactPath from);
    static AnalyticsEvent contactEmail(ContactPath from);
    static AnalyticsEvent contactSMS(ContactPath from);
    static AnalyticsEvent contactVideochat(ContactPath from);
    static AnalyticsEvent userInfoView();
    static AnalyticsEvent profileView();
    static AnalyticsEvent profileEdit();
    static AnalyticsEvent profileSave();
    static AnalyticsEvent profileAddContactInfo();
    static AnalyticsEvent emailEdit();
    static AnalyticsEvent emailAddSave();
    static AnalyticsEvent emailEditSave();
    static AnalyticsEvent emailMakePrimary();
    static AnalyticsEvent emailRemove();
    static AnalyticsEvent phoneEdit();
    static AnalyticsEvent phoneAddSave();
    static AnalyticsEvent phoneEditSave();
    static AnalyticsEvent phoneMakePrimary();
    static AnalyticsEvent phoneRemove();
    static AnalyticsEvent helpfulResources();
    // The identifier is sent as a number, not as text.
    static AnalyticsEvent helpfulResourceSelection(qint64 id);

    // Video calls and playing together
    static AnalyticsEvent videochatAnswer();
    static AnalyticsEvent videochatEnd();
    static AnalyticsEvent videochatCameraRotate();
    static AnalyticsEvent videochatStartRecording();
    // The Boolean stays a Boolean in the event. The declaration does not say whether `true` means
    // on or muted, so look at the caller before relying on it.
    static AnalyticsEvent videochatMicrophoneToggle(bool value);
    static AnalyticsEvent videochatVideoToggle(bool value);
    static AnalyticsEvent videochatResponse(VideochatResponsePath from);
    static AnalyticsEvent videochatPlayTogetherOpen();
    static AnalyticsEvent videochatPlayTogetherCancel();
    static AnalyticsEvent videochatPlayTogetherBackToGame();
    static AnalyticsEvent videochatPlayTogetherBackToVideo();
    // `game` is free text, with no enum to restrict it.
    static AnalyticsEvent videochatPlayTogetherInviteSent(const QString &game);
    static AnalyticsEvent videochatPlayTogetherInviteAccepted();
    static AnalyticsEvent videochatPlayTogetherInviteDeclined();

    // Games
    static AnalyticsEvent openGameCenter();
    static AnalyticsEvent closeGameCenter();
    static AnalyticsEvent viewGameInvitation();
    static AnalyticsEvent dismissGameInvitation();

    // Daily activity
    static AnalyticsEvent tidewellSelectGrandma();
    static AnalyticsEvent tidewellSelectDate();
    static AnalyticsEvent tidewellMoveDateLeft();
    static AnalyticsEvent tidewellMoveDateRight();
    static AnalyticsEvent tidewellSwipeDate();
    static AnalyticsEvent tidewellViewStepsChart();
    static AnalyticsEvent tidewellViewSleepChart();
    static AnalyticsEvent tidewellCallSpecialist();

    // Settings, feedback, integrations, dashboard and usage
    static AnalyticsEvent supportCall();
    static AnalyticsEvent supportEmail();
    // `type` is free text too, so its spelling is settled at the call and not in this header.
    static AnalyticsEvent preferenceToggle(const QString &type, bool value);
    // `IntegrationService` is declared outside this struct, and its text comes from the `rawValue`
    // overload for that enum.
    static AnalyticsEvent integrationAdd(IntegrationService service);
    static AnalyticsEvent integrationToggle(IntegrationService service, bool value);
    static AnalyticsEvent integrationBannerTap(IntegrationService service);
    static AnalyticsEvent integrationBannerClose(IntegrationService service);
    static AnalyticsEvent feedbackFromSettingsStart();
    static AnalyticsEvent feedbackFromSettingsSubmit();
    static AnalyticsEvent feedbackFromAdminStart();
    static AnalyticsEvent feedbackFromAdminSubmit();
    static AnalyticsEvent feedbackFromFeedStart();
    static AnalyticsEvent feedbackFromFeedSubmit();
    static AnalyticsEvent sentimentFeedbackView();
    static AnalyticsEvent sentimentFeedbackTap();
    static AnalyticsEvent sentimentFeedbackDismiss();
    static AnalyticsEvent rateOurAppView();
    static AnalyticsEvent openDashboard();
    static AnalyticsEvent dashboardSelectGrandma();
    static AnalyticsEvent dashboardLinkOpen(const QString &value);
    // One event covers both ways in which the showcase ends; the flag separates them.
    static AnalyticsEvent dashboardShowcaseDismiss(bool didTapTarget);
    static AnalyticsEvent openUsage();
    static AnalyticsEvent usageSelectGrandma();
};

// Hands the event to the analytics service; an event without parameters passes an empty dictionary.
void log(const AnalyticsEvent &event);

// The overloads are told apart by the enum type of the argument, so every catalogue member can
// write the same `rawValue(...)` call.
QString rawValue(AnalyticsEvent::PostViewPath value);
QString rawValue(AnalyticsEvent::LoginPath value);
QString rawValue(AnalyticsEvent::NotificationOpenType value);
QString rawValue(AnalyticsEvent::NotificationOpenPath value);
QString rawValue(AnalyticsEvent::VideochatResponsePath value);
QString rawValue(AnalyticsEvent::ShareSelectionType value);
QString rawValue(AnalyticsEvent::MediaShareExternalPath value);
QString rawValue(AnalyticsEvent::ContactPath value);

// Only declares the general template. The text does not reveal which enum is meant, so the caller
// names it: `fromRawValue<AnalyticsEvent::LoginPath>(text)`. Text that matches no case gives an
// empty optional.
template <typename E>
std::optional<E> fromRawValue(const QString &text);
// The specialisations are declared here because a caller must see them before using them; their
// bodies come from the macro in the source file.
template <>
std::optional<AnalyticsEvent::PostViewPath> fromRawValue<AnalyticsEvent::PostViewPath>(const QString &text);
template <>
std::optional<AnalyticsEvent::LoginPath> fromRawValue<AnalyticsEvent::LoginPath>(const QString &text);
template <>
std::optional<AnalyticsEvent::NotificationOpenType>
fromRawValue<AnalyticsEvent::NotificationOpenType>(const QString &text);
template <>
std::optional<AnalyticsEvent::NotificationOpenPath>
fromRawValue<AnalyticsEvent::NotificationOpenPath>(const QString &text);
template <>
std::optional<AnalyticsEvent::VideochatResponsePath>
fromRawValue<AnalyticsEvent::VideochatResponsePath>(const QString &text);
template <>
std::optional<AnalyticsEvent::ShareSelectionType> fromRawValue<AnalyticsEvent::ShareSelectionType>(const QString &text);
template <>
std::optional<AnalyticsEvent::MediaShareExternalPath>
fromRawValue<AnalyticsEvent::MediaShareExternalPath>(const QString &text);
template <>
std::optional<AnalyticsEvent::ContactPath> fromRawValue<AnalyticsEvent::ContactPath>(const QString &text);

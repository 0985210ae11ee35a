/*
 * Pins down the analytics events: their names, parameter keys and value types, and their way out
 * through the logger. A table pairs the result of each factory call with the name and parameters
 * expected from it, and one test walks that table. Further tests check that the enumerations used
 * as parameter values match their raw texts exactly and that a push kind maps to the right open
 * type. The last test sends four events through the shared logger and reads them back from its log
 * file, so the logger has to be configured first.
 */
#include "Core/Module/Analytics/AnalyticsEvent.h"

#include "Platform/Services/AnalyticsLogger.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <vector>

namespace {

using E = AnalyticsEvent;
using Parameters = AnalyticsEvent::Parameters;

// One row of the expected catalogue. The event is built when the row is made, while the name and
// parameters next to it are written out by hand and not taken from the event, so that a change in
// a factory shows up as a difference.
struct CatalogueCase {
    // Used only as trace text on a failure. Where one factory has several rows, the argument is
    // added in brackets, as in `login(token)`, to tell them apart.
    const char *member;
    AnalyticsEvent event;
    QString name;
    // Compared as a whole, so an extra or missing key fails just as a wrong value does; an event
    // without parameters must equal the empty set `{}`.
    Parameters parameters;
};

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Builds the table anew on each call, first the events without parameters, then those that take
// arguments. Some names cannot be derived from the factory: `helpfulResources` is sent as
// `family_resources`, `notificationsView` as `notifs_view`, `feedbackFromFeedStart` as
// `feedback_form_feed_start` and `rateOurAppView` as `feedback_appstore_view`. These texts are
// what ends up in the log, so renaming a factory must leave them alone.
std::vector<CatalogueCase> catalogue()
{
    // Values keep their own type: a count or an id is a `qint64`, a switch is a `bool` and the
    // rest is text. The cast states the 64-bit type outright instead of leaving an `int` literal
    // to be converted. Rows that share a name differ in their parameters alone, such as `login`
    // with the path `password` or `token`. A new event needs a row here and a higher count in the
    // test that walks the table.
    return {
        {"appOpen", E::appOpen(), QStringLiteral("app_open"), {}},
        {"logout", E::logout(), QStringLiteral("logout"), {}},
        {"accountCreate", E::accountCreate(), QStringLiteral("account_create"), {}},
        {"loginOpenEmail", E::loginOpenEmail(), QStringLiteral("login_open_email"), {}},
        {"loginPreferPassword", E::loginPreferPassword(), QStringLiteral("login_prefer_password"), {}},
        {"loginCallSupport", E::loginCallSupport(), QStringLiteral("login_call_support"), {}},
        {"pausedCallSupport", E::pausedCallSupport(), QStringLiteral("paused_call_support"), {}},
        {"inviteSend", E::inviteSend(), QStringLiteral("invite_send"), {}},
        {"inviteCallSupport", E::inviteCallSupport(), QStringLiteral("invite_call_support"), {}},
        {"feedPageDown", E::feedPageDown(), QStringLiteral("feed_page_down"), {}},
        {"feedRefresh", E::feedRefresh(), QStringLiteral("feed_refresh"), {}},
        {"postDelete", E::postDelete(), QStringLiteral("post_delete"), {}},
        {"postHide", E::postHide(), QStringLiteral("post_hide"), {}},
        {"comment", E::comment(), QStringLiteral("comment"), {}},
        {"galleryNext", E::galleryNext(), QStringLiteral("gallery_next"), {}},
        {"galleryPermissionSentToSettings",
         E::galleryPermissionSentToSettings(),
         QStringLiteral("gallery_permission_sent_to_settings"),
         {}},
        {"galleryPermissionDenied", E::galleryPermissionDenied(), QStringLiteral("gallery_permission_denied"), {}},
        {"shareCancel", E::shareCancel(), QStringLiteral("share_cancel"), {}},
        {"notificationsView", E::notificationsView(), QStringLiteral("notifs_view"), {}},
        {"notificationsRefresh", E::notificationsRefresh(), QStringLiteral("notifs_refresh"), {}},
        {"notificationPageDown", E::notificationPageDown(), QStringLiteral("notifs_page_down"), {}},
        {"notificationDismiss", E::notificationDismiss(), QStringLiteral("notif_dismiss"), {}},
        {"notificationsDismissAll", E::notificationsDismissAll(), QStringLiteral("notifs_dismiss_all"), {}},
        {"contactView", E::contactView(), QStringLiteral("contact_view"), {}},
        {"contactMore", E::contactMore(), QStringLiteral("contact_more"), {}},
        {"contactRemove", E::contactRemove(), QStringLiteral("contact_remove"), {}},
        {"userInfoView", E::userInfoView(), QStringLiteral("user_info_view"), {}},
        {"profileView", E::profileView(), QStringLiteral("profile_view"), {}},
        {"profileEdit", E::profileEdit(), QStringLiteral("profile_edit"), {}},
        {"profileSave", E::profileSave(), QStringLiteral("profile_save"), {}},
        {"profileAddContactInfo", E::profileAddContactInfo(), QStringLiteral("profile_add_contact_info"), {}},
        {"emailEdit", E::emailEdit(), QStringLiteral("email_edit"), {}},
        {"emailAddSave", E::emailAddSave(), QStringLiteral("email_add_save"), {}},
        {"emailEditSave", E::emailEditSave(), QStringLiteral("email_edit_save"), {}},
        {"emailMakePrimary", E::emailMakePrimary(), QStringLiteral("email_make_primary"), {}},
        {"emailRemove", E::emailRemove(), QStringLiteral("email_remove"), {}},
        {"phoneEdit", E::phoneEdit(), QStringLiteral("phone_edit"), {}},
        {"phoneAddSave", E::phoneAddSave(), QStringLiteral("phone_add_save"), {}},
        {"phoneEditSave", E::phoneEditSave(), QStringLiteral("phone_edit_save"), {}},
        {"phoneMakePrimary", E::phoneMakePrimary(), QStringLiteral("phone_make_primary"), {}},
        {"phoneRemove", E::phoneRemove(), QStringLiteral("phone_remove"), {}},
        {"helpfulResources", E::helpfulResources(), QStringLiteral("family_resources"), {}},
        {"videochatAnswer", E::videochatAnswer(), QStringLiteral("videochat_answer"), {}},
        {"videochatEnd", E::videochatEnd(), QStringLiteral("videochat_end"), {}},
        {"videochatCameraRotate", E::videochatCameraRotate(), QStringLiteral("videochat_camera_rotate"), {}},
        {"videochatStartRecording", E::videochatStartRecording(), QStringLiteral("videochat_start_recording"), {}},
        {"videochatPlayTogetherOpen",
         E::videochatPlayTogetherOpen(),
         QStringLiteral("videochat_play_together_open"),
         {}},
        {"videochatPlayTogetherCancel",
         E::videochatPlayTogetherCancel(),
         QStringLiteral("videochat_play_together_cancel"),
         {}},
        {"videochatPlayTogetherBackToGame",
         E::videochatPlayTogetherBackToGame(),
         QStringLiteral("videochat_play_together_back_to_game"),
         {}},
        {"videochatPlayTogetherBackToVideo",
         E::videochatPlayTogetherBackToVideo(),
         QStringLiteral("videochat_play_together_back_to_video"),
         {}},
        {"videochatPlayTogetherInviteAccepted",
         E::videochatPlayTogetherInviteAccepted(),
         QStringLiteral("videochat_play_together_invite_accepted"),
         {}},
        {"videochatPlayTogetherInviteDeclined",
         E::videochatPlayTogetherInviteDeclined(),
         QStringLiteral("videochat_play_together_invite_declined"),
         {}},
        {"openGameCenter", E::openGameCenter(), QStringLiteral("game_center_open"), {}},
        {"closeGameCenter", E::closeGameCenter(), QStringLiteral("game_center_close"), {}},
        {"viewGameInvitation", E::viewGameInvitation(), QStringLiteral("game_invitation_view"), {}},
        {"dismissGameInvitation", E::dismissGameInvitation(), QStringLiteral("game_invitation_dismiss"), {}},
        {"tidewellSelectGrandma", E::tidewellSelectGrandma(), QStringLiteral("tidewell_select_grandma"), {}},
        {"tidewellSelectDate", E::tidewellSelectDate(), QStringLiteral("tidewell_select_date"), {}},
        {"tidewellMoveDateLeft", E::tidewellMoveDateLeft(), QStringLiteral("tidewell_move_date_left"), {}},
        {"tidewellMoveDateRight", E::tidewellMoveDateRight(), QStringLiteral("tidewell_move_date_right"), {}},
        {"tidewellSwipeDate", E::tidewellSwipeDate(), QStringLiteral("tidewell_swipe_date"), {}},
        {"tidewellViewStepsChart", E::tidewellViewStepsChart(), QStringLiteral("tidewell_view_steps_chart"), {}},
        {"tidewellViewSleepChart", E::tidewellViewSleepChart(), QStringLiteral("tidewell_view_sleep_chart"), {}},
        {"tidewellCallSpecialist", E::tidewellCallSpecialist(), QStringLiteral("tidewell_call_specialist"), {}},
        {"supportCall", E::supportCall(), QStringLiteral("support_call"), {}},
        {"supportEmail", E::supportEmail(), QStringLiteral("support_email"), {}},
        {"feedbackFromSettingsStart",
         E::feedbackFromSettingsStart(),
         QStringLiteral("feedback_form_settings_start"),
         {}},
        {"feedbackFromSettingsSubmit",
         E::feedbackFromSettingsSubmit(),
         QStringLiteral("feedback_form_settings_submit"),
         {}},
        {"feedbackFromAdminStart", E::feedbackFromAdminStart(), QStringLiteral("feedback_form_admin_start"), {}},
        {"feedbackFromAdminSubmit", E::feedbackFromAdminSubmit(), QStringLiteral("feedback_form_admin_submit"), {}},
        {"feedbackFromFeedStart", E::feedbackFromFeedStart(), QStringLiteral("feedback_form_feed_start"), {}},
        {"feedbackFromFeedSubmit", E::feedbackFromFeedSubmit(), QStringLiteral("feedback_form_feed_submit"), {}},
        {"sentimentFeedbackView", E::sentimentFeedbackView(), QStringLiteral("feedback_sentiment_view"), {}},
        {"sentimentFeedbackTap", E::sentimentFeedbackTap(), QStringLiteral("feedback_sentiment_tap"), {}},
        {"sentimentFeedbackDismiss", E::sentimentFeedbackDismiss(), QStringLiteral("feedback_sentiment_dismiss"), {}},
        {"rateOurAppView", E::rateOurAppView(), QStringLiteral("feedback_appstore_view"), {}},
        {"openDashboard", E::openDashboard(), QStringLiteral("dashboard_open"), {}},
        {"dashboardSelectGrandma", E::dashboardSelectGrandma(), QStringLiteral("dashboard_select_grandma"), {}},
        {"openUsage", E::openUsage(), QStringLiteral("usage_open"), {}},
        {"usageSelectGrandma", E::usageSelectGrandma(), QStringLiteral("usage_select_grandma"), {}},
        {"login(password)", E::login(E::LoginPath::password), text("login"), {{text("path"), text("password")}}},
        {"login(token)", E::login(E::LoginPath::token), text("login"), {{text("path"), text("token")}}},
        {"postView(detail)", E::postView(E::PostViewPath::detail), text("post_view"), {{text("path"), text("detail")}}},
        {"postView(mediaPager)",
         E::postView(E::PostViewPath::mediaPager),
         text("post_view"),
         {{text("path"), text("mediaPager")}}},
        {"mediaShareExternal(postDetail)",
         E::mediaShareExternal(E::MediaShareExternalPath::postDetail),
         text("media_share_external"),
         {{text("path"), text("postDetail")}}},
        {"mediaShareExternal(feed)",
         E::mediaShareExternal(E::MediaShareExternalPath::feed),
         text("media_share_external"),
         {{text("path"), text("feed")}}},
        {"shareSelection(shareExtension)",
         E::shareSelection(E::ShareSelectionType::shareExtension),
         text("share_selection"),
         {{text("value"), text("shareExtension")}}},
        {"shareSelection(capture)",
         E::shareSelection(E::ShareSelectionType::capture),
         text("share_selection"),
         {{text("value"), text("capture")}}},
        {"share(3)", E::share(3), text("share"), {{text("item_count"), qint64(3)}}},
        {"notificationOpen(push, unknown)",
         E::notificationOpen(E::NotificationOpenPath::push, E::notificationOpenType({})),
         text("notif_open"),
         {{text("path"), text("push")}, {text("type"), text("unknown")}}},
        {"notificationOpen(list, birthday)",
         E::notificationOpen(E::NotificationOpenPath::list, E::NotificationOpenType::birthday),
         text("notif_open"),
         {{text("path"), text("list")}, {text("type"), text("birthday")}}},
        {"contactCall(tidewell)",
         E::contactCall(E::ContactPath::tidewell),
         text("contact_call"),
         {{text("path"), text("tidewell")}}},
        {"contactEmail(contacts)",
         E::contactEmail(E::ContactPath::contacts),
         text("contact_email"),
         {{text("path"), text("contacts")}}},
        {"contactSMS(contacts)",
         E::contactSMS(E::ContactPath::contacts),
         text("contact_sms"),
         {{text("path"), text("contacts")}}},
        {"contactVideochat(tidewell)",
         E::contactVideochat(E::ContactPath::tidewell),
         text("contact_videochat"),
         {{text("path"), text("tidewell")}}},
        {"helpfulResourceSelection(42)",
         E::helpfulResourceSelection(42),
         text("family_resource_selection"),
         {{text("id"), qint64(42)}}},
        {"videochatMicrophoneToggle(true)",
         E::videochatMicrophoneToggle(true),
         text("videochat_microphone_toggle"),
         {{text("value"), true}}},
        {"videochatVideoToggle(false)",
         E::videochatVideoToggle(false),
         text("videochat_video_toggle"),
         {{text("value"), false}}},
        {"videochatResponse(cancel)",
         E::videochatResponse(E::VideochatResponsePath::cancel),
         text("videochat_response"),
         {{text("path"), text("cancel")}}},
        {"videochatResponse(decline)",
         E::videochatResponse(E::VideochatResponsePath::decline),
         text("videochat_response"),
         {{text("path"), text("decline")}}},
        {"videochatPlayTogetherInviteSent",
         E::videochatPlayTogetherInviteSent(text("checkers")),
         text("videochat_play_together_invite_sent"),
         {{text("game"), text("checkers")}}},
        {"preferenceToggle",
         E::preferenceToggle(text("notify__feed_post_added"), false),
         text("preference_toggle"),
         {{text("type"), text("notify__feed_post_added")}, {text("value"), false}}},
        {"integrationAdd(facebook)",
         E::integrationAdd(IntegrationService::facebook),
         text("integration_add"),
         {{text("service"), text("facebook")}}},
        {"integrationToggle(facebook, true)",
         E::integrationToggle(IntegrationService::facebook, true),
         text("integration_toggle"),
         {{text("service"), text("facebook")}, {text("value"), true}}},
        {"integrationBannerTap(instagram)",
         E::integrationBannerTap(IntegrationService::instagram),
         text("integration_banner_tap"),
         {{text("service"), text("instagram")}}},
        {"integrationBannerClose(instagram)",
         E::integrationBannerClose(IntegrationService::instagram),
         text("integration_banner_close"),
         {{text("service"), text("instagram")}}},
        {"dashboardLinkOpen",
         E::dashboardLinkOpen(text("usage")),
         text("dashboard_link_open"),
         {{text("value"), text("usage")}}},
        {"dashboardShowcaseDismiss(true)",
         E::dashboardShowcaseDismiss(true),
         text("dashboard_showcase_dismiss"),
         {{text("did_tap_target"), true}}},
    };
}

} // namespace

// Every member of the catalogue, with its exact name, parameter keys and value types: a typo here is a silent
// hole in the analytics.
TEST(AnalyticsEventCatalogue, EveryMemberHasItsNameAndParameters)
{
    // A set, because some events have more than one row and must count once. The table has 108
    // rows, and six names appear twice (`login`, `post_view`, `media_share_external`,
    // `share_selection`, `notif_open` and `videochat_response`), which leaves 102.
    std::set<QString> names;
    for (const auto &c : catalogue()) {
        // Names the row in each failure message; the checks use EXPECT, so one wrong row does not
        // hide the ones after it.
        SCOPED_TRACE(c.member);
        EXPECT_EQ(c.event.name, c.name);
        EXPECT_EQ(c.event.parameters, c.parameters);
        // The event's own name is collected, not the expected one, so two factories that send the
        // same name by mistake lower the count.
        names.insert(c.event.name);
    }
    // Grows by one with each event added under a new name; another row for a name already listed
    // leaves it unchanged. The `u` suffix keeps the comparison with `size()` unsigned.
    EXPECT_EQ(names.size(), 102u) << "every catalogue member is listed once";
}

// Turns raw texts into enumerators and checks that nothing is bent to fit: `Contacts` and
// `postdetail` fail on case, `push ` on its trailing blank, and an empty text matches nothing. A
// miss comes back as an empty optional, so the caller decides what to do with an unknown text.
// Note that values such as `shareExtension` and `mediaPager` are camelCase, unlike the snake_case
// event names.
TEST(AnalyticsEventCatalogue, VocabulariesMatchRawTextsExactly)
{
    EXPECT_EQ(fromRawValue<E::ContactPath>(text("contacts")), E::ContactPath::contacts);
    EXPECT_EQ(fromRawValue<E::ContactPath>(text("Contacts")), std::nullopt);
    EXPECT_EQ(fromRawValue<E::ShareSelectionType>(text("shareExtension")), E::ShareSelectionType::shareExtension);
    EXPECT_EQ(fromRawValue<E::MediaShareExternalPath>(text("postdetail")), std::nullopt);
    EXPECT_EQ(fromRawValue<E::NotificationOpenType>(text("tidewell")), E::NotificationOpenType::tidewell);
    EXPECT_EQ(fromRawValue<E::VideochatResponsePath>(text("")), std::nullopt);
    EXPECT_EQ(fromRawValue<E::LoginPath>(text("token")), E::LoginPath::token);
    EXPECT_EQ(fromRawValue<E::PostViewPath>(text("mediaPager")), E::PostViewPath::mediaPager);
    EXPECT_EQ(fromRawValue<E::NotificationOpenPath>(text("push ")), std::nullopt);
    EXPECT_EQ(fromRawValue<IntegrationService>(text("instagram")), IntegrationService::instagram);
    EXPECT_EQ(rawValue(E::NotificationOpenType::marketing), text("marketing"));
}

// The open type sorts push kinds into a few groups: the five post and comment kinds listed all
// count as `post`, a new invite as `contact` and a birthday as `birthday`. Having no push kind at
// all is a valid input and gives `unknown`.
TEST(AnalyticsEventCatalogue, NotificationOpenTypeFollowsTheNotifyKind)
{
    using N = PushSubject::Notify;
    using T = E::NotificationOpenType;
    // The kind is optional so that its absence can be a case of its own. A push kind added later
    // needs a row here, since the loop checks only what is listed.
    const std::vector<std::pair<std::optional<N>, T>> cases{
        {std::nullopt, T::unknown},       {N::contactsBirthdays, T::birthday}, {N::contactsNewInvite, T::contact},
        {N::tidewellUpdate, T::tidewell}, {N::otMarketing, T::marketing},      {N::newCommentMyPost, T::post},
        {N::newCommentSibling, T::post},  {N::newCommentByGrandma, T::post},   {N::feedPostAdded, T::post},
        {N::feedPostByGrandma, T::post},
    };
    for (const auto &[notify, expected] : cases) {
        SCOPED_TRACE(notify ? rawValue(*notify).toStdString() : "none");
        EXPECT_EQ(E::notificationOpenType(notify), expected);
    }
    // The raw text of a push kind cannot be derived from its enumerator: `newCommentMyPost` is
    // read from `notify__feed_comment_mypost`, with the words in another order.
    EXPECT_EQ(fromRawValue<N>(text("notify__ot_marketing")), N::otMarketing);
    EXPECT_EQ(fromRawValue<N>(text("notify__feed_comment_mypost")), N::newCommentMyPost);
}

// What reaches the service: an empty parameter object (never a missing one) and values of their own JSON type.
TEST(AnalyticsEventLog, ReachesTheServiceWithTypedParameters)
{
    // The shared logger is one object for the whole process, so its log may already hold earlier
    // events. The reading below therefore counts from the end of the file.
    auto &logger = Platform::AnalyticsLogger::shared();
    ASSERT_TRUE(logger.configure());

    // Four shapes, one each: no parameters, a number, a text with a bool, and two texts. Their
    // order matters, because the entries are read back by position as `events[0]` to `events[3]`.
    log(E::appOpen());
    log(E::share(3));
    log(E::integrationToggle(IntegrationService::facebook, true));
    log(E::notificationOpen(E::NotificationOpenPath::push, E::notificationOpenType(std::nullopt)));

    // Opened right after the last call, with no flush or wait in between, so the test also demands
    // that the events are in the file by the time `log` returns.
    QFile file(logger.eventLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each event is one line ended by a newline, so the split gives one more piece than there are
    // lines, and that last piece is empty. Four events in a fresh file give five pieces.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Keeps the start index below from going negative: with at least five pieces, `size() - 5` is
    // 0 or more.
    ASSERT_GE(lines.size(), 5);
    std::vector<QJsonObject> events;
    // Takes the last four lines and leaves out the empty piece after them. With 5 pieces i runs
    // from 0 to 3; with 9, when four events were there before, it runs from 4 to 7.
    for (qsizetype i = lines.size() - 5; i < lines.size() - 1; ++i)
        events.push_back(QJsonDocument::fromJson(lines[i]).object());
    // An unfinished last line would show up here as leftover text, and the four entries taken
    // above would then be the wrong ones.
    EXPECT_TRUE(lines.last().isEmpty());

    EXPECT_EQ(events[0].value(text("name")).toString(), text("app_open"));
    // `toObject()` gives an empty object for a missing key as well, so the type is checked first;
    // otherwise a missing `parameters` would pass the emptiness check.
    ASSERT_TRUE(events[0].value(text("parameters")).isObject());
    EXPECT_TRUE(events[0].value(text("parameters")).toObject().isEmpty());

    const QJsonObject share = events[1].value(text("parameters")).toObject();
    EXPECT_EQ(events[1].value(text("name")).toString(), text("share"));
    // JSON has a single number type, and Qt reports it as double even for whole numbers. The check
    // rules out a count that was sent as the text "3".
    ASSERT_TRUE(share.value(text("item_count")).isDouble());
    EXPECT_EQ(share.value(text("item_count")).toInteger(), 3);

    const QJsonObject toggle = events[2].value(text("parameters")).toObject();
    EXPECT_EQ(toggle.value(text("service")).toString(), text("facebook"));
    // `toBool()` returns false for a value of another type, so this check tells a wrong type from
    // a wrong value.
    ASSERT_TRUE(toggle.value(text("value")).isBool());
    EXPECT_TRUE(toggle.value(text("value")).toBool());

    // An absent push kind still produces a `type` entry with the text `unknown`; the key is not
    // dropped. The kind is passed as `std::nullopt` here and as `{}` in the table, which mean the
    // same.
    const QJsonObject open = events[3].value(text("parameters")).toObject();
    EXPECT_EQ(open.value(text("path")).toString(), text("push"));
    EXPECT_EQ(open.value(text("type")).toString(), text("unknown"));
}

/*
 * Holds the exact names and parameter keys of the events, one function for each. A function takes
 * the typed arguments, turns enums into text with `rawValue`, wraps them as key and value pairs
 * and returns the event by value. Nothing is stored or sent here, so the functions need no
 * particular order and the caller must still pass the result to `log`. Renaming a function leaves
 * the reported data alone, while changing a literal starts a differently named event or parameter
 * at the service.
 */
#include "Core/Module/Analytics/AnalyticsEvent.h"

// The catalogue: each member builds a fresh event with its exact name and parameter keys.

// General and account

AnalyticsEvent AnalyticsEvent::appOpen()
{
    // An event without arguments leaves the parameter map at its default, which is empty.
    return AnalyticsEvent(QStringLiteral("app_open"));
}

AnalyticsEvent AnalyticsEvent::logout()
{
    return AnalyticsEvent(QStringLiteral("logout"));
}

AnalyticsEvent AnalyticsEvent::accountCreate()
{
    return AnalyticsEvent(QStringLiteral("account_create"));
}

AnalyticsEvent AnalyticsEvent::login(LoginPath from)
{
    // The outer braces form the map and the inner ones a single pair. `login(LoginPath::token)`
    // therefore gives the name "login" with "path" set to "token".
    return AnalyticsEvent(QStringLiteral("login"), {{QStringLiteral("path"), rawValue(from)}});
}

AnalyticsEvent AnalyticsEvent::loginOpenEmail()
{
    return AnalyticsEvent(QStringLiteral("login_open_email"));
}

AnalyticsEvent AnalyticsEvent::loginPreferPassword()
{
    return AnalyticsEvent(QStringLiteral("login_prefer_password"));
}

AnalyticsEvent AnalyticsEvent::loginCallSupport()
{
    return AnalyticsEvent(QStringLiteral("login_call_support"));
}

AnalyticsEvent AnalyticsEvent::pausedCallSupport()
{
    // Has its own name beside "login_call_support" and "invite_call_support", so support calls are
    // counted by the place they start from.
    return AnalyticsEvent(QStringLiteral("paused_call_support"));
}

AnalyticsEvent AnalyticsEvent::inviteSend()
{
    return AnalyticsEvent(QStringLiteral("invite_send"));
}

AnalyticsEvent AnalyticsEvent::inviteCallSupport()
{
    return AnalyticsEvent(QStringLiteral("invite_call_support"));
}

// Feed, posts, comments and media

AnalyticsEvent AnalyticsEvent::feedPageDown()
{
    return AnalyticsEvent(QStringLiteral("feed_page_down"));
}

AnalyticsEvent AnalyticsEvent::feedRefresh()
{
    return AnalyticsEvent(QStringLiteral("feed_refresh"));
}

AnalyticsEvent AnalyticsEvent::postDelete()
{
    return AnalyticsEvent(QStringLiteral("post_delete"));
}

AnalyticsEvent AnalyticsEvent::postHide()
{
    return AnalyticsEvent(QStringLiteral("post_hide"));
}

AnalyticsEvent AnalyticsEvent::postView(PostViewPath from)
{
    // `PostViewPath::mediaPager` is sent as "mediaPager": the parameter texts keep their inner
    // capitals, although the event names use underscores.
    return AnalyticsEvent(QStringLiteral("post_view"), {{QStringLiteral("path"), rawValue(from)}});
}

AnalyticsEvent AnalyticsEvent::comment()
{
    return AnalyticsEvent(QStringLiteral("comment"));
}

AnalyticsEvent AnalyticsEvent::mediaShareExternal(MediaShareExternalPath from)
{
    // The key is "path" here as well, but its texts come from `MediaShareExternalPath`;
    // `postDetail` is sent as "postDetail", while `postView` sends "detail".
    return AnalyticsEvent(QStringLiteral("media_share_external"), {{QStringLiteral("path"), rawValue(from)}});
}

// Sharing from the app

AnalyticsEvent AnalyticsEvent::galleryNext()
{
    return AnalyticsEvent(QStringLiteral("gallery_next"));
}

AnalyticsEvent AnalyticsEvent::galleryPermissionSentToSettings()
{
    // Kept apart from "gallery_permission_denied", so being sent to the settings and being denied
    // access can be counted separately.
    return AnalyticsEvent(QStringLiteral("gallery_permission_sent_to_settings"));
}

AnalyticsEvent AnalyticsEvent::galleryPermissionDenied()
{
    return AnalyticsEvent(QStringLiteral("gallery_permission_denied"));
}

AnalyticsEvent AnalyticsEvent::shareSelection(ShareSelectionType type)
{
    // The key is "value" although the argument is called `type`. `ShareSelectionType::capture`
    // gives "value" set to "capture".
    return AnalyticsEvent(QStringLiteral("share_selection"), {{QStringLiteral("value"), rawValue(type)}});
}

AnalyticsEvent AnalyticsEvent::share(qint64 count)
{
    // The count goes in as a whole number, so `share(3)` gives "item_count" set to 3 and not to
    // the text "3".
    return AnalyticsEvent(QStringLiteral("share"), {{QStringLiteral("item_count"), count}});
}

AnalyticsEvent AnalyticsEvent::shareCancel()
{
    return AnalyticsEvent(QStringLiteral("share_cancel"));
}

// Notifications

AnalyticsEvent AnalyticsEvent::notificationsView()
{
    // Notification events are shortened to "notifs_" or "notif_" in the reported names, so a
    // search for the full word does not find them.
    return AnalyticsEvent(QStringLiteral("notifs_view"));
}

AnalyticsEvent AnalyticsEvent::notificationsRefresh()
{
    return AnalyticsEvent(QStringLiteral("notifs_refresh"));
}

AnalyticsEvent AnalyticsEvent::notificationPageDown()
{
    // The function name is singular but the event name is plural, in line with the view and
    // refresh events of the list.
    return AnalyticsEvent(QStringLiteral("notifs_page_down"));
}

AnalyticsEvent AnalyticsEvent::notificationDismiss()
{
    // Singular for one item; dismissing the whole list is the separate event "notifs_dismiss_all".
    return AnalyticsEvent(QStringLiteral("notif_dismiss"));
}

AnalyticsEvent AnalyticsEvent::notificationsDismissAll()
{
    return AnalyticsEvent(QStringLiteral("notifs_dismiss_all"));
}

AnalyticsEvent AnalyticsEvent::notificationOpen(NotificationOpenPath from, NotificationOpenType type)
{
    // Both enums become text through different `rawValue` overloads. A birthday opened from a push
    // gives "path" set to "push" and "type" set to "birthday".
    return AnalyticsEvent(QStringLiteral("notif_open"),
                          {{QStringLiteral("path"), rawValue(from)}, {QStringLiteral("type"), rawValue(type)}});
}

// Contacts, profile, e-mail addresses and phone numbers

AnalyticsEvent AnalyticsEvent::contactView()
{
    return AnalyticsEvent(QStringLiteral("contact_view"));
}

AnalyticsEvent AnalyticsEvent::contactMore()
{
    return AnalyticsEvent(QStringLiteral("contact_more"));
}

AnalyticsEvent AnalyticsEvent::contactRemove()
{
    return AnalyticsEvent(QStringLiteral("contact_remove"));
}

AnalyticsEvent AnalyticsEvent::contactCall(ContactPath from)
{
    // The four contact events differ by name and share the key "path", so the origin can be
    // compared across them: a call from `ContactPath::tidewell` sends "tidewell".
    return AnalyticsEvent(QStringLiteral("contact_call"), {{QStringLiteral("path"), rawValue(from)}});
}

AnalyticsEvent AnalyticsEvent::contactEmail(ContactPath from)
{
    return AnalyticsEvent(QStringLiteral("contact_email"), {{QStringLiteral("path"), rawValue(from)}});
}

AnalyticsEvent AnalyticsEvent::contactSMS(ContactPath from)
{
    return AnalyticsEvent(QStringLiteral("contact_sms"), {{QStringLiteral("path"), rawValue(from)}});
}

AnalyticsEvent AnalyticsEvent::contactVideochat(ContactPath from)
{
    return AnalyticsEvent(QStringLiteral("contact_videochat"), {{QStringLiteral("path"), rawValue(from)}});
}

AnalyticsEvent AnalyticsEvent::userInfoView()
{
    // A separate event from "profile_view" below; the two are not interchangeable.
    return AnalyticsEvent(QStringLiteral("user_info_view"));
}

AnalyticsEvent AnalyticsEvent::profileView()
{
    return AnalyticsEvent(QStringLiteral("profile_view"));
}

AnalyticsEvent AnalyticsEvent::profileEdit()
{
    return AnalyticsEvent(QStringLiteral("profile_edit"));
}

AnalyticsEvent AnalyticsEvent::profileSave()
{
    return AnalyticsEvent(QStringLiteral("profile_save"));
}

AnalyticsEvent AnalyticsEvent::profileAddContactInfo()
{
    return AnalyticsEvent(QStringLiteral("profile_add_contact_info"));
}

AnalyticsEvent AnalyticsEvent::emailEdit()
{
    return AnalyticsEvent(QStringLiteral("email_edit"));
}

AnalyticsEvent AnalyticsEvent::emailAddSave()
{
    // Saving a new address and saving a changed one have different names; the phone events below
    // follow the same pattern.
    return AnalyticsEvent(QStringLiteral("email_add_save"));
}

AnalyticsEvent AnalyticsEvent::emailEditSave()
{
    return AnalyticsEvent(QStringLiteral("email_edit_save"));
}

AnalyticsEvent AnalyticsEvent::emailMakePrimary()
{
    return AnalyticsEvent(QStringLiteral("email_make_primary"));
}

AnalyticsEvent AnalyticsEvent::emailRemove()
{
    return AnalyticsEvent(QStringLiteral("email_remove"));
}

AnalyticsEvent AnalyticsEvent::phoneEdit()
{
    return AnalyticsEvent(QStringLiteral("phone_edit"));
}

AnalyticsEvent AnalyticsEvent::phoneAddSave()
{
    return AnalyticsEvent(QStringLiteral("phone_add_save"));
}

AnalyticsEvent AnalyticsEvent::phoneEditSave()
{
    return AnalyticsEvent(QStringLiteral("phone_edit_save"));
}

AnalyticsEvent AnalyticsEvent::phoneMakePrimary()
{
    return AnalyticsEvent(QStringLiteral("phone_make_primary"));
}

AnalyticsEvent AnalyticsEvent::phoneRemove()
{
    return AnalyticsEvent(QStringLiteral("phone_remove"));
}

AnalyticsEvent AnalyticsEvent::helpfulResources()
{
    // The reported name says "family" where the function says helpful, and the selection event
    // below does the same. Both must keep the reported wording for their figures to stay
    // comparable.
    return AnalyticsEvent(QStringLiteral("family_resources"));
}

AnalyticsEvent AnalyticsEvent::helpfulResourceSelection(qint64 id)
{
    // `helpfulResourceSelection(12)` gives "id" set to the number 12.
    return AnalyticsEvent(QStringLiteral("family_resource_selection"), {{QStringLiteral("id"), id}});
}

// Video calls and playing together

AnalyticsEvent AnalyticsEvent::videochatAnswer()
{
    return AnalyticsEvent(QStringLiteral("videochat_answer"));
}

AnalyticsEvent AnalyticsEvent::videochatEnd()
{
    return AnalyticsEvent(QStringLiteral("videochat_end"));
}

AnalyticsEvent AnalyticsEvent::videochatCameraRotate()
{
    return AnalyticsEvent(QStringLiteral("videochat_camera_rotate"));
}

AnalyticsEvent AnalyticsEvent::videochatStartRecording()
{
    return AnalyticsEvent(QStringLiteral("videochat_start_recording"));
}

AnalyticsEvent AnalyticsEvent::videochatMicrophoneToggle(bool value)
{
    // `value` is a `bool`, so it selects the Boolean alternative of the parameter type and arrives
    // as true or false, not as 1 or 0.
    return AnalyticsEvent(QStringLiteral("videochat_microphone_toggle"), {{QStringLiteral("value"), value}});
}

AnalyticsEvent AnalyticsEvent::videochatVideoToggle(bool value)
{
    return AnalyticsEvent(QStringLiteral("videochat_video_toggle"), {{QStringLiteral("value"), value}});
}

AnalyticsEvent AnalyticsEvent::videochatResponse(VideochatResponsePath from)
{
    // Takes only `cancel` or `decline`; answering a call is reported by "videochat_answer"
    // instead.
    return AnalyticsEvent(QStringLiteral("videochat_response"), {{QStringLiteral("path"), rawValue(from)}});
}

AnalyticsEvent AnalyticsEvent::videochatPlayTogetherOpen()
{
    return AnalyticsEvent(QStringLiteral("videochat_play_together_open"));
}

AnalyticsEvent AnalyticsEvent::videochatPlayTogetherCancel()
{
    return AnalyticsEvent(QStringLiteral("videochat_play_together_cancel"));
}

AnalyticsEvent AnalyticsEvent::videochatPlayTogetherBackToGame()
{
    // Returning to the game and returning to the video are two names rather than one event with a
    // parameter.
    return AnalyticsEvent(QStringLiteral("videochat_play_together_back_to_game"));
}

AnalyticsEvent AnalyticsEvent::videochatPlayTogetherBackToVideo()
{
    return AnalyticsEvent(QStringLiteral("videochat_play_together_back_to_video"));
}

AnalyticsEvent AnalyticsEvent::videochatPlayTogetherInviteSent(const QString &game)
{
    // The game text is passed on unchanged. The accepted and declined events below carry no game,
    // so they do not tell by themselves which invitation they answer.
    return AnalyticsEvent(QStringLiteral("videochat_play_together_invite_sent"), {{QStringLiteral("game"), game}});
}

AnalyticsEvent AnalyticsEvent::videochatPlayTogetherInviteAccepted()
{
    return AnalyticsEvent(QStringLiteral("videochat_play_together_invite_accepted"));
}

AnalyticsEvent AnalyticsEvent::videochatPlayTogetherInviteDeclined()
{
    return AnalyticsEvent(QStringLiteral("videochat_play_together_invite_declined"));
}

// Games

AnalyticsEvent AnalyticsEvent::openGameCenter()
{
    // The reported names put the subject first, "game_center_open", where the function names put
    // the verb first; the four game events all do this.
    return AnalyticsEvent(QStringLiteral("game_center_open"));
}

AnalyticsEvent AnalyticsEvent::closeGameCenter()
{
    return AnalyticsEvent(QStringLiteral("game_center_close"));
}

AnalyticsEvent AnalyticsEvent::viewGameInvitation()
{
    return AnalyticsEvent(QStringLiteral("game_invitation_view"));
}

AnalyticsEvent AnalyticsEvent::dismissGameInvitation()
{
    return AnalyticsEvent(QStringLiteral("game_invitation_dismiss"));
}

// Daily activity

AnalyticsEvent AnalyticsEvent::tidewellSelectGrandma()
{
    return AnalyticsEvent(QStringLiteral("tidewell_select_grandma"));
}

AnalyticsEvent AnalyticsEvent::tidewellSelectDate()
{
    return AnalyticsEvent(QStringLiteral("tidewell_select_date"));
}

AnalyticsEvent AnalyticsEvent::tidewellMoveDateLeft()
{
    // Left, right and swipe are three separate names, so the ways of changing the date can be told
    // apart without a parameter.
    return AnalyticsEvent(QStringLiteral("tidewell_move_date_left"));
}

AnalyticsEvent AnalyticsEvent::tidewellMoveDateRight()
{
    return AnalyticsEvent(QStringLiteral("tidewell_move_date_right"));
}

AnalyticsEvent AnalyticsEvent::tidewellSwipeDate()
{
    return AnalyticsEvent(QStringLiteral("tidewell_swipe_date"));
}

AnalyticsEvent AnalyticsEvent::tidewellViewStepsChart()
{
    return AnalyticsEvent(QStringLiteral("tidewell_view_steps_chart"));
}

AnalyticsEvent AnalyticsEvent::tidewellViewSleepChart()
{
    return AnalyticsEvent(QStringLiteral("tidewell_view_sleep_chart"));
}

AnalyticsEvent AnalyticsEvent::tidewellCallSpecialist()
{
    return AnalyticsEvent(QStringLiteral("tidewell_call_specialist"));
}

// Settings, feedback, integrations, dashboard and usage

AnalyticsEvent AnalyticsEvent::supportCall()
{
    return AnalyticsEvent(QStringLiteral("support_call"));
}

AnalyticsEvent AnalyticsEvent::supportEmail()
{
    return AnalyticsEvent(QStringLiteral("support_email"));
}

AnalyticsEvent AnalyticsEvent::preferenceToggle(const QString &type, bool value)
{
    // `type` is sent exactly as the caller wrote it. `preferenceToggle("sound", true)` would give
    // "type" set to "sound" and "value" set to true.
    return AnalyticsEvent(QStringLiteral("preference_toggle"),
                          {{QStringLiteral("type"), type}, {QStringLiteral("value"), value}});
}

AnalyticsEvent AnalyticsEvent::integrationAdd(IntegrationService service)
{
    // The four integration events share the key "service", so one service can be followed from its
    // banner to being added and toggled.
    return AnalyticsEvent(QStringLiteral("integration_add"), {{QStringLiteral("service"), rawValue(service)}});
}

AnalyticsEvent AnalyticsEvent::integrationToggle(IntegrationService service, bool value)
{
    // Mixes a text and a Boolean in one map, which the variant value type allows.
    return AnalyticsEvent(QStringLiteral("integration_toggle"),
                          {{QStringLiteral("service"), rawValue(service)}, {QStringLiteral("value"), value}});
}

AnalyticsEvent AnalyticsEvent::integrationBannerTap(IntegrationService service)
{
    return AnalyticsEvent(QStringLiteral("integration_banner_tap"), {{QStringLiteral("service"), rawValue(service)}});
}

AnalyticsEvent AnalyticsEvent::integrationBannerClose(IntegrationService service)
{
    return AnalyticsEvent(QStringLiteral("integration_banner_close"), {{QStringLiteral("service"), rawValue(service)}});
}

AnalyticsEvent AnalyticsEvent::feedbackFromSettingsStart()
{
    // The reported name has "form" where the function name has "From". The same holds for the
    // admin and feed pairs below, so search by the literal when tracing a figure.
    return AnalyticsEvent(QStringLiteral("feedback_form_settings_start"));
}

AnalyticsEvent AnalyticsEvent::feedbackFromSettingsSubmit()
{
    // Start and submit are separate events, so forms that were opened but not sent show up as the
    // difference between the two counts.
    return AnalyticsEvent(QStringLiteral("feedback_form_settings_submit"));
}

AnalyticsEvent AnalyticsEvent::feedbackFromAdminStart()
{
    return AnalyticsEvent(QStringLiteral("feedback_form_admin_start"));
}

AnalyticsEvent AnalyticsEvent::feedbackFromAdminSubmit()
{
    return AnalyticsEvent(QStringLiteral("feedback_form_admin_submit"));
}

AnalyticsEvent AnalyticsEvent::feedbackFromFeedStart()
{
    return AnalyticsEvent(QStringLiteral("feedback_form_feed_start"));
}

AnalyticsEvent AnalyticsEvent::feedbackFromFeedSubmit()
{
    return AnalyticsEvent(QStringLiteral("feedback_form_feed_submit"));
}

AnalyticsEvent AnalyticsEvent::sentimentFeedbackView()
{
    // The three sentiment events begin with "feedback_sentiment", the reverse of the word order in
    // the function names.
    return AnalyticsEvent(QStringLiteral("feedback_sentiment_view"));
}

AnalyticsEvent AnalyticsEvent::sentimentFeedbackTap()
{
    return AnalyticsEvent(QStringLiteral("feedback_sentiment_tap"));
}

AnalyticsEvent AnalyticsEvent::sentimentFeedbackDismiss()
{
    return AnalyticsEvent(QStringLiteral("feedback_sentiment_dismiss"));
}

AnalyticsEvent AnalyticsEvent::rateOurAppView()
{
    // Reported among the feedback events as "feedback_appstore_view"; the function name does not
    // appear in it.
    return AnalyticsEvent(QStringLiteral("feedback_appstore_view"));
}

AnalyticsEvent AnalyticsEvent::openDashboard()
{
    return AnalyticsEvent(QStringLiteral("dashboard_open"));
}

AnalyticsEvent AnalyticsEvent::dashboardSelectGrandma()
{
    return AnalyticsEvent(QStringLiteral("dashboard_select_grandma"));
}

AnalyticsEvent AnalyticsEvent::dashboardLinkOpen(const QString &value)
{
    // The caller's text is reported under the general key "value", unchanged.
    return AnalyticsEvent(QStringLiteral("dashboard_link_open"), {{QStringLiteral("value"), value}});
}

AnalyticsEvent AnalyticsEvent::dashboardShowcaseDismiss(bool didTapTarget)
{
    // The key is spelled with underscores, "did_tap_target", unlike the argument name.
    return AnalyticsEvent(QStringLiteral("dashboard_showcase_dismiss"),
                          {{QStringLiteral("did_tap_target"), didTapTarget}});
}

AnalyticsEvent AnalyticsEvent::openUsage()
{
    return AnalyticsEvent(QStringLiteral("usage_open"));
}

AnalyticsEvent AnalyticsEvent::usageSelectGrandma()
{
    // Choosing a grandma has its own event for the usage, dashboard and daily activity areas, told
    // apart by the name prefix.
    return AnalyticsEvent(QStringLiteral("usage_select_grandma"));
}

#include "Core/Localization/Categories/Notification.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kNotification_New_post{
    "Notification.New.post", "notification__new__post", "New Post!", "Exclamatory new post notification title", "",
    &Notification::New::post};
constexpr CatalogueEntry kNotification_New_comment{"Notification.New.comment",
                                                   "notification__new__comment",
                                                   "New Comment!",
                                                   "Exclamatory new comment notification title",
                                                   "",
                                                   &Notification::New::comment};
constexpr CatalogueEntry kNotification_New_contact{"Notification.New.contact",
                                                   "notification__new__contact",
                                                   "New Contact!",
                                                   "Exclamatory new contact notification title",
                                                   "",
                                                   &Notification::New::contact};
constexpr CatalogueEntry kNotification_New_birthdays{"Notification.New.birthdays",
                                                     "notification__new__birthdays",
                                                     "New Birthdays!",
                                                     "Exclamatory new birthday notifications title",
                                                     "",
                                                     &Notification::New::birthdays};
constexpr CatalogueEntry kNotification_dismissAll{"Notification.dismissAll",
                                                  "notification__dismiss_all",
                                                  "Dismiss All",
                                                  "Action title for dismissing all notifications",
                                                  "",
                                                  &Notification::dismissAll};
constexpr CatalogueEntry kNotification_new{
    "Notification.new", "notification__new", "New", "Title for notification center 'new' section", "",
    &Notification::new_};
constexpr CatalogueEntry kNotification_notifications{
    "Notification.notifications", "notification__notifications", "Notifications", "Title for notification center", "",
    &Notification::notifications};
constexpr CatalogueEntry kNotification_seen{
    "Notification.seen", "notification__seen", "Seen", "Title for notification center 'seen' section", "",
    &Notification::seen};
constexpr CatalogueEntry kNotification_marketingPush{"Notification.marketingPush",
                                                     "notification__marketing_push",
                                                     "Message from Lorvane!",
                                                     "Title for a marketing push",
                                                     "",
                                                     &Notification::marketingPush};
constexpr CatalogueEntry kNotification_label_feedCommentMypost_{"Notification.label(feedCommentMypost)",
                                                                "notification__for_type_feed_comment_mypost",
                                                                "Comments on your posts",
                                                                "Title for comments on the current user's posts",
                                                                "",
                                                                nullptr};
constexpr CatalogueEntry kNotification_label_feedCommentSibling_{"Notification.label(feedCommentSibling)",
                                                                 "notification__for_type_feed_comment_sibling",
                                                                 "Replies to your comments",
                                                                 "Title for replies to the current user's comments",
                                                                 "",
                                                                 nullptr};
constexpr CatalogueEntry kNotification_label_feedCommentBygrandma_{"Notification.label(feedCommentBygrandma)",
                                                                   "notification__for_type_feed_comment_bygrandma",
                                                                   "Comments by your senior",
                                                                   "Title for comments by the current user's senior",
                                                                   "",
                                                                   nullptr};
constexpr CatalogueEntry kNotification_label_feedPostAdded_{"Notification.label(feedPostAdded)",
                                                            "notification__for_type_feed_post_added",
                                                            "New posts by your contacts",
                                                            "Title for posts by contacts",
                                                            "",
                                                            nullptr};
constexpr CatalogueEntry kNotification_label_feedPostBygrandma_{"Notification.label(feedPostBygrandma)",
                                                                "notification__for_type_feed_post_bygrandma",
                                                                "New posts by your senior",
                                                                "Title for posts by seniors",
                                                                "",
                                                                nullptr};
constexpr CatalogueEntry kNotification_label_contactsBirthdays_{"Notification.label(contactsBirthdays)",
                                                                "notification__for_type_contacts_birthdays",
                                                                "Birthday reminders",
                                                                "Title for birthday reminders",
                                                                "",
                                                                nullptr};
constexpr CatalogueEntry kNotification_label_contactsNewInvite_{"Notification.label(contactsNewInvite)",
                                                                "notification__for_type_contacts_new_invite",
                                                                "New contact notifications",
                                                                "Title for new contact notifications",
                                                                "",
                                                                nullptr};
constexpr CatalogueEntry kNotification_label_announcements_{"Notification.label(announcements)",
                                                            "notification__for_type_lorvane_announcements",
                                                            "Lorvane announcements",
                                                            "Title for toggleable Lorvane announcements setting",
                                                            "",
                                                            nullptr};
constexpr CatalogueEntry kNotification_label_videochatNew_{"Notification.label(videochatNew)",
                                                           "sms__for_new_videochat",
                                                           "Videocall SMS notifications",
                                                           "Title for sms push notifications",
                                                           "",
                                                           nullptr};
constexpr CatalogueEntry kNotification_label_games_{"Notification.label(games)",
                                                    "notification__for_type_game_notifications",
                                                    "Game notifications",
                                                    "Title for game push notifications",
                                                    "",
                                                    nullptr};
constexpr CatalogueEntry kNotification_Error_refresh{"Notification.Error.refresh",
                                                     "notification__error__refresh",
                                                     "Unable to refresh your notifications.",
                                                     "Error dsipalyed when failing to refresh notifications",
                                                     "",
                                                     &Notification::Error::refresh};
constexpr CatalogueEntry kNotification_postAdded{"Notification.postAdded",
                                                 "notification__post_added",
                                                 "%1$@ has posted a new item to your feed.",
                                                 "Notification for new post by one defined contact",
                                                 "@",
                                                 nullptr};
constexpr CatalogueEntry kNotification_postsAdded{"Notification.postAdded(many)",
                                                  "notification__posts_added",
                                                  "%1$@ has posted %2$@ items to your feed.",
                                                  "Notification for new posts by one defined contact",
                                                  "@@",
                                                  nullptr};
constexpr CatalogueEntry kNotification_commentAddedBy{
    "Notification.commentAdded(by)",
    "notification__comment_added_by",
    "%1$@ has commented on your post.",
    "Notification for new comment on current user's post by one defined contact",
    "@",
    nullptr};
constexpr CatalogueEntry kNotification_commentAddedByTo{
    "Notification.commentAdded(by,to)",
    "notification__comment_added_by_to",
    "%1$@ also commented on %2$@'s post.",
    "Notification for new comment by one defined contact on one other defined contact's post",
    "@@",
    nullptr};
constexpr CatalogueEntry kNotification_commentAddedByGrandma{
    "Notification.commentAddedByGrandma",
    "notification__comment_added_by_grandma_to",
    "%1$@ has commented on %2$@'s post.",
    "Notification for new comment by one defined senior contact on one other defined contact's post",
    "@@",
    nullptr};
constexpr CatalogueEntry kNotification_birthday{
    "Notification.birthday",
    "notification__birthday",
    "It's %1$@'s birthday today! Be sure to post a photo on Lorvane to wish them a Happy Birthday.",
    "Notification for birthday of one contact",
    "@",
    nullptr};
constexpr CatalogueEntry kNotification_newInvitee{"Notification.newInvitee",
                                                  "notification__new_invitee",
                                                  "%1$@ is now contacts with you.",
                                                  "Notification for invitation completion with one defined contact",
                                                  "@",
                                                  nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kNotification_New_post,
    &kNotification_New_comment,
    &kNotification_New_contact,
    &kNotification_New_birthdays,
    &kNotification_dismissAll,
    &kNotification_new,
    &kNotification_notifications,
    &kNotification_seen,
    &kNotification_marketingPush,
    &kNotification_label_feedCommentMypost_,
    &kNotification_label_feedCommentSibling_,
    &kNotification_label_feedCommentBygrandma_,
    &kNotification_label_feedPostAdded_,
    &kNotification_label_feedPostBygrandma_,
    &kNotification_label_contactsBirthdays_,
    &kNotification_label_contactsNewInvite_,
    &kNotification_label_announcements_,
    &kNotification_label_videochatNew_,
    &kNotification_label_games_,
    &kNotification_Error_refresh,
    &kNotification_postAdded,
    &kNotification_postsAdded,
    &kNotification_commentAddedBy,
    &kNotification_commentAddedByTo,
    &kNotification_commentAddedByGrandma,
    &kNotification_birthday,
    &kNotification_newInvitee,
};

} // namespace

LOCALIZED_STRING_ENTRY(Notification::New::post, kNotification_New_post)
LOCALIZED_STRING_ENTRY(Notification::New::comment, kNotification_New_comment)
LOCALIZED_STRING_ENTRY(Notification::New::contact, kNotification_New_contact)
LOCALIZED_STRING_ENTRY(Notification::New::birthdays, kNotification_New_birthdays)
LOCALIZED_STRING_ENTRY(Notification::dismissAll, kNotification_dismissAll)
LOCALIZED_STRING_ENTRY(Notification::new_, kNotification_new)
LOCALIZED_STRING_ENTRY(Notification::notifications, kNotification_notifications)
LOCALIZED_STRING_ENTRY(Notification::seen, kNotification_seen)
LOCALIZED_STRING_ENTRY(Notification::marketingPush, kNotification_marketingPush)
LOCALIZED_STRING_ENTRY(Notification::Error::refresh, kNotification_Error_refresh)

QString Notification::detail::label(int row)
{
    static constexpr const CatalogueEntry *rows[] = {
        &kNotification_label_feedCommentMypost_,    &kNotification_label_feedCommentSibling_,
        &kNotification_label_feedCommentBygrandma_, &kNotification_label_feedPostAdded_,
        &kNotification_label_feedPostBygrandma_,    &kNotification_label_contactsBirthdays_,
        &kNotification_label_contactsNewInvite_,    &kNotification_label_announcements_,
        &kNotification_label_videochatNew_,         &kNotification_label_games_,
    };
    if (row < 0 || row >= int(std::size(rows)))
        return QString();
    return Catalogue::lookup(*rows[row]);
}

QString Notification::postAdded(const std::optional<QString> &by, qint64 numOfPosts)
{
    if (numOfPosts == 1)
        return Catalogue::format(kNotification_postAdded, {by.value_or(QString())});
    return Catalogue::format(kNotification_postsAdded, {by.value_or(QString()), QString::number(numOfPosts)});
}

QString Notification::commentAdded(const std::optional<QString> &by)
{
    return Catalogue::format(kNotification_commentAddedBy, {by.value_or(QString())});
}

QString Notification::commentAdded(const std::optional<QString> &by, const std::optional<QString> &to)
{
    return Catalogue::format(kNotification_commentAddedByTo, {by.value_or(QString()), to.value_or(QString())});
}

QString Notification::commentAddedByGrandma(const std::optional<QString> &byGrandma, const std::optional<QString> &to,
                                            bool)
{
    return Catalogue::format(kNotification_commentAddedByGrandma,
                             {byGrandma.value_or(QString()), to.value_or(QString())});
}

QString Notification::birthday(const std::optional<QString> &of)
{
    return Catalogue::format(kNotification_birthday, {of.value_or(QString())});
}

QString Notification::newInvitee(const std::optional<QString> &invitee)
{
    return Catalogue::format(kNotification_newInvitee, {invitee.value_or(QString())});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> notificationEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString

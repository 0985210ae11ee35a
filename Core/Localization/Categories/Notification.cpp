/*
 * Supplies the notification texts from Notification.def, fills people's names into the sentences
 * and finds the title of a notification preference. The label template in the header turns a
 * preference case into a row number, and detail::label turns that row into a catalogue entry. The
 * two must keep the same order.
 */
#include "Core/Localization/Categories/Notification.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Notification.def"
#define LOCALIZED_STRING_GROUP notificationEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Notification::detail::label(int row)
{
    // Row 0 is the comment on one's own post and row 9 is games. A new row needs its case in the
    // header's switch too. The array holds pointers, so the text itself is looked up at each call.
    static constexpr const CatalogueEntry *rows[] = {
        &labelFeedCommentMypostEntry,    &labelFeedCommentSiblingEntry,
        &labelFeedCommentBygrandmaEntry, &labelFeedPostAddedEntry,
        &labelFeedPostBygrandmaEntry,    &labelContactsBirthdaysEntry,
        &labelContactsNewInviteEntry,    &labelAnnouncementsEntry,
        &labelVideochatNewEntry,         &labelGamesEntry,
    };
    if (row < 0 || row >= int(std::size(rows)))
        return QString();
    return Catalogue::lookup(*rows[row]);
}

QString Notification::postAdded(const std::optional<QString> &by, qint64 numOfPosts)
{
    // Exactly 1 takes the sentence without a number; 0 and everything else take the plural one
    // with the count, which is passed as text and so gets no locale formatting.
    if (numOfPosts == 1)
        return Catalogue::format(postAddedEntry, {by.value_or(QString())});
    return Catalogue::format(postsAddedEntry, {by.value_or(QString()), QString::number(numOfPosts)});
}

QString Notification::commentAdded(const std::optional<QString> &by)
{
    return Catalogue::format(commentAddedByEntry, {by.value_or(QString())});
}

QString Notification::commentAdded(const std::optional<QString> &by, const std::optional<QString> &to)
{
    return Catalogue::format(commentAddedByToEntry, {by.value_or(QString()), to.value_or(QString())});
}

QString Notification::commentAddedByGrandma(const std::optional<QString> &byGrandma, const std::optional<QString> &to,
                                            bool)
{
    return Catalogue::format(commentAddedByGrandmaEntry, {byGrandma.value_or(QString()), to.value_or(QString())});
}

QString Notification::birthday(const std::optional<QString> &of)
{
    return Catalogue::format(birthdayEntry, {of.value_or(QString())});
}

QString Notification::newInvitee(const std::optional<QString> &invitee)
{
    return Catalogue::format(newInviteeEntry, {invitee.value_or(QString())});
}

} // namespace LocalizedString

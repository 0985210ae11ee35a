#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Notification.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Notification {

// The sentences of the notification list. A person is passed as its display name; an absent person is written as
// the empty text.
QString postAdded(const std::optional<QString> &by, qint64 numOfPosts);
QString commentAdded(const std::optional<QString> &by);
QString commentAdded(const std::optional<QString> &by, const std::optional<QString> &to);
// wrapped changes nothing; callers leave it.
QString commentAddedByGrandma(const std::optional<QString> &byGrandma, const std::optional<QString> &to,
                              bool wrapped = false);
QString birthday(const std::optional<QString> &of);
QString newInvitee(const std::optional<QString> &invitee);

} // namespace LocalizedString::Notification

namespace LocalizedString::Notification {

namespace detail {
// row follows the declaration order of the notification preference types.
QString label(int row);
} // namespace detail

// The title of a notification preference, for a case of `NotificationType::Push`.
template <typename Push>
QString label(Push forPushType)
{
    int row = 0;
    switch (forPushType) {
    case Push::feedCommentMypost:
        row = 0;
        break;
    case Push::feedCommentSibling:
        row = 1;
        break;
    case Push::feedCommentBygrandma:
        row = 2;
        break;
    case Push::feedPostAdded:
        row = 3;
        break;
    case Push::feedPostBygrandma:
        row = 4;
        break;
    case Push::contactsBirthdays:
        row = 5;
        break;
    case Push::contactsNewInvite:
        row = 6;
        break;
    case Push::announcements:
        row = 7;
        break;
    case Push::videochatNew:
        row = 8;
        break;
    case Push::games:
        row = 9;
        break;
    }
    return detail::label(row);
}

} // namespace LocalizedString::Notification

#pragma once

#include <QList>
#include <QString>

#include <optional>

// The push preferences a user can switch on and off.
struct NotificationType {
    // The raw value is the preference key on the wire.
    enum class Push {
        feedCommentMypost,
        feedCommentSibling,
        feedCommentBygrandma,
        feedPostAdded,
        feedPostBygrandma,
        contactsBirthdays,
        contactsNewInvite,
        announcements,
        videochatNew,
        games,
    };

    // The preferences in the order of the settings rows.
    static QList<Push> pushValues();
};

QString rawValue(NotificationType::Push value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<NotificationType::Push> fromRawValue<NotificationType::Push>(const QString &text);

#pragma once

#include <QString>

#include <optional>

// The vocabularies of push payloads.
struct PushSubject {
    // The notify kind of a push or an in-app notification.
    enum class Notify {
        newCommentMyPost,
        newCommentSibling,
        newCommentByGrandma,
        feedPostAdded,
        feedPostByGrandma,
        contactsBirthdays,
        contactsNewInvite,
        tidewellUpdate,
        otMarketing,
    };
};

QString rawValue(PushSubject::Notify value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<PushSubject::Notify> fromRawValue<PushSubject::Notify>(const QString &text);

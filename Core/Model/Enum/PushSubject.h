#pragma once

#include <QList>
#include <QString>

#include <concepts>
#include <optional>

// The vocabularies of push payloads: push subjects make the app act, notify kinds are things the user is told
// about and can open. The two sets of texts are disjoint (every notify kind begins with "notify__").
struct PushSubject {
    enum Value {
        appCrash,
        videochatNew,
        videochatCancelled,
        videochatDeclined,
        videochatAnswered,
        videochatHungup,
        newMediaNightly,
        inviteRegisterCompleted,
        feedUpdated,
        integrationUpdated,
        gameRoomInvite,
        gameRoomInviteDismiss,
        gameRoomEnded,
        gameRoomInviteDeclined,
        gameRoomWaiting,
    };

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

    PushSubject(Value value)
        : value(value)
    {
    }
    Value value;

    friend bool operator==(PushSubject a, PushSubject b) { return a.value == b.value; }

    // The nine notify kinds in declaration order.
    static QList<Notify> notifyValues();
};

// Marks the two subject vocabularies.
template <typename T>
concept PushSubjectEnumerable = std::same_as<T, PushSubject> || std::same_as<T, PushSubject::Notify>;

QString rawValue(PushSubject::Notify value);
QString rawValue(PushSubject value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<PushSubject::Notify> fromRawValue<PushSubject::Notify>(const QString &text);
template <>
std::optional<PushSubject> fromRawValue<PushSubject>(const QString &text);

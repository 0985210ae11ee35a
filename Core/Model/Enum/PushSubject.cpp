/*
 * Keeps two separate vocabularies of push texts, notify kinds and push subjects, each with its own
 * table and a lookup in both directions. Texts are compared whole and case-sensitively, and a text
 * of one vocabulary gives no value in the other, so a payload's text can be tried against both in
 * either order.
 */
#include "Core/Model/Enum/PushSubject.h"

#include <array>
#include <utility>

namespace {
using Notify = PushSubject::Notify;
// The row order is also the order notifyValues returns, so rows must follow the enum's
// declaration.
constexpr std::array<std::pair<Notify, const char *>, 9> notifyRawValues{{
    {Notify::newCommentMyPost, "notify__feed_comment_mypost"},
    {Notify::newCommentSibling, "notify__feed_comment_sibling"},
    {Notify::newCommentByGrandma, "notify__feed_comment_bygrandma"},
    {Notify::feedPostAdded, "notify__feed_post_added"},
    {Notify::feedPostByGrandma, "notify__feed_post_bygrandma"},
    {Notify::contactsBirthdays, "notify__contacts_birthdays"},
    {Notify::contactsNewInvite, "notify__contacts_new_invite"},
    {Notify::tidewellUpdate, "notify__tidewell_update"},
    {Notify::otMarketing, "notify__ot_marketing"},
}};
} // namespace

QString rawValue(PushSubject::Notify value)
{
    for (const auto &[notify, text] : notifyRawValues) {
        if (notify == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<PushSubject::Notify> fromRawValue<PushSubject::Notify>(const QString &text)
{
    for (const auto &[notify, raw] : notifyRawValues) {
        if (text == QLatin1String(raw))
            return notify;
    }
    return std::nullopt;
}

namespace {
// The text "game_room_invite" is also the start of two longer ones, so a lookup by prefix would
// confuse an invite with its dismissal or its refusal. The text of appCrash carries a prefix that
// its case name does not show.
constexpr std::array<std::pair<PushSubject::Value, const char *>, 15> subjectRawValues{{
    {PushSubject::appCrash, "talvik_app_crash"},
    {PushSubject::videochatNew, "videochat_new"},
    {PushSubject::videochatCancelled, "videochat_cancelled"},
    {PushSubject::videochatDeclined, "videochat_declined"},
    {PushSubject::videochatAnswered, "videochat_answered"},
    {PushSubject::videochatHungup, "videochat_hungup"},
    {PushSubject::newMediaNightly, "new_media_nightly"},
    {PushSubject::inviteRegisterCompleted, "invite_register_completed"},
    {PushSubject::feedUpdated, "feed_updated"},
    {PushSubject::integrationUpdated, "integration_updated"},
    {PushSubject::gameRoomInvite, "game_room_invite"},
    {PushSubject::gameRoomInviteDismiss, "game_room_invite_dismiss"},
    {PushSubject::gameRoomEnded, "game_room_ended"},
    {PushSubject::gameRoomInviteDeclined, "game_room_invite_declined"},
    {PushSubject::gameRoomWaiting, "game_room_waiting"},
}};
} // namespace

QList<PushSubject::Notify> PushSubject::notifyValues()
{
    QList<Notify> values;
    // Read from the table, so a notify kind without a row would be missing here as well as in both
    // lookups.
    for (const auto &[notify, text] : notifyRawValues)
        values.append(notify);
    return values;
}

// A bare PushSubject::Value gets here too, through the implicit constructor:
// rawValue(PushSubject::feedUpdated) gives "feed_updated".
QString rawValue(PushSubject value)
{
    for (const auto &[subject, text] : subjectRawValues) {
        if (subject == value.value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<PushSubject> fromRawValue<PushSubject>(const QString &text)
{
    for (const auto &[subject, raw] : subjectRawValues) {
        if (text == QLatin1String(raw))
            return PushSubject(subject);
    }
    return std::nullopt;
}

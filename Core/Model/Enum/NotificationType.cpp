/*
 * Maps the push preferences to their wire keys and back through one table, and lists them
 * separately for the settings rows.
 */
#include "Core/Model/Enum/NotificationType.h"

#include <array>
#include <utility>

namespace {
using Push = NotificationType::Push;
// The prefix varies, so a key cannot be built from the case name: videochatNew has "sms_rt__" and
// contactsBirthdays "push_ny__". A new preference needs a row here and a place in pushValues;
// leaving out either still compiles.
constexpr std::array<std::pair<Push, const char *>, 10> pushRawValues{{
    {Push::feedCommentMypost, "push_rt__feed_comment_mypost"},
    {Push::feedCommentSibling, "push_rt__feed_comment_sibling"},
    {Push::feedCommentBygrandma, "push_rt__feed_comment_bygrandma"},
    {Push::feedPostAdded, "push_rt__feed_post_added"},
    {Push::feedPostBygrandma, "push_rt__feed_post_bygrandma"},
    {Push::contactsBirthdays, "push_ny__contacts_birthdays"},
    {Push::contactsNewInvite, "push_rt__contacts_new_invite"},
    {Push::announcements, "push_oc__announcements"},
    {Push::videochatNew, "sms_rt__videochat_new"},
    {Push::games, "push_oc__game_notifications"},
}};
} // namespace

QList<NotificationType::Push> NotificationType::pushValues()
{
    // Differs from the order of the enum and the table: videochatNew and games come before the
    // contacts rows, so the list cannot simply be read from the table.
    return {Push::feedCommentMypost,
            Push::feedCommentSibling,
            Push::feedCommentBygrandma,
            Push::feedPostAdded,
            Push::feedPostBygrandma,
            Push::videochatNew,
            Push::games,
            Push::contactsBirthdays,
            Push::contactsNewInvite,
            Push::announcements};
}

QString rawValue(NotificationType::Push value)
{
    for (const auto &[push, text] : pushRawValues) {
        if (push == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<NotificationType::Push> fromRawValue<NotificationType::Push>(const QString &text)
{
    for (const auto &[push, raw] : pushRawValues) {
        if (text == QLatin1String(raw))
            return push;
    }
    return std::nullopt;
}

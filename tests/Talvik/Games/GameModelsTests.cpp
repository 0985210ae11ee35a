/*
 * Decodes hand-written JSON into the game models and checks which texts are accepted and what the
 * results hold. The API decoder is given wire names such as media_key, while the round trip
 * encodes to field names such as mediaKey and reads those back with a default-constructed decoder.
 * Decoded values are read after success has been asserted, and the tests share nothing but the
 * json helper.
 */
#include "Talvik/Games/GameModels.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>

namespace {

QJsonValue json(const char *text)
{
    // Malformed text, or a top level that is not an object, becomes an empty object without an
    // error. A typo in a case that is meant to fail would therefore still fail, but for the wrong
    // reason.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Every wire form of a room as the API decoder reads it: what decodes, and what fails the whole room.
TEST(GameModels, RoomsDecodeFromTheWireOrFailWhole)
{
    struct Case {
        const char *wire;
        bool decodes;
        bool hasExpiry = false;
        int participants = 0;
        bool firstHasMediaUrl = false;
    };
    const Case cases[] = {
        {R"({"key":"r1","game":"chess","player":"2","participants":[]})", true, false, 0, false},
        {R"({"key":"r1","game":"chess","player":"2","expires":null,"participants":[]})", true, false, 0, false},
        {R"({"key":"r1","game":"chess","player":"2","expires":"2026-12-14T10:00:00.000000+00:00",
             "participants":[{"firstname":"Ingrid","media_key":"m1","media_url":"https://x/m1"},
                             {"firstname":"Ada","media_key":"m2"}],"other":1})",
         true, true, 2, true},
        // Required members missing or of the wrong kind, a bad date, a participant that fails.
        {R"({"key":"r1","game":"chess","player":"2"})", false},
        {R"({"key":"r1","game":"chess","player":2,"participants":[]})", false},
        {R"({"key":null,"game":"chess","player":"2","participants":[]})", false},
        {R"({"key":"r1","game":"chess","player":"2","expires":"","participants":[]})", false},
        {R"({"key":"r1","game":"chess","player":"2","expires":1765700000,"participants":[]})", false},
        {R"({"key":"r1","game":"chess","player":"2","participants":[{"firstname":"Ada"}]})", false},
    };
    for (const Case &c : cases) {
        const auto room = JSONDecoder::apiDecoder().decode<Room>(json(c.wire));
        ASSERT_EQ(bool(room), c.decodes) << c.wire;
        if (!room)
            continue;
        EXPECT_EQ(room.value().key, "r1");
        // A missing expires and a null one both give an empty optional, while the empty string and
        // the number among the cases fail the room.
        EXPECT_EQ(room.value().expires.has_value(), c.hasExpiry) << c.wire;
        // Stops the test on a wrong count, because first() below must not be called on an empty
        // list.
        ASSERT_EQ(room.value().participants.size(), c.participants) << c.wire;
        if (c.participants) {
            EXPECT_EQ(room.value().participants.first().mediaUrl.has_value(), c.firstHasMediaUrl);
        }
    }
}

TEST(GameModels, InvitationsDecodeWithTheirInviterAndIgnoreUnknownMembers)
{
    const auto invite = JSONDecoder::apiDecoder().decode<GameInviteModel>(
        json(R"({"game":"checkers","room":"r9","player":"2","inviter":{"firstname":"Ingrid","media_key":"m1"},
                 "extra":"ignored"})"));
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite.value().inviter.firstname, "Ingrid");
    EXPECT_EQ(invite.value().inviter.mediaKey, "m1");
    EXPECT_FALSE(invite.value().expires);
    // The inviter lacks media_key, and that nested failure fails the whole invitation.
    EXPECT_FALSE(JSONDecoder::apiDecoder()
                     .decode<GameInviteModel>(json(R"({"game":"checkers","room":"r9","player":"2",
                                                      "inviter":{"firstname":"Ingrid"}})"))
                     .isSuccess());
}

// The stored form uses the field names, leaves absent optionals out, and reads back with the plain decoder.
TEST(GameModels, TheStoredFormRoundTripsAndOmitsWhatIsAbsent)
{
    const Room room{"r1", "chess", "2", std::nullopt, {GameParticipant{"Ingrid", "m1", std::nullopt}}};
    const QJsonObject stored = JSONEncoder().encodeValue(room).value().toObject();
    // QJsonObject keeps its keys sorted, so these lists are alphabetical rather than in field
    // order: "key" comes after "game" although the room is built with its key first.
    EXPECT_EQ(stored.keys(), (QStringList{"game", "key", "participants", "player"}));
    EXPECT_EQ(stored.value("participants").toArray().first().toObject().keys(), (QStringList{"firstname", "mediaKey"}));
    const auto back = JSONDecoder().decode<Room>(QJsonValue(stored));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().key, "r1");
    EXPECT_EQ(back.value().participants.first().mediaKey, "m1");
    EXPECT_FALSE(back.value().expires);

    // A whole second, so the comparison below does not depend on fractions surviving the round
    // trip. QDateTime equality compares the moment, so the same time read back in another zone
    // would also match.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1765700000, QTimeZone::utc());
    const GameInviteModel invite{"chess", "r1", "2", when, GameParticipant{"Ingrid", "m1", "https://x/m1"}};
    const auto again = JSONDecoder().decode<GameInviteModel>(JSONEncoder().encodeValue(invite).value());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value().expires, when);
    EXPECT_EQ(again.value().inviter.mediaUrl, QStringLiteral("https://x/m1"));
}

// "silent" is a JSON Boolean or nothing: a string fails the push's data.
TEST(GameModels, SilentMustBeABoolean)
{
    struct Case {
        const char *wire;
        bool decodes;
        // Absent or null gives nullopt, while a sent false stays false. Comparing the optionals
        // keeps that difference, as nullopt does not equal false.
        std::optional<bool> silent;
    };
    const Case cases[] = {
        {R"({"room":"r1"})", true, std::nullopt},
        {R"({"room":"r1","silent":null})", true, std::nullopt},
        {R"({"room":"r1","silent":true})", true, true},
        {R"({"room":"r1","silent":false})", true, false},
        {R"({"room":"r1","silent":"true"})", false, std::nullopt},
        {R"({"silent":true})", false, std::nullopt},
    };
    for (const Case &c : cases) {
        // Both push models get the same text and must agree on each case, including the last,
        // which fails because room is missing.
        const auto ended = JSONDecoder::apiDecoder().decode<GameRoomEndedPushModel>(json(c.wire));
        const auto declined = JSONDecoder::apiDecoder().decode<GameRoomInviteDeclinedPushModel>(json(c.wire));
        ASSERT_EQ(bool(ended), c.decodes) << c.wire;
        ASSERT_EQ(bool(declined), c.decodes) << c.wire;
        if (c.decodes) {
            EXPECT_EQ(ended.value().silent, c.silent) << c.wire;
            EXPECT_EQ(declined.value().silent, c.silent) << c.wire;
        }
    }
}

} // namespace

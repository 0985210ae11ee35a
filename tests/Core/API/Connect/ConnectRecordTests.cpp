/*
 * Decodes handwritten connect replies and checks which members may be absent, which ones fail the
 * whole reply and at what path, and that lists keep the order sent. Small helpers put replaced
 * parts into an otherwise valid reply, so a failure can be traced to the part that was changed.
 * The last test also depends on the process-wide contact list in Store::User: it fills the list
 * before decoding, then replaces it and refreshes the decoded objects to see which details follow
 * the store.
 */
#include "Core/API/Response/Connect/ConnectAPIResponses.h"
#include "Core/Store/User/StoreUser.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// T has to be named by the caller, since nothing in the arguments lets the compiler deduce it.
template <typename T>
Platform::Result<T, DecodingError> decoded(const char *json)
{
    return JSONDecoder::apiDecoder().decode<T>(QByteArray(json));
}

// A day summary reply with `sleep`, `steps` and `responses` replaced where given.
QByteArray summaryReply(const char *sleep = nullptr, const char *steps = nullptr, const char *responses = nullptr)
{
    // A null argument selects a valid default part. The three parts are filled in by a single arg
    // call, so a percent sign inside one part is not taken as a placeholder for the next.
    return QStringLiteral(R"({"result":1000,"summary":{"sleep":%1,"steps":%2,"responses":%3}})")
        .arg(sleep ? sleep : R"({"hours":7.5,"interruptions":2})", steps ? steps : R"({"count":4200,"active_hours":3})",
             responses ? responses : R"({"list":[]})")
        .toUtf8();
}

// The first placeholder sits inside quotes and takes bare text; the second has none and takes a
// complete JSON object.
const char *const answer = R"({"question":{"text":"How did you sleep?","type":"%1"},"response":%2})";

QByteArray withAnswers(const QStringList &answers)
{
    // The temporary byte array lives until summaryReply has returned, which keeps the pointer
    // passed to it valid. Sleep and steps keep their defaults, so a failure comes from the
    // answers.
    return summaryReply(nullptr, nullptr, QStringLiteral(R"({"list":[%1]})").arg(answers.join(',')).toUtf8());
}

} // namespace

TEST(ConnectRecords, DaySummaryDecodesItsRequiredAndOptionalMembers)
{
    const auto full = JSONDecoder::apiDecoder().decode<DateSummaryResponse>(
        summaryReply(R"({"hours":6,"first_started":"2024-03-30T22:10:00.000000+00:00","last_ended":null,
                         "interruptions":1})"));
    // A server may write UTC as "Z".
    const auto zulu = JSONDecoder::apiDecoder().decode<DateSummaryResponse>(summaryReply(
        R"({"hours":6,"first_started":"2024-03-30T22:10:00.000000Z","last_ended":"2024-03-31T07:00:00Z",
            "interruptions":1})"));
    ASSERT_TRUE(zulu.isSuccess()) << qPrintable(zulu.error().description());
    // The two dates in this reply differ in form, one with six fraction digits and one without;
    // both are accepted with "Z".
    EXPECT_EQ(zulu.value().summary.sleep.firstStarted, QDateTime(QDate(2024, 3, 30), QTime(22, 10), Qt::UTC));
    EXPECT_EQ(zulu.value().summary.sleep.lastEnded, QDateTime(QDate(2024, 3, 31), QTime(7, 0), Qt::UTC));
    ASSERT_TRUE(full.isSuccess());
    const DateSummary &s = full.value().summary;
    EXPECT_EQ(s.steps.count, 4200);
    // The reply says 3, without a fraction: a whole number is accepted where a double is expected.
    EXPECT_DOUBLE_EQ(s.steps.activeHours, 3.0);
    EXPECT_DOUBLE_EQ(s.sleep.hours, 6.0);
    EXPECT_EQ(s.sleep.firstStarted, QDateTime(QDate(2024, 3, 30), QTime(22, 10), Qt::UTC));
    // An explicit null reads as an absent value here, because this member is optional. For hours,
    // which is required, null is a failure; see the table below.
    EXPECT_FALSE(s.sleep.lastEnded);
    EXPECT_EQ(s.sleep.interruptions, 1);

    struct Case {
        const char *name;
        QByteArray json;
        QString failingPath;
    };
    // Paths carry the converted key names, so "last_ended" is reported as lastEnded. That member
    // may be absent, yet a value that is present must still read: an offset of +01:00 without
    // fraction digits is refused and takes the whole reply down.
    const QList<Case> failures = {
        {"fractional count", summaryReply(nullptr, R"({"count":3.5,"active_hours":1})"), "summary.steps.count"},
        {"no interruptions", summaryReply(R"({"hours":1})"), "summary.sleep.interruptions"},
        {"null hours", summaryReply(R"({"hours":null,"interruptions":0})"), "summary.sleep.hours"},
        {"bad date", summaryReply(R"({"hours":1,"interruptions":0,"last_ended":"2024-03-31T07:00:00+01:00"})"),
         "summary.sleep.lastEnded"},
        {"no responses", R"({"result":1000,"summary":{"sleep":{"hours":1,"interruptions":0},
                              "steps":{"count":1,"active_hours":1}}})",
         "summary.responses"},
        {"no summary", R"({"result":1000})", "summary"},
    };
    for (const Case &c : failures) {
        const auto result = JSONDecoder::apiDecoder().decode<DateSummaryResponse>(c.json);
        // Stops the test here if decoding succeeded, because the next line reads the error, which
        // exists only on failure.
        ASSERT_TRUE(result.isFailure()) << c.name;
        EXPECT_EQ(result.error().path(), c.failingPath) << c.name;
    }
}

TEST(ConnectRecords, AnswersKeepTheirOrderKindAndRecording)
{
    // Carries both a text and a recording, to show that neither displaces the other.
    const QString voice = QStringLiteral(
        R"({"text":"hidden","media":{"id":7,"media_key":"m7","type":"audio/mpeg","duration":4.5},
            "timestamp":"2024-05-01T09:00:00"})");
    // Has a null text, no media at all, and a time one hour before the first answer's.
    const QString odd = QStringLiteral(R"({"text":null,"timestamp":"2024-05-01T08:00:00.000000+00:00"})");
    const QString unknownMedia = QStringLiteral(R"({"text":"Fine","media":{"id":8,"media_key":"m8","type":"text/plain"},
                           "timestamp":"2024-05-01"})");
    // The indexes in the checks below follow this order: voice, odd, unknownMedia.
    const auto result = JSONDecoder::apiDecoder().decode<DateSummaryResponse>(
        withAnswers({QString(answer).arg("openended", voice), QString(answer).arg("scale", odd),
                     QString(answer).arg("options", unknownMedia)}));
    ASSERT_TRUE(result.isSuccess()) << result.error().description().toStdString();
    const QList<ConnectResponses::Wrapper> &list = result.value().summary.responses.list;
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].response.media->key, "m7");
    EXPECT_EQ(list[0].response.text, "hidden");
    // The question type is kept as the raw text, so a kind that ConnectQuestionTypeExt does not
    // know, such as "scale", does not fail the reply. The kind is resolved separately, as tested
    // at the end.
    EXPECT_EQ(list[1].question.type, "scale");
    EXPECT_FALSE(list[1].response.text);
    EXPECT_FALSE(list[1].response.media);
    // Not in time order: the list stays as sent.
    EXPECT_LT(list[1].response.timestamp, list[0].response.timestamp);
    // A recording of an unknown kind goes; its answer and the rest of the day stay.
    EXPECT_FALSE(list[2].response.media);
    EXPECT_EQ(list[2].response.text, "Fine");

    // A missing timestamp, a timestamp that is a number, and a recording without its media_key.
    // Leniency towards recordings covers an unknown type only: one of a known type that lacks its
    // key fails the whole reply.
    for (const QString &bad : {QStringLiteral(R"({"text":"x"})"), QStringLiteral(R"({"timestamp":12})"),
                               QStringLiteral(R"({"media":{"id":1,"type":"audio/mpeg"},"timestamp":"2024-05-01"})")})
        EXPECT_TRUE(JSONDecoder::apiDecoder()
                        .decode<DateSummaryResponse>(withAnswers({QString(answer).arg("options", bad)}))
                        .isFailure())
            << bad.toStdString();

    EXPECT_EQ(ConnectQuestionTypeExt::fromRawValue("options"), ConnectQuestionType::options);
    EXPECT_EQ(ConnectQuestionTypeExt::fromRawValue("openended"), ConnectQuestionType::openended);
    // Matching is exact, including case, and an unmatched text gives an empty result instead of a
    // default kind.
    for (const char *raw : {"Options", "", "scale"})
        EXPECT_FALSE(ConnectQuestionTypeExt::fromRawValue(raw)) << raw;
}

TEST(ConnectRecords, DayDetailsAcceptGapsAndKeepOrder)
{
    // Three hours, none of them dropped: one complete, one with a null start, one without steps.
    // The 10 o'clock entry is listed before the 9 o'clock one and stays first.
    const auto steps = decoded<DateStepsDetailResponse>(
        R"({"result":1000,"steps":{"hourly":[{"start":"2024-05-01T10:00:00","steps":12},{"start":null,"steps":5},
                                              {"start":"2024-05-01T09:00:00"}]}})");
    ASSERT_TRUE(steps.isSuccess());
    const auto &hourly = steps.value().steps.hourly;
    ASSERT_EQ(hourly.size(), 3);
    EXPECT_EQ(hourly[0].start->time().hour(), 10);
    EXPECT_FALSE(hourly[1].start);
    EXPECT_EQ(hourly[1].steps, 5);
    EXPECT_FALSE(hourly[2].steps);

    const auto sleep = decoded<DateSleepDetailResponse>(
        R"({"result":1000,"sleep":{"sessions":[{"start":"2024-04-30T23:00:00","end":null},{}]}})");
    ASSERT_TRUE(sleep.isSuccess());
    // The empty object counts as a session too; its start and end may both be absent.
    ASSERT_EQ(sleep.value().sleep.sessions.size(), 2);
    EXPECT_TRUE(sleep.value().sleep.sessions[0].start);
    EXPECT_FALSE(sleep.value().sleep.sessions[0].end);

    // Gaps are allowed inside an hour, not in the list itself: a missing or null "hourly" fails.
    // So does a value that is present but unreadable, such as 3.5 steps or the start "yesterday".
    for (const char *bad : {R"({"result":1000,"steps":{}})", R"({"result":1000,"steps":{"hourly":null}})",
                            R"({"result":1000,"steps":{"hourly":[{"steps":3.5}]}})",
                            R"({"result":1000,"steps":{"hourly":[{"start":"yesterday"}]}})"})
        EXPECT_TRUE(decoded<DateStepsDetailResponse>(bad).isFailure()) << bad;
    EXPECT_TRUE(decoded<DateSleepDetailResponse>(R"({"result":1000,"sleep":{"sessions":{}}})").isFailure());
}

TEST(ConnectRecords, FollowedTabletUsersTakeContactDetailsFromTheStoredContacts)
{
    // Must come before the list is decoded, because the decoded users take their contact details
    // from what is stored at that moment. Only id 1 is stored.
    Store::User::setList({JSONDecoder::apiDecoder()
                              .decode<UserPtr>(QJsonDocument::fromJson(R"({"id":1,"firstname":"Ingrid",
                                  "email":"ingrid@family.example","phone":"+15555550101",
                                  "phone_sms":"+15555550101","videochat_mode":"opentok"})")
                                                   .object())
                              .value()});
    // Id 1 is stored but arrives with an outdated email, id 5 brings contact details without being
    // stored, and id 6 has a timezone and a sync time of unusable form.
    const auto list = decoded<GrandmaListResponse>(R"({"result":1000,"grandmas":[
        {"id":1,"firstname":"Ingrid","timezone":"Europe/Oslo","last_sync":"2024-05-01","email":"old@example"},
        {"id":5,"firstname":"Astrid","email":"astrid@example","phone":"123","videochat_mode":"opentok"},
        {"id":6,"firstname":"Olav","timezone":42,"last_sync":"not a date"}]})");
    ASSERT_TRUE(list.isSuccess()) << list.error().description().toStdString();
    const auto &grandmas = list.value().grandmas;
    ASSERT_EQ(grandmas.size(), 3);
    EXPECT_EQ(grandmas[0]->timezone, "Europe/Oslo");
    // A date without a time reads as midnight UTC.
    EXPECT_EQ(grandmas[0]->lastSync, QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC));
    // The stored address wins over "old@example" from the reply, whereas the timezone above does
    // come from the reply.
    EXPECT_EQ(grandmas[0]->email(), "ingrid@family.example");
    EXPECT_EQ(grandmas[0]->videochatMode(), VideochatMode::opentok);
    // Not a stored contact: whatever the list said, no way to reach them.
    EXPECT_FALSE(grandmas[1]->email());
    EXPECT_FALSE(grandmas[1]->phone());
    EXPECT_FALSE(grandmas[1]->videochatMode());
    EXPECT_FALSE(grandmas[1]->timezone);
    // A zone or sync time that does not read leaves that field out, not the tablet user.
    EXPECT_FALSE(grandmas[2]->timezone);
    EXPECT_FALSE(grandmas[2]->lastSync);

    // A new contacts list reaches an existing object on refresh.
    Store::User::setList({JSONDecoder::apiDecoder()
                              .decode<UserPtr>(QJsonDocument::fromJson(R"({"id":5,"email":"a@new.example"})").object())
                              .value()});
    grandmas[1]->refresh();
    grandmas[0]->refresh();
    // Setting the list replaces it as a whole: id 5 is now stored and gains an email, while id 1
    // is gone and loses the one it had.
    EXPECT_EQ(grandmas[1]->email(), "a@new.example");
    EXPECT_FALSE(grandmas[0]->email());

    // Encoded, it is a plain user.
    JSONEncoder encoder;
    // Converted to the base pointer first, so the object is encoded as a user. Its timezone is
    // set, as checked above, and still must not appear.
    EXPECT_FALSE(encoder.encodeValue<UserPtr>(UserPtr(grandmas[0])).value().toObject().contains("timezone"));

    EXPECT_TRUE(decoded<GrandmaListResponse>(R"({"result":1000})").isFailure());
    // An empty list is a valid answer; a reply without the list, as in the line above, is not.
    EXPECT_TRUE(decoded<GrandmaListResponse>(R"({"result":1000,"grandmas":[]})").value().grandmas.isEmpty());
    const auto token = decoded<GrandmaFromTokenResponse>(R"({"result":1000,"grandma":{"id":9,"timezone":"UTC"}})");
    ASSERT_TRUE(token.isSuccess());
    EXPECT_EQ(token.value().grandma->id(), 9);
    // The token reply yields a user that is not a ConnectGrandma, even though it sends a timezone,
    // so the cast gives null.
    EXPECT_FALSE(std::dynamic_pointer_cast<ConnectGrandma>(token.value().grandma));
}

/*
 * Checks how user records are read from server replies and written back in the form the store
 * keeps. Replies go through the API decoder; the parameterised cases are then encoded and decoded
 * again with the plain encoder and decoder, and the same check runs on both results. Other tests
 * cover refused replies by the error path they report, optional parts that are dropped without
 * losing the record, and birthdays under several time zones. The last ones cover identity by id
 * and the texts behind the enumerations.
 */
#include "Core/Extension/Date/DateExt.h"
#include "Core/Model/Enum/Affiliate.h"
#include "Core/Model/User.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Uses the decoder for server replies, which matches snake_case keys such as `videochat_mode`;
// `roundTrip` reads the stored form with a plain `JSONDecoder` instead.
Platform::Result<UserPtr, DecodingError> fromReply(const QByteArray &json)
{
    return JSONDecoder::apiDecoder().decode<UserPtr>(json);
}

// The ASSERT macros cannot be used in a function that returns a value, so failures are recorded
// with EXPECT and a failed decode comes back as null for the caller to test.
UserPtr roundTrip(const UserPtr &user)
{
    const auto stored = JSONEncoder().encode(user);
    EXPECT_TRUE(stored.isSuccess());
    auto decoded = JSONDecoder().decode<UserPtr>(stored.value());
    EXPECT_TRUE(decoded.isSuccess()) << qPrintable(decoded.isFailure() ? decoded.error().description() : QString());
    return decoded.isSuccess() ? decoded.value() : nullptr;
}

// Keeps the list's own order and marks primary entries with a star, so order and flag can be
// compared in one go: a primary p followed by x gives "p*", "x".
QStringList emailValues(const User &user)
{
    QStringList values;
    for (const Email &email : user.emails())
        values << email.value + (email.primary ? "*" : "");
    return values;
}

struct ReplyCase {
    const char *name;
    const char *json;
    // Runs twice, on the decoded reply and on its stored copy, so it may only expect what survives
    // both.
    std::function<void(const User &)> check;
};

class UserReplyTest : public ::testing::TestWithParam<ReplyCase> { };

TEST_P(UserReplyTest, Decodes)
{
    const auto decoded = fromReply(GetParam().json);
    ASSERT_TRUE(decoded.isSuccess()) << qPrintable(decoded.error().description());
    // An ASSERT that fails inside the check returns from the check alone; the test still goes on
    // to the round trip.
    GetParam().check(*decoded.value());
    // The stored form keeps every field the reply gave, so nothing changes on the way through the store.
    const UserPtr stored = roundTrip(decoded.value());
    ASSERT_TRUE(stored);
    GetParam().check(*stored);
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, UserReplyTest,
    ::testing::Values(
        ReplyCase{"EmailBecomesThePrimaryEntry", R"({"id":1,"email":"a@b.c"})",
                  [](const User &u) {
                      ASSERT_EQ(u.emails().size(), 1);
                      EXPECT_EQ(u.emails()[0].value, "a@b.c");
                      EXPECT_TRUE(u.emails()[0].primary);
                      // The bare `email` text says nothing about integration, so the entry built
                      // from it must start out as not integrated.
                      EXPECT_EQ(u.emails()[0].integrated, false);
                  }},
        ReplyCase{"EmptyEmailsStayEmpty", R"({"id":1,"email":"a@b.c","emails":[]})",
                  [](const User &u) { EXPECT_TRUE(u.emails().isEmpty()); }},
        ReplyCase{"PrimaryEntriesFirstOthersInOrder",
                  R"({"id":1,"emails":[{"primary":false,"value":"x"},{"primary":true,"value":"p"},
                      {"primary":false,"value":"y"}]})",
                  [](const User &u) {
                      // The input order is x, p, y: the primary entry moves to the front while x
                      // and y keep their order.
                      EXPECT_EQ(emailValues(u), QStringList({"p*", "x", "y"}));
                  }},
        ReplyCase{"PhoneBecomesAnEnUsEntry", R"({"id":1,"phone":"+1 555-0100"})",
                  [](const User &u) {
                      ASSERT_EQ(u.phones().size(), 1);
                      // A bare `phone` carries no country, so en-US is filled in; the number is
                      // kept as written, with its space and dash.
                      EXPECT_EQ(u.phones()[0].country, "en-US");
                      EXPECT_EQ(u.phones()[0].value, "+1 555-0100");
                      EXPECT_TRUE(u.phones()[0].primary);
                  }},
        ReplyCase{"NoPhoneNoPhones", R"({"id":1})", [](const User &u) { EXPECT_TRUE(u.phones().isEmpty()); }},
        ReplyCase{"UnknownLanguageIsEnUs", R"({"id":1,"language":"en-us"})",
                  [](const User &u) { EXPECT_EQ(u.language(), UserLanguage::enUS); }},
        ReplyCase{"NullLanguageIsEnUs", R"({"id":1,"language":null})",
                  [](const User &u) { EXPECT_EQ(u.language(), UserLanguage::enUS); }},
        ReplyCase{"KnownLanguage", R"({"id":1,"language":"de-CH"})",
                  [](const User &u) { EXPECT_EQ(u.language(), UserLanguage::deCH); }},
        ReplyCase{"YearlessBirthdayIsYearOne", R"({"id":1,"birthday":"0000-03-15"})",
                  [](const User &u) {
                      ASSERT_TRUE(u.birthday());
                      // QDate has no year 0, so the server's 0000 for an unknown year is held as
                      // year 1 and written as 0001.
                      EXPECT_EQ(DateExt::birthdayAPIString(*u.birthday()), "0001-03-15");
                  }},
        ReplyCase{"ApiBirthday", R"({"id":1,"birthday":"1950-03-15"})",
                  [](const User &u) {
                      ASSERT_TRUE(u.birthday());
                      EXPECT_EQ(u.birthday()->toUTC().date(), QDate(1950, 3, 15));
                  }},
        ReplyCase{"TextThatIsNoDateGivesNoBirthday", R"({"id":1,"birthday":"soon"})",
                  [](const User &u) { EXPECT_FALSE(u.birthday()); }},
        ReplyCase{"EditorOneIsTrue", R"({"id":1,"editor":"1"})", [](const User &u) { EXPECT_TRUE(u.hasEditor()); }},
        ReplyCase{"EditorTrueTextIsFalse", R"({"id":1,"editor":"true"})",
                  [](const User &u) { EXPECT_FALSE(u.hasEditor()); }},
        ReplyCase{"SnakeCaseKeysMatch",
                  R"({"id":1,"phone_sms":"5","videochat_mode":"opentok","media_key":"mk","firstname":"Ann",
                      "first_name":"ignored","role":"grandma","modifier":"internal","gender":"female",
                      "billing_vesk":{"emails":[],"phones":[{"type":"main","value":"1"}]},
                      "location":{"id":3,"display":"Oslo","timezone":"Europe/Oslo"},
                      "weather":{"condition":"clear","tempF":"71.6"}})",
                  [](const User &u) {
                      EXPECT_EQ(u.phoneSms(), "5");
                      EXPECT_EQ(u.videochatMode(), VideochatMode::opentok);
                      EXPECT_EQ(u.mediaKey(), "mk");
                      // `firstname` is the key that counts. The reply also holds `first_name`,
                      // whose snake_case form would fit the same property, and its text must not
                      // win.
                      EXPECT_EQ(u.firstName(), "Ann");
                      EXPECT_EQ(u.role(), UserRole::grandma);
                      EXPECT_EQ(u.modifier(), UserModifier::internalModifier);
                      EXPECT_EQ(u.gender(), UserGender::female);
                      ASSERT_TRUE(u.billingVesk());
                      EXPECT_EQ(u.billingVesk()->phones.size(), 1);
                      EXPECT_EQ(u.location()->timezone, "Europe/Oslo");
                      EXPECT_EQ(u.weather()->weatherCondition(), WeatherCondition::clear);
                  }}),
    [](const auto &info) { return std::string(info.param.name); });

// The error must name the property in camelCase: `videochat_mode` reports `videochatMode`. Wrong
// JSON types fail even where odd text is forgiven: language "en-us" falls back to en-US but 5 is
// refused, and editor "1" is read while the number 1 is not. A missing key fails too, like `type`
// in a billing phone.
TEST(UserReply, RejectsWhatBreaksTheRules)
{
    struct Case {
        const char *json;
        const char *path;
    };
    for (const Case &c : {
             Case{R"({"name":"no id"})", "id"},
             Case{R"({"id":1,"gender":"Female"})", "gender"},
             Case{R"({"id":1,"role":"Grandma"})", "role"},
             Case{R"({"id":1,"videochat_mode":"zoom"})", "videochatMode"},
             Case{R"({"id":1,"editor":1})", "editor"},
             Case{R"({"id":1,"birthday":19500315})", "birthday"},
             Case{R"({"id":1,"language":5})", "language"},
             Case{R"({"id":1,"phones":[{"primary":true,"value":"1"}]})", "phones"},
             Case{R"({"id":1,"emails":[{"primary":"true","value":"a"}]})", "emails"},
             Case{R"({"id":1,"billing_vesk":{"emails":[]}})", "billingVesk"},
             Case{R"({"id":1,"billing_vesk":{"emails":[],"phones":[{"value":"1"}]}})", "billingVesk"},
         }) {
        const auto decoded = fromReply(c.json);
        ASSERT_TRUE(decoded.isFailure()) << c.json;
        // Only the start is compared, because an error inside a list or nested object may carry a
        // longer path.
        EXPECT_TRUE(decoded.error().path().startsWith(QLatin1String(c.path))) << qPrintable(decoded.error().path());
    }
}

// A place or a weather that cannot be read costs only itself: the person and the rest of their record stay.
TEST(UserReply, AnUnreadablePlaceOrWeatherIsLeftOut)
{
    for (
        const char *json : {
            R"({"id":1,"firstname":"Ada","location":{"id":"3","display":"x","timezone":"y"},"weather":{"condition":"fog"}})",
            R"({"id":1,"firstname":"Ada","location":{"id":3,"display":"x","timezone":"y"},"weather":{"tempF":"7"}})",
        }) {
        const auto decoded = fromReply(json);
        ASSERT_TRUE(decoded) << json;
        const auto user = decoded.value();
        EXPECT_EQ(user->firstName(), "Ada");
        // Exactly one of the two may be present. In the second reply the place has the same shape
        // as one that decodes elsewhere, so the weather without its `condition` is the part
        // dropped.
        EXPECT_NE(bool(user->location()), bool(user->weather())) << json << ": the readable one stays";
    }
}

// A birthday is a calendar day, and every text made of it reads the UTC day: one whose year the server does not
// know must not move to the day before where the device's zone is ahead of UTC.
TEST(UserReply, YearlessBirthdayKeepsItsDayInEveryZone)
{
    // Null when TZ is unset, empty when it is set to nothing; the restore at the end depends on
    // telling these apart.
    const QByteArray savedZone = qgetenv("TZ");
    for (const char *zone : {"Asia/Tokyo", "Europe/Berlin", "UTC", "America/Los_Angeles", "Pacific/Kiritimati"}) {
        qputenv("TZ", zone);
        // Decoded anew under each zone, because the zone could shift the day while the text is
        // turned into a point in time: local midnight on 15 March in Tokyo is still 14 March in
        // UTC.
        const auto user = fromReply(R"({"id":1,"birthday":"0000-03-15"})").value();
        ASSERT_TRUE(user->birthday()) << zone;
        EXPECT_EQ(DateExt::monthDayString(*user->birthday()), "March 15") << zone;
        EXPECT_EQ(DateExt::birthdayAPIString(*user->birthday()), "0001-03-15") << zone;
        EXPECT_EQ(DateExt::birthdayAPIString(*roundTrip(user)->birthday()), "0001-03-15") << zone;
    }
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
}

TEST(UserStoredForm, WritesEveryListAndTheEditorFlag)
{
    const auto user = fromReply(R"({"id":42,"email":"a@b.c","editor":"0","gender":"other"})").value();
    const QJsonObject stored = JSONEncoder().encodeValue(user).value().toObject();
    EXPECT_EQ(stored.value("editor"), QJsonValue("0"));
    EXPECT_TRUE(stored.value("emails").isArray());
    // An empty list is written as [] and a defaulted language as its text, while optional values
    // that are not set, such as `role`, leave no key at all.
    EXPECT_EQ(stored.value("phones"), QJsonValue(QJsonArray()));
    EXPECT_EQ(stored.value("language"), QJsonValue("en-US"));
    EXPECT_FALSE(stored.contains("role"));
    EXPECT_FALSE(stored.contains("pid"));
    EXPECT_EQ(user->cachingKey().value, "User:42");
}

TEST(UserIdentity, EqualByIdAndFindAuthorTakesTheFirst)
{
    const auto a = fromReply(R"({"id":7,"firstname":"A"})").value();
    const auto b = fromReply(R"({"id":7,"firstname":"B"})").value();
    const auto c = fromReply(R"({"id":8})").value();
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
    // c has another id and is skipped; a and b share id 7, so the earlier one, a, is returned. An
    // empty list gives null.
    EXPECT_EQ(User::findAuthor({c, a, b}, 7), a);
    EXPECT_EQ(User::findAuthor({}, 7), nullptr);
}

} // namespace

namespace {

// Raw values and the shown, localised text are both accepted, with exact case: "Male" matches but
// "FEMALE" gives unknown. Missing or empty text gives unknown too, not an error.
TEST(UserEnumerations, GenderFromShownTextOrRawValue)
{
    struct Case {
        std::optional<QString> text;
        UserGender expected;
    };
    for (const Case &c :
         {Case{"female", UserGender::female}, Case{UserGenderExt::localized(UserGender::female), UserGender::female},
          Case{"Male", UserGender::male}, Case{"FEMALE", UserGender::unknown}, Case{"", UserGender::unknown},
          Case{std::nullopt, UserGender::unknown}, Case{"unknown", UserGender::unknown}})
        EXPECT_EQ(UserGenderExt::fromString(c.text), c.expected) << qPrintable(c.text.value_or("none"));
    EXPECT_EQ(UserGenderExt::index(UserGender::unknown), 3);
    EXPECT_EQ(UserGenderExt::index(UserGender::male), 0);
    EXPECT_EQ(JSONEncoder().encodeValue(UserModifier::internalModifier).value(), QJsonValue("internal"));
    EXPECT_EQ(AffiliateExt::branding(Affiliate::corvana).iconColor, QColor(0xE3, 0x22, 0x13));
    EXPECT_FALSE(AffiliateExt::branding(Affiliate::vesk).iconColor);
    EXPECT_EQ(fromRawValue<Affiliate>(QString()), std::nullopt);
}

} // namespace

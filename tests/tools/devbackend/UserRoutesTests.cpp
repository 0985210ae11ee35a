// The relative's own addresses and numbers and the place search, against a freshly seeded backend.
#include "Core/Model/User.h"
#include "Talvik/Response/Location/LocationResponse.h"
#include "tests/tools/devbackend/BackendFixture.h"

using namespace DevBackend::Demo;

namespace {

// Posts changes to a person's emails, phones and place, then checks both the result code and what
// the backend holds afterwards. The change tests are tables of steps run in order on one account,
// so a row depends on what the rows before it left behind. State is read back through a separate
// profile request, and a helper turns address lists into plain strings so that content, order and
// the primary mark are compared at once. The last test instead shapes the family through control
// calls and reads it as contacts.
class UserRoutes : public BackendFixture {
protected:
    // Asks the backend anew on each call, so a caller sees the account as it stands after its last
    // change. A result kept from an earlier call does not follow later steps.
    UserPtr profile()
    {
        return decode<UserPtr>(call(QStringLiteral("/user/profile_with_weather")).json.value("user")).value();
    }
    static QStringList values(const auto &entries)
    {
        QStringList out;
        for (const auto &entry : entries)
            out << entry.value + (entry.primary ? QStringLiteral("*") : QString());
        return out;
    }
};

TEST_F(UserRoutes, EmailsKeepOnePrimaryFirstAndRefuseWithTheirCodes)
{
    struct Step {
        const char *path;
        E2EBackend::Form form;
        int result;
        // The whole list expected after the step, in order; a refused step repeats the list of the
        // row before it.
        QStringList after;
    };
    const QString primary = QString::fromLatin1(relativeEmail);
    const QString work = QStringLiteral("maren.work@family.example");
    const QString integrated = QStringLiteral("ingrid.tablet@lorvane.example");
    // The order of rows matters. An accepted update keeps the entry's place: maren.job takes over
    // the second position from maren.work. A new primary moves to the front and the others keep
    // their order. The old primary is refused removal with 4214 while it is primary and goes with
    // 1000 once another has taken over.
    const Step steps[] = {
        {"/user/email_add", {{"email_value", "not-an-address"}}, 4202, {primary + "*", work, integrated}},
        {"/user/email_add", {{"email_value", "jonas@family.example"}}, 4203, {primary + "*", work, integrated}},
        {"/user/email_add",
         {{"email_value", "maren.home@family.example"}},
         1000,
         {primary + "*", work, integrated, "maren.home@family.example"}},
        {"/user/email_update",
         {{"email_value_existing", "nobody@x.example"}, {"email_value_new", "a@b.example"}},
         4234,
         {primary + "*", work, integrated, "maren.home@family.example"}},
        {"/user/email_update",
         {{"email_value_existing", work}, {"email_value_new", "broken"}},
         4232,
         {primary + "*", work, integrated, "maren.home@family.example"}},
        {"/user/email_update",
         {{"email_value_existing", work}, {"email_value_new", "elsa@family.example"}},
         4233,
         {primary + "*", work, integrated, "maren.home@family.example"}},
        {"/user/email_update",
         {{"email_value_existing", work}, {"email_value_new", "maren.job@family.example"}},
         1000,
         {primary + "*", "maren.job@family.example", integrated, "maren.home@family.example"}},
        {"/user/email_primary",
         {{"email_value", "nobody@x.example"}},
         4226,
         {primary + "*", "maren.job@family.example", integrated, "maren.home@family.example"}},
        {"/user/email_primary",
         {{"email_value", primary}},
         4228,
         {primary + "*", "maren.job@family.example", integrated, "maren.home@family.example"}},
        {"/user/email_remove",
         {{"email_value", primary}},
         4214,
         {primary + "*", "maren.job@family.example", integrated, "maren.home@family.example"}},
        {"/user/email_remove",
         {{"email_value", "nobody@x.example"}},
         4213,
         {primary + "*", "maren.job@family.example", integrated, "maren.home@family.example"}},
        // The tablet's own address is not the relative's to change.
        {"/user/email_remove",
         {{"email_value", integrated}},
         1010,
         {primary + "*", "maren.job@family.example", integrated, "maren.home@family.example"}},
        {"/user/email_primary",
         {{"email_value", "maren.home@family.example"}},
         1000,
         {"maren.home@family.example*", primary, "maren.job@family.example", integrated}},
        {"/user/email_remove",
         {{"email_value", primary}},
         1000,
         {"maren.home@family.example*", "maren.job@family.example", integrated}},
    };
    for (const Step &step : steps) {
        EXPECT_EQ(call(QString::fromLatin1(step.path), step.form).result(), step.result) << step.path;
        // Read after refused steps too, so a refusal that still changed something shows up at its
        // own row.
        const UserPtr user = profile();
        EXPECT_EQ(values(user->emails()), step.after) << step.path;
        // The account's single email field must follow the primary, which comes first in the list.
        EXPECT_EQ(user->email(), user->emails().first().value);
    }
    // The new primary address is the one the account logs in with.
    const QJsonArray users = backend.stored(QStringLiteral("users"));
    // Looks at the stored row itself rather than the profile reply, picking the relative's by id.
    for (const QJsonValue &row : users)
        if (row.toObject().value("id").toInteger() == relativeId) {
            EXPECT_EQ(row.toObject().value("email").toString(), QStringLiteral("maren.home@family.example"));
        }
}

TEST_F(UserRoutes, PhonesKeepTheirPlusAndRefuseWithTheirCodes)
{
    struct Step {
        const char *path;
        E2EBackend::Form form;
        int result;
    };
    // The number refused with country XX is accepted later with NO, so the first refusal must not
    // have kept it. The spaced "+1 555 555 0102" has the same digits as the number the later rows
    // treat as primary. That primary is refused removal with 4314 until +4799988866 has replaced
    // it.
    const Step steps[] = {
        {"/user/phone_add", {{"phone_value", "+4799988877"}, {"phone_country", "XX"}}, 4302},
        {"/user/phone_add", {{"phone_value", "12"}, {"phone_country", "NO"}}, 4304},
        {"/user/phone_add", {{"phone_value", "+1 555 555 0102"}, {"phone_country", "US"}}, 4307},
        {"/user/phone_add", {{"phone_value", "+4799988877"}, {"phone_country", "NO"}}, 1000},
        {"/user/phone_update",
         {{"phone_value_existing", "+4799988877"}, {"phone_value_new", "+4799988866"}, {"phone_country_new", "us"}},
         4332},
        {"/user/phone_update",
         {{"phone_value_existing", "+4799988877"}, {"phone_value_new", "+15555550102"}, {"phone_country_new", "US"}},
         4333},
        {"/user/phone_update",
         {{"phone_value_existing", "+4799988877"}, {"phone_value_new", "x"}, {"phone_country_new", "NO"}},
         4334},
        {"/user/phone_update",
         {{"phone_value_existing", "+4799988877"}, {"phone_value_new", "+4799988866"}, {"phone_country_new", "NO"}},
         1000},
        {"/user/phone_primary", {{"phone_value", "+4700000000"}, {"phone_country", "NO"}}, 4326},
        {"/user/phone_primary", {{"phone_value", "+15555550102"}, {"phone_country", "US"}}, 4328},
        {"/user/phone_remove", {{"phone_value", "+15555550102"}}, 4314},
        {"/user/phone_remove", {{"phone_value", "+4700000000"}}, 4313},
        {"/user/phone_remove", {{"phone_value", "+15035550188"}}, 1010},
        {"/user/phone_primary", {{"phone_value", "+4799988866"}, {"phone_country", "NO"}}, 1000},
        {"/user/phone_remove", {{"phone_value", "+15555550102"}}, 1000},
    };
    // Several rows share a path, so the message adds the first form field to tell them apart.
    for (const Step &step : steps)
        EXPECT_EQ(call(QString::fromLatin1(step.path), step.form).result(), step.result)
            << step.path << " " << qPrintable(step.form.first().second);
    const UserPtr user = profile();
    // Only the end state is compared here: the added number, after its update, leads as primary,
    // and the former primary is gone.
    EXPECT_EQ(values(user->phones()), QStringList({"+4799988866*", "+4755512345", "+15035550188"}));
    EXPECT_EQ(user->phone(), QStringLiteral("+4799988866"));
    // The country given with the update is stored beside the number.
    EXPECT_EQ(user->phones().first().country, QStringLiteral("NO"));
}

TEST_F(UserRoutes, PlacesAreFoundByAnyPartOfTheirNameInAFixedOrderAndSavedById)
{
    const auto search = [this](const QString &term) {
        return decode<LocationResponse>(call(QStringLiteral("/location/search"), {{"term", term}}).json)
            .value()
            .results;
    };
    // Upper case and only part of the name, yet it must find "Bergen".
    const QList<Location> bergen = search(QStringLiteral("BERG"));
    ASSERT_FALSE(bergen.isEmpty());
    EXPECT_EQ(bergen.first().display, QStringLiteral("Bergen"));
    // The same search again must give an equal list, order included.
    EXPECT_EQ(search(QStringLiteral("BERG")), bergen);
    const QList<Location> oslo = search(QStringLiteral("oslo"));
    ASSERT_FALSE(oslo.isEmpty());
    EXPECT_EQ(oslo.first().timezone, QStringLiteral("Europe/Oslo"));
    EXPECT_TRUE(search(QStringLiteral("zzzz")).isEmpty());
    const QList<Location> atlantis = search(QStringLiteral("Poseidonis"));
    // Stops the test unless there is exactly one match, since its id is saved below.
    ASSERT_EQ(atlantis.size(), 1);

    EXPECT_EQ(call(QStringLiteral("/user/set_profile"), {{"location_id", QString::number(oslo.first().id)}}).result(),
              1000);
    EXPECT_EQ(profile()->location()->display, oslo.first().display);
    EXPECT_EQ(
        call(QStringLiteral("/user/set_profile"), {{"location_id", QString::number(atlantis.first().id)}}).result(),
        1000);
    // The IANA database has no such zone, so the name must come through as plain text.
    EXPECT_EQ(profile()->location()->timezone, QStringLiteral("Atlantis/Poseidonis"));
    EXPECT_EQ(call(QStringLiteral("/user/set_profile"), {{"location_id", "99999"}}).result(), 9102);
}

TEST_F(UserRoutes, ControlCallsShapeThePeopleOfTheFamily)
{
    // Gives one relative a temperature that is text, a condition named "Hail" and a null location,
    // to see how such fields are read.
    backend.control(QStringLiteral("user_fields"),
                    {{"user_id", thirdRelativeId},
                     {"fields", QJsonObject{{"weather", QJsonObject{{"temp_f", "warm"}, {"condition", "Hail"}}},
                                            {"location", QJsonValue::Null}}}});
    const QJsonObject added = backend.control(QStringLiteral("add_contacts"), {{"count", 3}});
    EXPECT_EQ(added.value("ids").toArray().size(), 3);
    const auto contacts =
        decode<QList<UserPtr>>(call(QStringLiteral("/user/contacts_with_weather")).json.value("contacts")).value();
    QList<qint64> ids;
    for (const UserPtr &person : contacts) {
        ids << person->id();
        if (person->id() == thirdRelativeId) {
            EXPECT_FALSE(person->location());
            // The weather object itself survives; only the values that could not be read are
            // empty.
            EXPECT_EQ(person->weather()->tempF(), std::nullopt);
            EXPECT_EQ(person->weather()->weatherCondition(), std::nullopt);
        }
        if (person->id() == bareRelativeId) {
            EXPECT_FALSE(person->location());
            EXPECT_FALSE(person->weather());
            // Passes with no media key or with the marker "!NONE"; any other key fails.
            EXPECT_FALSE(person->mediaKey().has_value() && person->mediaKey() != QStringLiteral("!NONE"));
        }
        if (person->id() == secondTabletUserId) {
            EXPECT_EQ(person->role(), UserRole::grandma);
            EXPECT_FALSE(person->hasEditor());
        }
    }
    // The checks in the loop run only for people who appear, so this makes sure that each of them
    // did.
    for (qint64 id : {tabletUserId, secondTabletUserId, secondRelativeId, thirdRelativeId, bareRelativeId})
        EXPECT_TRUE(ids.contains(id)) << id;
    for (const QJsonValue &id : added.value("ids").toArray())
        EXPECT_TRUE(ids.contains(id.toInteger()));
}

} // namespace

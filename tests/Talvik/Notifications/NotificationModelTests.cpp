#include "Core/Model/Enum/NotificationType.h"
#include "Core/Model/Enum/PushSubject.h"
#include "Core/Model/User.h"
#include "Talvik/Notifications/Notification.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

Notification fromList(const QByteArray &json)
{
    auto result = JSONDecoder::apiDecoder().decode<Notification>(json);
    EXPECT_TRUE(result.isSuccess()) << json.data()
                                    << (result.isSuccess() ? "" : result.error().description().toStdString());
    return result.isSuccess() ? result.value() : Notification{};
}

QString entry(const QString &subject, const QString &data, bool dataAsText)
{
    QString value = data;
    if (dataAsText) {
        // The data member as a JSON string holding the object's text.
        const QJsonArray wrapped{QJsonValue(data)};
        value = QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Compact));
        value = value.mid(1, value.size() - 2);
    }
    return QStringLiteral(
               R"({"id":1,"is_opened":false,"subject":"%1","text":"t","created":"2024-05-06T07:08:09.123000+00:00","data":%2})")
        .arg(subject, value);
}

QString nameOf(const std::shared_ptr<User> &user)
{
    return user ? user->name() : QStringLiteral("<none>");
}

} // namespace

TEST(PushVocabulary, ExactCaseSensitiveMatching)
{
    EXPECT_EQ(fromRawValue<PushSubject>("videochat_new"), PushSubject(PushSubject::videochatNew));
    EXPECT_EQ(fromRawValue<PushSubject::Notify>("notify__ot_marketing"), PushSubject::Notify::otMarketing);
    for (const QString text : {"Videochat_new", "videochat_new ", "", "notify__ot_marketing"})
        EXPECT_EQ(fromRawValue<PushSubject>(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(fromRawValue<PushSubject::Notify>("feed_updated"), std::nullopt);
    EXPECT_EQ(rawValue(PushSubject(PushSubject::gameRoomWaiting)), "game_room_waiting");

    const QList<PushSubject::Notify> kinds = PushSubject::notifyValues();
    ASSERT_EQ(kinds.size(), 9);
    EXPECT_EQ(kinds.front(), PushSubject::Notify::newCommentMyPost);
    EXPECT_EQ(kinds.back(), PushSubject::Notify::otMarketing);
    for (PushSubject::Notify kind : kinds)
        EXPECT_TRUE(rawValue(kind).startsWith(QStringLiteral("notify__")));

    const QList<NotificationType::Push> values = NotificationType::pushValues();
    ASSERT_EQ(values.size(), 10);
    EXPECT_EQ(values[5], NotificationType::Push::videochatNew);
    EXPECT_EQ(fromRawValue<NotificationType::Push>("push_rt__feed_post_added"), NotificationType::Push::feedPostAdded);
    EXPECT_EQ(fromRawValue<NotificationType::Push>("PUSH_RT__FEED_POST_ADDED"), std::nullopt);
}

// A push's user info: every key falls back as it should, and nothing fails.
TEST(NotificationPushForm, KeysAndFallbacks)
{
    const QVariantMap data{{"notify_subject", "notify__contacts_birthdays"},
                           {"notify_text", "from data"},
                           {"uri", "https://example.org/x"}};
    struct Case {
        const char *name;
        QVariantMap payload;
        qint64 id;
        QString subject;
        QString text;
        QString uri;
    };
    const QList<Case> cases = {
        {"plain",
         {{"notify_id", "42"}, {"tag", "t1"}, {"subject", "notify__feed_post_added"}, {"text", "hello"}},
         42,
         "notify__feed_post_added",
         "hello",
         ""},
        {"numeric id", {{"notify_id", 42}}, -1, "", "", ""},
        {"bad id", {{"notify_id", "4x2"}}, -1, "", "", ""},
        {"signed id", {{"notify_id", "-7"}}, -7, "", "", ""},
        {"fallbacks",
         {{"data", data}, {"uri", 3}},
         -1,
         "notify__contacts_birthdays",
         "from data",
         "https://example.org/x"},
        {"empty wins", {{"data", data}, {"subject", ""}, {"text", ""}, {"uri", ""}}, -1, "", "", ""},
        {"data as text", {{"data", "{\"notify_subject\":\"x\"}"}}, -1, "", "", ""},
    };
    for (const Case &c : cases) {
        const Notification n = Notification::fromPushPayload(c.payload);
        EXPECT_EQ(n.id, c.id) << c.name;
        EXPECT_EQ(n.subject, c.subject) << c.name;
        EXPECT_EQ(n.text, c.text) << c.name;
        EXPECT_EQ(n.uri ? n.uri->toString() : QString(), c.uri) << c.name;
        EXPECT_FALSE(n.isOpened);
    }
    const Notification plain = Notification::fromPushPayload(cases[0].payload);
    EXPECT_EQ(plain.tag, "t1");
    EXPECT_FALSE(plain.data);
    EXPECT_EQ(plain.user(), nullptr);
    EXPECT_EQ(plain.localizedText(), " has posted a new item to your feed.");
}

// The derived values read the same from data sent as an object and as JSON text: the names stay as written.
TEST(NotificationData, DerivedValuesInBothForms)
{
    const QString ada = R"({"id":5,"firstname":"Ada","lastname":"Lind"})";
    const QString bo = R"({"id":6,"firstname":"Bo","lastname":"Ek"})";
    struct Case {
        QString subject;
        QString data;
        QString user;
        QString text;
    };
    const QList<Case> cases = {
        {"notify__feed_comment_mypost",
         QString(R"({"comment":{"id":2,"author":%1},"post":{"id":9,"author":%2}})").arg(ada, bo), "Ada Lind",
         "Ada Lind has commented on your post."},
        {"notify__feed_comment_sibling",
         QString(R"({"comment":{"id":2,"author":%1},"post":{"id":9,"author":%2}})").arg(ada, bo), "Ada Lind",
         "Ada Lind also commented on Bo Ek's post."},
        {"notify__feed_post_added", QString(R"({"post":{"id":9,"author":%1,"media":null},"total_posts":3})").arg(bo),
         "Bo Ek", "Bo Ek has posted 3 items to your feed."},
        {"notify__contacts_birthdays", QString(R"({"users":[%1,%2]})").arg(ada, bo), "Ada Lind",
         "It's Ada Lind's birthday today! Be sure to post a photo on Lorvane to wish them a Happy Birthday."},
        {"notify__contacts_birthdays", QString(R"({"users":[%1,{"id":"x"}]})").arg(ada), "<none>",
         "It's 's birthday today! Be sure to post a photo on Lorvane to wish them a Happy Birthday."},
        {"notify__contacts_new_invite", QString(R"({"invite":{"invitee":%1}})").arg(bo), "Bo Ek",
         "Bo Ek is now contacts with you."},
        {"videochat_new", QString(R"({"chat_from":%1})").arg(ada), "Ada Lind", ""},
        {"notify__feed_post_added", QString(R"({"chat_from":%1})").arg(ada), "<none>",
         " has posted a new item to your feed."},
        {"notify__feed_post_added", QString(R"({"post":{"id":9,"author":%1},"total_posts":1e30})").arg(bo), "Bo Ek",
         "Bo Ek has posted a new item to your feed."},
        {"notify__feed_post_added", QString(R"({"post":{"id":9,"author":%1},"total_posts":2.5})").arg(bo), "Bo Ek",
         "Bo Ek has posted a new item to your feed."},
    };
    for (const bool asText : {false, true}) {
        for (const Case &c : cases) {
            const Notification n = fromList(entry(c.subject, c.data, asText).toUtf8());
            const std::string label = (c.subject + (asText ? " text" : " object")).toStdString();
            EXPECT_EQ(nameOf(n.user()), c.user) << label;
            EXPECT_EQ(n.localizedText().value_or(QString()), c.text) << label;
        }
        const Notification post = fromList(entry(cases[0].subject, cases[0].data, asText).toUtf8());
        ASSERT_TRUE(post.post()) << asText;
        EXPECT_EQ(post.post()->id, 9);
        EXPECT_EQ(post.comment()->id, 2);
        EXPECT_TRUE(post.data->contains("comment"));
    }
    // Names are never converted inside data, whichever form carried it.
    for (const bool asText : {false, true}) {
        const Notification n =
            fromList(entry("notify__tidewell_update", R"({"total_posts":1,"a_b":{"c_d":2}})", asText).toUtf8());
        EXPECT_TRUE(n.data->contains("total_posts"));
        EXPECT_TRUE(n.data->value("a_b").toMap().contains("c_d"));
    }
}

TEST(NotificationData, MalformedListEntriesFailAndStoredFormRoundTrips)
{
    for (const QByteArray &bad : {
             QByteArray(R"({"id":1,"is_opened":false,"subject":"s","created":"2024-05-06"})"),
             QByteArray(R"({"id":1,"is_opened":1,"subject":"s","text":"t","created":"2024-05-06"})"),
             QByteArray(R"({"id":1,"is_opened":false,"subject":"s","text":"t","created":"yesterday"})"),
             QByteArray(R"({"id":1,"is_opened":false,"subject":"s","text":"t","created":"2024-05-06","data":"nope"})"),
             QByteArray(R"({"id":1,"is_opened":false,"subject":"s","text":"t","created":"2024-05-06","data":3})"),
             QByteArray(R"({"id":1,"is_opened":false,"subject":"s","text":"t","created":"2024-05-06","uri":3})"),
         })
        EXPECT_TRUE(JSONDecoder::apiDecoder().decode<Notification>(bad).isFailure()) << bad.data();

    Notification n;
    n.id = 7;
    n.tag = "t";
    n.subject = "notify__feed_post_added";
    n.text = "x";
    n.created = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    n.data = JSONObject{{"total_posts", 2}, {"chat_from", JSONObject{{"id", 1}}}};
    n.uri = QUrl("talvik://post/9");
    const QByteArray stored = JSONEncoder().encode(n).value();
    const Notification back = JSONDecoder().decode<Notification>(stored).value();
    EXPECT_EQ(back.tag, n.tag);
    EXPECT_EQ(back.created, n.created);
    EXPECT_EQ(back.data->value("total_posts").toLongLong(), 2);
    EXPECT_TRUE(back.data->contains("chat_from"));
    EXPECT_EQ(back.uri, n.uri);

    Notification bare;
    bare.id = 1;
    const QJsonObject bareJSON = JSONEncoder().encodeValue(bare).value().toObject();
    EXPECT_FALSE(bareJSON.contains("tag") || bareJSON.contains("data") || bareJSON.contains("uri"));

    const QList<Notification> list = {fromList(entry("notify__feed_post_added", "{}", false).toUtf8()),
                                      fromList(entry("videochat_new", "{}", false).toUtf8())};
    EXPECT_EQ(Notification::filter(list, {PushSubject::Notify::feedPostAdded}).size(), 1);
    EXPECT_TRUE(Notification::filter(list, {}).isEmpty());
}

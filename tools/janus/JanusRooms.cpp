#include "tools/janus/JanusRooms.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <optional>

namespace DevJanus {

namespace {

QString transaction()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

QString idText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString::number(qint64(value.toDouble()));
}

// One request to the plug-in over a short-lived session of the API.
std::optional<QJsonObject> ask(const QUrl &url, const QJsonObject &body)
{
    httplib::Client client(url.host().toStdString(), url.port());
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    const std::string base = url.path().toStdString();
    auto post = [&](const std::string &path, QJsonObject message) -> std::optional<QJsonObject> {
        message.insert(QStringLiteral("transaction"), transaction());
        const auto reply =
            client.Post(path, QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        if (!reply || reply->status != 200)
            return std::nullopt;
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
    };
    const auto created = post(base, {{QStringLiteral("janus"), QStringLiteral("create")}});
    if (!created)
        return std::nullopt;
    const std::string session =
        base + '/'
        + idText(created->value(QStringLiteral("data")).toObject().value(QStringLiteral("id"))).toStdString();
    std::optional<QJsonObject> answer;
    if (const auto attached = post(session, {{QStringLiteral("janus"), QStringLiteral("attach")},
                                             {QStringLiteral("plugin"), QStringLiteral("janus.plugin.videoroom")}})) {
        const std::string handle =
            session + '/'
            + idText(attached->value(QStringLiteral("data")).toObject().value(QStringLiteral("id"))).toStdString();
        if (const auto reply =
                post(handle, {{QStringLiteral("janus"), QStringLiteral("message")}, {QStringLiteral("body"), body}}))
            answer = reply->value(QStringLiteral("plugindata")).toObject().value(QStringLiteral("data")).toObject();
    }
    post(session, {{QStringLiteral("janus"), QStringLiteral("destroy")}});
    return answer;
}

bool succeeded(const std::optional<QJsonObject> &answer, QString *error)
{
    if (!answer) {
        if (error)
            *error = QStringLiteral("the media server cannot be reached");
        return false;
    }
    if (answer->contains(QStringLiteral("error_code"))) {
        if (error)
            *error = QStringLiteral("the media server refused the room request (%1)")
                         .arg(answer->value(QStringLiteral("error_code")).toInt());
        return false;
    }
    return true;
}

} // namespace

Rooms::Rooms(QUrl url, QString adminKey)
    : url(std::move(url))
    , adminKey(std::move(adminKey))
{
}

bool Rooms::create(const QString &room, const QString &secret, const QStringList &tokens, QString *error) const
{
    const QJsonObject body{{QStringLiteral("request"), QStringLiteral("create")},
                           {QStringLiteral("room"), room},
                           {QStringLiteral("admin_key"), adminKey},
                           {QStringLiteral("secret"), secret},
                           {QStringLiteral("is_private"), true},
                           {QStringLiteral("lock_record"), true},
                           {QStringLiteral("allowed"), QJsonArray::fromStringList(tokens)},
                           {QStringLiteral("notify_joining"), true},
                           {QStringLiteral("publishers"), 4},
                           {QStringLiteral("videocodec"), QStringLiteral("vp8")},
                           {QStringLiteral("audiocodec"), QStringLiteral("opus")},
                           {QStringLiteral("permanent"), false}};
    return succeeded(ask(url, body), error);
}

bool Rooms::destroy(const QString &room, const QString &secret, QString *error) const
{
    const QJsonObject body{{QStringLiteral("request"), QStringLiteral("destroy")},
                           {QStringLiteral("room"), room},
                           {QStringLiteral("secret"), secret},
                           {QStringLiteral("permanent"), false}};
    return succeeded(ask(url, body), error);
}

bool Rooms::record(const QString &room, const QString &secret, bool on, QString *error) const
{
    const QJsonObject body{{QStringLiteral("request"), QStringLiteral("enable_recording")},
                           {QStringLiteral("room"), room},
                           {QStringLiteral("secret"), secret},
                           {QStringLiteral("record"), on}};
    return succeeded(ask(url, body), error);
}

bool Rooms::exists(const QString &room) const
{
    const auto answer =
        ask(url, {{QStringLiteral("request"), QStringLiteral("exists")}, {QStringLiteral("room"), room}});
    return answer && answer->value(QStringLiteral("exists")).toBool();
}

std::optional<QStringList> Rooms::participants(const QString &room) const
{
    const auto answer =
        ask(url, {{QStringLiteral("request"), QStringLiteral("listparticipants")}, {QStringLiteral("room"), room}});
    if (!answer || answer->contains(QStringLiteral("error_code")))
        return std::nullopt;
    QStringList names;
    for (const QJsonValue &participant : answer->value(QStringLiteral("participants")).toArray())
        names.append(participant.toObject().value(QStringLiteral("display")).toString());
    return names;
}

} // namespace DevJanus

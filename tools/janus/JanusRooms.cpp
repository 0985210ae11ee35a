/*
 * Creates, destroys, records and queries video rooms on a Janus media server through its HTTP API.
 * Each public call builds a request body and hands it to Lines::ask(), which borrows a Line from a
 * small pool, opens a session and plug-in handle on it if it has none, posts the request and puts
 * the line back. Failures come at two levels: the server cannot be reached or rejects the session,
 * which leaves no answer, or the plug-in refuses the request, which is an answer with an
 * `error_code`. Calls block until the server answers or a timeout passes.
 */
#include "tools/janus/JanusRooms.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace DevJanus {

namespace {

// Janus wants a client-chosen text with each request. 64 random bits in base 36 take at most 13
// characters.
QString transaction()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Ids may come as text or as a number. The number goes through qint64 so that it prints as plain
// digits and not with an exponent; a double holds whole numbers exactly up to 2^53. A missing id
// turns into "0", which made() treats as none.
QString idText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString::number(qint64(value.toDouble()));
}

// The error codes Janus gives for a session or a handle it does not know. ask() answers both by
// opening a new session.
constexpr int sessionGone = 458;
constexpr int handleGone = 459;

// The reason a server gave for refusing a request of the API, which names no key, secret or token.
QString refusal(const QJsonObject &reply)
{
    // A reply without an error object still gives a text, "error 0: ".
    const QJsonObject error = reply.value(QStringLiteral("error")).toObject();
    return QStringLiteral("error %1: %2")
        .arg(error.value(QStringLiteral("code")).toInt())
        .arg(error.value(QStringLiteral("reason")).toString());
}

// A kept session of the API with its plug-in handle, over a connection that stays open.
struct Line {
    // Sends nothing yet; the first request connects. The URL must name its port, as QUrl::port()
    // gives -1 for one left out.
    explicit Line(const QUrl &url)
        : client(url.host().toStdString(), url.port())
        , base(url.path().toStdString())
    {
        // Later requests reuse the connection, which spares a new one for each room call.
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        // A loaded machine may take seconds to let the server answer; only a server that has gone fails at once.
        client.set_connection_timeout(10);
        client.set_read_timeout(30);
    }

    // The server's answer; none when it cannot be reached or does not answer as the media server does, and then
    // `failure` says why.
    std::optional<QJsonObject> post(const std::string &path, QJsonObject message)
    {
        // The message is a copy, so the caller's object does not gain the transaction.
        message.insert(QStringLiteral("transaction"), transaction());
        const auto reply =
            client.Post(path, QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        if (!reply) {
            failure = QStringLiteral("no answer: %1").arg(QString::fromStdString(httplib::to_string(reply.error())));
            return std::nullopt;
        }
        // This covers HTTP itself only. An error the API reports inside a 200 reply passes through
        // as an answer, and made() and ask() look for it.
        if (reply->status != 200) {
            failure = QStringLiteral("HTTP status %1").arg(reply->status);
            return std::nullopt;
        }
        const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body));
        if (!answer.isObject()) {
            failure = QStringLiteral("an answer that is no JSON object");
            return std::nullopt;
        }
        return answer.object();
    }

    // The id a request made, or empty with `failure` set.
    QString made(const std::optional<QJsonObject> &reply, const char *what)
    {
        // post() has already set `failure` in this case.
        if (!reply)
            return {};
        const QString id = idText(reply->value(QStringLiteral("data")).toObject().value(QStringLiteral("id")));
        if (id.isEmpty() || id == QLatin1String("0")) {
            failure = QStringLiteral("no %1 made (%2)").arg(QLatin1String(what), refusal(*reply));
            return {};
        }
        return id;
    }

    // Makes a session, then attaches a handle to the video room plug-in inside it. The ids build
    // the paths: with base "/janus", session 12 and handle 34, requests go to "/janus/12/34".
    // Either both paths are set at the end or both are empty.
    bool open()
    {
        const QString madeSession = made(post(base, {{QStringLiteral("janus"), QStringLiteral("create")}}), "session");
        if (madeSession.isEmpty())
            return false;
        session = base + '/' + madeSession.toStdString();
        const QString attached =
            made(post(session, {{QStringLiteral("janus"), QStringLiteral("attach")},
                                {QStringLiteral("plugin"), QStringLiteral("janus.plugin.videoroom")}}),
                 "plug-in handle");
        if (attached.isEmpty()) {
            // close() sends a request of its own that may overwrite `failure`, so the reason the
            // attach failed is saved across it.
            const QString why = failure;
            close();
            failure = why;
            return false;
        }
        handle = session + '/' + attached.toStdString();
        return true;
    }

    // Destroying the session takes its handle with it, so one request is enough. The answer is
    // ignored and the paths are emptied in any case; a line without a session sends nothing.
    void close()
    {
        if (!session.empty())
            post(session, {{QStringLiteral("janus"), QStringLiteral("destroy")}});
        session.clear();
        handle.clear();
    }

    httplib::Client client;
    std::string base;
    std::string session; // empty until opened
    // Empty means that the line must be opened before use; ask() decides by this field.
    std::string handle;
    QString failure;
};

} // namespace

// The pool of idle lines. A line is either in `idle` or owned by one running ask(), so two threads
// never share a connection or its `failure` text.
struct Rooms::Lines {
    explicit Lines(QUrl url)
        : url(std::move(url))
    {
    }
    // Ends the kept sessions on the server instead of leaving them to time out there.
    ~Lines()
    {
        for (const auto &line : idle)
            line->close();
    }

    // Hands out the line returned last, or a new one that is not open yet. The inner block
    // releases the lock before a new line is built.
    std::unique_ptr<Line> take()
    {
        {
            std::lock_guard guard(lock);
            if (!idle.empty()) {
                auto line = std::move(idle.back());
                idle.pop_back();
                return line;
            }
        }
        return std::make_unique<Line>(url);
    }

    void give(std::unique_ptr<Line> line)
    {
        std::lock_guard guard(lock);
        // Four idle lines are enough to keep; a fifth ends its session and is dropped.
        if (idle.size() < 4)
            idle.push_back(std::move(line));
        else
            line->close();
    }

    // One request to the plug-in: its answer, or none when the server cannot be reached, and then `why` says what
    // came instead.
    std::optional<QJsonObject> ask(const QJsonObject &body, QString *why)
    {
        auto line = take();
        std::optional<QJsonObject> answer;
        QString failure;
        // A kept session the server no longer knows, or a kept connection it has closed (it restarted), is made
        // again, once.
        for (int attempt = 0; attempt < 2 && !answer; ++attempt) {
            // Tells a line that was open before this round from one opened just now. Only the
            // former may have gone stale, so only then is a failed connection worth another try.
            const bool kept = !line->handle.empty();
            if (!kept && !line->open()) {
                failure = line->failure;
                break;
            }
            const auto reply = line->post(
                line->handle, {{QStringLiteral("janus"), QStringLiteral("message")}, {QStringLiteral("body"), body}});
            if (!reply) {
                failure = line->failure;
                // After a restart of the server, the first round fails on the old connection, this
                // new line has no handle, and the second round opens it and sends the request
                // again.
                line = std::make_unique<Line>(url);
                if (kept)
                    continue;
                break;
            }
            if (reply->value(QStringLiteral("janus")).toString() == QLatin1String("error")) {
                const int code = reply->value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt();
                failure = refusal(*reply);
                // Emptied without a destroy request, so the next round, or the next borrower of
                // the line, opens a new session.
                line->session.clear();
                line->handle.clear();
                if (code == sessionGone || code == handleGone)
                    continue;
                break;
            }
            // The plug-in's reply is nested inside the API's. A refusal by the plug-in is found in
            // here too, and so counts as an answer: it is not retried, and succeeded() reports it.
            answer = reply->value(QStringLiteral("plugindata")).toObject().value(QStringLiteral("data")).toObject();
        }
        // The line goes back after failures as well: by now it has either a handle or empty paths,
        // and both are fit for the next borrower.
        give(std::move(line));
        if (!answer && why)
            *why = failure;
        return answer;
    }

    const QUrl url;
    // Guards `idle` only; requests in ask() run without it, so calls from several threads can
    // overlap.
    std::mutex lock;
    std::vector<std::unique_ptr<Line>> idle;
};

namespace {

// Folds both levels of failure into one bool. `why` matters only when there is no answer; a
// refusal is reported by its number. `error` may be null and is left untouched on success.
bool succeeded(const std::optional<QJsonObject> &answer, const QString &why, QString *error)
{
    if (!answer) {
        if (error)
            *error = QStringLiteral("the media server did not take the room request (%1)").arg(why);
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

// Contacts no server; the first room call opens the first line.
Rooms::Rooms(QUrl url, QString adminKey)
    : adminKey(std::move(adminKey))
    , lines(std::make_shared<Lines>(std::move(url)))
{
}

bool Rooms::create(const QString &room, const QString &secret, const QStringList &tokens, QString *error) const
{
    // The admin key is needed for creating only; destroy() and record() prove themselves with the
    // room's secret. Only holders of a listed token may join. As the room is not permanent, it is
    // gone after a restart of the server, even though ask() then reconnects by itself.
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
    QString why;
    const auto answer = lines->ask(body, &why);
    return succeeded(answer, why, error);
}

bool Rooms::destroy(const QString &room, const QString &secret, QString *error) const
{
    // The secret must be the one given to create().
    const QJsonObject body{{QStringLiteral("request"), QStringLiteral("destroy")},
                           {QStringLiteral("room"), room},
                           {QStringLiteral("secret"), secret},
                           {QStringLiteral("permanent"), false}};
    QString why;
    const auto answer = lines->ask(body, &why);
    return succeeded(answer, why, error);
}

bool Rooms::record(const QString &room, const QString &secret, bool on, QString *error) const
{
    // `lock_record` in create() ties this switch to the room's secret, so it has to be sent along.
    const QJsonObject body{{QStringLiteral("request"), QStringLiteral("enable_recording")},
                           {QStringLiteral("room"), room},
                           {QStringLiteral("secret"), secret},
                           {QStringLiteral("record"), on}};
    QString why;
    const auto answer = lines->ask(body, &why);
    return succeeded(answer, why, error);
}

// False also when the server gave no answer; participants() can tell the two apart through
// `reached`.
bool Rooms::exists(const QString &room) const
{
    const auto answer =
        lines->ask({{QStringLiteral("request"), QStringLiteral("exists")}, {QStringLiteral("room"), room}}, nullptr);
    return answer && answer->value(QStringLiteral("exists")).toBool();
}

std::optional<QStringList> Rooms::participants(const QString &room, bool *reached) const
{
    const auto answer = lines->ask(
        {{QStringLiteral("request"), QStringLiteral("listparticipants")}, {QStringLiteral("room"), room}}, nullptr);
    // True even when the plug-in refuses. No list with `reached` true therefore means a refusal,
    // and with `reached` false that no answer came.
    if (reached)
        *reached = answer.has_value();
    if (!answer || answer->contains(QStringLiteral("error_code")))
        return std::nullopt;
    QStringList names;
    // A participant without a display name adds an empty text, so the list's length is still the
    // number of participants. A room with nobody in it gives an empty list, not none.
    for (const QJsonValue &participant : answer->value(QStringLiteral("participants")).toArray())
        names.append(participant.toObject().value(QStringLiteral("display")).toString());
    return names;
}

} // namespace DevJanus

#pragma once

#include "Core/Model/Media.h"
#include "tests/support/APITest.h"
#include "tests/support/Waiting.h"

#include <QMap>
#include <QUrlQuery>

// Media whose links the loopback server answers by their media key, as the backend's download link does: the reply
// for each key is set in `replies` before the first request.
class MediaLinkTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        server.on(path, [this](const TestServer::Request &request) {
            return replies.value(QUrlQuery(request.query).queryItemValue(QStringLiteral("media_key")));
        });
    }

    static Media media(const QString &key, MediaType type, float seconds)
    {
        Media made;
        made.key = key;
        made.type = type;
        made.duration = seconds;
        return made;
    }

    // Until the link has been asked for and its answer heard.
    bool waitForTheLink()
    {
        const bool asked = waitUntil([&] { return !server.requests(path).isEmpty(); });
        settle();
        server.clearRequests();
        return asked;
    }

    // Links that cannot be played: gone, a failing server, bytes that are no media, and a redirect to a storage that
    // does not answer.
    static QMap<QString, TestServer::Reply> unplayable()
    {
        const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/media.bin").arg(TestServer::unusedPort()));
        return {
            {QStringLiteral("gone"), {404, QByteArray(), "text/plain"}},
            {QStringLiteral("failing"), {500, "{\"result\":1000}", "application/json"}},
            {QStringLiteral("garbage"), {200, QByteArray("this is not media\n").repeated(400), "audio/mpeg"}},
            {QStringLiteral("unreachable"),
             {302, QByteArray(), "text/plain", {}, {{"Location", unreachable.toEncoded()}}}},
        };
    }

    const QString path = QStringLiteral("/media/download_redirect");
    // Filled before the first request; the server reads it on its own thread.
    QMap<QString, TestServer::Reply> replies;
};

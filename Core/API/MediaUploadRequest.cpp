/*
 * Builds the form fields of one media upload, checks that the session may go to the given
 * location, and lays the body out as three files for the transfer queue. The constructor fixes the
 * field order, and multipartRequest relies on it when it cuts the form. The session and location
 * checks run on the caller's thread, the file work in a background task, the upload call and the
 * failure callbacks on the main queue.
 */
#include "Core/API/MediaUploadRequest.h"

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Response/Media/MediaUploadResponse.h"
#include "Core/API/TargetType/APITargetType.h"
#include "Core/Log/Log.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Network/URLRequest.h"
#include "Shared/EnvConfig.h"
#include "Shared/HttpConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#ifndef TALVIK_UPLOAD_HOSTS
// Comma-separated extra upload hosts that a build may define. Entries are not trimmed, so write
// them without spaces.
#define TALVIK_UPLOAD_HOSTS ""
#endif

QString rawValue(UploadMediaMode mode)
{
    switch (mode) {
    case UploadMediaMode::shareContacts:
        return QStringLiteral("sharecontacts");
    case UploadMediaMode::silent:
        return QStringLiteral("silent");
    case UploadMediaMode::normal:
        return QStringLiteral("normal");
    }
    return {};
}

MediaUploadRequest::MediaUploadRequest(APIContextPointer context, MediaUpload upload, UploadMediaMode mode,
                                       std::optional<QString> description)
    : contextValue(std::move(context))
    , uploadValue(std::move(upload))
{
    // The media must stay the first field: multipartRequest takes the first blank line of the
    // written form as the end of the media's headers.
    fields.emplace_back(QStringLiteral("data"), uploadValue);
    if (description)
        fields.emplace_back(QStringLiteral("description"), MultipartValue(*description));
    fields.emplace_back(QStringLiteral("mode"), MultipartValue(rawValue(mode)));
    // Without a context the field is left out; multipartRequest then stops with noSession before
    // anything is written.
    if (contextValue)
        fields.emplace_back(QStringLiteral("session"), MultipartValue(contextValue->token()));
}

std::optional<QString> MediaUploadRequest::caption() const
{
    for (const auto &[key, value] : fields) {
        if (key != QLatin1String("description"))
            continue;
        if (const auto *plain = std::get_if<MultipartValue>(&value))
            if (const auto *text = std::get_if<QString>(plain))
                return *text;
    }
    return std::nullopt;
}

bool isTrustedUploadLocation(const QUrl &location)
{
    // An empty host must be refused here, since an empty main host in the list below would match
    // it.
    if (!location.isValid() || location.host().isEmpty())
        return false;
    const QUrl main(EnvConfig::baseUrlTessaly());
    const QString host = location.host().toLower();
    QStringList hosts = QString::fromUtf8(TALVIK_UPLOAD_HOSTS).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    hosts.append(main.host().toLower());
    // Whole host names are compared, so a subdomain of a listed host does not pass; the port is
    // not looked at.
    if (!hosts.contains(host))
        return false;
    if (location.scheme() == QLatin1String("https"))
        return true;
    // Development: the local backend serves plain http on loopback only.
    return location.scheme() == QLatin1String("http") && main.scheme() == QLatin1String("http")
           && Platform::isLoopbackHost(host) && Platform::isLoopbackHost(main.host().toLower());
}

void MediaUploadRequest::multipartRequest(const QString &targetUrl, std::function<void(const Media &)> onCompletion,
                                          std::function<void(const MediaUploadRequestError &)> onError,
                                          std::function<void()> finally, std::optional<qint64> pendingPostID,
                                          std::function<void(float)> onProgress) const
{
    using Kind = MediaUploadRequestError::Kind;
    // Called both on the caller's thread and in the background task, so it moves to the main queue
    // itself. It holds its own copies of the callbacks.
    const auto fail = [onError, finally](Kind kind, QString message) {
        MainQueue::async([onError, finally, kind, message] {
            Log::error(message);
            if (onError)
                onError({kind, message});
            if (finally)
                finally();
        });
    };

    if (!contextValue || contextValue->token().isEmpty()) {
        fail(Kind::noSession, QStringLiteral("No session for the upload."));
        return;
    }
    // Strict parsing makes a malformed address invalid, where the tolerant default would try to
    // repair it.
    const QUrl location(targetUrl, QUrl::StrictMode);
    if (!isTrustedUploadLocation(location)) {
        fail(Kind::invalidLocation, QStringLiteral("The upload location is not one of ours."));
        return;
    }

    // The body goes out as three files: the form up to the media's bytes, the media file itself (never copied, so
    // a large video costs no second write) and the rest of the form. The form is written with an empty stand-in
    // of the same name in place of the media, then cut where the media's bytes belong.
    Fields standIn = fields;
    // The task below works on copies and does not touch this object, which may be gone by the time
    // it runs.
    const QString mediaPath = uploadValue.file.url().toLocalFile();
    const MediaType type = uploadValue.type;
    Platform::BackgroundDispatch::async([standIn, mediaPath, type, location, onCompletion, onError, finally, fail,
                                         pendingPostID, onProgress]() mutable {
        // This looks at the media file, not the body; size() is 0 for a missing file as well.
        if (QFileInfo(mediaPath).size() <= 0) {
            fail(Kind::filesize, QStringLiteral("File missing / size zero during multipart post"));
            return;
        }
        // The folder and the empty copy are deleted when this task ends. By then the form is
        // written, and body is later asked only for its content type.
        QTemporaryDir folder;
        const QString emptyCopy = folder.filePath(QFileInfo(mediaPath).fileName());
        QFile(emptyCopy).open(QIODevice::WriteOnly);
        for (auto &[key, value] : standIn)
            if (std::holds_alternative<MediaUpload>(value))
                value = MediaUpload(QUrl::fromLocalFile(emptyCopy), type);
        // Shared with the main queue step so that the content-type header names the same boundary
        // as the written form.
        auto body = std::make_shared<MultipartRequestBody>(standIn);
        const auto written = body->file();
        if (written.isFailure()) {
            fail(Kind::body, written.error().message);
            return;
        }
        const QString headPath = written.value().url().toLocalFile();
        const QString tailPath = SharedFile::body().url().toLocalFile();
        QFile head(headPath);
        QFile tail(tailPath);
        QByteArray form;
        if (head.open(QIODevice::ReadWrite))
            form = head.readAll();
        // The media part comes first, so the first blank line ends its headers.
        const qsizetype cut = form.indexOf("\r\n\r\n");
        // With a form of 500 bytes and cut at 150, the head keeps bytes 0 to 153 and the tail gets
        // the 346 from 154 on, starting with the line break that ends the media part. The head is
        // shortened last, after the tail's write succeeded. A head that did not open leaves the
        // form empty, so cut is -1 and this fails too.
        if (cut < 0 || !tail.open(QIODevice::WriteOnly) || tail.write(form.mid(cut + 4)) != form.size() - cut - 4
            || !head.resize(cut + 4)) {
            QFile::remove(headPath);
            QFile::remove(tailPath);
            fail(Kind::body, QStringLiteral("The upload body could not be written."));
            return;
        }
        // Closing flushes the tail's buffered bytes before the upload gets the files by path.
        head.close();
        tail.close();
        const QStringList path{headPath, mediaPath, tailPath};
        MainQueue::async([body, location, path, onCompletion, onError, finally, pendingPostID, onProgress] {
            Log::info(QStringLiteral("Executing POST request at ") + location.toDisplayString(QUrl::RemoveQuery));
            const Platform::TransferTask::Headers headers{
                {"user-agent", HttpConfig::userAgent(QStringLiteral("urlrequest")).toUtf8()},
                {"content-type", body->contentType().toUtf8()}};
            MediaUploadManager::shared().upload(
                location, headers, path, pendingPostID,
                [onCompletion, onError, finally](const Platform::Result<Media, QString> &result) {
                    if (result.isSuccess()) {
                        if (onCompletion)
                            onCompletion(result.value());
                    } else {
                        Log::error(result.error());
                        if (onError)
                            onError({Kind::transfer, result.error()});
                    }
                    if (finally)
                        finally();
                },
                onProgress);
        });
    });
}

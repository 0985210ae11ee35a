#pragma once

#include "Core/API/Context/APIContext.h"
#include "Core/API/Multipart/MultipartRequestBody.h"
#include "Core/Model/Media.h"
#include "Core/Model/MediaUpload.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The `mode` form field of an upload; every upload the app makes sends `silent`.
enum class UploadMediaMode { shareContacts, silent, normal };
QString rawValue(UploadMediaMode mode);

// Why a multipart upload did not give a media.
struct MediaUploadRequestError {
    enum class Kind {
        // The written body file is missing or empty.
        filesize,
        // Nobody is logged in, or the token is empty.
        noSession,
        // The location is not a URL, not https (loopback in development aside) or on a host not ours.
        invalidLocation,
        // The body file could not be written.
        body,
        // The transfer failed or the reply holds no media.
        transfer,
    };
    Kind kind;
    QString message;
    QString localizedDescription() const { return message; }
};

// One media file to upload with its form fields.
class MediaUploadRequest {
public:
    using Fields = std::vector<MultipartRequestBody::Entry>;

    MediaUploadRequest(APIContextPointer context, MediaUpload upload, UploadMediaMode mode,
                       std::optional<QString> description = std::nullopt);

    const APIContextPointer &context() const { return contextValue; }
    const Fields &json() const { return fields; }
    const MediaUpload &upload() const { return uploadValue; }
    // The "description" field, when there is one.
    std::optional<QString> caption() const;

    // Writes the body into a file of the app's container and posts it to the location through the transfer queue.
    // Exactly one of onCompletion and onError runs, then finally; all of them on the main thread. The body file is
    // deleted once the transfer ended, whatever the outcome. `pendingPostID` ties the transfer to its pending post so
    // that a media id arriving after a restart is still stored on it. `onProgress` gets the fraction sent so far.
    void multipartRequest(const QString &targetUrl, std::function<void(const Media &)> onCompletion,
                          std::function<void(const MediaUploadRequestError &)> onError, std::function<void()> finally,
                          std::optional<qint64> pendingPostID = std::nullopt,
                          std::function<void(float)> onProgress = {}) const;

private:
    APIContextPointer contextValue;
    Fields fields;
    MediaUpload uploadValue;
};

// Whether the session token may go to this upload location: https (or plain http to a loopback host while the main
// backend itself is a loopback development server), on the main backend's host or one of the build's upload hosts.
bool isTrustedUploadLocation(const QUrl &location);

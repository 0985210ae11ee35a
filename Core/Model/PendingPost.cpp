/*
 * Creates pending post records and moves them to and from JSON. The public constructor draws a new
 * id from PendingPostStore and leaves the record unlisted; create builds on it and appends the
 * result. decode goes around that constructor so that a stored id survives.
 */
#include "Core/Model/PendingPost.h"

#include "Core/Store/PendingPostStore.h"

// Each call takes an id, even if the record is never listed. Copying a record keeps its id
// instead, which save relies on to find the listed one.
PendingPost::PendingPost(std::optional<QString> file, std::optional<QString> fileType, std::optional<QString> text,
                         PendingPostStatus status, QDateTime lastUpdate, qint64 retryCount,
                         std::optional<qint64> batchID, std::optional<qint64> mediaID)
    : identifier(PendingPostStore::nextId())
    , fileValue(std::move(file))
    , fileTypeValue(std::move(fileType))
    , textValue(std::move(text))
    , statusValue(status)
    , lastUpdateValue(std::move(lastUpdate))
    , retryCountValue(retryCount)
    , batchIDValue(batchID)
    , mediaIDValue(mediaID)
{
}

std::shared_ptr<PendingPost> PendingPost::create(std::optional<QString> file, std::optional<QString> fileType,
                                                 std::optional<QString> text, PendingPostStatus status,
                                                 QDateTime lastUpdate, qint64 retryCount, std::optional<qint64> batchID,
                                                 std::optional<qint64> mediaID)
{
    auto post = std::make_shared<PendingPost>(std::move(file), std::move(fileType), std::move(text), status,
                                              std::move(lastUpdate), retryCount, batchID, mediaID);
    PendingPostStore::append(post);
    return post;
}

std::shared_ptr<PendingPost> PendingPost::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // The default constructor draws no id from the counter. It is protected, so make_shared cannot
    // call it and plain new is used.
    std::shared_ptr<PendingPost> post(new PendingPost());
    post->identifier = c.decode<qint64>(QStringLiteral("id"));
    post->fileValue = c.decodeIfPresent<QString>(QStringLiteral("file"));
    post->fileTypeValue = c.decodeIfPresent<QString>(QStringLiteral("fileType"));
    post->textValue = c.decodeIfPresent<QString>(QStringLiteral("text"));
    post->statusValue = c.decodeIfPresent<PendingPostStatus>(QStringLiteral("status"));
    post->lastUpdateValue = c.decodeIfPresent<QDateTime>(QStringLiteral("lastUpdate"));
    // An absent count stays empty: requeue then sets it to 0, while a stored 2 becomes 3.
    post->retryCountValue = c.decodeIfPresent<qint64>(QStringLiteral("retryCount"));
    post->batchIDValue = c.decodeIfPresent<qint64>(QStringLiteral("batchID"));
    post->mediaIDValue = c.decodeIfPresent<qint64>(QStringLiteral("mediaID"));
    return post;
}

void PendingPost::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    // The values come from the virtual getters, so a subclass that overrides them decides what is
    // written.
    c.encode(QStringLiteral("id"), id());
    c.encodeIfPresent(QStringLiteral("file"), file());
    c.encodeIfPresent(QStringLiteral("fileType"), fileType());
    c.encodeIfPresent(QStringLiteral("text"), text());
    c.encodeIfPresent(QStringLiteral("status"), status());
    c.encodeIfPresent(QStringLiteral("lastUpdate"), lastUpdate());
    c.encodeIfPresent(QStringLiteral("retryCount"), retryCount());
    c.encodeIfPresent(QStringLiteral("batchID"), batchID());
    c.encodeIfPresent(QStringLiteral("mediaID"), mediaID());
}

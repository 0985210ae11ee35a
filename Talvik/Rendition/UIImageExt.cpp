#include "Talvik/Rendition/UIImageExt.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/Log/Log.h"
#include "Core/Model/Media.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Network/URLRequest.h"
#include "Platform/Network/URLSession.h"

#include <QHash>

#include <vector>

namespace UIImageExt {

namespace {

void finish(ImageCompletion completion, std::shared_ptr<CacheableImage> image)
{
    MainQueue::async([completion = std::move(completion), image = std::move(image)] {
        if (completion)
            completion(image);
    });
}

// The cache's own object is shared across threads, so every caller gets its own copy (the pixels stay shared).
std::shared_ptr<CacheableImage> withCachedFlag(const CacheableImage &image, bool cached)
{
    auto copy = std::make_shared<CacheableImage>(image);
    copy->cached = cached;
    return copy;
}

// The completions waiting for a picture on its way, by session and cache key (main thread): a picture asked for
// again before it has come (a list that shows its rows twice while opening) is downloaded once.
QHash<QString, std::vector<ImageCompletion>> &waiting()
{
    static QHash<QString, std::vector<ImageCompletion>> all;
    return all;
}

// Hands the outcome to everyone waiting for it, each with a copy of its own.
void deliver(const QString &waitKey, std::shared_ptr<CacheableImage> image)
{
    MainQueue::async([waitKey, image = std::move(image)] {
        for (ImageCompletion &completion : waiting().take(waitKey))
            if (completion)
                completion(image ? withCachedFlag(*image, false) : nullptr);
    });
}

// Runs on the main queue: the transfer lives on the main thread's event loop.
void download(const QString &mediaKey, const QString &sizeSpec, const QString &cacheKey, ImageCompletion completion)
{
    Media media;
    media.key = mediaKey;
    // The link carries the session; what comes back for it belongs to that account alone.
    const QString session = APIEnvironment::sessionToken().value_or(QString());
    const QString waitKey = session + QLatin1Char('\n') + cacheKey;
    auto found = waiting().find(waitKey);
    if (found != waiting().end()) {
        found->push_back(std::move(completion));
        return;
    }
    waiting()[waitKey].push_back(std::move(completion));
    const auto url = media.getPublicURL(sizeSpec);
    if (!url)
        return deliver(waitKey, nullptr);
    // A plain GET: the session travels in the query, so none of the API headers go along.
    auto request = Platform::URLRequest::make(*url, Platform::HTTPMethod::get, {});
    if (!request)
        return deliver(waitKey, nullptr);
    auto task = Platform::URLSession::shared()->dataTask(
        request.value(),
        [cacheKey, session, waitKey](Platform::Result<Platform::Response, Platform::RequestError> result) {
            if (!result || result.value().statusCode < 200 || result.value().statusCode >= 300)
                return deliver(waitKey, nullptr);
            // Logged out, or another account logged in, meanwhile: nothing of the old one goes into the cache.
            if (!APIEnvironment::isCurrentSession(session))
                return deliver(waitKey, nullptr);
            QByteArray body = result.value().data;
            ImageQueue::async([cacheKey, session, waitKey, body = std::move(body)] {
                const auto image = CacheableImage::fromData(body);
                if (!image)
                    return deliver(waitKey, nullptr);
                ImageCache::put(image, cacheKey);
                // Logout may have come while the picture was decoded and written, and emptied the cache before it was
                // in. Logout ends the session before it empties the cache, so a session still current here means the
                // emptying is yet to come; otherwise the picture is taken out again.
                if (!APIEnvironment::isCurrentSession(session)) {
                    ImageCache::remove(cacheKey);
                    return deliver(waitKey, nullptr);
                }
                deliver(waitKey, image);
            });
        });
    task->resume();
}

} // namespace

QString renditionCacheKey(const QString &mediaKey, const QString &sizeSpec)
{
    return QStringLiteral("media_") + mediaKey + QStringLiteral("_") + sizeSpec;
}

void from(const std::optional<QString> &mediaKey, const std::optional<QString> &sizeSpec, ImageCompletion completion)
{
    if (!mediaKey)
        return finish(std::move(completion), nullptr);
    if (!sizeSpec || !APIEnvironment::hasSessionToken()) {
        Log::warning(QStringLiteral("sizeSpec and token are required for cached images"));
        return finish(std::move(completion), nullptr);
    }
    const QString key = *mediaKey;
    const QString renditionName = *sizeSpec;
    const QString cacheKey = renditionCacheKey(key, renditionName);
    // The disk read and decode of a hit stay off the main thread as well.
    ImageQueue::async([key, renditionName, cacheKey, completion = std::move(completion)]() mutable {
        if (const auto hit = ImageCache::get(cacheKey))
            return finish(std::move(completion), withCachedFlag(*hit, true));
        // The download's address carries the session: it is read once the window has painted.
        auto fetch = std::make_shared<std::function<void()>>(
            [key, renditionName, cacheKey, completion = std::move(completion)]() mutable {
                download(key, renditionName, cacheKey, std::move(completion));
            });
        Platform::FirstPaint::whenPainted([fetch] { MainQueue::async([fetch] { (*fetch)(); }); });
    });
}

} // namespace UIImageExt

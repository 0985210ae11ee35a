#include "Talvik/Rendition/UIImageExt.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Log/Log.h"
#include "Core/Model/Media.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Network/URLRequest.h"
#include "Platform/Network/URLSession.h"
#include "Talvik/App/Account/Account.h"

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

// Whether both stand for the same scope, also once it has gone.
bool sameScope(const std::weak_ptr<const void> &one, const std::weak_ptr<const void> &other)
{
    return !one.owner_before(other) && !other.owner_before(one);
}

// The completions waiting for a picture on its way, by cache key, with the requests it goes through (main thread): a
// picture asked for again before it has come (a list that shows its rows twice while opening) is downloaded once.
struct WaitingRendition {
    std::weak_ptr<const void> scope;
    std::vector<ImageCompletion> completions;
};

QHash<QString, WaitingRendition> &waiting()
{
    static QHash<QString, WaitingRendition> all;
    return all;
}

// Hands the outcome to everyone waiting for it through that scope, each with a copy of its own.
void deliver(const QString &cacheKey, const std::weak_ptr<const void> &scope, std::shared_ptr<CacheableImage> image)
{
    MainQueue::async([cacheKey, scope, image = std::move(image)] {
        const auto found = waiting().find(cacheKey);
        if (found == waiting().end() || !sameScope(found->scope, scope))
            return;
        const std::vector<ImageCompletion> completions = std::move(found->completions);
        waiting().erase(found);
        for (const ImageCompletion &completion : completions)
            if (completion)
                completion(image ? withCachedFlag(*image, false) : nullptr);
    });
}

// Whether an account is logged in now.
bool accountLoggedIn()
{
    bool loggedIn = false;
    Account::guarded([&loggedIn] { loggedIn = true; })();
    return loggedIn;
}

// Runs on the main queue: the transfer lives on the main thread's event loop.
void download(const QString &mediaKey, const QString &sizeSpec, const QString &cacheKey, ImageCompletion completion)
{
    // The link carries the session: what comes back belongs to the account logged in alone, and is fetched through
    // its requests, which end with it. While none is (a logout under way) there is nobody to fetch it for.
    if (!accountLoggedIn())
        return finish(std::move(completion), nullptr);
    RequestScope &requests = Account::requests();
    const std::weak_ptr<const void> scope = requests.alive();
    // Those waiting for an account that has gone hear nothing more.
    waiting().removeIf(
        [](const QHash<QString, WaitingRendition>::iterator &entry) { return entry.value().scope.expired(); });
    auto found = waiting().find(cacheKey);
    if (found != waiting().end() && sameScope(found->scope, scope)) {
        found->completions.push_back(std::move(completion));
        return;
    }
    waiting()[cacheKey] = WaitingRendition{scope, {std::move(completion)}};
    Media media;
    media.key = mediaKey;
    const auto url = media.getPublicURL(sizeSpec);
    if (!url)
        return deliver(cacheKey, scope, nullptr);
    // A plain GET: the session travels in the query, so none of the API headers go along.
    auto request = Platform::URLRequest::make(*url, Platform::HTTPMethod::get, {});
    if (!request)
        return deliver(cacheKey, scope, nullptr);
    const auto underWay = requests.get(
        request.value(), [cacheKey, scope](Platform::Result<Platform::Response, Platform::RequestError> result) {
            if (!result || result.value().statusCode < 200 || result.value().statusCode >= 300)
                return deliver(cacheKey, scope, nullptr);
            QByteArray body = result.value().data;
            ImageQueue::async([cacheKey, scope, body = std::move(body)] {
                const auto image = CacheableImage::fromData(body);
                if (!image)
                    return deliver(cacheKey, scope, nullptr);
                ImageCache::put(image, cacheKey);
                // Logout may have come while the picture was decoded and written, and emptied the cache before it was
                // in. Logout ends the account, and with it its requests, before it empties the cache, so requests
                // still alive here mean the emptying is yet to come; otherwise the picture is taken out again.
                if (scope.expired()) {
                    ImageCache::remove(cacheKey);
                    return deliver(cacheKey, scope, nullptr);
                }
                deliver(cacheKey, scope, image);
            });
        });
    // No transfer could be made for it.
    if (underWay.expired())
        deliver(cacheKey, scope, nullptr);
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

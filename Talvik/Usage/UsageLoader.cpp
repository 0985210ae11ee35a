/*
 * Requests one user's usage and turns the outcome into a single optional value for the caller.
 * Each load() goes through the same NewestRequest, so a newer request takes the place of an older
 * one. A failure that gets through ends in the completion with no value, and only a refusal with a
 * result code is also handled with the delegate.
 */
#include "Talvik/Usage/UsageLoader.h"

#include "Core/API/Error/Grandma/GrandmaGetUsageError.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Log/Log.h"
#include "Talvik/App/Account/Account.h"

UsageLoader::UsageLoader(const GrandmaAPIConsumer *requests)
    : requests(requests)
{
}

const APIProvider<GrandmaAPI> &UsageLoader::grandmaApiProvider() const
{
    // The base class's version is called by its qualified name, or this override would call itself
    // without end.
    return requests ? requests->grandmaApiProvider() : GrandmaAPIConsumer::grandmaApiProvider();
}

void UsageLoader::load(qint64 grandmaID, std::weak_ptr<GrandmaGetUsageDelegate> delegate, Completion completion)
{
    Account::requests().request<GetUsageResponse>(
        newest, grandmaApiProvider(), GrandmaAPI::getUsage(grandmaID), nullptr,
        Platform::guarded(lifetime, [grandmaID, delegate = std::move(delegate), completion = std::move(completion)](
                                        Platform::Result<GetUsageResponse, Platform::RequestError> result) {
            if (!result) {
                const Platform::RequestError &error = result.error();
                if (error.kind == Platform::RequestError::Kind::decoding) {
                    // The server said yes, but the reply is not what it should be: that is no result code.
                    Log::error(QStringLiteral("Usage reply not decoded: %1").arg(error.message));
                } else if (const auto code = ResponseExt::errorCode(error)) {
                    Log::error(error.description());
                    // The locked pointer lives until the statement ends, so the delegate cannot go
                    // away during handle(); one already gone is passed as null.
                    GrandmaGetUsageError(*code).handle(delegate.lock().get());
                }
                if (completion)
                    completion(std::nullopt);
                return;
            }
            Usage usage = std::move(result).value().usage;
            if (usage.userID != grandmaID) {
                Log::error(QStringLiteral("Usage reply for another tablet user dropped"));
                if (completion)
                    completion(std::nullopt);
                return;
            }
            if (completion)
                completion(std::move(usage));
        }));
}

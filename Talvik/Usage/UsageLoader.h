#pragma once

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/Grandma/GetUsageResponse.h"
#include "Core/API/TargetType/GrandmaAPI.h"
#include "Platform/Foundation/Guarded.h"

#include <functional>
#include <memory>
#include <optional>

class GrandmaGetUsageDelegate;

// Loads the usage statistics of one tablet user at a time, a part of the account (`Account::usage()`). Only the newest request's reply is
// applied, also when the same tablet user was asked for twice; a reply for another tablet user than the one asked
// for, or one for an account that has gone since (a logout), is never applied.
class UsageLoader : public GrandmaAPIConsumer {
public:
    // The newest request's outcome: the usage, or none when it failed. A superseded or dropped reply calls nothing.
    using Completion = std::function<void(std::optional<Usage> usage)>;

    explicit UsageLoader(const GrandmaAPIConsumer *requests = nullptr);

    // A refusal with a result code is logged and handed to the delegate (held weakly); a reply that does not
    // decode is logged as such with where it failed.
    void load(qint64 grandmaID, std::weak_ptr<GrandmaGetUsageDelegate> delegate, Completion completion);
    // Whatever runs is dropped when it comes.
    void cancel() { newest.drop(); }
    bool isLoading() const { return newest.isUnderWay(); }

    const APIProvider<GrandmaAPI> &grandmaApiProvider() const override;

private:
    const GrandmaAPIConsumer *requests;
    // The newest request: under way until it has ended or its account has gone.
    NewestRequest newest;
    Platform::Lifetime lifetime;
};

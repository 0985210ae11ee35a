#pragma once

#include "Core/API/Error/Connect/ConnectErrors.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/Connect/ConnectAPIResponses.h"
#include "Core/API/TargetType/ConnectAPI.h"
#include "Platform/Foundation/Guarded.h"

#include <QDate>

#include <functional>
#include <optional>

// Loads the tablet users the relative follows, a part of the account (`Account::dailyActivity()`). Only the newest request's reply is applied; a
// reply for an account that has gone since (a logout) is never applied.
class GrandmaListLoader : public ConnectAPIConsumer {
public:
    // The newest request's list, or none when it failed (a refusal's code is logged). Superseded replies call
    // nothing.
    using Completion = std::function<void(std::optional<QList<ConnectGrandmaPtr>> grandmas)>;

    explicit GrandmaListLoader(const ConnectAPIConsumer *requests = nullptr);

    void load(Completion completion);
    // Whatever runs is dropped when it comes.
    void cancel() { newest.drop(); }

    const APIProvider<ConnectAPI> &connectApiProvider() const override;

private:
    const ConnectAPIConsumer *requests;
    NewestRequest newest;
    Platform::Lifetime lifetime;
};

// Loads one tablet user's day: the summary, the hourly steps and the sleep sessions go out together; on today a
// summary that arrives asks for yesterday's count too. Each load supersedes the one before it, so a reply is applied
// only when it answers the newest load (its tablet user and day) of the account logged in.
class DateSummaryLoader : public ConnectAPIConsumer {
public:
    struct Handlers {
        // The summary, or none when it failed; each load ends with one call of it.
        std::function<void(std::optional<DateSummary>)> summary;
        std::function<void(StepsDetail)> steps;
        std::function<void(SleepDetail)> sleep;
        std::function<void(qint64 count)> stepsYesterday;
    };

    // A refused summary is handed to the delegate with its code after it is logged.
    explicit DateSummaryLoader(DateSummaryErrorDelegate *delegate = nullptr,
                               const ConnectAPIConsumer *requests = nullptr);

    // `day` is the device's calendar day; it is sent as "yyyy-MM-dd".
    void load(qint64 grandmaID, const QDate &day, Handlers handlers);
    void cancel();

    const APIProvider<ConnectAPI> &connectApiProvider() const override;

    // The text the backend takes for a day.
    static QString dayText(const QDate &day);

private:
    void loadYesterday(qint64 grandmaID, const QDate &day, std::function<void(qint64)> done);

    DateSummaryErrorDelegate *delegate;
    const ConnectAPIConsumer *requests;
    // One of each kind per load: a newer load drops whatever of an older one is still under way.
    NewestRequest summary;
    NewestRequest steps;
    NewestRequest sleep;
    NewestRequest yesterday;
    Platform::Lifetime lifetime;
};

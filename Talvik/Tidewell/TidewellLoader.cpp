/*
 * Sends the daily activity requests of the logged-in account and passes the replies to callbacks.
 * Each request goes through a NewestRequest slot, so a later one in the same slot supersedes it,
 * and through a guard on `lifetime`, which ties the reply to the loader's own life. The day loader
 * fills three slots at once and, for today, a fourth from the summary's reply. The list and the
 * day's summary report a failure to their callbacks as none; the other requests leave theirs
 * uncalled.
 */
#include "Talvik/Tidewell/TidewellLoader.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Extension/Date/DateExt.h"
#include "Talvik/App/Account/Account.h"

GrandmaListLoader::GrandmaListLoader(const ConnectAPIConsumer *requests)
    : requests(requests)
{
}

const APIProvider<ConnectAPI> &GrandmaListLoader::connectApiProvider() const
{
    // The consumer given at construction supplies the provider, so both use the same one; without
    // a consumer the base class's default serves.
    return requests ? requests->connectApiProvider() : ConnectAPIConsumer::connectApiProvider();
}

void GrandmaListLoader::load(Completion completion)
{
    Account::requests().request<GrandmaListResponse>(
        newest, connectApiProvider(), ConnectAPI::grandmaList(), nullptr,
        Platform::guarded(lifetime, [completion = std::move(completion)](
                                        Platform::Result<GrandmaListResponse, Platform::RequestError> result) {
            if (!result) {
                // A failure without a result code skips this handling but still reaches the
                // completion below as none.
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    GrandmasListError(*code).handle();
                if (completion)
                    completion(std::nullopt);
                return;
            }
            if (completion)
                completion(std::move(result).value().grandmas);
        }));
}

DateSummaryLoader::DateSummaryLoader(DateSummaryErrorDelegate *delegate, const ConnectAPIConsumer *requests)
    : delegate(delegate)
    , requests(requests)
{
}

const APIProvider<ConnectAPI> &DateSummaryLoader::connectApiProvider() const
{
    return requests ? requests->connectApiProvider() : ConnectAPIConsumer::connectApiProvider();
}

QString DateSummaryLoader::dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

void DateSummaryLoader::cancel()
{
    // All four slots are dropped, yesterday's included, since a summary that has already arrived
    // may have started that request.
    summary.drop();
    steps.drop();
    sleep.drop();
    yesterday.drop();
}

void DateSummaryLoader::load(qint64 grandmaID, const QDate &day, Handlers handlers)
{
    // Yesterday's count of an older load is no longer wanted either.
    yesterday.drop();
    const QString text = dayText(day);
    // The three requests below do not wait for one another: each has its own slot and handler, so
    // the steps may arrive before the summary or without it.
    Account::requests().request<DateSummaryResponse>(
        summary, connectApiProvider(), ConnectAPI::dateSummary(grandmaID, text), nullptr,
        Platform::guarded(lifetime,
                          [this, grandmaID, day, done = handlers.summary, stepsYesterday = handlers.stepsYesterday](
                              Platform::Result<DateSummaryResponse, Platform::RequestError> result) {
                              if (!result) {
                                  if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                                      DateSummaryError(*code).handle(delegate);
                                  if (done)
                                      done(std::nullopt);
                                  return;
                              }
                              // "Today" is judged when the summary comes, by the device's calendar.
                              const QDateTime now = Platform::DateFormatEnvironment::now();
                              // With the device on the 10th, only a load for the 10th goes on to
                              // ask for the 9th. A summary for the 10th that arrives after
                              // midnight no longer counts as today's and asks for nothing more.
                              if (now.toTimeZone(TimeZoneExt::current()).date() == day)
                                  loadYesterday(grandmaID, day, stepsYesterday);
                              if (done)
                                  done(std::move(result).value().summary);
                          }));
    Account::requests().request<DateStepsDetailResponse>(
        steps, connectApiProvider(), ConnectAPI::dateStepsDetail(grandmaID, text), nullptr,
        Platform::guarded(lifetime, [done = handlers.steps](
                                        Platform::Result<DateStepsDetailResponse, Platform::RequestError> result) {
            if (!result) {
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    DateStepsDetailError(*code).handle();
                // The steps handler takes a plain value, not an optional, so a failure leaves it
                // uncalled.
                return;
            }
            if (done)
                done(std::move(result).value().steps);
        }));
    Account::requests().request<DateSleepDetailResponse>(
        sleep, connectApiProvider(), ConnectAPI::dateSleepDetail(grandmaID, text), nullptr,
        Platform::guarded(lifetime, [done = handlers.sleep](
                                        Platform::Result<DateSleepDetailResponse, Platform::RequestError> result) {
            if (!result) {
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    DateSleepDetailError(*code).handle();
                // A failed sleep request leaves its handler uncalled in the same way.
                return;
            }
            if (done)
                done(std::move(result).value().sleep);
        }));
}

void DateSummaryLoader::loadYesterday(qint64 grandmaID, const QDate &day, std::function<void(qint64)> done)
{
    // addDays() crosses month ends, so the 1st asks for the last day of the month before. The
    // separate slot keeps this request from superseding the day's own summary, which has the same
    // response type.
    Account::requests().request<DateSummaryResponse>(
        yesterday, connectApiProvider(), ConnectAPI::dateSummary(grandmaID, dayText(day.addDays(-1))), nullptr,
        Platform::guarded(lifetime, [this, done = std::move(done)](
                                        Platform::Result<DateSummaryResponse, Platform::RequestError> result) {
            if (!result) {
                // The delegate hears of a refusal here too, although the day's own summary did
                // arrive.
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    DateSummaryError(*code).handle(delegate);
                return;
            }
            if (done)
                done(result.value().summary.steps.count);
        }));
}

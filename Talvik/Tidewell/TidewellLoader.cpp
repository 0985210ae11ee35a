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
    return requests ? requests->connectApiProvider() : ConnectAPIConsumer::connectApiProvider();
}

void GrandmaListLoader::load(Completion completion)
{
    const quint64 sent = ++generation;
    Account::requests().request<GrandmaListResponse>(
        connectApiProvider(), ConnectAPI::grandmaList(), nullptr,
        Platform::guarded(lifetime, [this, sent, completion = std::move(completion)](
                                        Platform::Result<GrandmaListResponse, Platform::RequestError> result) {
            if (generation != sent)
                return;
            if (!result) {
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

void DateSummaryLoader::load(qint64 grandmaID, const QDate &day, Handlers handlers)
{
    const quint64 sent = ++generation;
    const QString text = dayText(day);
    Account::requests().request<DateSummaryResponse>(
        connectApiProvider(), ConnectAPI::dateSummary(grandmaID, text), nullptr,
        Platform::guarded(lifetime,
                          [this, sent, grandmaID, day, done = handlers.summary, yesterday = handlers.stepsYesterday](
                              Platform::Result<DateSummaryResponse, Platform::RequestError> result) {
                              if (generation != sent)
                                  return;
                              if (!result) {
                                  if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                                      DateSummaryError(*code).handle(delegate);
                                  if (done)
                                      done(std::nullopt);
                                  return;
                              }
                              // "Today" is judged when the summary comes, by the device's calendar.
                              const QDateTime now = Platform::DateFormatEnvironment::now();
                              if (now.toTimeZone(TimeZoneExt::current()).date() == day)
                                  loadYesterday(sent, grandmaID, day, yesterday);
                              if (done)
                                  done(std::move(result).value().summary);
                          }));
    Account::requests().request<DateStepsDetailResponse>(
        connectApiProvider(), ConnectAPI::dateStepsDetail(grandmaID, text), nullptr,
        Platform::guarded(lifetime, [this, sent, done = handlers.steps](
                                        Platform::Result<DateStepsDetailResponse, Platform::RequestError> result) {
            if (generation != sent)
                return;
            if (!result) {
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    DateStepsDetailError(*code).handle();
                return;
            }
            if (done)
                done(std::move(result).value().steps);
        }));
    Account::requests().request<DateSleepDetailResponse>(
        connectApiProvider(), ConnectAPI::dateSleepDetail(grandmaID, text), nullptr,
        Platform::guarded(lifetime, [this, sent, done = handlers.sleep](
                                        Platform::Result<DateSleepDetailResponse, Platform::RequestError> result) {
            if (generation != sent)
                return;
            if (!result) {
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    DateSleepDetailError(*code).handle();
                return;
            }
            if (done)
                done(std::move(result).value().sleep);
        }));
}

void DateSummaryLoader::loadYesterday(quint64 sent, qint64 grandmaID, const QDate &day,
                                      std::function<void(qint64)> done)
{
    Account::requests().request<DateSummaryResponse>(
        connectApiProvider(), ConnectAPI::dateSummary(grandmaID, dayText(day.addDays(-1))), nullptr,
        Platform::guarded(lifetime, [this, sent, done = std::move(done)](
                                        Platform::Result<DateSummaryResponse, Platform::RequestError> result) {
            if (generation != sent)
                return;
            if (!result) {
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    DateSummaryError(*code).handle(delegate);
                return;
            }
            if (done)
                done(result.value().summary.steps.count);
        }));
}

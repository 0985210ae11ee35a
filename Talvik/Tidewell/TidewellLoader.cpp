#include "Talvik/Tidewell/TidewellLoader.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/Extension/Date/DateExt.h"

namespace {

// Whether a reply is still wanted: it answers the newest request, in the session it was sent in.
bool applies(quint64 generation, quint64 sent, const std::shared_ptr<const QString> &session)
{
    return generation == sent && APIEnvironment::isCurrentSession(*session);
}

} // namespace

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
    const auto session = APIEnvironment::sessionWhenSent();
    connectApiProvider().request<GrandmaListResponse>(
        ConnectAPI::grandmaList(), nullptr,
        Platform::guarded(lifetime, [this, sent, session, completion = std::move(completion)](
                                        Platform::Result<GrandmaListResponse, Platform::RequestError> result) {
            if (!applies(generation, sent, session))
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
    const auto session = APIEnvironment::sessionWhenSent();
    const QString text = dayText(day);
    connectApiProvider().request<DateSummaryResponse>(
        ConnectAPI::dateSummary(grandmaID, text), nullptr,
        Platform::guarded(lifetime, [this, sent, session, grandmaID, day, done = handlers.summary,
                                     yesterday = handlers.stepsYesterday](
                                        Platform::Result<DateSummaryResponse, Platform::RequestError> result) {
            if (!applies(generation, sent, session))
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
                loadYesterday(sent, session, grandmaID, day, yesterday);
            if (done)
                done(std::move(result).value().summary);
        }));
    connectApiProvider().request<DateStepsDetailResponse>(
        ConnectAPI::dateStepsDetail(grandmaID, text), nullptr,
        Platform::guarded(lifetime, [this, sent, session, done = handlers.steps](
                                        Platform::Result<DateStepsDetailResponse, Platform::RequestError> result) {
            if (!applies(generation, sent, session))
                return;
            if (!result) {
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    DateStepsDetailError(*code).handle();
                return;
            }
            if (done)
                done(std::move(result).value().steps);
        }));
    connectApiProvider().request<DateSleepDetailResponse>(
        ConnectAPI::dateSleepDetail(grandmaID, text), nullptr,
        Platform::guarded(lifetime, [this, sent, session, done = handlers.sleep](
                                        Platform::Result<DateSleepDetailResponse, Platform::RequestError> result) {
            if (!applies(generation, sent, session))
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

void DateSummaryLoader::loadYesterday(quint64 sent, const std::shared_ptr<const QString> &session, qint64 grandmaID,
                                      const QDate &day, std::function<void(qint64)> done)
{
    connectApiProvider().request<DateSummaryResponse>(
        ConnectAPI::dateSummary(grandmaID, dayText(day.addDays(-1))), nullptr,
        Platform::guarded(lifetime, [this, sent, session, done = std::move(done)](
                                        Platform::Result<DateSummaryResponse, Platform::RequestError> result) {
            if (!applies(generation, sent, session))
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

// /grandma/get_usage: a tablet user's clicks per day over this and last month, the month totals and the most-used
// apps, made up on the spot from the tablet user's id and the backend's present moment in the device's zone (the
// clock and zone the app reads too), so that every call of a day answers the same.
#include "tools/devbackend/BackendImpl.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTimeZone>

namespace DevBackend {

namespace {

struct App {
    const char *name;
    qint64 seconds;
    // None for an app without an icon of its own.
    const char *colour;
};

const App topApps[] = {
    {"Photos", 5400, "#3f8efc"},
    {"Video Calls", 3660, "#34c759"},
    {"Solitaire", 3600, "#ff9f0a"},
    {"Weather", 59, nullptr},
};

// The day's clicks, or none for a day without a record: a mix of high (100 and more), moderate (10 to 99), low
// (under 10) and days without a record, the same every time for the tablet user.
std::optional<qint64> clicksOn(const QDate &day, qint64 grandmaId)
{
    const int kind = int((day.day() + grandmaId * 3) % 5);
    switch (kind) {
    case 0:
        return 100 + (day.day() * 7) % 60;
    case 1:
    case 2:
        return 10 + (day.day() * 13) % 90;
    case 3:
        return day.day() % 10;
    default:
        return std::nullopt;
    }
}

QByteArray iconPng(const QColor &colour, const QString &letter)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    QFont font = painter.font();
    font.setPixelSize(140);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 256, 256), Qt::AlignCenter, letter);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void Server::Impl::addUsageRoutes()
{
    route(QStringLiteral("/grandma/get_usage"), Auth::user, [this](Call &c) {
        const std::optional<qint64> grandmaId = c.integer(QStringLiteral("grandma_id"));
        if (!grandmaId)
            return Reply::code(Result::requiredParameter);
        const std::optional<QVariantMap> grandma =
            db.row(QStringLiteral("SELECT role FROM users WHERE id = ?"), {*grandmaId});
        if (!grandma || grandma->value("role").toString() != QLatin1String("grandma"))
            return Reply::code(10001);
        if (!familyOf(c.userId).contains(*grandmaId)
            || userJson(*grandmaId).value(QStringLiteral("editor")).toString() != QLatin1String("1"))
            return Reply::code(10002);

        const QTimeZone zone = Platform::DateFormatEnvironment::currentTimeZone();
        const QDate today = QDateTime::fromMSecsSinceEpoch(now(), QTimeZone::utc()).toTimeZone(zone).date();
        const QDate thisMonth(today.year(), today.month(), 1);
        const QDate lastMonth = thisMonth.addMonths(-1);
        QJsonArray days;
        qint64 clicksThisMonth = 0;
        qint64 clicksLastMonth = 0;
        for (QDate day = lastMonth; day <= today; day = day.addDays(1)) {
            const std::optional<qint64> clicks = clicksOn(day, *grandmaId);
            if (!clicks)
                continue;
            days.append(QJsonObject{{"day", day.toString(QStringLiteral("yyyy-MM-dd"))}, {"clicks", *clicks}});
            (day < thisMonth ? clicksLastMonth : clicksThisMonth) += *clicks;
        }

        // The icons are media of the tablet user, drawn once and kept.
        QJsonArray apps;
        for (const App &app : topApps) {
            QJsonObject entry{{"app_name", QString::fromLatin1(app.name)}, {"seconds", app.seconds}};
            if (app.colour) {
                const QString metaKey = QStringLiteral("usage_icon_%1_%2").arg(*grandmaId).arg(QLatin1String(app.name));
                QString mediaKey = db.meta(metaKey);
                if (mediaKey.isEmpty()) {
                    const std::optional<qint64> media =
                        storeMedia(*grandmaId, QStringLiteral("image/png"),
                                   iconPng(QColor(QLatin1String(app.colour)), QString(QLatin1Char(app.name[0]))));
                    if (media)
                        mediaKey = mediaJson(*media)->value("media_key").toString();
                    db.setMeta(metaKey, mediaKey);
                }
                if (!mediaKey.isEmpty())
                    entry.insert(QStringLiteral("media_key"), mediaKey);
            }
            apps.append(entry);
        }

        // Twenty seconds a click, so that the totals follow the calendars.
        return Reply::ok({{"usage", QJsonObject{{"user_id", *grandmaId},
                                                {"total_current_usage", clicksThisMonth * 20},
                                                {"total_past_usage", clicksLastMonth * 20},
                                                {"top_apps", apps},
                                                {"daily_usage", days}}}});
    });
}

} // namespace DevBackend

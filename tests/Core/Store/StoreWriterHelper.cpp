// A second program writing the shared store while the tests do, as the share program does while the app runs.
// Usage: StoreWriterHelper list ROOT KEY TAG COUNT     appends raw records, one transaction each
//        StoreWriterHelper ombrine TAG COUNT           creates pending posts and adds them to the share list
#include "Core/Model/PendingPost.h"
#include "Core/Store/PendingPostStore.h"
#include "Shared/PlatformConfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv)
{
    PlatformConfig::apply();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("list")) {
        Store store(args.at(2));
        const CachingKey key(args.at(3));
        const QString tag = args.at(4);
        const int count = args.at(5).toInt();
        for (int i = 0; i < count; ++i) {
            const auto written = store.write([&](Store::Transaction &transaction) {
                const auto current = transaction.json(key);
                QJsonArray list = current.isSuccess() ? current.value().toArray() : QJsonArray();
                list.append(QJsonObject{{QStringLiteral("tag"), tag}, {QStringLiteral("n"), i}});
                return transaction.setJson(key, list);
            });
            if (written.isFailure()) {
                std::fprintf(stderr, "write failed: %s\n", qPrintable(written.error().message));
                return 1;
            }
        }
        return 0;
    }
    if (args.size() == 4 && args.at(1) == QLatin1String("ombrine")) {
        const QString tag = args.at(2);
        const int count = args.at(3).toInt();
        for (int i = 0; i < count; ++i) {
            auto post = std::make_shared<PendingPost>(
                QStringLiteral("file:///%1-%2").arg(tag).arg(i), QStringLiteral("image"), std::nullopt,
                PendingPostStatus::ombrine_pending, QDateTime::currentDateTimeUtc(), 0, std::nullopt, std::nullopt);
            PendingPostStore::addOmbrinePost(post);
        }
        return 0;
    }
    return 2;
}

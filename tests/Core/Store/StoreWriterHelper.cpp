// Appends records to a list of the shared store, one read-modify-write per record, as the share program does while
// the app runs. Usage: StoreWriterHelper ROOT KEY TAG COUNT
#include "Core/Store/Store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    Store store(args.at(1));
    const CachingKey key(args.at(2));
    const QString tag = args.at(3);
    const int count = args.at(4).toInt();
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

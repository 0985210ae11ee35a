/*
 * Loads translated texts from JSON, chooses the table that suits a locale and shares one table
 * across the process. On first use current() goes through forLocale, fromFile and fromJson, while
 * install() puts a table in place directly. Both work on the same mutex-guarded state, and readers
 * receive a shared pointer to a constant table.
 */
#include "Core/Localization/StringTable.h"

#include "Core/API/Coding/JSONCoding.h"

#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <mutex>

namespace LocalizedString {

namespace {

struct ProcessTable {
    std::mutex mutex;
    // Kept apart from the pointer because a null table is also a valid outcome: loaded with no
    // table means the search is over and found nothing.
    bool loaded = false;
    std::shared_ptr<const StringTable> table;
};

ProcessTable &processTable()
{
    static ProcessTable instance;
    return instance;
}

} // namespace

StringTable::StringTable(QHash<QString, QString> texts)
    : texts(std::move(texts))
{
}

std::optional<StringTable> StringTable::fromJson(const QByteArray &json)
{
    const std::optional<QJsonValue> document = JSONDecoder::parse(json);
    if (!document || !document->isObject())
        return std::nullopt;
    QHash<QString, QString> texts;
    const QJsonObject object = document->toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An object without one usable member still gives a table, an empty one, and forLocale
        // stops at it.
        if (it.value().isString() && !it.value().toString().isEmpty())
            texts.insert(it.key(), it.value().toString());
    }
    return StringTable(std::move(texts));
}

std::optional<StringTable> StringTable::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromJson(file.readAll());
}

std::optional<StringTable> StringTable::forLocale(const QLocale &locale, const QString &folder)
{
    // Qt lists "de-Latn-AT", "de-AT" for Austria: every regional name is tried before the bare language.
    QStringList candidates;
    QStringList languagesOnly;
    for (const QString &language : locale.uiLanguages()) {
        QString name = language;
        // Qt separates the parts with dashes, the table files with underscores.
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!candidates.contains(name))
            candidates.append(name);
        const QString bare = name.section(QLatin1Char('_'), 0, 0);
        if (!languagesOnly.contains(bare))
            languagesOnly.append(bare);
    }
    // Bare languages go last: "de-AT" and "en-US" give de_AT, en_US, de, en. One that Qt already
    // listed keeps its earlier place.
    for (const QString &bare : languagesOnly) {
        if (!candidates.contains(bare))
            candidates.append(bare);
    }
    for (const QString &name : candidates) {
        // Locale names come from the environment; only plain language tags may become a file name.
        static const QRegularExpression plainTag(QStringLiteral("^[A-Za-z]{2,8}(_[A-Za-z0-9]{1,8})*$"));
        // Lets "zh_Hant_TW" through, but not "C" (too short) or a name holding a slash or a dot,
        // which could lead out of the folder.
        if (!plainTag.match(name).hasMatch())
            continue;
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".json");
        if (!QFile::exists(path))
            continue;
        // A file that cannot be read as a table does not end the search: with a broken de_AT.json,
        // de.json still gets its turn.
        if (auto table = fromFile(path))
            return table;
    }
    return std::nullopt;
}

std::optional<QString> StringTable::text(const QString &key) const
{
    const auto it = texts.constFind(key);
    if (it == texts.constEnd())
        return std::nullopt;
    return it.value();
}

std::shared_ptr<const StringTable> StringTable::current()
{
    ProcessTable &process = processTable();
    std::lock_guard lock(process.mutex);
    if (!process.loaded) {
        // Set before the search, so that a failed one is not repeated on each call. The lock is
        // held throughout, so nothing called from here may call current() or install().
        process.loaded = true;
        if (auto table = forLocale(QLocale()))
            process.table = std::make_shared<const StringTable>(std::move(*table));
    }
    // The caller shares ownership, so a table that install() replaces lives on until its last
    // reader lets go.
    return process.table;
}

void StringTable::install(std::optional<StringTable> table)
{
    ProcessTable &process = processTable();
    std::lock_guard lock(process.mutex);
    // Set even when no table is given; otherwise the next current() would load one and undo the
    // choice.
    process.loaded = true;
    process.table = table ? std::make_shared<const StringTable>(std::move(*table)) : nullptr;
}

} // namespace LocalizedString

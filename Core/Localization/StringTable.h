#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QByteArray;
class QLocale;

namespace LocalizedString {

// A translators' table for one language: a JSON object from catalogue key to translated text. Tables ship as Qt
// resources named after the locale (":/localization/de_DE.json", ":/localization/de.json"); without one every
// text is its English default.
class StringTable {
public:
    StringTable() = default;
    explicit StringTable(QHash<QString, QString> texts);

    // None when the bytes are not a JSON object. Members whose value is not a non-empty string are left out, so
    // that an untranslated row shows the English default instead of a blank.
    static std::optional<StringTable> fromJson(const QByteArray &json);
    static std::optional<StringTable> fromFile(const QString &path);
    // The most specific table in `folder` for the locale's UI languages ("de-AT" tries de_AT, then de).
    static std::optional<StringTable> forLocale(const QLocale &locale,
                                                const QString &folder = QStringLiteral(":/localization"));

    std::optional<QString> text(const QString &key) const;
    qsizetype size() const { return texts.size(); }

    // The table of the running program, loaded on first use for the default locale.
    static std::shared_ptr<const StringTable> current();
    // Replaces the running program's table (none: English only). Entries already read keep their text.
    static void install(std::optional<StringTable> table);

private:
    QHash<QString, QString> texts;
};

} // namespace LocalizedString

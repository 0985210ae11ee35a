#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace Platform {

// A date formatter with a fixed pattern (UTS #35 date field symbols) or localized styles, a locale and a time zone,
// on ICU. Parsing is strict: the whole text must match, no field may roll over (no 30 February, no hour 24) and no
// extra blanks are skipped. One instance may be shared between threads; its calls are serialised.
class DateFormatter {
public:
    enum class Style { noStyle, shortStyle, mediumStyle, longStyle, fullStyle };

    // The user's current locale and the device's current zone, with no pattern and no styles.
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter &) = delete;
    DateFormatter &operator=(const DateFormatter &) = delete;

    void setDateFormat(const QString &pattern);
    // A style replaces any pattern set before it.
    void setDateStyle(Style style);
    void setTimeStyle(Style style);

    QString locale() const;
    void setLocale(const QString &icuLocale);

    // A fixed zone, or the device's zone re-read at every use.
    void setTimeZone(const QTimeZone &zone);
    void setAutoupdatingTimeZone();
    QTimeZone timeZone() const;

    // The date's text; empty for an invalid date or when neither a pattern nor a style is set.
    QString string(const QDateTime &date) const;
    // The instant the text names (in UTC), or none when the text does not match exactly.
    std::optional<QDateTime> date(const QString &text) const;

private:
    struct Engine;
    Engine &engine() const;

    mutable QMutex lock;
    QString pattern;
    Style dateStyle = Style::noStyle;
    Style timeStyle = Style::noStyle;
    bool usesStyles = false;
    QString localeId;
    std::optional<QTimeZone> fixedZone;
    mutable std::unique_ptr<Engine> cached;
};

} // namespace Platform

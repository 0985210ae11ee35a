/*
 * Keeps one lazily made formatter per fixed pattern. Each public getter and setter goes through a
 * function that owns a static Slot, and the Slot runs its maker on the first read, then hands the
 * same instance to later readers until a setter replaces it. Because that instance is shared,
 * changing a formatter obtained here changes it for everyone holding it.
 */
#include "Core/Extension/Date/DateFormatterExt.h"

#include "Core/Extension/Date/TimeZoneExt.h"

#include <QMutex>

namespace DateFormatterExt {

namespace {

const QString posix = QStringLiteral("en_US_POSIX");

// One replaceable shared formatter, made on first read.
class Slot {
public:
    using Maker = Shared (*)();
    // Only stores the maker; nothing is built until get() needs it.
    explicit Slot(Maker make)
        : make(make)
    {
    }
    Shared get()
    {
        // Held while the maker runs, so two threads reading first still receive the same instance.
        // The mutex isn't recursive: a maker must not read its own slot.
        QMutexLocker guard(&lock);
        if (!instance)
            instance = make();
        return instance;
    }
    // Readers that already hold the old formatter keep it alive through their shared pointer.
    // Setting null brings back the default, since the next get() runs the maker again.
    void set(Shared formatter)
    {
        QMutexLocker guard(&lock);
        instance = std::move(formatter);
    }

private:
    // Guards the pointer only, not the use of the formatter after get() has returned it.
    QMutex lock;
    Maker make;
    Shared instance;
};

// Without a locale the formatter keeps its default one, which suits text shown to the user;
// patterns read by machines pass the POSIX locale.
Shared utcFormatter(const QString &pattern, const std::optional<QString> &locale)
{
    auto formatter = std::make_shared<Platform::DateFormatter>();
    formatter->setDateFormat(pattern);
    if (locale)
        formatter->setLocale(*locale);
    formatter->setTimeZone(TimeZoneExt::utc());
    return formatter;
}

// The base of the device-zone formatters: POSIX locale and the zone that follows the device.
Shared standard(const QString &pattern)
{
    auto formatter = std::make_shared<Platform::DateFormatter>();
    formatter->setLocale(posix);
    formatter->setAutoupdatingTimeZone();
    formatter->setDateFormat(pattern);
    return formatter;
}

// The static inside the function is created on the first call, and the language makes that
// creation thread-safe. The other slot functions work the same way.
Slot &apiSlot()
{
    static Slot slot([] { return utcFormatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS"), posix); });
    return slot;
}
Slot &monthDaySlot()
{
    static Slot slot([] { return utcFormatter(QStringLiteral("MMMM d"), std::nullopt); });
    return slot;
}
// The doubled d pads the day: May 4 reads "May 04, 1990" here but "May 4" from monthDay().
Slot &birthdaySlot()
{
    static Slot slot([] { return utcFormatter(QStringLiteral("MMMM dd, yyyy"), std::nullopt); });
    return slot;
}
Slot &birthdayNoYearSlot()
{
    static Slot slot([] { return utcFormatter(QStringLiteral("MMMM dd"), std::nullopt); });
    return slot;
}
Slot &birthdayAPISlot()
{
    static Slot slot([] { return utcFormatter(QStringLiteral("yyyy-MM-dd"), posix); });
    return slot;
}
Slot &yearSlot()
{
    static Slot slot([] { return utcFormatter(QStringLiteral("yyyy"), std::nullopt); });
    return slot;
}
// Same pattern as birthdayAPI() but in the device's zone, so the two can name different days for
// one instant.
Slot &standardShortSlot()
{
    static Slot slot([] { return standard(QStringLiteral("yyyy-MM-dd")); });
    return slot;
}
Slot &standardLongSlot()
{
    static Slot slot([] { return standard(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSSSSxxxxx")); });
    return slot;
}
Slot &countdownTimerSlot()
{
    static Slot slot([] { return standard(QStringLiteral("mm:ss")); });
    return slot;
}

} // namespace

Shared api()
{
    return apiSlot().get();
}
Shared monthDay()
{
    return monthDaySlot().get();
}
Shared birthday()
{
    return birthdaySlot().get();
}
Shared birthdayNoYear()
{
    return birthdayNoYearSlot().get();
}
Shared birthdayAPI()
{
    return birthdayAPISlot().get();
}
Shared year()
{
    return yearSlot().get();
}
Shared standardShort()
{
    return standardShortSlot().get();
}
Shared standardLong()
{
    return standardLongSlot().get();
}
Shared countdownTimer()
{
    return countdownTimerSlot().get();
}

void setApi(Shared formatter)
{
    apiSlot().set(std::move(formatter));
}
void setMonthDay(Shared formatter)
{
    monthDaySlot().set(std::move(formatter));
}
void setBirthday(Shared formatter)
{
    birthdaySlot().set(std::move(formatter));
}
void setBirthdayNoYear(Shared formatter)
{
    birthdayNoYearSlot().set(std::move(formatter));
}
void setBirthdayAPI(Shared formatter)
{
    birthdayAPISlot().set(std::move(formatter));
}
void setYear(Shared formatter)
{
    yearSlot().set(std::move(formatter));
}
void setStandardShort(Shared formatter)
{
    standardShortSlot().set(std::move(formatter));
}
void setStandardLong(Shared formatter)
{
    standardLongSlot().set(std::move(formatter));
}
void setCountdownTimer(Shared formatter)
{
    countdownTimerSlot().set(std::move(formatter));
}

} // namespace DateFormatterExt

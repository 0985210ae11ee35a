#include "Platform/Foundation/Regions.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace Platform::Regions {

const QStringList &isoRegionCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const char *const *code = uloc_getISOCountries(); code && *code; ++code)
            list.append(QString::fromLatin1(*code));
        return list;
    }();
    return codes;
}

QString displayName(const QString &regionCode, const QString &locale)
{
    // "und_XX" names a region alone, so the display name is the country's and nothing else.
    const icu::Locale region(QStringLiteral("und_%1").arg(regionCode).toUtf8().constData());
    const icu::Locale in(locale.toUtf8().constData());
    icu::UnicodeString name;
    region.getDisplayCountry(in, name);
    const QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    // ICU answers the code itself when its data has no name; so do we.
    return text.isEmpty() ? regionCode : text;
}

} // namespace Platform::Regions

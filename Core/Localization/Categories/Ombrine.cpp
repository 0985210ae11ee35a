/*
 * Supplies the share program's texts from Ombrine.def. The count functions hand their entry and
 * numbers to filledCount, which decides whether the numbers are used at all.
 */
#include "Core/Localization/Categories/Ombrine.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Ombrine.def"
#define LOCALIZED_STRING_GROUP ombrineEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString::Ombrine {

namespace {

QString filledCount(const CatalogueEntry &entry, std::initializer_list<FormatArgument> numbers)
{
    const QString text = Catalogue::lookup(entry);
    // The comparison is by content, so a translation identical to the English text is filled as
    // well.
    return text == Catalogue::english(entry) ? Catalogue::fill(entry, text, numbers) : text;
}

} // namespace

QString errorUploading(qint64 count)
{
    return filledCount(errorUploadingCountEntry, {static_cast<long long>(count)});
}

QString loadingMessage(std::optional<qint64> current, std::optional<qint64> total)
{
    // An absent total does not equal 1, so it goes on to the counted message.
    if (total == 1)
        return loadingMessageSingle();
    // current is zero-based: 0 of 5 reads as 1 and 5. With both values absent the numbers are 1
    // and 1.
    return filledCount(loadingMultipleMessageEntry,
                       {static_cast<long long>(current.value_or(0) + 1), static_cast<long long>(total.value_or(1))});
}

QString numberPhotos(qint64 number)
{
    return filledCount(numberPhotosCountEntry, {static_cast<long long>(number)});
}

QString numberVideos(qint64 number)
{
    return filledCount(numberVideosCountEntry, {static_cast<long long>(number)});
}

QString numberItems(qint64 number)
{
    return filledCount(numberItemsCountEntry, {static_cast<long long>(number)});
}

} // namespace LocalizedString::Ombrine

/*
 * Supplies the video call texts from Videochat.def and builds the sentences that name a person or
 * an address. Most of these switch to a separate "unknown" text when the value is absent;
 * calling() instead fills in empty text.
 */
#include "Core/Localization/Categories/Videochat.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Videochat.def"
#define LOCALIZED_STRING_GROUP videochatEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Videochat::poorNetworkWarning()
{
    return poorNetwork() + QLatin1Char('\n') + loseVideo();
}

QString Videochat::Outgoing::calling(const std::optional<QString> &who)
{
    return Catalogue::format(callingWhoEntry, {who.value_or(QString())});
}

QString Videochat::Outgoing::didNotAnswer(const std::optional<QString> &by)
{
    // The test is for absence, not emptiness: an empty name still goes into the named sentence.
    if (!by)
        return unknownDidNotAnswer();
    // The accessor gives the text with its placeholder open, and fill puts the name into it.
    return Catalogue::fill(recipientDidNotAnswerEntry, recipientDidNotAnswer(), {*by});
}

QString Videochat::Outgoing::busy(const std::optional<QString> &by)
{
    if (!by)
        return unknownIsBusy();
    return Catalogue::fill(recipientIsBusyEntry, recipientIsBusy(), {*by});
}

QString Videochat::Archive::nameStartedRecording(const std::optional<QString> &who)
{
    if (!who)
        return unknownStartedRecording();
    return Catalogue::format(nameStartedRecordingEntry, {*who});
}

QString Videochat::Archive::nameDeclinedRecording(const std::optional<QString> &who)
{
    if (!who)
        return unknownDeclinedRecording();
    return Catalogue::format(nameDeclinedRecordingEntry, {*who});
}

QString Videochat::Archive::archiveDestination(const std::optional<QString> &email)
{
    // No address means the complete fallback text, which is returned without any filling.
    if (!email)
        return unknownArchiveDestination();
    return Catalogue::format(archiveDestinationEntry, {*email});
}

} // namespace LocalizedString

/*
 * Supplies the share program's texts, each from the current string table or else from the English
 * wording beside its key. Every text goes through lookUp. Fixed texts are generated by a macro and
 * keep the result of their first call, while texts with numbers are looked up on each call because
 * their wording depends on the arguments.
 */
#include "Ombrine/Localization/LocalizedString.h"

#include "Core/Localization/StringTable.h"

namespace Ombrine::LocalizedString {

namespace {

// The fallback applies in two cases: there is no current table, or the table has no entry for the
// key. An entry that exists but is empty is kept as it is.
QString lookUp(const QString &key, const QString &english)
{
    // The leading :: is needed: inside this namespace a plain LocalizedString would name the
    // enclosing Ombrine one, not the core's.
    if (const auto table = ::LocalizedString::StringTable::current())
        return table->text(key).value_or(english);
    return english;
}

} // namespace

// Constant entries are looked up once and kept for the life of the program.
#define OMBRINE_TEXT(name, key, english)                                                                               \
    QString name()                                                                                                     \
    {                                                                                                                  \
        static const QString text = lookUp(QStringLiteral(key), QStringLiteral(english));                              \
        return text;                                                                                                   \
    }

// Each entry defines one function of the header. Its first call fixes the text, so the string
// table has to be current before then; a table set later doesn't change a text already fetched.
OMBRINE_TEXT(lorvane, "ombrine__lorvane", "Lorvane")
OMBRINE_TEXT(loading, "ombrine__loading", "Loading")
OMBRINE_TEXT(cannotUpload, "ombrine__cannot_upload", "Upload failed.")
OMBRINE_TEXT(cannotUploadLogin, "ombrine__cannot_upload_login", "You must first login to Lorvane to upload media.")
OMBRINE_TEXT(cannotUploadNoNetwork, "ombrine__cannot_upload_no_network",
             "A network connection is required to upload media.")
OMBRINE_TEXT(ok, "ombrine__ok", "OK")
OMBRINE_TEXT(description, "ombrine__description", "Description")
OMBRINE_TEXT(close, "ombrine__close", "Close")
OMBRINE_TEXT(unableToShare, "ombrine__unable_to_share", "Unable to Share")
OMBRINE_TEXT(sharingLinkNotSupportedMessage, "ombrine__sharing_link_not_supported_message",
             "Sorry, sharing links is not supported by Lorvane at this time.")
OMBRINE_TEXT(cannotUploadErrorMessage, "ombrine__cannot_upload_error",
             "Upload failed. Please retry from the Lorvane app")
OMBRINE_TEXT(preparingUploadMessage, "ombrine__preparing_upload", "Preparing upload...")
OMBRINE_TEXT(loadingCompleteMessage, "ombrine__loading_complete", "Success!")
OMBRINE_TEXT(addCaption, "ombrine__add_caption", "Add a caption...")
OMBRINE_TEXT(caption, "ombrine__caption", "Caption")
OMBRINE_TEXT(cancel, "ombrine__cancel", "Cancel")
OMBRINE_TEXT(share, "ombrine__share", "Share")
OMBRINE_TEXT(mediaUploadPaused, "ombrine__upload_paused", "Media Upload Paused")
OMBRINE_TEXT(resumeUploadNotificationPrompt, "ombrine__resume_upload_notification_prompt",
             "Please open the Lorvane app to resume your media upload.")
OMBRINE_TEXT(uploadNotice, "ombrine__upload_notice",
             "For best results, please stay on this screen for the duration of the upload, or open the Lorvane app.")
OMBRINE_TEXT(loadingMessageSingle, "ombrine__loading_message", "Uploading media...")

#undef OMBRINE_TEXT

namespace {

// The current index counts from zero, so 0 of 3 reads "Uploading media 1 of 3". A missing index
// counts as 0 and a missing total as 1, which gives "1 of 1" when both are absent.
QString loadingMultipleMessage(std::optional<qint64> current, std::optional<qint64> total)
{
    return lookUp(QStringLiteral("ombrine__uploading_selected_count"),
                  QStringLiteral("Uploading media %1 of %2").arg(current.value_or(0) + 1).arg(total.value_or(1)));
}

} // namespace

QString errorUploading(qint64 count)
{
    // The English text is filled in before the lookup, so a count of 2 falls back to "2 failed.
    // Please try again."
    return lookUp(QStringLiteral("ombrine__error_uploading"),
                  QStringLiteral("%1 failed. Please try again.").arg(count));
}

QString loadingMessage(std::optional<qint64> current, std::optional<qint64> total)
{
    // An absent total doesn't equal 1, so it takes the counted form below, not the single one.
    if (total == 1)
        return loadingMessageSingle();
    return loadingMultipleMessage(current, total);
}

QString numberPhotos(qint64 number)
{
    // The key is the same for every number; only the English fallback carries it, as in "3
    // Photos".
    return lookUp(QStringLiteral("ombrine__num_photos"), QStringLiteral("%1 Photos").arg(number));
}

QString numberVideos(qint64 number)
{
    return lookUp(QStringLiteral("ombrine__num_videos"), QStringLiteral("%1 Videos").arg(number));
}

QString numberItems(qint64 number)
{
    return lookUp(QStringLiteral("ombrine__num_items"), QStringLiteral("%1 Items").arg(number));
}

} // namespace Ombrine::LocalizedString

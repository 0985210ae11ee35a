#pragma once

#include <QString>

#include <optional>

// The share program's own texts, separate from the core's catalogue: every key starts with "ombrine__". A text is
// the program's string table's entry for its key, or the English text when the table has none.
namespace Ombrine::LocalizedString {

QString lorvane();
QString loading();
QString cannotUpload();
QString cannotUploadLogin();
QString cannotUploadNoNetwork();
QString ok();
QString description();
QString close();
QString unableToShare();
QString sharingLinkNotSupportedMessage();
QString cannotUploadErrorMessage();
QString preparingUploadMessage();
QString loadingCompleteMessage();
QString addCaption();
QString caption();
QString cancel();
QString share();
QString mediaUploadPaused();
QString resumeUploadNotificationPrompt();
QString uploadNotice();

// A translation of a formatting key replaces the whole text, numbers included.
QString errorUploading(qint64 count);
// "Uploading media..." for a single item, else "Uploading media <current + 1> of <total>".
QString loadingMessage(std::optional<qint64> current, std::optional<qint64> total);
QString numberPhotos(qint64 number);
QString numberVideos(qint64 number);
QString numberItems(qint64 number);

} // namespace Ombrine::LocalizedString

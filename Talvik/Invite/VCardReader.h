#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One person of an address book's export: only what an invitation can carry.
struct VCardContact {
    QString givenName;
    QString familyName;
    // The first of each; a card may have none.
    std::optional<QString> email;
    std::optional<QString> phone;
    // The calendar day as written; a birthday without a year is none.
    std::optional<QDate> birthday;

    // The name the person is listed under when a file holds several cards; the address when there is no name.
    QString displayName() const;

    friend bool operator==(const VCardContact &, const VCardContact &) = default;
};

// Reads the vCard files (versions 2.1, 3.0 and 4.0) that desktop address books export. Of each card it keeps the
// structured name (the formatted name when there is none), the first e-mail address, the first telephone number and
// the birthday; everything else, embedded photos included, is passed over without being held. A line it cannot read
// is skipped; nothing makes it fail but a file it cannot open or one over the size limit.
namespace VCardReader {

inline constexpr qint64 maximumFileSize = 32 * 1024 * 1024;

enum class Failure { unreadable, tooLarge };

struct Outcome {
    QList<VCardContact> contacts;
    std::optional<Failure> failure;
};

// The cards of the text, in file order; cards without a name and an address are left out.
QList<VCardContact> read(const QByteArray &text);
// The file's cards; a file larger than the limit is refused without being read.
Outcome readFile(const QString &path);

} // namespace VCardReader

/*
 * Runs the vCard reader over byte strings, corpus files and files on disk and compares what comes
 * back with contacts written out by hand. Parsing is tested through read, which takes bytes and
 * returns a list of contacts; the size limit and file errors are tested through readFile, which
 * reports a failure value. The tests share no state, and the files they write live in a temporary
 * folder of their own.
 */
#include "Talvik/Invite/VCardReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A corpus file that cannot be opened gives empty bytes. Those read as no cards, so the cases
// expecting contacts fail with their name rather than crash.
QByteArray corpus(const char *name)
{
    QFile file(QStringLiteral(TALVIK_FUZZ_CORPUS "/vcard/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The given name comes first here, while a card's N line puts the family name first: "N:Lind;Ola"
// is expected as contact("Ola", "Lind", ...).
VCardContact contact(QString given, QString family, std::optional<QString> email, std::optional<QString> phone,
                     std::optional<QDate> birthday)
{
    return {std::move(given), std::move(family), std::move(email), std::move(phone), birthday};
}

} // namespace

// What each kind of card gives: the structured name (else the formatted one split at its last blank), the first
// address and number, and the birthday's calendar day; photos, notes and other lines are passed over.
TEST(VCardReader, KeepsTheFiveFieldsOfEachCard)
{
    struct Case {
        const char *name;
        QByteArray text;
        QList<VCardContact> expected;
    };
    // Two traces. "Nord", a line end, a blank and "mann" unfold to "Nordmann", the one blank being
    // the fold mark. In the soft-break case the pieces join to "Bj=C3=B8rn=20Dahl", which decodes
    // to "Bjørn Dahl" and splits into given and family name; the letter's two bytes lie on
    // different lines, so decoding has to follow joining. An unusable birthday costs just that
    // field, whereas a card with neither name nor address is dropped altogether.
    const QList<Case> cases = {
        {"one card with a photo, two addresses and two numbers",
         corpus("one-card.vcf"),
         {contact("Ola", "Lind", "ola@family.example", "(202) 555-0143", QDate(1950, 2, 28))}},
        {"version 2.1 quoted-printable, version 4.0 and a formatted name alone",
         corpus("several-cards.vcf"),
         {contact("Bjørn", "Sørensen", "bjorn@family.example", std::nullopt, QDate(1962, 7, 4)),
          contact("Elsa Marie", "Dahl", "elsa@family.example", "+1-202-555-0199", std::nullopt),
          contact("Nils", "", std::nullopt, std::nullopt, std::nullopt)}},
        {"unreadable lines, a card inside a card and one never ended",
         corpus("broken.vcf"),
         {contact("Card", "Half", std::nullopt, std::nullopt, std::nullopt)}},
        {"folded values, escapes, a grouped address and a day with a time",
         "BEGIN:VCARD\r\nN:Nord\r\n mann;Kari\\, Anne\r\nX-ABLabel:EMAIL:not@this.one\r\n"
         "ITEM2.EMAIL;TYPE=pref:mailto:kari@\r\n\tfamily.example\r\nBDAY:1971-11-30T00:00:00Z\r\nEND:VCARD\r\n",
         {contact("Kari, Anne", "Nordmann", "kari@family.example", std::nullopt, QDate(1971, 11, 30))}},
        {"soft breaks after a head folded over two lines, with a colon inside a quoted parameter",
         "BEGIN:VCARD\r\nFN;X-NOTE=\"a:b\";\r\n ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Bj=C3=\r\n=B8rn=\r\n=\r\n"
         "=20Dahl\r\nEND:VCARD\r\n",
         {contact("Bjørn", "Dahl", std::nullopt, std::nullopt, std::nullopt)}},
        {"a card with neither a name nor an address", "BEGIN:VCARD\nTEL:123\nEND:VCARD\n", {}},
        {"a card named only by its address",
         "BEGIN:VCARD\nEMAIL:x@y.z\nBDAY:not a day\nEND:VCARD",
         {contact("", "", "x@y.z", std::nullopt, std::nullopt)}},
        {"a Latin-1 name",
         "BEGIN:VCARD\nN;CHARSET=ISO-8859-1:M\xf8ller;\xc5se\nEND:VCARD\n",
         {contact("Åse", "Møller", std::nullopt, std::nullopt, std::nullopt)}},
        {"nothing", "", {}},
    };
    // The whole list is compared, so an extra card, a missing one or a changed order fails too.
    // EXPECT lets the remaining cases run.
    for (const Case &c : cases)
        EXPECT_EQ(VCardReader::read(c.text), c.expected) << c.name;
}

// A long embedded photo is passed over line by line: the card around it still reads, and nothing of it is kept.
TEST(VCardReader, PassesOverAHugePhoto)
{
    QByteArray text = "BEGIN:VCARD\r\nN:Lind;Ola\r\nPHOTO;ENCODING=b:";
    // Every line starts with a blank and so continues the PHOTO line: 200000 lines of 39 bytes
    // make about 7.8 million bytes in one property. The address comes after it, so finding it
    // proves that the reader got past the photo.
    for (int i = 0; i < 200000; ++i)
        text += "\r\n QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=";
    text += "\r\nEMAIL:ola@family.example\r\nEND:VCARD\r\n";
    const QList<VCardContact> read = VCardReader::read(text);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().email, QStringLiteral("ola@family.example"));
}

TEST(VCardReader, RefusesFilesItCannotOrShouldNotRead)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.vcf"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\nN:Lind;Ola\nEND:VCARD\n");
    // Growing the file pads it with zero bytes to one byte over the limit, so size is the sole
    // reason to refuse it: the card at its start is well formed.
    ASSERT_TRUE(file.resize(VCardReader::maximumFileSize + 1));
    file.close();
    EXPECT_EQ(VCardReader::readFile(huge).failure, VCardReader::Failure::tooLarge);
    // Taking that one byte off again tests the boundary from the other side: the limit itself is
    // still allowed.
    ASSERT_TRUE(QFile::resize(huge, VCardReader::maximumFileSize));
    EXPECT_EQ(VCardReader::readFile(huge).failure, std::nullopt) << "a file of exactly the limit is read";
    EXPECT_EQ(VCardReader::readFile(dir.filePath(QStringLiteral("missing.vcf"))).failure,
              VCardReader::Failure::unreadable);
    // A folder exists but cannot be read as a file; it is reported like a missing one.
    EXPECT_EQ(VCardReader::readFile(dir.path()).failure, VCardReader::Failure::unreadable);
}

/*
 * Holds the text catalogue, its registry and the .def lists in the source tree to one another.
 * Before any test runs, an environment installs a translation table in which each text begins with
 * a marker naming its key, so a text that was read reveals the entry behind it. One test parses
 * the lists and compares them with the registry in both directions. The other two use the markers:
 * accessors must return their own entry, and entries without an accessor must turn up in the
 * output of the formatting functions, which are called from a table kept by hand.
 */
#include "Core/Extension/Date/DateContextUnit.h"
#include "Core/Localization/Categories/Comment.h"
#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/DateTime.h"
#include "Core/Localization/Categories/Feed.h"
#include "Core/Localization/Categories/Feedback.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Integration.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Localization/Categories/Notification.h"
#include "Core/Localization/Categories/Ombrine.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/Categories/Update.h"
#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/Categories/Weather.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Localization/Registry.h"
#include "Core/Localization/StringTable.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace LS = LocalizedString;
using LocalizedString::CatalogueEntry;
using LocalizedString::Catalogue::allEntries;

namespace {

// The label call below casts each number from 0 to games to this type. The enumerators therefore
// have to stay consecutive, with games last; one added after it would not be exercised.
enum class Push {
    feedCommentMypost,
    feedCommentSibling,
    feedCommentBygrandma,
    feedPostAdded,
    feedPostBygrandma,
    contactsBirthdays,
    contactsNewInvite,
    announcements,
    videochatNew,
    games
};

// The closing quote matters as much as the opening one: it stops a key from being found inside a
// longer key that begins the same way.
QString marker(const char *key)
{
    return QStringLiteral("\u00ab%1\u00bb").arg(QString::fromLatin1(key));
}

// Every key translated as its English text behind a marker naming the key, installed before the first read, so that
// each text read shows which entry it came from. The English text keeps a format's directives.
class MarkedTable : public ::testing::Environment {
public:
    // The environment's SetUp runs before the first test, so this table is in place for all of
    // them. A text read earlier, during static initialisation, would not get a marker.
    void SetUp() override
    {
        QHash<QString, QString> texts;
        for (const CatalogueEntry *entry : allEntries())
            texts.insert(QString::fromLatin1(entry->key), marker(entry->key) + QString::fromUtf8(entry->english));
        LS::StringTable::install(LS::StringTable(texts));
    }
};

// The variable exists for its initialiser, which registers the environment before main starts the
// tests. GoogleTest takes ownership of the object and deletes it, so nothing here may do so.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new MarkedTable);

struct ListLine {
    // Holds the file name with a colon and the line number, for use in failure messages.
    std::string file;
    std::string kind;
    std::string path;
    std::string key;
};

// The lines of every list in the source tree, read as text: kind, namespace, name, the path of an ENTRY_AS line,
// key.
std::vector<ListLine> listLines()
{
    // Captures the kind, the namespace, the name and one or two quoted strings. For ENTRY_AS the
    // first string is the path and the second the key; for the other kinds the first is the key
    // and a second is ignored. The namespace may be empty. The pattern is tied to the start of the
    // line only, so whatever follows the strings is not checked. The raw string needs its own
    // delimiter because the pattern itself contains a parenthesis followed by a quote.
    static const QRegularExpression line(QString::fromLatin1(
        R"re(^(TEXT|OWN_TEXT|PRIVATE_TEXT|ENTRY|ENTRY_AS)\(([\w:]*), (\w+), "([^"]+)"(?:, "([^"]+)")?)re"));
    std::vector<ListLine> lines;
    QDirIterator files(QStringLiteral(TALVIK_SOURCE_DIR "/Core/Localization"), {QStringLiteral("*.def")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // and the loop goes on; an unopened file then yields no lines.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        int number = 0;
        // Splitting leaves an empty piece after the final newline, which the check below skips
        // along with blank lines.
        for (const QByteArray &text : file.readAll().split('\n')) {
            ++number;
            if (text.isEmpty())
                continue;
            const auto match = line.match(QString::fromUtf8(text));
            const std::string where = file.fileName().toStdString() + ":" + std::to_string(number);
            // Any other line that does not fit the pattern is a failure, not something to pass
            // over, so an entry in an unexpected form cannot drop out of the comparison unnoticed.
            EXPECT_TRUE(match.hasMatch()) << where;
            if (!match.hasMatch())
                continue;
            // Builds the dotted path used by the registry. A line with namespace Games::Push and
            // name title would give Games.Push.title.
            QString path = match.captured(2).replace(QStringLiteral("::"), QStringLiteral(".")) + QLatin1Char('.');
            const bool pathGiven = match.captured(1) == QLatin1String("ENTRY_AS");
            path += pathGiven ? match.captured(4) : match.captured(3);
            // An empty namespace leaves a leading dot, which has to go before the path can match a
            // top-level entry.
            if (path.startsWith(QLatin1Char('.')))
                path.remove(0, 1);
            // A single trailing underscore in a name is not part of its registered path.
            if (path.endsWith(QLatin1Char('_')))
                path.chop(1);
            lines.push_back({where, match.captured(1).toStdString(), path.toStdString(),
                             match.captured(pathGiven ? 5 : 4).toStdString()});
        }
    }
    return lines;
}

// A group whose list is left out of the registry has accessors whose texts the translators' tables are never checked
// against; an entry written outside the lists has no line.
TEST(CatalogueList, EveryLineIsARegisteredEntryAndEveryEntryALine)
{
    // Keyed by path, so two entries registered under one path would leave just the later one here.
    std::map<std::string, const CatalogueEntry *> registered;
    for (const CatalogueEntry *entry : allEntries())
        registered[entry->path] = entry;

    const std::vector<ListLine> lines = listLines();
    // Catches a wrong source directory, where finding no files would otherwise let the loop below
    // pass without comparing anything.
    ASSERT_FALSE(lines.empty());
    std::set<std::string> listed;
    for (const ListLine &line : lines) {
        listed.insert(line.path);
        const auto found = registered.find(line.path);
        // Has to be an ASSERT, since the lines after it dereference the iterator; the first
        // unregistered path therefore ends the test.
        ASSERT_NE(found, registered.end()) << line.file << ": " << line.path << " is not in the registry";
        EXPECT_EQ(found->second->key, line.key) << line.file;
        // The three kinds ending in TEXT must have a read function in the registry, and the two
        // ENTRY kinds must have none.
        const bool hasAccessor = line.kind.ends_with("TEXT");
        EXPECT_EQ(found->second->read != nullptr, hasAccessor) << line.file;
    }
    // The opposite direction: an entry registered without a list line is reported here.
    for (const auto &[path, entry] : registered)
        EXPECT_TRUE(listed.contains(path)) << path << " has no line in a list";
}

TEST(CatalogueList, EveryAccessorReadsItsOwnEntry)
{
    for (const CatalogueEntry *entry : allEntries()) {
        if (entry->read != nullptr) {
            // An accessor wired to a neighbouring entry would return a text with that entry's
            // marker. Comparing English texts could miss this when two entries are worded alike.
            EXPECT_TRUE(entry->read().startsWith(marker(entry->key)))
                << entry->path << ": " << entry->read().toStdString();
        }
    }
}

// The formatting functions of the catalogue, each called so that it reads all of its entries.
std::vector<std::pair<const char *, std::function<QString()>>> formattingFunctionCalls()
{
    // The lambdas run after this function has returned, so those using these locals copy them;
    // references would dangle.
    const QString ann = QStringLiteral("Ann");
    // Passed where a name is optional, to reach the wording used when there is none.
    const std::optional<QString> none;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Calls that choose between entries are made once per branch and joined, for example a count
    // of 1 and of 2, or with and without a name. A new formatting function has to be added here by
    // hand; until then, entries that only it reads are reported as unread. The names serve failure
    // messages alone.
    std::vector<std::pair<const char *, std::function<QString()>>> calls = {
        {"done", [] { return LS::done(true) + LS::done(false); }},
        {"name", [=] { return LS::name(ann, ann); }},
        {"Comment.more", [] { return LS::Comment::more(3); }},
        {"Comment.view", [] { return LS::Comment::view(1) + LS::Comment::view(2); }},
        {"Contact.localTime", [=] { return LS::Contact::localTime(ann); }},
        {"DateTime.contextual", [] { return LS::DateTime::contextual(2, DateContextUnit::day, true); }},
        {"Feed.prompt", [] { return LS::Feed::prompt(); }},
        {"Feed.greet", [=] { return LS::Feed::greet(ann) + LS::Feed::greet(none); }},
        {"Feedback.ask", [=] { return LS::Feedback::ask(ann) + LS::Feedback::ask(none); }},
        {"Games.youHaveBeenInvited", [=] { return LS::Games::youHaveBeenInvited(ann); }},
        {"Games.invitingYouToPlay", [=] { return LS::Games::invitingYouToPlay(ann); }},
        {"Games.playGame", [=] { return LS::Games::playGame(ann); }},
        {"Games.localizedGame", [] { return LS::Games::localizedGame(QStringLiteral("chess")); }},
        {"Games.Push.gameWithTitle", [=] { return LS::Games::Push::gameWithTitle(ann, ann); }},
        {"Games.Push.declinedMsg", [=] { return LS::Games::Push::declinedMsg(ann); }},
        {"Integration.noAccountsPrompt", [] { return LS::Integration::noAccountsPrompt(); }},
        {"Integration.title", [=] { return LS::Integration::title(ann); }},
        {"Invite.inviteDialog", [=] { return LS::Invite::inviteDialog(ann); }},
        {"Login.callSupport", [] { return LS::Login::callSupport(); }},
        {"Notification.postAdded",
         [=] { return LS::Notification::postAdded(ann, 1) + LS::Notification::postAdded(ann, 2); }},
        {"Notification.commentAdded",
         [=] { return LS::Notification::commentAdded(ann) + LS::Notification::commentAdded(ann, ann); }},
        {"Notification.commentAddedByGrandma", [=] { return LS::Notification::commentAddedByGrandma(ann, ann); }},
        {"Notification.birthday", [=] { return LS::Notification::birthday(ann); }},
        {"Notification.newInvitee", [=] { return LS::Notification::newInvitee(ann); }},
        {"Notification.label",
         [] {
             QString all;
             // Covers each row of the enum, since every label may come from a different entry.
             for (int row = 0; row <= int(Push::games); ++row)
                 all += LS::Notification::label(Push(row));
             return all;
         }},
        {"Ombrine.errorUploading", [] { return LS::Ombrine::errorUploading(2); }},
        {"Ombrine.loadingMessage",
         [] { return LS::Ombrine::loadingMessage(0, 1) + LS::Ombrine::loadingMessage(0, 3); }},
        {"Ombrine.numberPhotos", [] { return LS::Ombrine::numberPhotos(2); }},
        {"Ombrine.numberVideos", [] { return LS::Ombrine::numberVideos(2); }},
        {"Ombrine.numberItems", [] { return LS::Ombrine::numberItems(2); }},
        {"Post.photoBy", [=] { return LS::Post::photoBy(ann); }},
        {"Profile.makePrimaryEmailMessage", [=] { return LS::Profile::makePrimaryEmailMessage(ann); }},
        {"Profile.makePrimaryPhoneMessage", [=] { return LS::Profile::makePrimaryPhoneMessage(ann); }},
        {"Settings.Other.Billing.phone", [=] { return LS::Settings::Other::Billing::phone(ann); }},
        {"Settings.Other.Logout.getLogoutMessage", [=] { return LS::Settings::Other::Logout::getLogoutMessage(ann); }},
        {"Share.more", [] { return LS::Share::more(2); }},
        {"Tidewell.completedAt", [=] { return LS::Tidewell::completedAt(ann); }},
        {"Tidewell.asOf", [=] { return LS::Tidewell::asOf(ann); }},
        {"Tidewell.localTime", [=] { return LS::Tidewell::localTime(ann); }},
        {"Tidewell.Steps.count", [] { return LS::Tidewell::Steps::count(2); }},
        {"Tidewell.Steps.activeHoursCount", [] { return LS::Tidewell::Steps::activeHoursCount(2); }},
        {"Tidewell.Steps.inactiveHoursCount", [] { return LS::Tidewell::Steps::inactiveHoursCount(2); }},
        {"Tidewell.Steps.title", [=] { return LS::Tidewell::Steps::title(now); }},
        {"Tidewell.Steps.countYesterday", [] { return LS::Tidewell::Steps::countYesterday(2); }},
        {"Tidewell.Sleep.count", [] { return LS::Tidewell::Sleep::count(2.5); }},
        {"Tidewell.Sleep.title", [=] { return LS::Tidewell::Sleep::title(now); }},
        {"Tidewell.Sleep.wentToSleepAt", [=] { return LS::Tidewell::Sleep::wentToSleepAt(ann); }},
        {"Tidewell.Sleep.wokeUpAt", [=] { return LS::Tidewell::Sleep::wokeUpAt(ann); }},
        {"Update.version", [=] { return LS::Update::version(ann, ann); }},
        {"Upload.uploading", [] { return LS::Upload::uploading(1, 2); }},
        {"Upload.itemTitle", [] { return LS::Upload::itemTitle(1, 2); }},
        {"Upload.Error.title", [] { return LS::Upload::Error::title(2); }},
        {"Usage.totalUsageWithHours", [] { return LS::Usage::totalUsageWithHours(2); }},
        {"Usage.monthUsage", [=] { return LS::Usage::monthUsage(ann); }},
        {"Usage.countWith", [] { return LS::Usage::countWith(2.5); }},
        {"Videochat.poorNetworkWarning", [] { return LS::Videochat::poorNetworkWarning(); }},
        {"Videochat.Outgoing.calling", [=] { return LS::Videochat::Outgoing::calling(ann); }},
        {"Videochat.Outgoing.didNotAnswer",
         [=] { return LS::Videochat::Outgoing::didNotAnswer(ann) + LS::Videochat::Outgoing::didNotAnswer(none); }},
        {"Videochat.Outgoing.busy",
         [=] { return LS::Videochat::Outgoing::busy(ann) + LS::Videochat::Outgoing::busy(none); }},
        {"Videochat.Archive.nameStartedRecording", [=] { return LS::Videochat::Archive::nameStartedRecording(ann); }},
        {"Videochat.Archive.nameDeclinedRecording", [=] { return LS::Videochat::Archive::nameDeclinedRecording(ann); }},
        {"Videochat.Archive.archiveDestination", [=] { return LS::Videochat::Archive::archiveDestination(ann); }},
        {"Weather.celsiusFormat", [] { return LS::Weather::celsiusFormat(20.0); }},
        {"Weather.fahrenheitFormat", [] { return LS::Weather::fahrenheitFormat(68.0); }},
        {"Weather.kelvinFormat", [] { return LS::Weather::kelvinFormat(293.0); }},
    };
    return calls;
}

// An entry that no accessor reads is read by a formatting function; a formatting function that reads no entry
// writes a text the translators never see.
TEST(CatalogueList, EveryEntryWithoutAnAccessorIsReadByAFormattingFunctionThatReadsTheCatalogue)
{
    // Accepts keys made of lower-case letters, digits, underscores and dots; a function whose
    // markers all held other characters would be reported as reading nothing.
    static const QRegularExpression anyMarker(QStringLiteral("\u00ab[a-z0-9_.]+\u00bb"));
    QString everything;
    for (const auto &[name, call] : formattingFunctionCalls()) {
        const QString text = call();
        // Checked per function, so one that builds its text without the catalogue is named even
        // when the entries are covered by others.
        EXPECT_TRUE(anyMarker.match(text).hasMatch()) << name << " reads no entry: " << text.toStdString();
        // Collected across all the calls because an entry may be read by any one of them.
        everything += text;
    }
    for (const CatalogueEntry *entry : allEntries()) {
        // Entries with a read function are left out here; the accessor test above covers them.
        if (entry->read == nullptr) {
            EXPECT_TRUE(everything.contains(marker(entry->key))) << entry->path << " is read by no function";
        }
    }
}

} // namespace

#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UILabel.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/PostDetail/CommentsTableViewCell.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonObject>

namespace {

std::shared_ptr<User> person(qint64 id, const QString &firstName)
{
    return JSONDecoder::apiDecoder()
        .decode<std::shared_ptr<User>>(
            QJsonValue(QJsonObject{{"id", id}, {"firstname", firstName}, {"lastname", "Halvorsen"}}))
        .value();
}

Comment comment(qint64 id, const QString &text, std::shared_ptr<User> author, bool voice = false)
{
    Comment c;
    c.id = id;
    c.text = text;
    c.author = std::move(author);
    c.authorID = c.author ? c.author->id() : 0;
    c.posted = QDateTime::currentDateTimeUtc().addSecs(-60);
    if (voice) {
        Media media;
        media.key = QStringLiteral("voice-key");
        media.type = MediaType::audio;
        media.duration = 3;
        c.media = media;
    }
    return c;
}

struct Taps : CommentsTableViewCellDelegate {
    QList<qint64> ids;
    void onTapImage(qint64 userID) override { ids << userID; }
};

} // namespace

// One cell serves a voice comment, then a text comment, then the comment being sent: the voice area shows only for
// the recording, the pending row is the logged-in person's with "Posting ...", and a tap on the picture names whose
// it is.
TEST(CommentCell, VoiceTextAndPendingRowsInOneCell)
{
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Store::User::setCurrent(person(2, QStringLiteral("Maren")));
    Taps taps;
    CommentsTableViewCell cell;

    cell.initialize(comment(1, QStringLiteral("listen"), person(3, QStringLiteral("Jonas")), true), &taps);
    EXPECT_GT(cell.voiceCommentView->maximumHeight(), 0);
    EXPECT_EQ(cell.postedByCommentTextView->text(), QStringLiteral("Jonas Halvorsen listen"));
    cell.onTapAuthorImage();

    cell.prepareForReuse();
    EXPECT_TRUE(cell.postedLabel->text().isEmpty());
    cell.initialize(comment(2, QStringLiteral("hello"), nullptr), &taps);
    EXPECT_EQ(cell.voiceCommentView->maximumHeight(), 0) << "a text comment folds the voice area away";
    EXPECT_EQ(cell.postedByCommentTextView->text(), QStringLiteral(" hello")) << "no author: the empty name part";
    cell.onTapAuthorImage();

    cell.initialize(std::optional<Comment>(), nullptr);
    EXPECT_EQ(cell.shownComment()->id, 2) << "no comment changes nothing";

    cell.prepareForReuse();
    cell.initialize(QStringLiteral("on its way"), &taps);
    EXPECT_EQ(cell.postedByCommentTextView->text(), QStringLiteral("Maren Halvorsen on its way"));
    EXPECT_EQ(cell.postedLabel->text(), QStringLiteral("Posting ..."));
    EXPECT_EQ(cell.voiceCommentView->maximumHeight(), 0);
    cell.onTapAuthorImage();

    EXPECT_EQ(taps.ids, (QList<qint64>{3, 2, 2}));
    Store::User::clearMemory();
}

// The name runs into the comment's text on one line: a name written the other way than the text is set apart, so
// that the line reads in the text's direction ("What a lovely photo!" after an Arabic name keeps its "!" at the end).
TEST(CommentCell, ANameWrittenTheOtherWayDoesNotTurnTheTextAround)
{
    const QString leftToRight = QStringLiteral("\u200e");
    const QString rightToLeft = QStringLiteral("\u200f");
    const QString english = QStringLiteral("What a lovely photo!");
    const QString arabic = QStringLiteral("صورة جميلة!");
    const QJsonObject mohammed{{"id", 4}, {"firstname", "محمد"}, {"lastname", "العلي"}};
    const QJsonObject jonas{{"id", 3}, {"firstname", "Jonas"}, {"lastname", "Halvorsen"}};
    struct Case {
        QJsonObject author;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {mohammed, english, leftToRight + "محمد العلي " + english},
        {jonas, arabic, rightToLeft + "Jonas Halvorsen " + arabic},
        {mohammed, arabic, "محمد العلي " + arabic},
        {jonas, english, "Jonas Halvorsen " + english},
        {mohammed, QString(), "محمد العلي "},
    };
    CommentsTableViewCell cell;
    for (const Case &c : cases) {
        const auto author = JSONDecoder::apiDecoder().decode<std::shared_ptr<User>>(QJsonValue(c.author)).value();
        cell.initialize(comment(1, c.text, author), nullptr);
        EXPECT_EQ(cell.postedByCommentTextView->text(), c.shown) << qPrintable(author->name() + " / " + c.text);
    }
}

#include "Core/Extension/Date/DateExt.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/PostNotificationNames.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/Ids.h"
#include "tests/support/LoggedEvents.h"
#include "tests/support/NoAccount.h"
#include "tests/support/RouteTables.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SignedInUITest.h"
#include "tests/support/UITest.h"
#include "tests/support/UnnamedButtons.h"
#include "tests/support/Waiting.h"
#include "tests/support/WholeWords.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Every picture on the screen has arrived (or failed): no spinner turns.
bool picturesSettled()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *spinner = qobject_cast<UIActivityIndicatorView *>(widget))
            if (spinner->isVisible() && spinner->isAnimating())
                return false;
    return true;
}

int requestsTo(E2EBackend &backend, const QString &path)
{
    int n = 0;
    for (const auto &request : backend.requests())
        if (request.toObject().value("path").toString() == path)
            ++n;
    return n;
}

// Every comment row on screen is as tall as its content needs at its width: no line cut off, no blank space.
void expectRowsFitTheirContent(UITableView &table)
{
    for (UITableViewCell *cell : table.visibleCells()) {
        auto *comment = dynamic_cast<CommentsTableViewCell *>(cell);
        if (!comment)
            continue;
        const QString text = comment->postedByCommentTextView->text();
        EXPECT_EQ(cell->height(), cell->heightForWidth(cell->width())) << qPrintable(text);
        UILabel *label = comment->postedByCommentTextView;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << qPrintable(text);
        EXPECT_LE(label->geometry().bottom(), comment->postedLabel->geometry().top()) << qPrintable(text);
    }
}

// What the post detail screen returns to.
class PoppableRoot : public UIViewController, public PostDetailPoppable { };

class PostDetailScreen : public SignedInUITest {
protected:
    std::shared_ptr<PostDetailViewController> open(PostDetailData data,
                                                   std::shared_ptr<PostDetailViewController> screen = nullptr)
    {
        root = std::make_shared<PoppableRoot>();
        navigation = std::make_shared<UINavigationController>(root);
        show(navigation);
        if (!screen)
            screen = std::make_shared<PostDetailViewController>();
        screen->data = std::move(data);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    // The seeded post with the most comments, as the feed's first page has it.
    QJsonObject busiestPost()
    {
        const auto reply = backend.post("/feed/recent", {{"limit", "20"}}, backend.session());
        QJsonObject best;
        for (const auto &value : reply.json.value("posts").toArray())
            if (value.toObject().value("comments_total").toInt() > best.value("comments_total").toInt())
                best = value.toObject();
        return best;
    }

    // A seeded post nobody has commented on yet that takes comments, as the feed's first page has it.
    QJsonObject quietPost()
    {
        const auto reply = backend.post("/feed/recent", {{"limit", "20"}}, backend.session());
        for (const auto &value : reply.json.value("posts").toArray())
            if (value.toObject().value("comments_total").toInt() == 0
                && value.toObject().value("comments_allowed").toBool(true))
                return value.toObject();
        return {};
    }

    QString name(const QString &what) const
    {
        return QStringLiteral("postdetail-%1-%2").arg(what).arg(GetParam(), 0, 'f', 1);
    }

    std::shared_ptr<PoppableRoot> root;
    std::shared_ptr<UINavigationController> navigation;
};

} // namespace

// Open a post that is not stored, scroll to a comment by id, page through every older comment (one page in flight,
// no row twice, the control gone at the end), then write a comment: pending, then posted and announced.
TEST_P(PostDetailScreen, CommentsAgainstTheLocalBackend)
{
    // A comment is sent only while the network is up.
    const RouteTables online{true};
    const QJsonObject seeded = busiestPost();
    const qint64 postID = seeded.value("id").toInteger();
    const int total = seeded.value("comments_total").toInt();
    ASSERT_GT(total, 10) << "the seed pages its comments";
    const qint64 newest = seeded.value("comments").toArray().first().toObject().value("id").toInteger();

    // An in-app notification about this post, and one about another.
    const auto notice = [](qint64 id, qint64 post) {
        Notification n;
        n.id = id;
        n.subject = QStringLiteral("notify__feed_comment_mypost");
        n.data = JSONObject{{"post", JSONObject{{"id", post}, {"author", JSONObject{{"id", 1}}}}}};
        return n;
    };
    Store::Notification::setList({notice(1, postID), notice(2, postID + 1)});

    LoggedEvents events;
    // The post's reply is held, so that the screen is seen before it.
    backend.holdNext("/feed/item");
    auto screen = open({postID, false, newest, std::nullopt});
    const QList<Notification> notices = Store::Notification::list();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.at(0).isOpened) << "opening the post opens its notifications";
    EXPECT_FALSE(notices.at(1).isOpened);
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0) << "nothing is known before the reply";
    backend.release("/feed/item");
    ASSERT_TRUE(waitUntil([&] { return screen->post().has_value(); }, 10s));
    settle();
    EXPECT_EQ(unnamedIconButtons(navigation->view()), "");
    const Post fetched = *screen->post();
    EXPECT_EQ(fetched.comments.size(), 10);
    EXPECT_EQ(fetched.comments.last().id, newest) << "oldest first";
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 10);
    EXPECT_TRUE(screen->commentButton()->isVisible());
    EXPECT_EQ(requestsTo(backend, "/feed/viewed"), 1);
    waitUntil(picturesSettled, 10s);
    // The faces arrive a turn after their spinners stop; the picture is for a person to look at.
    waitUntil(
        [&] {
            for (UITableViewCell *cell : screen->tableView()->visibleCells())
                if (auto *row = dynamic_cast<CommentsTableViewCell *>(cell);
                    row && row->authorImageView->image().isNull())
                    return false;
            return true;
        },
        5s);
    settle();
    TestScreenshots::save(name("comments"));
    expectRowsFitTheirContent(*screen->tableView());
    EXPECT_EQ(events.all(), QStringList{"post_view path=detail"});

    // Sharing the photo: the event, then the menu of ways to share it.
    ASSERT_TRUE(screen->shareButton()->isVisible());
    ASSERT_EQ(screen->post()->media.type, MediaType::image);
    screen->onTapShare();
    EXPECT_EQ(events.all().last(), QStringLiteral("media_share_external path=postDetail"));
    QMenu *menu = screen->shareButton()->findChild<QMenu *>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    // Two taps while the first page is on its way send one request.
    screen->onTapLoadPreviousComments();
    screen->onTapLoadPreviousComments();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoadingComments(); }, 10s));
    EXPECT_EQ(requestsTo(backend, "/feed/comments"), 1);
    while (screen->canLoadMoreComments() && screen->post()->comments.size() < total) {
        screen->onTapLoadPreviousComments();
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoadingComments(); }, 10s));
    }
    settle();
    const QList<qint64> shown = ids(screen->post()->comments);
    EXPECT_EQ(shown.size(), total);
    EXPECT_EQ(QSet<qint64>(shown.begin(), shown.end()).size(), shown.size()) << "no comment twice";
    EXPECT_EQ(screen->tableView()->numberOfRows(0), total);
    EXPECT_EQ(screen->post()->totalComments, total);

    // Scrolled to the newest comment the post is out of sight: its bar has slid in; back at the top it is gone.
    screen->scrollTo(newest);
    settle();
    EXPECT_TRUE(screen->miniDetailView()->isVisible());
    EXPECT_EQ(screen->miniDetailView()->y(), 0);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(screen->miniDetailView()), 1.0);
    QStringList barTexts;
    for (auto *label : screen->miniDetailView()->findChildren<StyledLabel *>())
        barTexts << label->text();
    EXPECT_TRUE(barTexts.contains(screen->post()->summary));
    EXPECT_TRUE(barTexts.contains(DateExt::friendlyString(screen->post()->posted))) << "the long date";
    TestScreenshots::save(name("mini-bar"));
    screen->tableView()->setContentOffset(QPointF(0, 0));
    settle();
    EXPECT_FALSE(screen->miniDetailView()->isVisible());

    // Write a comment: the composer, the pending row, then the posted comment at the end, announced to the feed.
    std::optional<Post> announced;
    auto token = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::postUpdated(),
        [&](const Platform::Notification &n) { announced = std::any_cast<Post>(n.object); });
    screen->onTapComment();
    settle();
    auto composer = screen->composer();
    ASSERT_TRUE(composer);
    composer->textView()->setPlainText(QStringLiteral("  Lovely apples!  "));
    TestScreenshots::save(name("composer"));
    composer->onTapAction();
    EXPECT_EQ(screen->temporaryCommentText, QStringLiteral("  Lovely apples!  "));
    EXPECT_EQ(screen->tableView()->numberOfRows(0), total + 1) << "the pending row";
    ASSERT_TRUE(waitUntil([&] { return announced.has_value(); }, 10s));
    Platform::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_FALSE(screen->temporaryCommentText);
    EXPECT_EQ(screen->post()->comments.size(), total + 1);
    EXPECT_EQ(screen->post()->comments.last().text, QStringLiteral("  Lovely apples!  ")) << "sent as typed";
    ASSERT_TRUE(screen->post()->comments.last().author);
    EXPECT_EQ(screen->post()->comments.last().author->id(), DevBackend::Demo::relativeId);
    EXPECT_EQ(announced->totalComments, total + 1);
    EXPECT_EQ(announced->comments.size(), total + 1) << "the newest copy, older pages included";
    settle();
    EXPECT_TRUE(TestBanners::texts(true).contains(QStringLiteral("Comment posted successfully")));
    TestScreenshots::save(name("posted"));
    TestBanners::drop();

    // A refused comment: its banner, no row left behind, and the text back in the composer for another try.
    backend.failNext("/feed/submit_comment", 1, 200, 7802);
    screen->onTapComment();
    settle();
    screen->composer()->textView()->setPlainText(QStringLiteral("Second try"));
    screen->composer()->onTapAction();
    ASSERT_TRUE(waitUntil([&] { return !screen->temporaryCommentText && screen->composer(); }, 10s));
    settle();
    EXPECT_TRUE(TestBanners::texts(true).contains(QStringLiteral("The post you're trying to comment is inaccessible")));
    EXPECT_EQ(screen->tableView()->numberOfRows(0), total + 1);
    EXPECT_EQ(screen->composer()->textView()->toPlainText(), QStringLiteral("Second try"));
    EXPECT_EQ(events.all().count(QStringLiteral("comment")), 2) << "every press of the post button";
    screen->composer()->onTapCancel();
    settle();
    EXPECT_FALSE(screen->composer());
}

// Older comments that come in while the person reads further down leave the comment at the top of the view where it
// was on screen, with its face as it was: by its index another comment stood there.
TEST_P(PostDetailScreen, OlderCommentsAboveLeaveTheOneBeingReadInPlace)
{
    const QJsonObject seeded = busiestPost();
    const qint64 postID = seeded.value("id").toInteger();
    // Pages enough of older comments for two loads.
    for (int i = 0; i < 30; ++i)
        backend.control(QStringLiteral("comment"), {{"author_id", DevBackend::Demo::secondRelativeId},
                                                    {"post_id", postID},
                                                    {"text", QStringLiteral("Later %1").arg(i)}});
    auto screen = open({postID, false, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return screen->post().has_value(); }, 10s));
    // A page of older comments first, for rows enough to read a few of them down.
    screen->onTapLoadPreviousComments();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoadingComments(); }, 10s));
    ASSERT_TRUE(screen->canLoadMoreComments()) << "the seed has another page";
    UITableView *list = screen->tableView();
    list->scrollToRow({0, 12}, UITableView::ScrollPosition::top, false);
    list->setContentOffset(list->contentOffset() + QPointF(0, 10));
    settle();
    waitUntil(picturesSettled, 10s);
    settle();
    // The comment's row in view: where it stands, and its face.
    const auto shown = [list](qint64 comment) -> std::pair<std::optional<int>, const CommentsTableViewCell *> {
        for (UITableViewCell *cell : list->visibleCells())
            if (auto *row = dynamic_cast<CommentsTableViewCell *>(cell);
                row && row->shownComment() && row->shownComment()->id == comment)
                return {row->mapTo(list->viewport(), QPoint()).y(), row};
        return {std::nullopt, nullptr};
    };
    std::optional<qint64> reading;
    for (UITableViewCell *cell : list->visibleCells())
        if (auto *row = dynamic_cast<CommentsTableViewCell *>(cell); row && row->shownComment()) {
            const int top = row->mapTo(list->viewport(), QPoint()).y();
            if (top <= 0 && top + row->height() > 0)
                reading = row->shownComment()->id;
        }
    ASSERT_TRUE(reading) << "a comment at the top of the view";
    const auto [place, cell] = shown(*reading);
    const qint64 face = cell->authorImageView->image().toImage().cacheKey();

    const qsizetype before = screen->post()->comments.size();
    const qsizetype pages = backend.fieldsSentTo("/feed/comments").size();
    backend.holdNext("/feed/comments");
    screen->onTapLoadPreviousComments();
    ASSERT_TRUE(waitUntil([&] { return backend.fieldsSentTo("/feed/comments").size() > pages; }, 10s));
    ASSERT_TRUE(screen->isLoadingComments());
    EXPECT_EQ(shown(*reading).first, place) << "nothing moves before the reply";
    // A release lets go only a reply that waits already, and the call is logged before its reply waits: it is sent
    // again until the reply is in.
    ASSERT_TRUE(waitUntil(
        [&] {
            backend.release("/feed/comments");
            return !screen->isLoadingComments();
        },
        10s));
    settle();
    EXPECT_GT(screen->post()->comments.size(), before) << "older comments came";
    const auto [now, cellNow] = shown(*reading);
    EXPECT_EQ(now, place);
    ASSERT_TRUE(cellNow);
    EXPECT_EQ(cellNow->authorImageView->image().toImage().cacheKey(), face) << "the same face, never fetched again";
    TestScreenshots::save(name("older-comments-above"));
}

// A seeded post nobody has commented on yet: the post alone, with the way to write the first comment.
TEST_P(PostDetailScreen, APostWithoutComments)
{
    const QJsonObject quiet = quietPost();
    ASSERT_FALSE(quiet.isEmpty());
    auto screen = open({quiet.value("id").toInteger(), false, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return screen->post().has_value(); }, 10s));
    settle();
    waitUntil(picturesSettled, 10s);
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
    EXPECT_TRUE(screen->commentButton()->isVisible());
    TestScreenshots::save(name("no-comments"));
}

// In the least window and the usual one, at either text size, the post page's COMMENT and Share keep their whole
// titles, none of their letters past the buttons' edges, and no word on the page is broken across lines.
TEST_P(PostDetailScreen, ButtonsAndWordsAreWholeInTheLeastWindow)
{
    const qint64 postID = busiestPost().value("id").toInteger();
    for (const QSize size : {QSize(360, 640), QSize(390, 844)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        UIScreen::main().resize(size);
        auto screen = open({postID, false, std::nullopt, std::nullopt});
        ASSERT_TRUE(waitUntil([&] { return screen->post().has_value(); }, 10s));
        settle();
        for (Button *button : {screen->commentButton(), screen->shareButton()}) {
            SCOPED_TRACE(button->currentTitle().toStdString());
            ASSERT_TRUE(button->isVisible());
            EXPECT_TRUE(cutTexts(button).isEmpty()) << qPrintable(cutTexts(button).join('\n'));
            EXPECT_GE(button->height(), button->heightForWidth(button->width()));
        }
        EXPECT_TRUE(brokenWords(screen->view()).isEmpty()) << qPrintable(brokenWords(screen->view()).join('\n'));
        if (size.width() == 360)
            TestScreenshots::save(name("least-window"));
        navigation->popViewController(false);
        settle();
    }
}

// Long comments are read in full at every text size: each row is as tall as all the lines of its comment, also the
// rows scrolled to.
TEST_P(PostDetailScreen, LongCommentsAreReadInFull)
{
    // A comment is sent only while the network is up.
    const RouteTables online{true};
    const QJsonObject quiet = quietPost();
    ASSERT_FALSE(quiet.isEmpty());
    const QString postID = QString::number(quiet.value("id").toInteger());
    const QString story = QStringLiteral(
        "We walked all the way round the lake this morning, and the little one insisted on carrying the basket the "
        "whole time, even up the hill by the old boathouse where the path gets steep and muddy after the rain. ");
    const QStringList texts = {story.repeated(3), QStringLiteral("Short one."), story,          QStringLiteral("Yes!"),
                               story.repeated(2), QStringLiteral("Lovely."),    story.left(150)};
    for (const QString &text : texts)
        ASSERT_EQ(
            backend.post("/feed/submit_comment", {{"post_id", postID}, {"text", text}}, backend.session()).result(),
            1000);
    auto screen = open({quiet.value("id").toInteger(), false, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return screen->tableView()->numberOfRows(0) == int(texts.size()); }, 10s));
    waitUntil(picturesSettled, 10s);
    settle();
    expectRowsFitTheirContent(*screen->tableView());
    TestScreenshots::save(name("long-comments"));
    for (int row = 0; row < texts.size(); ++row) {
        screen->tableView()->scrollToRow({0, row}, UITableView::ScrollPosition::bottom, false);
        settle();
        expectRowsFitTheirContent(*screen->tableView());
    }
    TestScreenshots::save(name("long-comments-end"));

    // One written here: the pending row, then the posted comment in its place.
    std::optional<Post> announced;
    auto token = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::postUpdated(),
        [&](const Platform::Notification &n) { announced = std::any_cast<Post>(n.object); });
    screen->onTapComment();
    settle();
    ASSERT_TRUE(screen->composer());
    screen->composer()->textView()->setPlainText(story.repeated(2));
    screen->composer()->onTapAction();
    settle();
    screen->tableView()->scrollToRow({0, int(texts.size())}, UITableView::ScrollPosition::bottom, false);
    settle();
    expectRowsFitTheirContent(*screen->tableView());
    ASSERT_TRUE(waitUntil([&] { return announced.has_value(); }, 10s));
    Platform::NotificationCenter::defaultCenter().removeObserver(token);
    settle();
    screen->tableView()->scrollToRow({0, int(texts.size())}, UITableView::ScrollPosition::bottom, false);
    settle();
    expectRowsFitTheirContent(*screen->tableView());
    TestBanners::drop();
    TestScreenshots::save(name("long-comment-written"));
}

// What a person wrote is read in full at either text size: a word and a link too long for a line break between their
// letters rather than lose them at the row's edge, and the word after them stays in the row.
TEST_P(PostDetailScreen, ACommentShowsEveryCharacter)
{
    const RouteTables online{true};
    const QJsonObject quiet = quietPost();
    ASSERT_FALSE(quiet.isEmpty());
    const QString text =
        QStringLiteral("Look at this: Donaudampfschifffahrtsgesellschaftskapitaenswitwenrentenversicherung and "
                       "https://example.org/photos/aVeryLongAlbumIdentifierWithoutAnyBreaksInsideItAtAll123456789 ok");
    ASSERT_EQ(backend
                  .post("/feed/submit_comment",
                        {{"post_id", QString::number(quiet.value("id").toInteger())}, {"text", text}},
                        backend.session())
                  .result(),
              1000);
    auto screen = open({quiet.value("id").toInteger(), false, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return screen->tableView()->numberOfRows(0) == 1; }, 10s));
    // In the least window at large text the post fills the view: the comment is below it.
    screen->tableView()->scrollToRow({0, 0}, UITableView::ScrollPosition::bottom, false);
    waitUntil(picturesSettled, 10s);
    settle();
    expectRowsFitTheirContent(*screen->tableView());
    auto *cell = dynamic_cast<CommentsTableViewCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    const auto letters = [](QString written) {
        return written.remove(QChar(0x200B)).remove(QRegularExpression(QStringLiteral("\\s")));
    };
    EXPECT_TRUE(letters(drawnTexts(cell).join(QString())).contains(letters(text)))
        << qPrintable(drawnTexts(cell).join('|'));
    EXPECT_TRUE(cutTexts(cell).isEmpty()) << qPrintable(cutTexts(cell).join('\n'));
    EXPECT_TRUE(brokenWords(cell).isEmpty()) << qPrintable(brokenWords(cell).join('\n'));
    TestScreenshots::save(name("whole-comment"));
}

// A post that cannot be fetched: with a result code the banner and back to the opener; without one (offline) and
// nothing stored or handed in, the same words stay on the screen, with the back button, instead of a blank screen.
TEST_P(PostDetailScreen, FetchFailures)
{
    backend.failNext("/feed/item", 1, 200, 7301);
    auto refused = open({424242, false, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == root; }, 10s));
    // The banner is placed a turn after the screen has gone back.
    EXPECT_TRUE(waitUntil([] {
        return TestBanners::texts(true).contains(QStringLiteral("Unable to retrieve this post. Please try again."));
    }));
    TestBanners::drop();

    backend.control("fail", {{"path", "/feed/item"}, {"status", 503}, {"body", "Service Unavailable"}});
    auto offline = open({424242, false, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return offline->emptyStateLabel()->isVisible(); }, 10s));
    EXPECT_EQ(offline->emptyStateLabel()->text(), QStringLiteral("Unable to retrieve this post. Please try again."));
    EXPECT_EQ(navigation->topViewController(), offline);
    EXPECT_TRUE(offline->navigationItem().leftBarButtonItem());
    TestScreenshots::save(name("unavailable"));

    // Handed in by the opener: shown at once, and kept when the fetch gets no answer.
    Post handed;
    handed.id = 424243;
    handed.summary = QStringLiteral("From the opener");
    handed.posted = QDateTime::currentDateTimeUtc();
    backend.control("fail", {{"path", "/feed/item"}, {"status", 503}, {"body", "Service Unavailable"}});
    auto kept = open({handed.id, false, std::nullopt, handed});
    EXPECT_EQ(kept->post()->summary, QStringLiteral("From the opener"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(backend, "/feed/item") >= 3; }, 10s));
    settle();
    EXPECT_FALSE(kept->emptyStateLabel()->isVisible());
    EXPECT_EQ(kept->post()->summary, QStringLiteral("From the opener"));
}

// The share button follows the server's setting, and shows while the server has never sent it.
TEST_P(PostDetailScreen, ShareButtonFollowsTheServerSetting)
{
    Post handed;
    handed.id = 424244;
    handed.posted = QDateTime::currentDateTimeUtc();
    const std::pair<std::optional<bool>, bool> cases[] = {{std::nullopt, true}, {true, true}, {false, false}};
    for (const auto &[setting, shown] : cases) {
        Defaults::clear();
        if (setting)
            Defaults::setPostShareEnabled(*setting);
        auto screen = open({handed.id, false, std::nullopt, handed});
        // Whether the screen is still on top depends on how fast the unknown post is refused.
        EXPECT_EQ(!screen->shareButton()->isHidden(), shown) << (setting ? int(*setting) : -1);
    }
}

// The screen's own Back in the bar answers Alt+Left as the platform's back button does.
TEST_P(PostDetailScreen, AltLeftGoesBack)
{
    const qint64 postID = busiestPost().value("id").toInteger();
    auto screen = open({postID, false, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return screen->post().has_value(); }, 10s));
    settle();
    QWidget *top = navigation->view()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : navigation->view(), Qt::Key_Left, Qt::AltModifier);
    settle();
    EXPECT_TRUE(navigation->topViewController() == root);
}

INSTANTIATE_TEST_SUITE_P(Scales, PostDetailScreen, ::testing::Values(1.0, 2.0));

namespace {

// Composers a person can see.
QList<UITextView *> openComposers()
{
    QList<UITextView *> open;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *editor = qobject_cast<UITextView *>(widget); editor && editor->isVisible())
            open << editor;
    return open;
}

// Comments with this text the backend holds.
int storedComments(E2EBackend &backend, const QString &text)
{
    int n = 0;
    for (const auto &row : backend.stored("comments"))
        if (row.toObject().value("text").toString() == text)
            ++n;
    return n;
}

// Gives up on a reply after a second.
class ImpatientPostDetail : public PostDetailViewController {
public:
    const APIProvider<FeedAPI> &feedApiProvider() const override
    {
        static const APIProvider<FeedAPI> provider([] {
            Platform::ProviderConfiguration configuration;
            configuration.timeout = 1s;
            return configuration;
        }());
        return provider;
    }
};

// The life of a comment past its first reply: no reply, a screen closed meanwhile, a composer already open.
class PostDetailComments : public PostDetailScreen {
protected:
    // The seeded post with the most comments, opened and fetched.
    std::shared_ptr<PostDetailViewController> openBusiest(std::shared_ptr<PostDetailViewController> screen = nullptr)
    {
        screen = open({busiestPost().value("id").toInteger(), false, std::nullopt, std::nullopt}, std::move(screen));
        EXPECT_TRUE(waitUntil([&] { return screen->post().has_value(); }, 10s));
        settle();
        return screen;
    }

    static void write(PostDetailViewController &screen, const QString &text)
    {
        screen.onTapComment();
        settle();
        ASSERT_TRUE(screen.composer());
        screen.composer()->textView()->setPlainText(text);
        screen.composer()->onTapAction();
    }
};

} // namespace

// A comment that timed out stays in the composer; the backend may have taken it all the same, so the next try looks
// for it on the post first and does not post it twice. One the backend never took is sent again.
TEST_P(PostDetailComments, ATimedOutCommentIsLookedForBeforeItIsSentAgain)
{
    // A comment is sent only while the network is up.
    const RouteTables online{true};
    int announced = 0;
    auto token = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::postUpdated(), [&](const Platform::Notification &) { ++announced; });

    const struct {
        const char *name;
        const char *control;
        QJsonObject fault;
        int taken;
    } cases[] = {
        // Held until the app has given up waiting.
        {"taken after the app gave up waiting", "hold", {{"path", "/feed/submit_comment"}, {"arrival", true}}, 1},
        {"never taken",
         "fail",
         {{"path", "/feed/submit_comment"}, {"held", true}, {"status", 503}, {"body", "Service Unavailable"}},
         0},
        {"taken, and accepted by a reply whose comment cannot be read",
         "cut_reply",
         {{"path", "/feed/submit_comment"}, {"status", 200}, {"body", R"({"result":1000,"comment":{"id":"new"}})"}},
         1},
        // Nothing may send it again on a fresh connection before the app has looked.
        {"taken, and the connection lost before any reply", "cut_reply", {{"path", "/feed/submit_comment"}}, 1},
    };
    for (const auto &[name, control, fault, taken] : cases) {
        SCOPED_TRACE(name);
        auto screen = openBusiest(std::make_shared<ImpatientPostDetail>());
        const int shown = screen->tableView()->numberOfRows(0);
        const QString text = QStringLiteral("Did this arrive? %1").arg(name);
        backend.control(control, fault);
        write(*screen, text);
        ASSERT_TRUE(waitUntil([&] { return !screen->temporaryCommentText && screen->composer(); }, 10s));
        settle();
        EXPECT_EQ(screen->composer()->textView()->toPlainText(), text);
        backend.release("/feed/submit_comment");
        EXPECT_TRUE(waitUntil([&] { return storedComments(backend, text) == taken; }, 10s));

        screen->composer()->onTapAction();
        ASSERT_TRUE(waitUntil([&] { return announced == 1; }, 10s)) << taken;
        settle();
        EXPECT_EQ(storedComments(backend, text), 1) << "posted twice";
        EXPECT_FALSE(screen->composer());
        EXPECT_EQ(screen->post()->comments.last().text, text);
        EXPECT_EQ(screen->tableView()->numberOfRows(0), shown + 1);
        announced = 0;
        TestBanners::drop();
    }
    Platform::NotificationCenter::defaultCenter().removeObserver(token);
}

// A failed comment while the person has opened the composer again: no second composer on top; the text goes into the
// open one when it is empty, and what the person is typing there stays.
TEST_P(PostDetailComments, AFailedCommentComesBackInTheOpenComposer)
{
    // A comment is sent only while the network is up.
    const RouteTables online{true};
    auto screen = openBusiest();
    const std::pair<QString, QString> cases[] = {{QString(), QStringLiteral("First")},
                                                 {QStringLiteral("Typing another"), QStringLiteral("Typing another")}};
    for (const auto &[typing, expected] : cases) {
        backend.failNext("/feed/submit_comment", 1, 200, 7804, true);
        write(*screen, QStringLiteral("First"));
        ASSERT_TRUE(waitUntil([&] { return !screen->composer(); }, 10s)) << "sent";
        screen->onTapComment();
        settle();
        ASSERT_TRUE(screen->composer());
        screen->composer()->textView()->setPlainText(typing);
        backend.release("/feed/submit_comment");
        ASSERT_TRUE(waitUntil([&] { return !screen->temporaryCommentText; }, 10s));
        settle();
        EXPECT_EQ(openComposers().size(), 1) << qPrintable(typing);
        ASSERT_TRUE(screen->composer());
        EXPECT_EQ(screen->composer()->textView()->toPlainText(), expected);
        screen->composer()->onTapCancel();
        settle();
        EXPECT_TRUE(openComposers().isEmpty());
        TestBanners::drop();
    }
}

// Going back while a comment is on its way: once posted, the feed still hears of it; a refusal is still told.
TEST_P(PostDetailComments, ClosedWhileSending)
{
    // A comment is sent only while the network is up.
    const RouteTables online{true};
    std::optional<Post> announced;
    auto token = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::postUpdated(),
        [&](const Platform::Notification &n) { announced = std::any_cast<Post>(n.object); });
    {
        auto screen = openBusiest();
        const int total = screen->post()->totalComments;
        backend.holdNext("/feed/submit_comment");
        write(*screen, QStringLiteral("Said while leaving"));
        ASSERT_TRUE(waitUntil([&] { return !screen->composer(); }, 10s)) << "sent";
        std::weak_ptr<PostDetailViewController> weak = screen;
        screen.reset();
        navigation->popViewController(false);
        settle();
        ASSERT_TRUE(weak.expired());
        EXPECT_FALSE(announced.has_value());
        backend.release("/feed/submit_comment");
        ASSERT_TRUE(waitUntil([&] { return announced.has_value(); }, 10s));
        EXPECT_EQ(announced->comments.last().text, QStringLiteral("Said while leaving"));
        EXPECT_EQ(announced->totalComments, total + 1);
    }
    Platform::NotificationCenter::defaultCenter().removeObserver(token);

    auto screen = openBusiest();
    backend.failNext("/feed/submit_comment", 1, 200, 7802, true);
    write(*screen, QStringLiteral("Refused while leaving"));
    ASSERT_TRUE(waitUntil([&] { return !screen->composer(); }, 10s)) << "sent";
    screen.reset();
    navigation->popViewController(false);
    settle();
    backend.release("/feed/submit_comment");
    EXPECT_TRUE(waitUntil(
        [] {
            return TestBanners::texts(true).contains(
                QStringLiteral("The post you're trying to comment is inaccessible"));
        },
        10s));
}

// Taken away with its composer open (a refused session sends the person back to the feed and on to the login): the
// composer goes with it instead of covering the app with buttons that no longer answer.
// While a comment is being written, Alt+Left is the text's (a word back), not the post screen's way back.
TEST_P(PostDetailComments, AltLeftInTheComposerStaysOnThePost)
{
    Post handed;
    handed.id = busiestPost().value("id").toInteger();
    handed.commentsAllowed = true;
    handed.posted = QDateTime::currentDateTimeUtc();
    auto screen = open({handed.id, true, std::nullopt, handed});
    ASSERT_EQ(openComposers().size(), 1);
    settle();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_EQ(focused, openComposers().front()) << "the comment has the keyboard";
    QTest::keyClick(focused, Qt::Key_Left, Qt::AltModifier);
    settle();
    EXPECT_TRUE(navigation->topViewController() == screen);
    EXPECT_EQ(openComposers().size(), 1);
}

TEST_P(PostDetailComments, LeavingClosesTheComposer)
{
    Post handed;
    handed.id = busiestPost().value("id").toInteger();
    handed.commentsAllowed = true;
    handed.posted = QDateTime::currentDateTimeUtc();
    auto screen = open({handed.id, true, std::nullopt, handed});
    ASSERT_EQ(openComposers().size(), 1) << "a new comment is started";
    std::weak_ptr<PostDetailViewController> weak = screen;
    screen.reset();
    navigation->popToRootViewController(false);
    settle();
    ASSERT_TRUE(weak.expired());
    EXPECT_TRUE(openComposers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Scale, PostDetailComments, ::testing::Values(1.0));

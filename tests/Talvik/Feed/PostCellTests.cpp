#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/PostActionAlertable.h"
#include "Talvik/Feed/PostCell.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/APITest.h"
#include "tests/support/NoAccount.h"
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

UserPtr personWithPhoto(qint64 id, const QString &key)
{
    return JSONDecoder::apiDecoder()
        .decode<UserPtr>(QJsonValue(QJsonObject{{"id", id}, {"firstname", "P"}, {"media_key", key}}))
        .value();
}

Post post(qint64 id, const QString &text, QList<UserPtr> commenters, MediaType type = MediaType::image)
{
    Post p;
    p.id = id;
    p.summary = text;
    p.media.key = QStringLiteral("k%1").arg(id);
    p.media.type = type;
    p.posted = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).addSecs(-60 * id);
    for (qsizetype i = 0; i < commenters.size(); ++i) {
        Comment c;
        c.id = i;
        c.author = commenters[i];
        p.comments << c;
    }
    p.totalComments = p.comments.size();
    return p;
}

} // namespace

// The comment area follows the comments delivered with the post, the text's spacing follows the text.
TEST(PostCell, LayoutAndCommentLineFollowThePost)
{
    const auto a = personWithPhoto(1, "fa"), b = personWithPhoto(2, "fb");
    struct Case {
        const char *name;
        Post post;
        PostCell::Constraints constraints;
    };
    const Case cases[] = {
        {"text, no comments", post(1, "hi", {}), {0, 20, 16, 16}},
        {"no text, no comments", post(2, "", {}), {0, 0, 0, 8}},
        {"no text, one comment", post(3, "", {a}), {80, 0, 0, 16}},
        {"text, three comments", post(4, "hi", {a, b, a}), {120, 20, 16, 16}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PostCell::constraintsFor(c.post), c.constraints) << c.name;

    EXPECT_EQ(PostCell::moreCommentsText(0), "");
    EXPECT_EQ(PostCell::moreCommentsText(1), "View 1 comment ...");
    EXPECT_EQ(PostCell::moreCommentsText(12), "View 12 comments ...");

    // Distinct faces in the order of first comment, at most five; comments without an author are skipped.
    QList<UserPtr> seven;
    for (int i = 0; i < 7; ++i)
        seven << personWithPhoto(10 + i, QStringLiteral("f%1").arg(i));
    EXPECT_EQ(PostCell::commenterKeys(post(5, "", {b, a, b, a, b})), (std::vector<QString>{"fb", "fa"}));
    EXPECT_EQ(PostCell::commenterKeys(post(6, "", seven)).size(), 5u);
    EXPECT_EQ(PostCell::commenterKeys(post(7, "", {nullptr, a})), (std::vector<QString>{"fa"}));
}

// The play overlay lies on a picture of any colour: its own backing keeps its title readable even over a picture in
// the title's colour (the default blue title was lost on blue frames).
TEST(PostCell, PlayOverlayReadsOverAnyPicture)
{
    PostCell cell;
    const UIButton &overlay = *cell.videoOverlayButton;
    const auto argb = [](const QColor &c) { return std::int64_t(c.rgba()); };
    const std::int64_t title = argb(overlay.titleColor()) | Talvik::HexColor::black;
    const QColor fill = overlay.backgroundColor().isValid() ? overlay.backgroundColor() : QColor(Qt::transparent);
    const std::int64_t backing = Talvik::HexColor::compositeColors(argb(fill), title);
    EXPECT_GE(Talvik::HexColor::calculateContrast(title, backing), 3.0);
}

// Delete is offered only when both ids are known and equal; the titles follow the media type.
// The Play overlay stays in the middle of the video's picture as the row takes its width, when it is first shown and
// when the window is narrowed; it was left where the picture's first width put it, at the picture's left edge.
TEST(PostCell, PlayOverlayStaysInTheMiddleOfThePicture)
{
    PostCell cell;
    cell.initialize(post(1, "a walk", {}, MediaType::video), nullptr);
    const auto centred = [&] {
        const QRect overlay = cell.videoOverlayButton->geometry();
        const QRect picture = cell.postImageView->rect();
        return std::abs(overlay.center().x() - picture.center().x()) <= 1
               && std::abs(overlay.center().y() - picture.center().y()) <= 1;
    };
    for (const int width : {390, 360, 640}) {
        SCOPED_TRACE(width);
        cell.resize(width, cell.sizeHint().height());
        cell.show();
        QApplication::processEvents();
        EXPECT_EQ(cell.postImageView->width(), width);
        EXPECT_TRUE(centred()) << cell.videoOverlayButton->geometry().x() << " in " << cell.postImageView->width();
    }
}

TEST(PostActions, SheetOffersDeleteOnlyForTheOwnPost)
{
    class Screen : public UIViewController, public PostActionAlertable {
    public:
        std::optional<Post> post;
        std::optional<qint64> postID() const override { return post ? std::optional(post->id) : std::nullopt; }
        std::optional<Post> optionalPost() const override { return post; }
        std::shared_ptr<UIViewController> postActionScreen() override { return shared_from_this(); }
    };
    const auto me = personWithPhoto(2, "me");
    Post mine = post(1, "", {});
    mine.author = me;
    Post video = post(2, "", {}, MediaType::video);
    video.author = personWithPhoto(3, "x");
    Post audio = post(3, "", {}, MediaType::audio);
    audio.author = me;
    Post nobodys = post(4, "", {});
    struct Case {
        const char *name;
        std::optional<Post> post;
        UserPtr current;
        QStringList titles;
    };
    const Case cases[] = {
        {"own photo", mine, me, {"Hide Photo", "Delete Photo", "Cancel"}},
        {"another's video", video, me, {"Hide Video", "Cancel"}},
        {"own voice post", audio, me, {"Hide", "Delete", "Cancel"}},
        {"not loaded", std::nullopt, me, {"Hide", "Cancel"}},
        {"no author and nobody logged in", nobodys, nullptr, {"Hide Photo", "Cancel"}},
        {"nobody logged in", mine, nullptr, {"Hide Photo", "Cancel"}},
    };
    for (const Case &c : cases) {
        Store::User::setCurrent(c.current);
        auto screen = std::make_shared<Screen>();
        screen->post = c.post;
        QStringList titles;
        const auto sheet = screen->makePostActionSheet();
        for (const auto &action : sheet->actions())
            titles << action->title();
        EXPECT_EQ(titles, c.titles) << c.name;
    }
    Store::User::setCurrent(nullptr);
}

namespace {

class PostActionsOnAGoneScreen : public APITest {
protected:
    // A single-post screen that forgets its post when it goes, as the real ones do with their data.
    class Screen : public UIViewController, public PostActionAlertable {
    public:
        ~Screen() override { post.reset(); }
        std::optional<Post> post;
        std::optional<qint64> postID() const override { return post ? std::optional(post->id) : std::nullopt; }
        std::optional<Post> optionalPost() const override { return post; }
        std::shared_ptr<UIViewController> postActionScreen() override { return shared_from_this(); }
    };
};

} // namespace

// The sheet and the confirmation stay up in their own window while the screen below them can go (a refused session
// pops every screen): what the person then taps still acts on the post the screen showed.
TEST_F(PostActionsOnAGoneScreen, SheetAndConfirmationOutliveTheirScreen)
{
    server.on("/feed/hide", TestServer::Reply{200, R"({"result":1000})"});
    Store::Post::setRecentPosts({post(5, "", {}), post(6, "", {})});
    QList<qint64> removed;
    const auto heard = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::updateForRemovedPost(),
        [&](const Platform::Notification &n) { removed << std::any_cast<qint64>(n.object); });

    auto screen = std::make_shared<Screen>();
    screen->post = post(5, "", {});
    const auto sheet = screen->makePostActionSheet();
    const auto confirmation = screen->makePostActionAlert(false);
    screen.reset();

    confirmation->preferredAction()->run();
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests("/feed/hide").value(0).field("post_id"), "5");
    EXPECT_TRUE(waitUntil([&] { return removed.size() == 1; }));
    EXPECT_FALSE(Store::Post::getPostIndex(5));

    // Hide on the sheet opens the confirmation over whatever is now on screen, and confirming there hides the post.
    sheet->actions().front()->run();
    QPushButton *confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *button : QApplication::allWidgets())
            if (auto *push = qobject_cast<QPushButton *>(button); push && push->isVisible() && push->text() == "HIDE")
                confirm = push;
        return confirm != nullptr;
    }));
    confirm->click();
    EXPECT_TRUE(waitUntil([&] { return removed.size() == 2; }));
    EXPECT_EQ(server.requests("/feed/hide").value(1).field("post_id"), "5");
    EXPECT_EQ(removed, (QList<qint64>{5, 5}));
    Platform::NotificationCenter::defaultCenter().removeObserver(heard);
    Store::Post::setRecentPosts({});
}

namespace {

// Nobody logged in, so the pictures of the rows scrolled past stay off the network: their fetches would otherwise be
// queued still when the test ends and go out in the next one.
class FeedScrolling : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        forgetTheAccount();
    }
};

} // namespace

// A thousand cached posts scrolled from top to bottom: only the rows in view have cells and pictures.
TEST_F(FeedScrolling, LiveCellsStayWithinTheVisibleRowsAndASmallPool)
{
    QList<Post> posts;
    for (int i = 0; i < 1000; ++i)
        posts << post(i + 1, QStringLiteral("Post %1").arg(i), {});
    Store::Post::setRecentPosts(posts);
    auto feed = std::make_shared<FeedTableViewController>();
    show(std::make_shared<UINavigationController>(feed));
    QCoreApplication::processEvents();
    ASSERT_EQ(feed->posts().size(), 1000);

    UITableView *table = feed->tableView();
    size_t most = 0;
    for (int row = 0; row < 1000; row += 37) {
        table->scrollToRow({0, row}, UITableView::ScrollPosition::top, false);
        QCoreApplication::processEvents();
        const size_t visible = table->visibleCells().size();
        const auto cells = table->findChildren<PostCell *>();
        const auto pictures = table->findChildren<ActivityIndicatedImageView *>();
        ASSERT_LE(size_t(cells.size()), visible + 4) << "row " << row;
        // Each cell has its picture, its author's face and two comment-preview faces.
        ASSERT_LE(size_t(pictures.size()), (visible + 4) * 4) << "row " << row;
        most = std::max(most, size_t(cells.size()));
    }
    EXPECT_GT(most, 0u);
    Store::Post::setRecentPosts({});
}

// "Open with" writes a file of its own in the app's temporary folder and removes it again.
TEST(PostSharing, OpenWithUsesAUniqueTemporaryFileThatIsRemoved)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // On the app's clock: however slowly the machine writes the photos, each is kept its whole time.
    Platform::DateFormatEnvironment::setNow(QDateTime::currentDateTime());
    const auto unpin = qScopeGuard([] { Platform::DateFormatEnvironment::setNow(std::nullopt); });
    QStringList opened;
    const auto record = [&](const QString &path) {
        opened << path;
        return true;
    };
    const auto first = PostShareable::openWith(image, std::chrono::milliseconds(100), record);
    const auto second = PostShareable::openWith(image, std::chrono::milliseconds(100), record);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(opened, (QStringList{*first, *second}));
    EXPECT_TRUE(QFile::exists(*first));
    EXPECT_FALSE(QImage(*first).isNull());
    Platform::DateFormatEnvironment::advance(std::chrono::milliseconds(99));
    EXPECT_TRUE(QFile::exists(*first));
    Platform::DateFormatEnvironment::advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(*first) && !QFile::exists(*second); }));

    // A handler that cannot open it: the file goes at once.
    const auto refused = PostShareable::openWith(image, std::chrono::minutes(5), [](const QString &) { return false; });
    ASSERT_TRUE(refused);
    EXPECT_FALSE(QFile::exists(*refused));

    // A photo left by a run that ended without quitting (killed with the desktop session) goes with the next share
    // once its time is up; a recent one, which another program may still be reading, stays.
    const QDir folder = QFileInfo(*first).dir();
    const QString stale = folder.filePath("share-Ab12Cd.jpg"), recent = folder.filePath("share-Ef34Gh.jpg");
    for (const QString &path : {stale, recent}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const auto third = PostShareable::openWith(image, std::chrono::minutes(10), record);
    ASSERT_TRUE(third);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(*third));
    QFile::remove(recent);
    QFile::remove(*third);
}

// The row's Share and Comment buttons and the video's Play grow with the person's text size, the Play symbol with
// them.
TEST(PostCell, ButtonsGrowWithTheTextSize)
{
    const auto measure = [](double scale) {
        UIFont::setFontScale(scale);
        PostCell cell;
        cell.commentButton->setTitle(QStringLiteral("COMMENT"));
        return std::tuple{cell.shareButton->sizeHint(), cell.commentButton->sizeHint(),
                          cell.videoOverlayButton->sizeHint(), cell.videoOverlayButton->iconSize()};
    };
    const auto [share, comment, video, symbol] = measure(1.0);
    const auto [largeShare, largeComment, largeVideo, largeSymbol] = measure(2.0);
    UIFont::setFontScale(1.0);
    EXPECT_GE(largeShare.width(), share.width() * 1.5);
    EXPECT_GE(largeComment.width(), comment.width() * 1.5);
    EXPECT_GE(largeVideo.width(), video.width() * 1.5);
    EXPECT_GT(largeShare.height(), share.height());
    EXPECT_EQ(largeSymbol, symbol * 2);
}

// A comment preview's author name and text both grow with the person's text size.
TEST(PostCell, CommentPreviewGrowsWithTheTextSize)
{
    const auto measure = [](double scale) {
        UIFont::setFontScale(scale);
        PostCell cell;
        cell.initialize(post(1, "Walk", {personWithPhoto(2, QStringLiteral("face"))}), nullptr);
        // Every row's name and text.
        const auto labels = cell.commentsTableView->findChildren<StyledLabel *>();
        std::vector<int> pixels;
        for (const StyledLabel *label : labels)
            pixels.push_back(QFontInfo(label->font()).pixelSize());
        return pixels;
    };
    const std::vector<int> usual = measure(1.0);
    const std::vector<int> large = measure(2.0);
    UIFont::setFontScale(1.0);
    ASSERT_EQ(usual.size(), large.size());
    ASSERT_GE(usual.size(), 2u);
    for (size_t i = 0; i < usual.size(); ++i)
        EXPECT_GE(large[i], usual[i] * 3 / 2) << "label " << i;
}

// At twice the text size on a phone-wide row, the author's name breaks between its words, never inside one, and
// Share stays whole beside the date.
TEST(PostCell, ANameBreaksOnlyBetweenItsWordsAtLargeText)
{
    UIFont::setFontScale(2.0);
    PostCell cell;
    Post p = post(1, "Sunday walk", {});
    p.author =
        JSONDecoder::apiDecoder()
            .decode<UserPtr>(QJsonValue(QJsonObject{{"id", 1}, {"firstname", "Maren"}, {"lastname", "Halvorsen"}}))
            .value();
    cell.initialize(p, nullptr);
    cell.resize(376, 600);
    cell.show();
    QCoreApplication::processEvents();
    UIFont::setFontScale(1.0);
    ASSERT_EQ(cell.nameLabel->text(), QStringLiteral("Maren Halvorsen"));
    EXPECT_GE(cell.nameLabel->contentsRect().width(),
              cell.nameLabel->fontMetrics().horizontalAdvance(QStringLiteral("Halvorsen")));
    EXPECT_GE(cell.shareButton->width(), cell.shareButton->sizeHint().width());
    EXPECT_FALSE(cell.shareButton->geometry().intersects(cell.postedLabel->geometry()));
}

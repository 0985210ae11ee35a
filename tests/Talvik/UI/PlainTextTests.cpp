#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITableView.h"
#include "Talvik/Feed/PostCell.h"
#include "Talvik/Games/GameInviteViewController.h"
#include "Talvik/Invite/VCardChoiceViewController.h"
#include "Talvik/PostDetail/CommentsTableViewCell.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

// Markup a person could put into their name or words: bold, a picture fetched from this machine, a link.
const QString bold = QStringLiteral("<b>Ada</b>");
const QString picture = QStringLiteral("<img src=\"file:///etc/hostname\">");
const QString anchor = QStringLiteral("<a href=\"https://x.example\">look</a>");

std::shared_ptr<User> markedUpPerson()
{
    return JSONDecoder::apiDecoder()
        .decode<std::shared_ptr<User>>(QJsonValue(QJsonObject{{"id", 5}, {"firstname", bold}, {"lastname", picture}}))
        .value();
}

class PlainTexts : public UITest { };

} // namespace

// Names, comments, captions and invitations come from other people: wherever the app shows them, markup in them is
// shown as the characters it is, never drawn, followed or fetched.
TEST_F(PlainTexts, MarkupFromOtherPeopleIsShownAsWritten)
{
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Store::User::setCurrent(markedUpPerson());
    Comment comment;
    comment.id = 1;
    comment.author = markedUpPerson();
    comment.text = anchor + picture;
    comment.posted = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);

    // A post: its author's name, its caption and the previews of its comments.
    Post post;
    post.id = 7;
    post.author = markedUpPerson();
    post.summary = QStringLiteral("Caption ") + bold + picture;
    post.media.key = QStringLiteral("k7");
    post.media.type = MediaType::image;
    post.posted = comment.posted;
    post.comments << comment;
    post.totalComments = 1;
    PostCell postCell;
    postCell.initialize(post, nullptr);
    // On screen at the phone's width, as the feed shows it: a long word of a comment too wide for its line would be
    // shortened, and its characters no longer all shown.
    postCell.resize(UIScreen::defaultWidth, postCell.heightForWidth(UIScreen::defaultWidth));
    postCell.show();
    settle();
    for (const QString &text : {bold, post.summary, anchor + picture})
        EXPECT_TRUE(showsLiterally(&postCell, text)) << text.toStdString() << " in the feed";

    // A comment under the post, with its author's name before it.
    CommentsTableViewCell commentCell;
    commentCell.initialize(comment, nullptr);
    for (const QString &text : {bold, anchor + picture})
        EXPECT_TRUE(showsLiterally(&commentCell, text)) << text.toStdString() << " in the comments";

    // The people of a contact file, to choose whom to invite.
    VCardContact invited;
    invited.givenName = bold;
    invited.familyName = picture;
    invited.email = QStringLiteral("ada@example.org");
    auto choice = std::make_shared<VCardChoiceViewController>(QList<VCardContact>{invited, invited});
    show(std::make_shared<UINavigationController>(choice));
    settle();
    ASSERT_FALSE(choice->tableView()->visibleCells().empty());
    EXPECT_TRUE(showsLiterally(choice->tableView(), bold + QLatin1Char(' ') + picture))
        << shownTexts(choice->tableView()).join('|').toStdString();

    // An invitation to play, from a relative whose name carries markup.
    GameInviteModel game;
    game.room = QStringLiteral("r1");
    game.inviter.firstname = bold + picture;
    GamesInviteView card;
    card.initialize(game);
    EXPECT_TRUE(showsLiterally(&card, bold + picture)) << shownTexts(&card).join('|').toStdString();
}

// A tap on a person's photo opens the own profile for the signed-in user and the contact page for anyone else.
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/User.h"
#include "Core/Store/Store.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Feed/UserImageTappable.h"
#include "tests/support/RecordedPages.h"
#include "tests/support/UITest.h"

#include <QJsonObject>

namespace {

// Adds nothing of its own, so the tap runs the inherited handling.
class AvatarScreen : public UIViewController, public virtual UserImageTappable { };

class UserImageTappableTest : public UITest { };

TEST_F(UserImageTappableTest, ownPhotoOpensTheProfileAnyOtherTheContactPage)
{
    struct Case {
        std::optional<qint64> signedIn;
        qint64 tapped;
        QString opened;
    };
    // User 7 taps the own photo, then that of 8. With nobody signed in, even 7 counts as someone
    // else.
    const QList<Case> cases = {
        {7, 7, QStringLiteral("Profile")},
        {7, 8, QStringLiteral("ContactDetail 8")},
        {std::nullopt, 7, QStringLiteral("ContactDetail 7")},
    };
    for (const Case &c : cases) {
        (void)Store::current().removeAllObjects();
        // Otherwise the user of the case before could still count as signed in when this case sets
        // none.
        Store::User::clearMemory();
        if (c.signedIn)
            Store::User::setCurrent(JSONDecoder::apiDecoder()
                                        .decode<std::shared_ptr<User>>(QJsonValue(QJsonObject{{"id", *c.signedIn}}))
                                        .value());
        // Installed before the tap and anew for each case, so the list compared below holds this
        // tap's pages only: exactly one must have opened.
        const auto pages = RecordedPages::install();
        auto screen = std::make_shared<AvatarScreen>();
        screen->onTapImage(c.tapped);
        EXPECT_EQ(pages->opened, QStringList{c.opened}) << c.tapped;
        RecordedPages::restore();
    }
    (void)Store::current().removeAllObjects();
    // Leaves no signed-in user behind for the tests that run next.
    Store::User::clearMemory();
}

} // namespace

// A tap on a person's photo opens the own profile for the signed-in user and the contact page for anyone else.
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/User.h"
#include "Core/Store/Store.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIStoryboard.h"
#include "Talvik/Feed/UserImageTappable.h"
#include "tests/support/UITest.h"

#include <QJsonObject>

namespace {

class AvatarScreen : public UIViewController, public virtual UserImageTappable {
public:
    QString identifier;
    std::any sender;
    void prepare(UIStoryboardSegue &segue, const std::any &object) override
    {
        identifier = segue.identifier();
        sender = object;
    }
};

std::shared_ptr<UIStoryboard> avatarStoryboard()
{
    UIStoryboard::Builder builder(QStringLiteral("Avatar"));
    builder.scene<AvatarScreen>();
    for (const QString &destination :
         {QStringLiteral("ProfileTableViewController"), QStringLiteral("ContactDetailTableViewController")}) {
        UIStoryboard::Segue segue;
        segue.identifier = QStringLiteral("AvatarScreen->") + destination;
        segue.destinationFactory = [] { return std::make_shared<UIViewController>(); };
        builder.segue(segue);
    }
    return builder.build();
}

class UserImageTappableTest : public UITest { };

TEST_F(UserImageTappableTest, ownPhotoOpensTheProfileAnyOtherTheContactPage)
{
    struct Case {
        std::optional<qint64> signedIn;
        qint64 tapped;
        QString destination;
        bool carriesID;
    };
    const QList<Case> cases = {
        {7, 7, QStringLiteral("ProfileTableViewController"), false},
        {7, 8, QStringLiteral("ContactDetailTableViewController"), true},
        {std::nullopt, 7, QStringLiteral("ContactDetailTableViewController"), true},
    };
    for (const Case &c : cases) {
        (void)Store::current().removeAllObjects();
        Store::User::clearMemory();
        if (c.signedIn)
            Store::User::setCurrent(JSONDecoder::apiDecoder()
                                        .decode<std::shared_ptr<User>>(QJsonValue(QJsonObject{{"id", *c.signedIn}}))
                                        .value());
        auto screen = std::make_shared<AvatarScreen>();
        screen->setStoryboard(avatarStoryboard());
        show(std::make_shared<UINavigationController>(screen));
        screen->onTapImage(c.tapped);
        EXPECT_EQ(screen->identifier.toStdString(), ("AvatarScreen->" + c.destination).toStdString()) << c.tapped;
        if (c.carriesID)
            EXPECT_EQ(std::any_cast<qint64>(&screen->sender) ? *std::any_cast<qint64>(&screen->sender) : -1, c.tapped);
        else
            EXPECT_FALSE(screen->sender.has_value());
    }
    (void)Store::current().removeAllObjects();
    Store::User::clearMemory();
}

} // namespace

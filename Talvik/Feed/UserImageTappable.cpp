#include "Talvik/Feed/UserImageTappable.h"

#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Feed/FeedSegues.h"

void UserImageTappable::onTapImage(qint64 userID)
{
    auto *screen = dynamic_cast<UIViewController *>(this);
    if (!screen)
        return;
    const auto current = Store::User::current();
    if (current && current->id() == userID)
        FeedSegues::performIfDefined(*screen, QStringLiteral("ProfileTableViewController"));
    else
        FeedSegues::performIfDefined(*screen, QStringLiteral("ContactDetailTableViewController"), userID);
}

/*
 * Compares the tapped id with the stored current user; when nobody is signed in, every id leads to
 * the contact page.
 */
#include "Talvik/Feed/UserImageTappable.h"

#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/App/AppFeatures.h"

void UserImageTappable::onTapImage(qint64 userID)
{
    const auto current = Store::User::current();
    if (current && current->id() == userID)
        AppFeatures::shared().profile->openProfile(tappedFor());
    else
        AppFeatures::shared().contactPage->showContactPage(tappedFor(), userID);
}

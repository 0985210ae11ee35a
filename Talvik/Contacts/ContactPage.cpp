#include "Talvik/Contacts/ContactPage.h"

#include "Core/Log/Log.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Presentation/VisibleScreen.h"
#include "Talvik/Contacts/ContactDetailTableViewController.h"
#include "Talvik/Contacts/ContactsStoryboard.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Feed/FeedStoryboard.h"
#include "Talvik/Feed/UserPostsTableViewController.h"
#include "Talvik/Settings/HelpfulResourcesTableViewController.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"

void ContactPage::openContactPage(qint64 userID)
{
    ContactsStoryboard::present<ContactDetailNavigationController>(std::optional<qint64>(userID));
}

void ContactPage::showContactPage(qint64 userID)
{
    UINavigationController *stack = VisibleScreen::visibleStack();
    if (!stack) {
        openContactPage(userID);
        return;
    }
    auto page = ContactsStoryboard::storyboard()->instantiate<ContactDetailTableViewController>();
    page->userID = userID;
    stack->pushViewController(page, true);
}

void ContactPage::openUserInfo(const User &user)
{
    auto info = ContactsStoryboard::storyboard()->instantiate<UserInfoViewController>();
    // The stored person when there is one, so that the page shows what the store holds.
    UserPtr person = Store::User::from(user.id());
    if (!person) {
        const UserPtr current = Store::User::current();
        person = current && current->id() == user.id() ? current : std::make_shared<User>(user);
    }
    info->setUser(person);
    VisibleScreen::show(info);
}

void ContactPage::openHelpfulResources()
{
    HelpfulResourcesTableViewController::open();
}

void ProfilePage::loadProfile()
{
    // The profile of the account logged in now, and of no later one.
    QObject asking;
    Account::observe(&asking, [](Account &account) {
        account.profile().load([](Platform::Result<UserPtr, Platform::RequestError> result) {
            if (!result)
                Log::error(result.error().description());
        });
    });
}

void ProfilePage::openProfile()
{
    const UserPtr current = Store::User::current();
    if (!current)
        return;
    auto page = ProfileStoryboard::storyboard()->instantiate<ProfileTableViewController>();
    page->setUser(current);
    VisibleScreen::show(page);
}

void ProfilePage::presentProfile()
{
    // The page loads the current user itself.
    ProfileStoryboard::present();
}

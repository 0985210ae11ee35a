/*
 * Opens the pages about people, the helpful resources and the user's own profile for callers
 * elsewhere in the app. The contact pages get an account and an id and find the person themselves,
 * while the information and profile pages are handed a person picked here. An instantiated page
 * receives its input before it is pushed or shown.
 */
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

void ContactPage::openContactPage(const AccountRef &account, qint64 userID)
{
    // With a null person the page has only the id to go by, so it has to look the person up.
    ContactsStoryboard::present<ContactDetailNavigationController>(ContactDetailInput{account, nullptr, userID});
}

void ContactPage::showContactPage(const AccountRef &account, qint64 userID)
{
    UINavigationController *stack = VisibleScreen::visibleStack();
    if (!stack) {
        openContactPage(account, userID);
        return;
    }
    auto page = ContactsStoryboard::storyboard()->instantiate<ContactDetailTableViewController>();
    // Must come before the push, so that the page has its account and id by the time it appears.
    page->receive(ContactDetailInput{account, nullptr, userID});
    stack->pushViewController(page, true);
}

void ContactPage::openUserInfo(const AccountRef &account, const User &user)
{
    auto info = ContactsStoryboard::storyboard()->instantiate<UserInfoViewController>();
    // The stored person when there is one, so that the page shows what the store holds.
    UserPtr person = Store::User::from(user.id());
    if (!person) {
        const UserPtr current = Store::User::current();
        // The signed-in user need not be among the stored contacts, so the current user is tried
        // next. Failing that, the caller's person is copied, because the page needs a shared
        // pointer and the reference may not outlive this call.
        person = current && current->id() == user.id() ? current : std::make_shared<User>(user);
    }
    info->receive(UserInfoInput{account, person});
    VisibleScreen::show(info);
}

void ContactPage::openHelpfulResources()
{
    HelpfulResourcesTableViewController::open();
}

// A failure is only logged; the caller is not told of it.
void ProfilePage::loadProfile(Account &account)
{
    account.profile().load([](Platform::Result<UserPtr, Platform::RequestError> result) {
        if (!result)
            Log::error(result.error().description());
    });
}

void ProfilePage::openProfile(const AccountRef &account)
{
    const UserPtr current = Store::User::current();
    // With nobody signed in there is no profile to show, and the call does nothing.
    if (!current)
        return;
    auto page = ProfileStoryboard::storyboard()->instantiate<ProfileTableViewController>();
    page->receive(account);
    page->setUser(current);
    VisibleScreen::show(page);
}

void ProfilePage::presentProfile(const AccountRef &account)
{
    // The page loads the current user itself.
    ProfileStoryboard::present(account);
}

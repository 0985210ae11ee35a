/*
 * Builds the root controllers of the main tabs. Three of them are navigation stacks whose first
 * screen is instantiated from a storyboard in the constructor, so creating the tab creates that
 * screen too; the share one has a title and no such constructor. Titles are looked up in the
 * localized strings at each call and not kept here.
 */
#include "Talvik/App/Main/TabRootControllers.h"

#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/LocalizedString.h"
#include "Talvik/Contacts/ContactsStoryboard.h"
#include "Talvik/Contacts/ContactsTableViewController.h"
#include "Talvik/Feed/FeedStoryboard.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Tidewell/TidewellStoryboard.h"
#include "Talvik/Tidewell/TidewellViewController.h"

FeedNavigationController::FeedNavigationController()
    : UINavigationController(FeedStoryboard::storyboard()->instantiate<FeedTableViewController>())
{
}

QString FeedNavigationController::titleText() const
{
    // The feed's tab carries the home text, not one named after the feed.
    return LocalizedString::home();
}

QString ShareViewController::titleText() const
{
    return LocalizedString::Share::share();
}

ContactsNavigationController::ContactsNavigationController()
    : UINavigationController(ContactsStoryboard::storyboard()->instantiate<ContactsTableViewController>())
{
}

QString ContactsNavigationController::titleText() const
{
    return LocalizedString::Contact::contacts();
}

TidewellNavigationController::TidewellNavigationController()
    : UINavigationController(TidewellStoryboard::storyboard()->instantiate<TidewellViewController>())
{
}

QString TidewellNavigationController::titleText() const
{
    return LocalizedString::Tidewell::title();
}

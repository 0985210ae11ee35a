/*
 * Registers the screens of the contacts area and the moves between them. The builder gets a scene
 * for each screen that belongs here, then the show links between those screens, then the segues
 * that leave for screens of other storyboards, which those storyboards' own helpers make. Nothing
 * is kept here: each call builds a storyboard and hands over the shared pointer.
 */
#include "Talvik/Contacts/ContactsStoryboard.h"

#include "Talvik/Contacts/ContactDetailTableViewController.h"
#include "Talvik/Contacts/ContactsTableViewController.h"
#include "Talvik/Contacts/EmailPhoneViewControllers.h"
#include "Talvik/Contacts/LocationSearchViewController.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Invite/InviteContactViewController.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/PostDetailStoryboard.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Settings/Profile/EditProfilePhotoViewController.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackStoryboard.h"

std::shared_ptr<UIStoryboard> ContactsStoryboard::makeStoryboard()
{
    // A link is declared for one pair of source and destination types, so a screen opened from two
    // places needs a link for each. ContactDetailNavigationController has a scene but no link, so
    // no segue declared here leads to it.
    return UIStoryboard::Builder(name())
        .scene<ContactsTableViewController>()
        .scene<ContactDetailTableViewController>()
        .scene<ContactDetailNavigationController>()
        .scene<UserInfoViewController>()
        .scene<EmailAddressViewController>()
        .scene<PhoneNumberViewController>()
        .scene<LocationSearchViewController>()
        .show<ContactsTableViewController, ContactDetailTableViewController>()
        .show<ContactDetailTableViewController, UserInfoViewController>()
        .show<UserInfoViewController, EmailAddressViewController>()
        .show<UserInfoViewController, PhoneNumberViewController>()
        .show<UserInfoViewController, LocationSearchViewController>()
        .segue(PostDetailStoryboard::segueTo<ContactDetailTableViewController, PostDetailViewController>())
        .segue(PostDetailStoryboard::segueTo<ContactDetailTableViewController, MediaPageViewController>())
        .segue(ProfileStoryboard::segueTo<UserInfoViewController, EditProfilePhotoViewController>())
        .segue(VideochatFeedbackStoryboard::segueToFeedback<ContactDetailTableViewController>())
        .segue(InviteStoryboard::segueTo<ContactsTableViewController, InviteContactViewController>())
        .build();
}

#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Contacts/ContactDetailRoute.h"
#include "Talvik/Feed/PostUpdateNotifiable.h"
#include "Talvik/Feed/UserPostsTableViewController.h"

#include "Platform/UI/UINavigationController.h"

class UIBarButtonItem;
struct VideochatFeedbackBanner;
struct VideochatFeedbackPrompt;

// One person's page: their header, the four actions, and their posts. Opened with the person from the contacts tab,
// or with only an id from elsewhere, when the person is looked up among the contacts (and the contacts are asked
// for when the id is not stored). The "more" item offers to remove the person from the relative's contacts.
class ContactDetailTableViewController : public UserPostsTableViewController,
                                         public PostUpdateNotifiable,
                                         public UserAPIConsumer,
                                         public StoryboardControllerInstantiable,
                                         public UIRouteDestination<ContactDetailTableViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override;
    ContactDetailTableViewController();

    std::shared_ptr<UIBarButtonItem> actionBarButtonItem;

    void onTapMore();
    void showContactDetailActionSheet();
    void showDeleteContactAlert();
    // Asks the server to remove the person, and leaves the page at once; the stored contacts lose the person only
    // once the server agreed.
    void removeContact(const UserPtr &person);
    void handleNilUser() override;
    // A post of this page changed elsewhere: its row, and the feed's copy.
    void postWasUpdated(const Post &post) override;

    // The after-call feedback hand-off: a prompt for a call placed from this page opens the feedback form, and the
    // form's outcome for this page shows as a banner half a second later. Prompts and banners of other screens'
    // calls are not this page's.
    void handleUnwindFromVideochatViewController(const VideochatFeedbackPrompt &prompt);
    void handleVideochatFeedback(const VideochatFeedbackBanner &banner);

    QWidget *viewForHeaderInSection(UITableView &, int section) override;

protected:
    void viewDidLoad() override;

private:
    // Leaves the page: popped from its stack, or dismissed when it is the root of one.
    void leave();
};

// The stack a page opened from a link or a push lives in, closed with Done.
class ContactDetailNavigationController : public UINavigationController,
                                          public StoryboardControllerPresentable<ContactDetailInput> {
    Q_OBJECT
public:
    ContactDetailNavigationController();
    void viewWillPresent(const ContactDetailInput &input) override;
    void onTapDone();
};

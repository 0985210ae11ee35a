#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Error/User/UserErrors.h"
#include "Talvik/Feed/PostUpdateNotifiable.h"
#include "Talvik/Feed/UserPostsTableViewController.h"
#include "Talvik/Settings/Profile/ProfileNavigationController.h"
#include "Talvik/Settings/Profile/ProfileRoute.h"

class UIButton;

// The relative's own page: their header over their posts, with Edit Profile in the bar. It keeps up with the stored
// current user, a new profile photo and posts changed elsewhere while it is on display, and asks the server for the
// profile each time it opens.
class ProfileTableViewController : public UserPostsTableViewController,
                                   public PostUpdateNotifiable,
                                   public UserProfileWithWeatherErrorDelegate,
                                   public UserAPIConsumer,
                                   public StoryboardControllerInstantiable,
                                   public UIRouteDestination<ProfileTableViewController> {
    Q_OBJECT
public:
    // The account the page is opened for: the profile it shows is that account's.
    void receive(const Input &opener) override { account = opener; }
    // Where the posts start until the header has been measured.
    static constexpr int headerInset = 300;

    ProfileTableViewController();

    UIButton *editProfileButton() const { return editButton; }

    void handleNilUser() override;
    void userWasUpdated(const UserPtr &person);
    void postWasUpdated(const Post &post) override;
    void reloadHeader();
    void onTapEditProfile();

    QWidget *viewForHeaderInSection(UITableView &, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void createEditProfileBarButtonItem();
    UIButton *editButton = nullptr;
};

// The profile's screens: the own page (first in its own navigation when the profile link presents it), the editing
// of the person's details it opens, and the photo editor.
struct ProfileStoryboard : StoryboardInitialControllerPresentable<ProfileStoryboard, ProfileNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};

#pragma once

#include "Core/Model/User.h"
#include "Talvik/UI/Image/ProfilePhotoPickingViewController.h"

class ActivityIndicatedImageView;
class StyledLabel;

// The relative replaces their own profile photo: the current one shows over the branded background; a new one is
// taken or chosen and shown; Save Changes uploads it.
class EditProfilePhotoViewController : public ProfilePhotoPickingViewController {
    Q_OBJECT
public:
    StyledLabel *titleLabel = nullptr;
    ActivityIndicatedImageView *profilePhotoImageView = nullptr;
    Button *saveChangesButton = nullptr;

    UserPtr user() const;

    void onTapSave();
    void toggleButtons(bool enabled);

protected:
    void viewDidLoad() override;
    void loadNewMedia(std::shared_ptr<ProfilePhotoFile> media) override;

private:
    void leave();
};

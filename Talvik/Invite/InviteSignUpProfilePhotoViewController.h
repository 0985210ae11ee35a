#pragma once

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Talvik/UI/Image/ProfilePhotoPickingViewController.h"

class ActivityIndicatedImageView;
class StyledLabel;

// Step 3 of the sign-up, once the account exists: an optional profile photo, taken or chosen, then the flow ends.
// A photo that fails to upload can be tried again or left out.
class InviteSignUpProfilePhotoViewController : public ProfilePhotoPickingViewController, public SeguePerformable {
    Q_OBJECT
public:
    ActivityIndicatedImageView *previewImageView = nullptr;
    Button *skipPhotoButton = nullptr;
    StyledLabel *profilePhotoLabel = nullptr;
    StyledLabel *choosePhotoLabel = nullptr;
    // Offered once an upload has failed: ends the sign-up without the photo.
    Button *skipAfterFailureButton = nullptr;

    void onTapSkip();
    void onTapSkipAfterFailure();
    void toggleButtons(bool enabled);
    void loadNewMedia(std::shared_ptr<ProfilePhotoFile> media) override;

protected:
    void viewDidLoad() override;

private:
    void finish();
};

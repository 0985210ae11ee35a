/*
 * Lets the current user preview and upload a new profile photo. A picked photo arrives in
 * loadNewMedia, which keeps it in localMedia and shows it; Save uploads it with the buttons off,
 * and both outcomes turn them on again. localMedia decides what Save does: with a photo it
 * uploads, without one it leaves the screen. A successful upload empties it, so one tap sends the
 * photo and the next closes the screen.
 */
#include "Talvik/Settings/Profile/EditProfilePhotoViewController.h"

#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

UserPtr EditProfilePhotoViewController::user() const
{
    return Store::User::current();
}

void EditProfilePhotoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QVBoxLayout *column = makePhotoForm();

    titleLabel = new StyledLabel(LocalizedString::Invite::SignUp::profilePhoto());
    titleLabel->setTextStyle(QStringLiteral("Title1"));
    titleLabel->setWordWrap(true);
    titleLabel->setTextColor(Qt::white);
    profilePhotoImageView = new ActivityIndicatedImageView;
    profilePhotoImageView->setFixedSize(160, 160);
    // Half of the 160 side turns the square into a circle; the layer has to clip to it, or the
    // photo's corners would show.
    profilePhotoImageView->setCornerRadius(80);
    UILayer::of(profilePhotoImageView)->setMasksToBounds(true);
    const UserPtr current = user();
    // With no stored user there is no media key to give, and the view is handed nullopt instead.
    profilePhotoImageView->loadImage(current ? current->mediaKey() : std::nullopt, QStringLiteral("192s.jpg"), true,
                                     true);
    saveChangesButton = new Button;
    saveChangesButton->setTitle(LocalizedString::saveChanges());

    column->addWidget(titleLabel);
    column->addWidget(profilePhotoImageView, 0, Qt::AlignHCenter);
    column->addWidget(takePhotoButton);
    column->addWidget(choosePhotoButton);
    column->addStretch(1);
    column->addWidget(saveChangesButton);

    connect(saveChangesButton, &UIButton::clicked, this, [this] { onTapSave(); });
}

void EditProfilePhotoViewController::loadNewMedia(std::shared_ptr<ProfilePhotoFile> media)
{
    // The photo chosen before, if any, goes with its file.
    localMedia = std::move(media);
    profilePhotoImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    // Read at the preview's size on a worker; the current photo, should it arrive only now, no longer shows.
    profilePhotoImageView->loadLocalImage(Platform::MediaAsset::file(localMedia->path()));
}

void EditProfilePhotoViewController::toggleButtons(bool enabled)
{
    for (Button *button : {choosePhotoButton, takePhotoButton, saveChangesButton})
        button->setEnabled(enabled);
    saveChangesButton->setBackground(enabled ? UIColor::brand() : QColor(Qt::gray));
}

void EditProfilePhotoViewController::onTapSave()
{
    if (!localMedia) {
        leave();
        return;
    }
    toggleButtons(false);
    // Kept only to be compared with localMedia when the upload ends, never dereferenced: a photo
    // picked in the meantime is a different object and stays for the next save.
    const ProfilePhotoFile *sent = localMedia.get();
    uploadPhoto(
        [this, sent] {
            // Uploaded: the prepared file is no longer needed, the preview stays.
            if (localMedia.get() == sent)
                localMedia.reset();
            toggleButtons(true);
        },
        [this] { toggleButtons(true); }, LocalizedString::EditProfile::photoSave());
}

void EditProfilePhotoViewController::leave()
{
    // The root of a navigation stack cannot be popped, so with a single controller, or no
    // navigation at all, the screen is dismissed instead.
    if (auto *navigation = navigationController(); navigation && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
    else
        dismiss(true);
}

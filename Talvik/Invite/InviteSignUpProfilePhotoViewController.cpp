/*
 * Builds the photo form, previews a picked photo and ends the sign-up with or without an upload.
 * The shared state is localMedia: loadNewMedia() fills it, and onTapSkip() looks at it to decide
 * between leaving at once and uploading first. A failed upload gives the buttons back and reveals
 * a second one, which drops the photo and leaves. Each way out goes through finish().
 */
#include "Talvik/Invite/InviteSignUpProfilePhotoViewController.h"

#include "Core/Localization/Categories/Invite.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/Invite/InviteSignUpNavigationController.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

void InviteSignUpProfilePhotoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QVBoxLayout *column = makePhotoForm();

    profilePhotoLabel = new StyledLabel(LocalizedString::Invite::SignUp::profilePhoto());
    profilePhotoLabel->setTextStyle(QStringLiteral("Title1"));
    profilePhotoLabel->setWordWrap(true);
    previewImageView = new ActivityIndicatedImageView;
    previewImageView->setImage(UIImage::named(QStringLiteral("profile_photo_default")));
    previewImageView->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    previewImageView->setFixedSize(160, 160);
    // Half of the fixed side of 160, which makes the square a circle; the mask below cuts the
    // picture to it.
    previewImageView->setCornerRadius(80);
    UILayer::of(previewImageView)->setMasksToBounds(true);
    choosePhotoLabel = new StyledLabel(LocalizedString::Invite::SignUp::choosePhoto());
    choosePhotoLabel->setTextStyle(QStringLiteral("Body"));
    choosePhotoLabel->setWordWrap(true);
    // Light on the dark picture behind them.
    profilePhotoLabel->setTextColor(Qt::white);
    choosePhotoLabel->setTextColor(Qt::white);
    skipPhotoButton = new Button;
    skipPhotoButton->setTitle(LocalizedString::Invite::SignUp::skip());
    skipAfterFailureButton = new Button;
    skipAfterFailureButton->setTitle(LocalizedString::Invite::SignUp::skip());
    skipAfterFailureButton->changeStyleToSecondaryWithBranding();
    // Hidden until an upload fails; before that, skipPhotoButton is the one way on.
    skipAfterFailureButton->setVisible(false);

    column->addWidget(profilePhotoLabel);
    column->addWidget(previewImageView, 0, Qt::AlignHCenter);
    column->addWidget(LoginForm::centredText(choosePhotoLabel));
    // This button and takePhotoButton are not created in this method, so they must already exist
    // when the column is filled.
    column->addWidget(choosePhotoButton);
    column->addWidget(takePhotoButton);
    column->addStretch(1);
    column->addWidget(skipPhotoButton);
    column->addWidget(skipAfterFailureButton);

    // The account exists now: there is no way back to the step that made it.
    navigationItem().setHidesBackButton(true);

    connect(skipPhotoButton, &UIButton::clicked, this, [this] { onTapSkip(); });
    connect(skipAfterFailureButton, &UIButton::clicked, this, [this] { onTapSkipAfterFailure(); });
}

void InviteSignUpProfilePhotoViewController::loadNewMedia(std::shared_ptr<ProfilePhotoFile> media)
{
    localMedia = std::move(media);
    // A photo fills the whole circle and loses what sticks out, while the placeholder was fitted
    // in whole.
    previewImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    // Read at the preview's size on a worker.
    previewImageView->loadLocalImage(Platform::MediaAsset::file(localMedia->path()));
    choosePhotoButton->changeStyleToSecondaryWithBranding();
    choosePhotoButton->setTitle(LocalizedString::Invite::SignUp::chooseDifferentPhoto());
    takePhotoButton->changeStyleToSecondaryWithBranding();
    takePhotoButton->setTitle(LocalizedString::Invite::SignUp::takeDifferentPhoto());
    // From here on the same button uploads before it leaves, so it no longer reads as skipping.
    skipPhotoButton->setTitle(LocalizedString::Invite::SignUp::finishSetUp());
}

void InviteSignUpProfilePhotoViewController::toggleButtons(bool enabled)
{
    for (Button *button : {choosePhotoButton, takePhotoButton, skipPhotoButton, skipAfterFailureButton})
        button->setEnabled(enabled);
    skipPhotoButton->setBackground(enabled ? UIColor::brand() : QColor(Qt::gray));
}

void InviteSignUpProfilePhotoViewController::onTapSkip()
{
    if (!localMedia) {
        finish();
        return;
    }
    // Locked for the length of the upload, so that a second tap cannot start another one or swap
    // the photo meanwhile. Success leaves the buttons locked, as the screen is finished with.
    toggleButtons(false);
    uploadPhoto([this] { finish(); },
                [this] {
                    // localMedia is kept, so another tap on skipPhotoButton tries the same photo
                    // again.
                    toggleButtons(true);
                    skipAfterFailureButton->setVisible(true);
                });
}

void InviteSignUpProfilePhotoViewController::onTapSkipAfterFailure()
{
    localMedia.reset();
    finish();
}

void InviteSignUpProfilePhotoViewController::finish()
{
    performUnguardedSegue<InviteSignUpNavigationController>(*this);
}

#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Ombrine/Upload/UploadControllerDelegate.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"

#include <QPointer>

#include <memory>
#include <vector>

class QVBoxLayout;
class UIButton;
class UIImageView;
class UILabel;

namespace Ombrine {

class ExtensionContext;
class ShareModel;

// The first screen of a share: checks that a relative is logged in and the network is there, reads what the host
// shares, refuses links and anything but photos and videos, shows up to three previews, a count and one caption for
// all of it, and hands the share to the progress screen.
class ShareViewController : public UIViewController,
                            public UITextViewDelegate,
                            public UploadControllerDelegate,
                            public virtual Notifiable {
    Q_OBJECT
public:
    static inline const QString uploadSegueIdentifier = QStringLiteral("uploadSegue");

    ShareViewController();
    ~ShareViewController() override;

    // The host's request; set before the screen loads.
    std::shared_ptr<ExtensionContext> extensionContext;

    std::shared_ptr<ShareModel> shareModel() const { return model; }
    // Every assignment refreshes the previews, the count and the caption views.
    void setShareModel(std::shared_ptr<ShareModel> model);

    UIImageView *imageView() const { return previews[0]; }
    UIImageView *secondImageView() const { return previews[1]; }
    UIImageView *thirdImageView() const { return previews[2]; }
    std::vector<UIImageView *> previewImagesViews() const { return {previews[0], previews[1], previews[2]}; }
    UILabel *attachmentCountLabel() const { return countLabel; }
    QWidget *addCaptionView() const { return addCaptionArea; }
    UILabel *addCaptionLabel() const { return addCaptionText; }
    QWidget *captionView() const { return captionArea; }
    UILabel *captionHeaderLabel() const { return captionHeader; }
    UITextView *captionTextView() const { return captionEditor; }
    // The space below the caption area, which the keyboard adds to while it shows.
    int captionViewBottomConstraint() const;
    int initialCaptionBottomOffset() const { return initialBottomOffset; }

    void cancelButtonPressed();
    void shareButtonPressed();
    void addCaptionButtonPressed();

    void textViewDidChange(UITextView &textView) override;
    void onUploadCompleted() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepare(UIStoryboardSegue &segue) override;

private:
    void completeRequestAndDismiss();
    void showUploadProgressViewController();
    void beginObservingKeyboard();
    void keyboardDidShow(const Platform::Notification &notification);
    void keyboardDidHide();
    void loadAttachments();
    void setupText();
    void setupAttachmentViews();
    void setupPreviewImages();
    void setupAttachmentCountLabel();
    void setupCaptionViews();
    void showCaptionView();
    void showMustBeLoggedIn();
    void showHasNoNetwork();
    void showDialogForWebUrlSharingError();
    void showInternalError();
    void showErrorAlert(const QString &title, const QString &message, const QString &actionTitle);
    void setCaptionBottom(int offset);

    std::shared_ptr<ShareModel> model;
    std::shared_ptr<ExtensionContext> originalExtensionContext;
    UIImageView *previews[3] = {nullptr, nullptr, nullptr};
    UILabel *countLabel = nullptr;
    QWidget *addCaptionArea = nullptr;
    UILabel *addCaptionText = nullptr;
    QWidget *captionArea = nullptr;
    UILabel *captionHeader = nullptr;
    UITextView *captionEditor = nullptr;
    QVBoxLayout *column = nullptr;
    int initialBottomOffset = 0;
};

} // namespace Ombrine

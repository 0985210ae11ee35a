#pragma once

#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Share/Composer/SharePostCellData.h"

#include <QUrl>

#include <optional>

class ActivityIndicatedImageView;
class BackgroundGradableView;
class Button;
class UILabel;
class UITapGestureRecognizer;

// One page of the share pager: a photo, or a video's first frame with its length and a play button. A click on the
// page around the media goes back to the composer.
class ShareMediaPageItemViewController : public UIViewController, public StoryboardControllerPresentable<> {
    Q_OBJECT
public:
    ActivityIndicatedImageView *mediaImageView = nullptr;
    UILabel *videoDurationLabel = nullptr;
    Button *playVideoButton = nullptr;
    std::optional<SharePostCellData> data;
    BackgroundGradableView *gradientView = nullptr;
    UITapGestureRecognizer *gesture = nullptr;

    void popViewController();
    void onTapPlay();
    virtual void playVideo(const QUrl &videoUrl);
    void viewWillPresent(const std::monostate &) override { }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showVideoControls(const QUrl &video);
    void layoutControls();
};

#pragma once

#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/Feed/PostActionAlertable.h"
#include "Talvik/Model/Post.h"
#include "Talvik/PostDetail/MediaPlayerViewController.h"
#include "Talvik/PostDetail/MediaRoute.h"

#include <QMargins>
#include <QPointF>

#include <optional>
#include <utility>

class ActivityIndicatedImageView;
class UIBarButtonItem;
class UIButton;
class UITapGestureRecognizer;

namespace MediaViewing {

// The rendition the player is given: the voice recording for audio, the 720-line video for everything else.
QString playbackSizeSpec(const Post &post);
// Equal insets that centre a photo zoomed above 1.0 and smaller than the view in a direction; zero otherwise, and
// zero for an image or a view without size.
QMargins insetsForZoom(double zoomScale, const QSizeF &imageSize, const QSizeF &imageViewFrame,
                       const QSizeF &scrollViewFrame, const QSizeF &contentSize);

} // namespace MediaViewing

// One post's photo or video full screen: the photo zooms (double click four times at the point, Ctrl+wheel,
// pinch), a video plays inside the app. A click fades the navigation bar out and in.
class MediaViewController : public UIViewController,
                            public UIScrollViewDelegate,
                            public PostActionAlertable,
                            public MediaPlayerViewControllerDelegate,
                            public UIRouteDestination<MediaViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { data = input; }
    static constexpr double doubleTapZoomFactor = 4.0;
    // Seconds a click takes to fade the bars out or in.
    static constexpr double barFadeDuration = 0.5;

    MediaViewController();
    ~MediaViewController() override;

    // The post and whether to start playing at once.
    std::optional<std::pair<std::optional<Post>, bool>> data;
    std::optional<Post> post() const { return data ? data->first : std::nullopt; }

    UIScrollView *scrollView() const { return scroll; }
    ActivityIndicatedImageView *mediaImageView() const { return imageView; }
    UIButton *videoOverlayButton() const { return overlay; }
    UITapGestureRecognizer *doubleTapGestureRecognizer() const { return doubleTap; }
    bool isNavigationBarTransparent() const { return navBarTransparent; }
    std::shared_ptr<MediaPlayerViewController> playerViewController() const { return player; }

    void loadMediaImageView();
    void disableOutletsForVideoPost();
    // At a point of the image view: four times closer, or back to the smallest zoom when zoomed.
    void zoom(const QPointF &pointInImageView);
    void adjustInsetsForZoom(UIScrollView &scrollView);
    void play();
    virtual void onTapMedia();

    // PostActionAlertable
    std::optional<qint64> postID() const override;
    std::optional<Post> optionalPost() const override { return post(); }
    std::shared_ptr<UIViewController> postActionScreen() override { return shared_from_this(); }

    // UIScrollViewDelegate
    QWidget *viewForZooming(UIScrollView &) override;
    void scrollViewDidZoom(UIScrollView &scrollView) override;

    // MediaPlayerViewControllerDelegate
    void playerViewControllerRestoreUserInterface(MediaPlayerViewController &player,
                                                  std::function<void(bool)> completion) override;

signals:
    void zoomChanged(double scale);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool isPhoto() const;
    void goBackWithoutPost();

private:
    void fitImageView();

    UIScrollView *scroll = nullptr;
    ActivityIndicatedImageView *imageView = nullptr;
    ActivityIndicatedImageView *sharperLoader = nullptr;
    UIButton *overlay = nullptr;
    UITapGestureRecognizer *doubleTap = nullptr;
    UITapGestureRecognizer *tap = nullptr;
    std::shared_ptr<UIBarButtonItem> actionBarButtonItem;
    std::shared_ptr<MediaPlayerViewController> player;
    bool navBarTransparent = false;
};

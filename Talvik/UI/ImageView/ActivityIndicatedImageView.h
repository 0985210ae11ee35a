#pragma once

#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/UI/ImageView/PHAssetLoadable.h"

#include <functional>
#include <optional>

namespace Platform {
struct MediaAsset;
}

// The image view of every photo the backend holds, with a spinner in its centre while it loads. A media key and a
// rendition name load through the image cache or a download off the main thread; a person without a photo (no key
// or "!NONE") gets the default profile photo at once. Picked local photos and a video's first frame load on a
// worker. Only the newest request shows: a result whose key and size no longer match what the view is asked to
// show is dropped.
class ActivityIndicatedImageView : public UIImageView, public PHAssetLoadable {
    Q_OBJECT
public:
    static inline const QString noPhotoKey = QStringLiteral("!NONE");

    explicit ActivityIndicatedImageView(QWidget *parent = nullptr);

    UIActivityIndicatorView *activityIndicator() const { return spinner; }
    // The key of the newest remote load, whatever it was; none before the first.
    std::optional<QString> mediaKey() const { return key; }
    // The layer's corner radius; clipping is the layer's own switch.
    float cornerRadius() const;
    void setCornerRadius(float radius);

    // The completion gets what was shown (the default profile photo for no photo, a null image when the fetch
    // failed), on the main queue; a dropped result calls nothing.
    void loadImage(const std::optional<QString> &mediaKey, const std::optional<QString> &sizeSpec,
                   bool showLoading = true, bool animated = true,
                   std::function<void(const UIImage &)> onCompletion = {});
    // A picked photo at twice the screen's scale of the view's size; a null image when the file is no picture.
    void loadLocalImage(const Platform::MediaAsset &asset, std::function<void(const UIImage &)> completion = {});
    // A picked video's first frame; the completion gets the video, or none when no frame could be read.
    void loadLocaleVideo(const Platform::MediaAsset &asset,
                         std::function<void(const std::optional<QUrl> &)> completion = {});

    // On the main queue: from alpha 0 to `alpha`, over 0.2 s when animated, showing the expected image or else the
    // fallback.
    void set(const UIImage &expectedImage, const UIImage &fallbackImage, bool animated, double alpha = 1.0);
    void set(const UIImage &image, bool animated, double alpha = 1.0);
    // Results of the loads started so far are dropped when they come (a reused row that shows a picture of its own
    // now); loads started later show as usual.
    void dropPendingLoads()
    {
        shown.clear();
        arrived.clear();
    }
    void setActivityIndicator(UIActivityIndicatorView::Style style);
    void startLoading();
    void stopLoading();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isCurrent(const QString &request) const { return request == shown; }
    void centreSpinner();

    UIActivityIndicatorView *spinner = nullptr;
    std::optional<QString> key;
    // The request whose result may show: its kind, key and size, or for a picked item its kind, identifier and
    // number.
    QString shown;
    // The remote request whose picture has come and shows (or is about to).
    QString arrived;
    quint64 localLoads = 0;
};

#pragma once

#include "Platform/UI/UICollectionView.h"
#include "Talvik/UI/ImageView/PHAssetLoadable.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class BackgroundGradableView;
class StyledLabel;
class UIActivityIndicatorView;
class UIImageView;

namespace Platform {
struct MediaAsset;
}

// One square of the gallery grid: a photo's thumbnail, or a video's first frame with its length over a dark
// gradient, a check mark the grid shows for selected items, and a spinner while the picture loads. Pictures load on
// a worker; a result for an asset the cell no longer shows is dropped.
class GalleryPickerCollectionCell : public UICollectionViewCell, public PHAssetLoadable {
    Q_OBJECT
public:
    GalleryPickerCollectionCell();
    ~GalleryPickerCollectionCell() override;

    UIImageView *checkBox = nullptr;
    UIActivityIndicatorView *activityIndicator = nullptr;
    StyledLabel *videoTimeLabel = nullptr;
    BackgroundGradableView *gradientView = nullptr;
    // The asset the cell shows; deliveries are matched against it.
    std::optional<QString> identifier;

    void set(const Platform::MediaAsset &asset);
    void prepareForReuse() override;

    // The picture the cell shows now (null while loading).
    QImage picture() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isCurrent(const QString &captured) const { return identifier && *identifier == captured; }

    UIImageView *imageView = nullptr;
    // Bumped at every new asset and at reuse; workers read it to give up on work nobody will show.
    std::shared_ptr<std::atomic<quint64>> generation = std::make_shared<std::atomic<quint64>>(0);
};

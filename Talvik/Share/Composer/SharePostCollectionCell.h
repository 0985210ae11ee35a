#pragma once

#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/WeakDelegate.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Share/Composer/ShareMediaViewable.h"

#include <optional>

class ActivityIndicatedImageView;
class BackgroundGradableView;
class UIImageView;
class UILabel;

// A tile of the composer's grid: the item's thumbnail; for a video a play mark and its length over a dark band at
// the top; on the fourth tile of a longer list "+ n more" over a dark band at the bottom. A tap opens the pager.
class SharePostCollectionCell : public UICollectionViewCell, public Nibbable<SharePostCollectionCell> {
    Q_OBJECT
public:
    SharePostCollectionCell();

    ActivityIndicatedImageView *mediaImageView = nullptr;
    UIImageView *playButtonImageView = nullptr;
    BackgroundGradableView *topVideoDurationLabelGradient = nullptr;
    BackgroundGradableView *bottomMoreMediaLabelGradient = nullptr;
    UILabel *moreMediaLabel = nullptr;
    UILabel *videoDurationLabel = nullptr;
    std::optional<Platform::MediaAsset> asset;
    int index = 0;

    // Not kept alive by the tile: the composer owns its grid and so its tiles.
    virtual void setMediaViewDelegate(WeakDelegate<ShareMediaViewable> delegate);
    virtual void initAsset(const Platform::MediaAsset &asset, int position);
    virtual void hideVideoControls(bool hide);
    virtual void showMoreLabel(int numItems);
    virtual void onTapMedia();
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    WeakDelegate<ShareMediaViewable> mediaViewDelegate;
};

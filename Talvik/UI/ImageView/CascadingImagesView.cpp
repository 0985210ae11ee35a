/*
 * Fetches a batch of photos by key, waits until the last one has come back, then wraps each in a
 * round bordered view and lays the views out in a row. Both cascade overloads end in the vector
 * one, which records the keys and starts the fetches; a finished batch goes through append and
 * wrapped to layoutSubviews. The key list, the finished count and the generation number tie these
 * steps together: clear resets the first two and raises the third, so a batch started earlier adds
 * nothing.
 */
#include "Talvik/UI/ImageView/CascadingImagesView.h"

#include "Core/Module/Cache/CacheableImage.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/Rendition/UIImageExt.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"

#include <algorithm>
#include <cmath>
#include <memory>

CascadingImagesView::CascadingImagesView(QWidget *parent)
    : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

void CascadingImagesView::cascade(const QString &mediaKey, const std::optional<QString> &sizeSpec)
{
    cascade(std::vector<QString>{mediaKey}, sizeSpec);
}

void CascadingImagesView::cascade(const std::vector<QString> &mediaKeys, const std::optional<QString> &sizeSpec)
{
    std::vector<QString> accepted;
    for (const QString &key : mediaKeys)
        if (key != ActivityIndicatedImageView::noPhotoKey)
            accepted.push_back(key);
    // Nothing to fetch. A list of exactly one key, here the no-photo key, changes nothing; an
    // empty list or several no-photo keys still get a layout pass.
    if (accepted.empty()) {
        if (mediaKeys.size() != 1)
            layoutSubviews();
        return;
    }
    // Recorded before any fetch starts, so isLoading() turns true at once.
    keys.insert(keys.end(), accepted.begin(), accepted.end());

    // Each fetch writes its slot; the faces are appended once, in list order, when the last one is in.
    struct Batch {
        std::vector<std::shared_ptr<CacheableImage>> images;
        std::size_t outstanding = 0;
    };
    auto batch = std::make_shared<Batch>();
    batch->images.resize(accepted.size());
    // Set to the full number before the first fetch, so a callback that comes early cannot bring
    // it to zero while others are still to be started.
    batch->outstanding = accepted.size();
    const std::uint64_t started = generation;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        UIImageExt::from(accepted[i], sizeSpec.value_or(defaultSizeSpec),
                         Platform::guarded(this, [this, batch, i, started](std::shared_ptr<CacheableImage> image) {
                             batch->images[i] = std::move(image);
                             // Fetches from before a clear are forgotten.
                             if (--batch->outstanding > 0 || generation != started)
                                 return;
                             std::vector<UIImage> fetched;
                             for (const auto &each : batch->images)
                                 if (each)
                                     fetched.emplace_back(QImage(*each));
                             // Counts slots, not pictures: with three keys and one failed fetch it
                             // rises by 3 while two faces are added, so isLoading() can become
                             // false again.
                             finished += batch->images.size();
                             append(fetched);
                         }));
    }
}

void CascadingImagesView::append(const std::vector<UIImage> &images)
{
    for (const UIImage &image : images)
        faces.push_back(wrapped(image));
    layoutSubviews();
}

UIImageView *CascadingImagesView::wrapped(const UIImage &image)
{
    auto *face = new UIImageView(image, this);
    face->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    const int side = int(std::lround(radius));
    face->setFixedSize(side, side);
    face->setCornerRadius(radius / 2);
    UILayer *layer = UILayer::of(face);
    layer->setCornerRadius(radius / 2);
    layer->setBorderColor(Qt::white);
    layer->setBorderWidth(border);
    layer->setMasksToBounds(true);
    return face;
}

void CascadingImagesView::clear()
{
    ++generation;
    for (UIImageView *face : faces)
        delete face;
    faces.clear();
    keys.clear();
    finished = 0;
    layoutSubviews();
}

QSize CascadingImagesView::sizeFor(std::size_t count) const
{
    // The formula below would give half a face for an empty row.
    if (count == 0)
        return QSize(0, 0);
    const QMargins margins = contentsMargins();
    // One whole face plus half a face for each further one: at radius 32, three faces take 32 * 4
    // / 2 = 64.
    const double width = radius * double(count + 1) / 2;
    return QSize(int(std::lround(width)) + margins.left() + margins.right(),
                 int(std::lround(radius)) + margins.top() + margins.bottom());
}

QSize CascadingImagesView::sizeHint() const
{
    return sizeFor(faces.size());
}

void CascadingImagesView::reserveRoomFor(const std::vector<QString> &mediaKeys)
{
    setMinimumWidth(sizeFor(std::size_t(std::count_if(mediaKeys.begin(), mediaKeys.end(), [](const QString &key) {
                        return key != ActivityIndicatedImageView::noPhotoKey;
                    }))).width());
}

void CascadingImagesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void CascadingImagesView::layoutSubviews()
{
    const QMargins margins = contentsMargins();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        UIImageView *face = faces[i];
        // At radius 32 the faces start at 0, 16, 32 and so on from the left margin.
        face->move(margins.left() + int(std::lround(double(i) * radius / 2)), margins.top());
        // Later faces above earlier ones.
        face->raise();
        // A child made after its parent is already visible stays hidden until it is shown.
        face->show();
    }
    updateGeometry();
}

/*
 * Checks the app's built-in pictures and the small image and geometry helpers around them. The
 * edition tests read a picture, switch the affiliate through Defaults and ask for the picture
 * again, so the order of reads and switches decides what is compared. Colours are sampled from
 * rendered pictures by one shared helper. The remaining tests load images by URL, compare sizes
 * after rotation, and check a view's rotation and a clamped point.
 */
#include "ComponentTest.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Talvik/UI/Extension/CGPointExt.h"
#include "Talvik/UI/Extension/UIImageViewExt.h"
#include "Talvik/UI/Image/UIImageNamed.h"

#include <QPixmap>
#include <QTemporaryDir>
#include <QtMath>

namespace {

using NamedImageTest = ComponentTest;

// Renders at the image's own size, so the point is counted in the unscaled drawing. A point
// outside the picture yields an invalid colour.
QColor pixel(const UIImage &image, QPoint at)
{
    return image.pixmap(image.size()).toImage().pixelColor(at);
}

TEST_F(NamedImageTest, EveryNamedImageIsThere)
{
    for (const UIImage &image : {UIImageExt::adminIcon(),      UIImageExt::defaultProfilePhoto(),
                                 UIImageExt::missingImage(),   UIImageExt::defaultProfileBarButton(),
                                 UIImageExt::defaultAppIcon(), UIImageExt::usageIcon(),
                                 UIImageExt::gamesIcon(),      UIImageExt::statusError(),
                                 UIImageExt::playArrow(),      UIImageExt::pause(),
                                 UIImageExt::facebook(),       UIImageExt::check(),
                                 UIImageExt::audio(true),      UIImageExt::audio(false),
                                 UIImageExt::video(true),      UIImageExt::video(false),
                                 UIImageExt::responses(false), UIImageExt::sleep(false),
                                 UIImageExt::sleep(),          UIImageExt::steps(false),
                                 UIImageExt::steps()})
        EXPECT_FALSE(image.isNull());
    // The loop above ran before this switch, so the default photo is asked for once more under
    // this edition.
    Defaults::setAffiliate(Affiliate::corvana);
    EXPECT_FALSE(UIImageExt::defaultProfilePhoto().isNull());
}

// The partner edition's icons are the plain drawings in its icon colour; other editions keep the drawing's colour.
TEST_F(NamedImageTest, CorvanaTintsItsIcons)
{
    const QPoint inShield(12, 4);
    // Must be read before the first switch, as it is the reference for both editions below.
    const QColor plain = pixel(UIImageExt::adminIcon(), inShield);
    Defaults::setAffiliate(Affiliate::vesk);
    EXPECT_EQ(pixel(UIImageExt::adminIcon(), inShield), plain);
    Defaults::setAffiliate(Affiliate::corvana);
    // rgb() leaves out alpha, so only the colour channels have to match.
    EXPECT_EQ(pixel(UIImageExt::adminIcon(), inShield).rgb(), UIColor::brandIcon().rgb());
    // Without this, the match above could also pass on an untinted icon.
    EXPECT_NE(UIColor::brandIcon().rgb(), plain.rgb());
    EXPECT_EQ(pixel(UIImageExt::defaultProfileBarButton(), QPoint(3, 16)).rgb(), UIColor::brandIcon().rgb());
}

// The profile-photo screens lie on the login's blue, or on the Corvana edition's rose hearts.
TEST_F(NamedImageTest, ProfilePhotoBackgroundFollowsTheEdition)
{
    // Fetches the image anew on each call, so it follows the edition set just before.
    const auto middle = [] {
        const UIImage image = UIImageExt::profilePhotoBackground();
        return pixel(image, QPoint(int(image.size().width() / 2), int(image.size().height() / 2)));
    };
    const QColor plain = middle();
    EXPECT_GT(plain.blue(), plain.red());
    Defaults::setAffiliate(Affiliate::vesk);
    EXPECT_EQ(middle(), plain);
    Defaults::setAffiliate(Affiliate::corvana);
    const QColor hearts = middle();
    EXPECT_GT(hearts.red(), hearts.blue());
}

TEST_F(NamedImageTest, ImagesFromLocalFilesOnly)
{
    EXPECT_TRUE(UIImageExt::fromURL(std::nullopt).isNull());
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("a.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    // Closing flushes the text, so the load below meets a file with non-image content, not an
    // empty one.
    file.close();
    EXPECT_TRUE(UIImageExt::fromURL(QUrl::fromLocalFile(text)).isNull());
    const QString png = folder.filePath(QStringLiteral("a.png"));
    // The pixels are left unset because only the size is compared; unequal sides would reveal a
    // swap.
    QImage(7, 5, QImage::Format_RGB32).save(png);
    EXPECT_EQ(UIImageExt::fromURL(QUrl::fromLocalFile(png)).size(), QSize(7, 5));
    EXPECT_TRUE(UIImageExt::fromURL(QUrl(QStringLiteral("http://127.0.0.1:9/a.png"))).isNull());
}

TEST_F(NamedImageTest, RotationSizesAndViewRotationReplaces)
{
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_EQ(UIImageExt::rotated(UIImage(picture), float(M_PI / 2))->size(), QSize(50, 100));
    // At 45 degrees each side is (100 + 50) × 0.7071, about 106.07, which becomes 106.
    EXPECT_EQ(UIImageExt::rotated(UIImage(picture), float(M_PI / 4))->size(), QSize(106, 106));
    EXPECT_FALSE(UIImageExt::rotated(UIImage(), 1.0f));

    UIImageView view;
    UIImageViewExt::rotateByDegrees(&view, 180);
    UIImageViewExt::rotateByDegrees(&view, 180);
    // Adding the two turns would give 2π; the second replaces the first, leaving π.
    EXPECT_DOUBLE_EQ(view.rotation(), M_PI);

    // Each coordinate is limited separately: -5 rises to 0 and 20 drops to 10, the edge itself
    // being allowed.
    EXPECT_EQ(CGPointExt::clamped(-5, 20, QRectF(0, 0, 10, 10)), QPointF(0, 10));
}

} // namespace

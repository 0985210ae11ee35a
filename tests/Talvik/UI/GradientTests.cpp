/*
 * Checks how gradients are asked for, made, removed and painted. A request on a gradable view only
 * queues work, so the tests ask, call `turn()`, and then read the layer back from `gradient()` and
 * from the view's sublayers. The later tests go on to the designable view, whose setters make such
 * requests, to the label that paints its text in a gradient, and to the pixels a gradient layer
 * draws. The looks of active and inactive buttons and the arithmetic of a centred rectangle are
 * covered on the way.
 */
#include "ComponentTest.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIGradientLayer.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Extension/CGRectExt.h"
#include "Talvik/UI/Extension/UIButtonExt.h"
#include "Talvik/UI/Gradient/BackgroundGradable.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Gradient/UIGradientLabel.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The least a gradable view needs: a widget that names itself as the one to receive the layer. Its
// fixed size is what the layer's frame is compared with.
class GradableView : public QWidget, public BackgroundGradable {
public:
    GradableView() { resize(120, 60); }
    QWidget *gradableView() override { return this; }
};

using GradientTest = ComponentTest;

TEST_F(GradientTest, MadeOnALaterTurnWithDefaultsAndTheViewsCornerRadius)
{
    GradableView view;
    // Set before the request, as the new layer takes its radius from the view.
    UILayer::of(&view)->setCornerRadius(12);
    // Points left out become the corners (0, 0) and (1, 1), and an opacity left out becomes 0.3.
    view.gradient(QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt);
    EXPECT_FALSE(view.gradient());
    turn();
    const auto layer = view.gradient();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->startPoint(), QPointF(0, 0));
    EXPECT_EQ(layer->endPoint(), QPointF(1, 1));
    EXPECT_FLOAT_EQ(layer->opacity(), 0.3f);
    EXPECT_DOUBLE_EQ(layer->cornerRadius(), 12);
    EXPECT_EQ(layer->colors(), (QList<QColor>{Qt::red, Qt::blue}));
    EXPECT_EQ(layer->frame(), QRectF(0, 0, 120, 60));
    ASSERT_EQ(UILayer::of(&view)->sublayers().size(), 1u);
    EXPECT_EQ(UILayer::of(&view)->sublayers().front(), layer);

    // A view that has one keeps it; after a removal the next request makes a new one.
    view.gradient(QColor(Qt::green), std::nullopt, QColor(Qt::black), std::nullopt);
    turn();
    EXPECT_EQ(view.gradient(), layer);
    // Removal takes effect at once: the expectations below hold without a turn in between.
    view.removeGradient();
    EXPECT_FALSE(view.gradient());
    EXPECT_TRUE(UILayer::of(&view)->sublayers().empty());
    view.gradient(QColor(Qt::green), QPointF(0, 0.5), QColor(Qt::black), QPointF(1, 0.5), 0.8f);
    turn();
    ASSERT_TRUE(view.gradient());
    EXPECT_NE(view.gradient(), layer);
    // The expected value is the float that was passed in. A plain 0.8 differs from it by about
    // 1e-8, too much for this comparison.
    EXPECT_DOUBLE_EQ(view.gradient()->opacity(), 0.8f);

    // Faded in, it ends at the opacity asked for.
    GradableView faded;
    // `turn()` runs queued events and does not wait out a fade, so the opacity has to read as the
    // final value while the fade may still be running.
    faded.gradient(QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt, 0.5f, true);
    turn();
    ASSERT_TRUE(faded.gradient());
    EXPECT_DOUBLE_EQ(faded.gradient()->opacity(), 0.5);
}

// The deferred step checks that the gradient is still wanted when it runs.
TEST_F(GradientTest, OneGradientPerViewAndARemovalBeforeTheTurnWins)
{
    GradableView view;
    // With one colour missing the request comes to nothing, even after its turn.
    view.gradient(std::nullopt, std::nullopt, QColor(Qt::blue), std::nullopt);
    turn();
    EXPECT_FALSE(view.gradient());

    view.gradient(QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt);
    // While no layer exists yet, a later request replaces the waiting one: green wins over red.
    // Once a layer is there, requests leave it as it is.
    view.gradient(QColor(Qt::green), std::nullopt, QColor(Qt::blue), std::nullopt, 0.6f);
    turn();
    ASSERT_EQ(UILayer::of(&view)->sublayers().size(), 1u);
    EXPECT_EQ(view.gradient()->colors().front(), QColor(Qt::green));
    view.removeGradient();

    view.gradient(QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt);
    view.removeGradient();
    turn();
    EXPECT_FALSE(view.gradient());
    EXPECT_TRUE(UILayer::of(&view)->sublayers().empty());

    // A view gone before the turn is left alone.
    auto *gone = new GradableView;
    gone->gradient(QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt);
    // Nothing is expected afterwards; the test is that the queued step runs without reaching for
    // the deleted view.
    delete gone;
    turn();
}

TEST_F(GradientTest, ButtonActiveAndInactiveLooks)
{
    UIButton button;
    // The icon is a child of the button, since the looks are passed on to the image views inside
    // it. The button also deletes it.
    auto *icon = new UIImageView(UIImage(), &button);
    UIButtonExt::setInactive(&button);
    // Clicks are kept off by letting mouse events pass through, so `setActive` has to clear this
    // attribute again.
    EXPECT_TRUE(button.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(button.backgroundColor(), UIColor::buttonInactiveBackground());
    EXPECT_EQ(icon->tintColor(), UIColor::buttonInactiveBackground());

    UIButtonExt::setActive(&button);
    EXPECT_FALSE(button.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(button.backgroundColor(), UIColor::brand());
    EXPECT_EQ(button.tintColor(), UIColor::brand());
    EXPECT_EQ(icon->tintColor(), UIColor::brand());
    UIButtonExt::setActive(&button, QColor(Qt::darkGreen));
    EXPECT_EQ(icon->tintColor(), QColor(Qt::darkGreen));
}

TEST(CGRectExt, CentreAreaIgnoresTheBoundsOriginAndIsNotClamped)
{
    QWidget view;
    view.resize(100, 150);
    // The origin is half the view's size plus the inset: 100 / 2 + 8 = 58 and 150 / 2 + 8 = 83.
    // The size is the bounds less that origin on both sides: 375 - 2 * 58 = 259 and 667 - 2 * 83 =
    // 501.
    EXPECT_EQ(CGRectExt::fromCenterOf(&view, QRectF(0, 0, 375, 667), 8), QRectF(58, 83, 259, 501));
    EXPECT_EQ(CGRectExt::fromCenterOf(&view, QRectF(20, 40, 375, 667), 8), QRectF(58, 83, 259, 501));
    const QRectF tooSmall = CGRectExt::fromCenterOf(&view, QRectF(0, 0, 90, 400), 8);
    // Comes to -26: bounds too narrow for the view give a negative width, which callers have to
    // expect.
    EXPECT_EQ(tooSmall.width(), 90 - 2 * 58);
    EXPECT_EQ(tooSmall.height(), 400 - 2 * 83);
}

} // namespace

namespace {

TEST_F(GradientTest, ViewColourSettersAskTopToBottomAndAlphaLeftToRight)
{
    BackgroundGradableView view;
    view.resize(100, 40);
    EXPECT_FLOAT_EQ(view.gradientAlpha(), 0.3f);
    // Set before there are colours, the alpha is only remembered, and the layer made later takes
    // it up.
    view.setGradientAlpha(0.8f);
    view.setTopColor(QColor(Qt::red));
    turn();
    EXPECT_FALSE(view.gradient());
    // The radius comes before the second colour because that colour completes the request.
    view.setCornerRadius(6);
    view.setBottomColor(QColor(Qt::blue));
    turn();
    ASSERT_TRUE(view.gradient());
    // The request came from a colour setter, hence the direction from top to bottom.
    EXPECT_EQ(view.gradient()->startPoint(), QPointF(0.5, 0));
    EXPECT_FLOAT_EQ(view.gradient()->opacity(), 0.8f);
    EXPECT_DOUBLE_EQ(view.gradient()->cornerRadius(), 6);

    // Later settings only change what reads back.
    view.setGradientAlpha(0.5f);
    turn();
    EXPECT_FLOAT_EQ(view.gradient()->opacity(), 0.8f);
    EXPECT_FLOAT_EQ(view.gradientAlpha(), 0.5f);

    // All settings in one turn, as a designer applies them: one layer, from the last request.
    BackgroundGradableView fresh;
    fresh.setTopColor(QColor(Qt::red));
    fresh.setBottomColor(QColor(Qt::blue));
    // Coming last, the alpha setter decides the direction as well: from left to right, starting at
    // (0, 0.5). Set before the colours, as on the view above, it would have left them top to
    // bottom.
    fresh.setGradientAlpha(0.6f);
    turn();
    ASSERT_EQ(UILayer::of(&fresh)->sublayers().size(), 1u);
    EXPECT_EQ(fresh.gradient()->startPoint(), QPointF(0, 0.5));
    EXPECT_FLOAT_EQ(fresh.gradient()->opacity(), 0.6f);
}

// The text shows, in the gradient's colours from top to bottom, and nothing of the gradient shows beside it.
TEST_F(GradientTest, LabelPaintsItsTextInTheGradient)
{
    UIGradientLabel label;
    EXPECT_EQ(label.gradientTop(), QColor(Qt::white));
    label.setGradientTop(Qt::red);
    label.setGradientBottom(Qt::blue);
    // Emptied first, so that the text read back can only have come through the gradient label's
    // own `setText`.
    label.label()->setText(QString());
    label.setText(QStringLiteral("\u2588\u2588\u2588"));
    EXPECT_EQ(label.label()->text(), QStringLiteral("\u2588\u2588\u2588"));
    // The extra 40 points leave room beside the text, where the plain background must show.
    label.resize(label.sizeHint() + QSize(40, 0));
    const QImage shot = label.grab().toImage();
    const int x = shot.width() / 2;
    QColor upper, lower;
    // Goes down the middle column, skipping the background: `upper` keeps the first text pixel and
    // `lower` ends as the last.
    for (int y = 0; y < shot.height(); ++y) {
        const QColor c = shot.pixelColor(x, y);
        if (c.rgb() == label.palette().color(QPalette::Window).rgb())
            continue;
        if (!upper.isValid())
            upper = c;
        lower = c;
    }
    ASSERT_TRUE(upper.isValid());
    // Only the stronger channel is compared, because pixels at the text's edge may be blended with
    // the background.
    EXPECT_GT(upper.red(), upper.blue());
    EXPECT_GT(lower.blue(), lower.red());
    EXPECT_EQ(shot.pixelColor(0, 0).rgb(), label.palette().color(QPalette::Window).rgb());
}

// A layer drawn again with every picture of a video beneath it keeps what it filled; what it draws must still be what
// a fill of its present look gives, at either pixel ratio, after any one of its properties changed.
TEST_F(GradientTest, RedrawnLayerShowsItsPresentLookAtEitherPixelRatio)
{
    const auto painted = [](double scale, const UIGradientLayer &layer, QPointF offset = {}) {
        // The image has `scale` times the pixels but the same 140 by 80 points, so one frame fits
        // both ratios.
        QImage image(QSize(140, 80) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(offset);
        layer.paint(painter);
        return image;
    };
    const auto largestDifference = [](const QImage &a, const QImage &b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                // Alpha is left out, which loses nothing as both images start as opaque white.
                // They must be of equal size.
                largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            }
        return largest;
    };
    const auto setUp = [](UIGradientLayer &layer) {
        layer.setFrame(QRectF(10, 10, 100, 40));
        layer.setColors({QColor(Qt::red), QColor(Qt::blue)});
        layer.setOpacity(0.7);
    };
    // Each entry changes a single property, so that a failure names the one a kept image did not
    // follow.
    const std::vector<std::function<void(UIGradientLayer &)>> changes{
        [](UIGradientLayer &layer) {
            layer.setColors({QColor(Qt::black), QColor(0, 200, 0, 60)});
        },
        [](UIGradientLayer &layer) { layer.setStartPoint(QPointF(0, 0.5)); },
        [](UIGradientLayer &layer) { layer.setEndPoint(QPointF(1, 0.2)); },
        [](UIGradientLayer &layer) { layer.setCornerRadius(12); },
        [](UIGradientLayer &layer) { layer.setFrame(QRectF(20, 5, 60, 70)); },
        [](UIGradientLayer &layer) { layer.setOpacity(0.3); },
    };
    for (const double scale : {1.0, 2.0})
        for (std::size_t change = 0; change < changes.size(); ++change) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", change " << change);
            UIGradientLayer layer, fresh;
            setUp(layer);
            // This first painting gives the layer something to keep. Without it the change would
            // meet an empty layer, and an outdated image could not show up.
            painted(scale, layer);
            setUp(fresh);
            changes[change](layer);
            changes[change](fresh);
            EXPECT_EQ(painted(scale, layer), painted(scale, fresh));
        }

    // The kept image is the fill itself, within the rounding of a colour blended twice (into the image, then onto
    // the view); off whole pixels the layer is filled where it is painted.
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UIGradientLayer layer;
        setUp(layer);
        layer.setCornerRadius(12);
        QImage filled(QSize(140, 80) * scale, QImage::Format_ARGB32_Premultiplied);
        filled.setDevicePixelRatio(scale);
        filled.fill(Qt::white);
        {
            QPainter painter(&filled);
            // The layer's top to bottom direction worked out by hand for the frame in `setUp`: x
            // is 10 + 100 / 2 = 60, and y runs from 10 to 10 + 40 = 50. Colours, opacity and
            // radius repeat that look too and have to change with it.
            QLinearGradient gradient(QPointF(60, 10), QPointF(60, 50));
            gradient.setColorAt(0, QColor(Qt::red));
            gradient.setColorAt(1, QColor(Qt::blue));
            QPainterPath path;
            path.addRoundedRect(QRectF(10, 10, 100, 40), 12, 12);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(0.7);
            painter.fillPath(path, gradient);
        }
        // Painted once for nothing, so that the image compared next is a repeated drawing.
        painted(scale, layer);
        EXPECT_LE(largestDifference(painted(scale, layer), filled), 2);
        // A quarter point is off whole pixels at both ratios. At scale 1.0 the leftmost column is
        // then covered by three quarters, and its green rises from about 77 to 121; an image moved
        // to the nearest whole pixel would show no such difference.
        EXPECT_GT(largestDifference(painted(scale, layer, QPointF(0.25, 0)), filled), 2);
    }
}

} // namespace

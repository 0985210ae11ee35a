#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIVisualEffectView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view that paints itself grey over its whole left half, as a control drawing its own face would.
class HalfPainted : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), QColor(0x808080));
    }
};

TEST(LayerTest, BackgroundBelowTheViewsPaintingAndBorderAboveIt)
{
    HalfPainted view;
    view.resize(100, 60);
    UILayer *layer = UILayer::of(&view);
    EXPECT_EQ(UILayer::of(&view), layer);
    layer->setBackgroundColor(QColor(0xFCEBE8));
    layer->setBorderWidth(2);
    layer->setBorderColor(QColor(0xFF5500));

    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(75, 30), QColor(0xFCEBE8));
    EXPECT_EQ(image.pixelColor(25, 30), QColor(0x808080));
    for (const QPoint edge : {QPoint(25, 0), QPoint(75, 1), QPoint(0, 30), QPoint(99, 30), QPoint(50, 59)})
        EXPECT_EQ(image.pixelColor(edge), QColor(0xFF5500)) << edge.x() << "," << edge.y();
    EXPECT_EQ(image.pixelColor(50, 2), QColor(0xFCEBE8));
}

TEST(LayerTest, RoundedClipFollowsTheViewsSize)
{
    QWidget view;
    view.resize(100, 60);
    view.show();
    EXPECT_EQ(UILayer::find(&view), nullptr);
    UILayer *layer = UILayer::of(&view);

    // Rounding alone does not clip.
    layer->setCornerRadius(16);
    EXPECT_TRUE(view.mask().isEmpty());
    layer->setMasksToBounds(true);
    EXPECT_FALSE(view.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(view.mask().contains(QPoint(50, 30)));

    view.resize(200, 120);
    EXPECT_TRUE(view.mask().contains(QPoint(150, 100)));
    EXPECT_FALSE(view.mask().contains(QPoint(199, 119)));

    layer->setMasksToBounds(false);
    EXPECT_TRUE(view.mask().isEmpty());
    EXPECT_DOUBLE_EQ(UILayer::find(&view)->cornerRadius(), 16);
}

TEST(LayerTest, OpacityBlendsTheViewWithWhatIsBelowAndKeepsTheShadow)
{
    QWidget parent;
    parent.resize(100, 100);
    UILayer::of(&parent)->setBackgroundColor(Qt::white);
    auto *child = new QWidget(&parent);
    child->setGeometry(25, 25, 50, 50);
    UILayer *layer = UILayer::of(child);
    layer->setBackgroundColor(Qt::black);

    layer->setOpacity(0.5);
    const QColor blended = parent.grab().toImage().pixelColor(50, 50);
    EXPECT_NEAR(blended.red(), 128, 2);

    layer->setShadow(Qt::black, QPointF(0, 10), 0);
    layer->setOpacity(1);
    EXPECT_TRUE(layer->hasShadow());
    const QImage shadowed = parent.grab().toImage();
    EXPECT_EQ(shadowed.pixelColor(50, 80), QColor(Qt::black));
    EXPECT_EQ(shadowed.pixelColor(50, 90), QColor(Qt::white));
    layer->removeShadow();
    EXPECT_EQ(child->graphicsEffect(), nullptr);
    EXPECT_EQ(parent.grab().toImage().pixelColor(50, 80), QColor(Qt::white));
}

} // namespace

namespace {

// Black on the left half, white on the right, as a screen with a hard edge under a frosted view.
class HardEdge : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
    }
};

} // namespace

// The frost blurs the edge beneath it into a ramp instead of tinting each side flat, while what the view holds stays
// sharp and out of the blur.
TEST(VisualEffectViewTest, BlursWhatLiesBeneathAndKeepsItsContentSharp)
{
    HardEdge screen;
    screen.resize(200, 200);
    auto *frost = new UIVisualEffectView(UIVisualEffectView::BlurStyle::light, &screen);
    frost->setGeometry(screen.rect());
    auto *mark = new QWidget(frost->contentView());
    mark->setAutoFillBackground(true);
    mark->setPalette(QPalette(Qt::black));
    mark->setGeometry(160, 90, 10, 10);
    screen.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    const QImage image = screen.grab().toImage();
    const auto lightness = [&](int x, int y) { return image.pixelColor(x, y).lightness(); };
    // Far from the edge each side is the tint over its own colour; near it the two run into each other.
    EXPECT_LT(lightness(30, 150), lightness(97, 150));
    EXPECT_LT(lightness(97, 150), lightness(103, 150));
    EXPECT_LT(lightness(103, 150), lightness(170, 150));
    // The black mark is drawn over the frost as it is, and leaves no shadow in it (the blur itself dithers by a step).
    EXPECT_EQ(image.pixelColor(165, 95), QColor(Qt::black));
    for (int x : {150, 180})
        EXPECT_NEAR(lightness(x, 95), lightness(x, 150), 2) << x;
}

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

#include <QPointer>

namespace {

class GradableView : public QWidget, public BackgroundGradable {
public:
    GradableView() { resize(120, 60); }
    QWidget *gradableView() override { return this; }
};

using GradientTest = ComponentTest;

TEST_F(GradientTest, MadeOnALaterTurnWithDefaultsAndTheViewsCornerRadius)
{
    GradableView view;
    UILayer::of(&view)->setCornerRadius(12);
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
    view.removeGradient();
    EXPECT_FALSE(view.gradient());
    EXPECT_TRUE(UILayer::of(&view)->sublayers().empty());
    view.gradient(QColor(Qt::green), QPointF(0, 0.5), QColor(Qt::black), QPointF(1, 0.5), 0.8f);
    turn();
    ASSERT_TRUE(view.gradient());
    EXPECT_NE(view.gradient(), layer);
    EXPECT_DOUBLE_EQ(view.gradient()->opacity(), 0.8f);

    // Faded in, it ends at the opacity asked for.
    GradableView faded;
    faded.gradient(QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt, 0.5f, true);
    turn();
    ASSERT_TRUE(faded.gradient());
    EXPECT_DOUBLE_EQ(faded.gradient()->opacity(), 0.5);
}

// The deferred step checks that the gradient is still wanted when it runs.
TEST_F(GradientTest, OneGradientPerViewAndARemovalBeforeTheTurnWins)
{
    GradableView view;
    view.gradient(std::nullopt, std::nullopt, QColor(Qt::blue), std::nullopt);
    turn();
    EXPECT_FALSE(view.gradient());

    view.gradient(QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt);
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
    delete gone;
    turn();
}

TEST_F(GradientTest, ButtonActiveAndInactiveLooks)
{
    UIButton button;
    auto *icon = new UIImageView(UIImage(), &button);
    UIButtonExt::setInactive(&button);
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

TEST(CGRectExt, CentreAreaIgnoresTheBoundsOriginAndNeverGoesNegative)
{
    QWidget view;
    view.resize(100, 150);
    EXPECT_EQ(CGRectExt::fromCenterOf(&view, QRectF(0, 0, 375, 667), 8), QRectF(58, 83, 259, 501));
    EXPECT_EQ(CGRectExt::fromCenterOf(&view, QRectF(20, 40, 375, 667), 8), QRectF(58, 83, 259, 501));
    const QRectF tooSmall = CGRectExt::fromCenterOf(&view, QRectF(0, 0, 90, 400), 8);
    EXPECT_EQ(tooSmall.width(), 0);
    EXPECT_EQ(tooSmall.height(), 400 - 2 * 83);
}

} // namespace

namespace {

TEST_F(GradientTest, ViewColourSettersAskTopToBottomAndAlphaLeftToRight)
{
    BackgroundGradableView view;
    view.resize(100, 40);
    EXPECT_FLOAT_EQ(view.gradientAlpha(), 0.3f);
    view.setGradientAlpha(0.8f);
    view.setTopColor(QColor(Qt::red));
    turn();
    EXPECT_FALSE(view.gradient());
    view.setCornerRadius(6);
    view.setBottomColor(QColor(Qt::blue));
    turn();
    ASSERT_TRUE(view.gradient());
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
    label.label()->setText(QString());
    label.setText(QStringLiteral("\u2588\u2588\u2588"));
    EXPECT_EQ(label.label()->text(), QStringLiteral("\u2588\u2588\u2588"));
    label.resize(label.sizeHint() + QSize(40, 0));
    const QImage shot = label.grab().toImage();
    const int x = shot.width() / 2;
    QColor upper, lower;
    for (int y = 0; y < shot.height(); ++y) {
        const QColor c = shot.pixelColor(x, y);
        if (c.rgb() == label.palette().color(QPalette::Window).rgb())
            continue;
        if (!upper.isValid())
            upper = c;
        lower = c;
    }
    ASSERT_TRUE(upper.isValid());
    EXPECT_GT(upper.red(), upper.blue());
    EXPECT_GT(lower.blue(), lower.red());
    EXPECT_EQ(shot.pixelColor(0, 0).rgb(), label.palette().color(QPalette::Window).rgb());
}

} // namespace

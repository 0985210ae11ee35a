#include "Core/Module/Layout/Layout.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        container = std::make_unique<QWidget>();
        container->resize(200, 100);
        container->show();
        child = new QWidget(container.get());
        child->setGeometry(0, 0, 10, 10);
        child->show();
    }
    void TearDown() override { UIViewAnimation::setAnimationsEnabled(true); }

    std::unique_ptr<QWidget> container;
    QWidget *child = nullptr;
};

TEST_F(LayoutTest, EnablingSetsAlphaAndInteraction)
{
    struct Case {
        bool enabled;
        std::optional<double> alpha;
        double expectedAlpha;
    };
    auto *button = new QPushButton(QStringLiteral("Go"), child);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    for (const Case &c : {Case{false, std::nullopt, 0.3}, Case{true, 0.5, 0.5}, Case{true, std::nullopt, 1.0}}) {
        UIViewExt::set(child, c.enabled, c.alpha);
        EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), c.expectedAlpha);
        EXPECT_EQ(child->testAttribute(Qt::WA_TransparentForMouseEvents), !c.enabled);
        // A control inside answers the keyboard only while the view is enabled.
        clicks = 0;
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicks, c.enabled ? 1 : 0) << c.enabled;
    }
}

TEST_F(LayoutTest, SubviewWalkingAndReplacing)
{
    auto *a = new QWidget(child);
    auto *b = new QWidget(a);
    new QWidget(child);
    EXPECT_EQ(UIViewExt::subview(child, 0), child);
    EXPECT_EQ(UIViewExt::subview(child, 2), b);
    EXPECT_EQ(UIViewExt::subview(child, 3), nullptr);
    EXPECT_EQ(UIViewExt::subview(child, -1), nullptr);

    auto *front = new QWidget(container.get());
    EXPECT_EQ(UIViewExt::subview(container.get(), 1), child);
    UIViewExt::replaceInSuperview(child);
    EXPECT_EQ(container->children().last(), child);
    EXPECT_EQ(UIViewExt::subview(container.get(), 1), front);

    QWidget orphan;
    UIViewExt::replaceInSuperview(&orphan);
    EXPECT_EQ(orphan.parentWidget(), nullptr);
}

TEST_F(LayoutTest, CornersAndShadow)
{
    child->setGeometry(10, 20, 80, 40);
    UIViewExt::roundCorners(child);
    EXPECT_DOUBLE_EQ(UIViewExt::cornerRadius(child), 20);
    EXPECT_FALSE(child->mask().contains(QPoint(0, 0)));
    child->resize(80, 60);
    EXPECT_DOUBLE_EQ(UIViewExt::cornerRadius(child), 20);
    // The clip follows the new size: the grown lower edge shows, its corners stay cut.
    EXPECT_TRUE(child->mask().contains(QPoint(40, 58)));
    EXPECT_FALSE(child->mask().contains(QPoint(0, 59)));

    // The shadow is applied on a later turn of the main queue, and then stops clipping.
    UIViewExt::dropShadow(child);
    EXPECT_EQ(child->graphicsEffect(), nullptr);
    QCoreApplication::processEvents();
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(child->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->offset(), QPointF(0, 5));
    EXPECT_NEAR(shadow->color().alphaF(), 0.1, 0.01);
    EXPECT_TRUE(child->mask().isEmpty());
    child->resize(90, 70);
    EXPECT_TRUE(child->mask().isEmpty());

    // Fading a shadowed view keeps its shadow, and the shadow outlasts the fade.
    UIViewExt::setAlpha(child, 0.5);
    EXPECT_EQ(child->graphicsEffect(), shadow);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), 0.5);
    UIViewExt::setAlpha(child, 1);
    EXPECT_EQ(child->graphicsEffect(), shadow);
    EXPECT_EQ(shadow->offset(), QPointF(0, 5));
}

TEST_F(LayoutTest, FadingSkipsTheCompletionWhenAlreadyThere)
{
    int calls = 0;
    UIViewExt::fadeTo(child, 1.0, 0, 0.5, {}, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    UIViewExt::fadeTo(child, 0.0, 0, 0.5, {}, [&](bool finished) { calls += finished ? 1 : 100; });
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), 0.0);
    UIViewExt::fadeTo(child, 0.4, 0, 0.2);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), 0.4);
}

} // namespace

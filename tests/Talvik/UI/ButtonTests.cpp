#include "ComponentTest.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGradientLayer.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "tests/support/WholeWords.h"

#include <QImage>
#include <QVBoxLayout>

namespace {

UIImage square(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return UIImage(image);
}

class ButtonTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        button = std::make_unique<Button>();
        button->setTitle(QStringLiteral("Share"));
        button->resize(200, 48);
        button->show();
    }
    std::unique_ptr<Button> button;
};

TEST_F(ButtonTest, StartsAsABrandPillWithWhiteTitle)
{
    EXPECT_EQ(button->background(), UIColor::brand());
    EXPECT_EQ(button->titleColor(UIButton::State::normal), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(UILayer::of(button.get())->cornerRadius(), 24);
    EXPECT_FLOAT_EQ(button->gradientAlpha(), 0.3f);
    button->setGradientAlpha(0.6f);
    EXPECT_FLOAT_EQ(button->gradientAlpha(), 0.6f);
}

TEST_F(ButtonTest, ChosenRadiusHoldsOverThePillAtEverySizeAndTextSize)
{
    // A round control: larger than a one-line pill is high, so the pill's radius would leave it a rounded square.
    Button round;
    round.setFixedSize(72, 72);
    round.setCornerRadius(36);
    round.show();
    turn();
    EXPECT_DOUBLE_EQ(UILayer::of(&round)->cornerRadius(), 36);
    UIFont::setFontScale(2.0);
    round.setFont(UIFont::calloutSemibold());
    round.setFixedSize(80, 80);
    turn();
    EXPECT_DOUBLE_EQ(UILayer::of(&round)->cornerRadius(), 36);
    // Without a chosen radius the pill follows the height.
    button->resize(200, 40);
    turn();
    EXPECT_DOUBLE_EQ(UILayer::of(button.get())->cornerRadius(), 20);
}

TEST_F(ButtonTest, AFixedSizeButtonSitsInItsColumnAsAPlainOneDoes)
{
    // A round control over its caption: the column gives it its own height, not what a title would need.
    UIFont::setFontScale(2.0);
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain button" : "Button");
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        QPushButton *round = plain ? new UIButton : new Button;
        round->setFont(UIFont::calloutSemibold());
        round->setFixedSize(56, 56);
        layout->addWidget(round, 0, Qt::AlignHCenter);
        layout->addWidget(new QWidget);
        column.resize(120, 200);
        column.show();
        turn();
        EXPECT_EQ(round->geometry(), QRect(32, 0, 56, 56));
    }
}

TEST_F(ButtonTest, ColourGradientNeedsBothColours)
{
    button->setTopColor(QColor(Qt::red));
    turn();
    EXPECT_FALSE(button->gradient());
    button->setBottomColor(QColor(Qt::blue));
    turn();
    ASSERT_TRUE(button->gradient());
    EXPECT_EQ(button->gradient()->startPoint(), QPointF(0.5, 0));
    EXPECT_EQ(button->gradient()->endPoint(), QPointF(0.5, 1));
    EXPECT_FLOAT_EQ(button->gradient()->opacity(), 0.3f);
    EXPECT_EQ(UILayer::of(button.get())->sublayers().size(), 1u);
}

TEST_F(ButtonTest, TextStyleByName)
{
    button->setTextStyle(QStringLiteral("Body"));
    EXPECT_EQ(button->textStyle(), QStringLiteral("Body"));
    EXPECT_EQ(button->font(), UIFont::body());
    button->setTextStyle(QStringLiteral("body"));
    EXPECT_EQ(button->textStyle(), QString());
    EXPECT_EQ(button->font(), UIFont::body());
}

TEST_F(ButtonTest, IconsAroundTheTitle)
{
    button->setLeadingIcon(square(24));
    EXPECT_EQ(button->titleEdgeInsets().left(), 40);
    Button trailing;
    trailing.setTrailingIcon(square(24));
    EXPECT_EQ(trailing.titleEdgeInsets().left(), -32);

    // A second image reuses the image view; icons stay at 20 points.
    button->setTopIcon(square(24));
    UIImageView *top = button->topImage;
    button->setTopIcon(square(30));
    EXPECT_EQ(button->topImage, top);
    EXPECT_EQ(button->topIcon().size(), QSize(30, 30));
    EXPECT_EQ(top->size(), QSize(20, 20));
    // Room is made for the top icon: it sits above the title and inside the button.
    button->resize(button->sizeHint());
    EXPECT_GE(top->y(), 0);
    EXPECT_GE(button->sizeHint().height(), 48 + 24 - 12);

    button->setTopIcon(UIImage());
    EXPECT_TRUE(top->isHidden());
    EXPECT_TRUE(button->topIcon().isNull());
}

// A round control shows its symbol: the image is drawn in its middle, over the background, at each text size.
TEST_F(ButtonTest, AnImageOnlyButtonDrawsItsSymbolInItsMiddle)
{
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UIFont::setFontScale(scale);
        Button round;
        round.setFixedSize(56, 56);
        round.setCornerRadius(28);
        round.setBackground(QColor(Qt::green));
        QImage symbol(24, 24, QImage::Format_ARGB32);
        symbol.fill(Qt::transparent);
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                symbol.setPixelColor(x, y, Qt::white);
        round.setImage(UIImage(symbol));
        round.show();
        turn();
        const QImage drawn = round.grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::white));
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 6), QColor(Qt::green));
    }
}

TEST_F(ButtonTest, SecondaryLookIsOutlinedInTheColour)
{
    button->setLeadingIcon(square(24));
    button->setStylePrimary(false);
    const UILayer *layer = UILayer::of(button.get());
    EXPECT_EQ(layer->borderWidth(), 2);
    EXPECT_EQ(layer->borderColor(), UIColor::brand());
    EXPECT_EQ(button->background(), QColor(Qt::white));
    EXPECT_EQ(button->titleColor(UIButton::State::normal), UIColor::brand());
    EXPECT_EQ(button->titleColor(UIButton::State::disabled), UIColor::brand()) << "not white on white";
    EXPECT_EQ(button->leadingImage->tintColor(), UIColor::brand());
    button->setStylePrimary(true);
    EXPECT_EQ(button->background(), QColor(Qt::white));
}

TEST_F(ButtonTest, DisabledToggleAndShadow)
{
    button->addShadow();
    EXPECT_DOUBLE_EQ(button->shadowRadius(), 2);
    EXPECT_EQ(button->shadowColor(), QColor(Qt::black));
    EXPECT_EQ(button->shadowOffset(), QSizeF(2, 3));
    EXPECT_FLOAT_EQ(button->shadowOpacity(), 0.2f);

    button->toggleDisabled(true);
    turn();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->background(), QColor::fromRgbF(0.5, 0.5, 0.5));
    EXPECT_EQ(button->shadowColor().alpha(), 0);
    EXPECT_FALSE(button->gradient());

    button->toggleDisabled(false);
    turn();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->background(), UIColor::brand());
    EXPECT_EQ(button->shadowColor(), QColor(Qt::black));
    ASSERT_TRUE(button->gradient());
    EXPECT_EQ(button->gradient()->colors(),
              (QList<QColor>{UIColor::brandGradientTop(), UIColor::brandGradientBottom()}));
}

// Disabling before the branding gradient's turn wins: a disabled button never gets the gradient afterwards.
TEST_F(ButtonTest, DisablingBeforeTheBrandingTurnWins)
{
    button->setApplyBrandingGradient(true);
    button->toggleDisabled(true);
    turn();
    EXPECT_FALSE(button->gradient());
    EXPECT_TRUE(UILayer::of(button.get())->sublayers().empty());

    // Toggled back and forth in one turn: exactly one gradient.
    button->toggleDisabled(false);
    button->toggleDisabled(true);
    button->toggleDisabled(false);
    turn();
    EXPECT_EQ(UILayer::of(button.get())->sublayers().size(), 1u);
}

TEST_F(ButtonTest, LongTitleWrapsInsteadOfBeingCut)
{
    UIFont::setFontScale(2.0);
    button->setTextStyle(QStringLiteral("CalloutSemibold"));
    button->setTitle(QStringLiteral("Send an invitation to the whole family"));
    const int oneLine = button->heightForWidth(2000);
    EXPECT_GT(button->heightForWidth(350), oneLine);

    // In a column with room to spare it takes the height its title needs, no less and no more.
    QWidget screen;
    auto *column = new QVBoxLayout(&screen);
    auto *placed = new Button;
    placed->setTextStyle(QStringLiteral("CalloutSemibold"));
    placed->setTitle(button->title());
    column->addWidget(placed);
    screen.resize(390, 800);
    screen.show();
    turn();
    EXPECT_EQ(placed->height(), placed->heightForWidth(placed->width()));
    EXPECT_GT(placed->height(), oneLine);
}

// A title with a word wider than the button keeps the word whole: drawn smaller, every letter inside the button. The
// button is laid out no narrower than the word at its smallest size, and is never less tall than a line of its title
// at its own size, also when measured before it had its width: a row that measured it then does not hold it too low.
TEST_F(ButtonTest, AWordTooWideIsDrawnSmallerAndTheButtonKeepsItsHeight)
{
    UIFont::setFontScale(2.0);
    button->setTextStyle(QStringLiteral("CalloutSemibold"));
    button->setTitle(QStringLiteral("COMMENT"));
    const int oneLine = button->heightForWidth(2000);
    const int word = QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("COMMENT"));
    for (const int width : {word + 20, word / 2}) {
        SCOPED_TRACE(width);
        button->resize(width, oneLine);
        turn();
        EXPECT_TRUE(cutTexts(button.get()).isEmpty()) << qPrintable(cutTexts(button.get()).join('\n'));
        EXPECT_GE(button->heightForWidth(width), oneLine);
        EXPECT_GE(button->maximumHeight(), oneLine);
    }
    const QFontMetrics smallest(UIFont::fittingWords(button->font(), QStringLiteral("COMMENT"), 1));
    EXPECT_GE(button->minimumSizeHint().width(), smallest.horizontalAdvance(QStringLiteral("COMMENT")));
    EXPECT_LT(button->minimumSizeHint().width(), word);

    // A retry under a message in a row's column, measured before its width was given.
    QWidget row;
    auto *column = new QVBoxLayout(&row);
    auto *retry = new Button;
    retry->setTextStyle(QStringLiteral("CalloutSemibold"));
    retry->setTitle(QStringLiteral("Retry"));
    retry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(retry, 0, Qt::AlignLeft);
    const int needed = row.heightForWidth(390);
    row.resize(390, needed);
    row.show();
    turn();
    EXPECT_EQ(retry->height(), retry->heightForWidth(retry->width()));
    EXPECT_TRUE(cutTexts(retry).isEmpty()) << qPrintable(cutTexts(retry).join('\n'));
}

} // namespace

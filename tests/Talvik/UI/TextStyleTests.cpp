/*
 * Checks how named text styles turn into fonts, how the desktop font size becomes a font scale,
 * and how attributed strings join into one text. The style tests set the static font scale first
 * and then ask for a font, since size is worked out from the scale in force. The attributed string
 * tests need no widgets and use the plain TEST macro.
 */
#include "ComponentTest.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Text/AttributedString.h"

#include <QApplication>

namespace {

using TextStyleTest = ComponentTest;

// Preferred and scaled styles follow the font scale, fixed ones never do.
TEST_F(TextStyleTest, StylesScaleByTheirConstruction)
{
    // Expected pixel sizes at scale 1.0 and 2.0. A scaling style doubles, as Title1 does from 28
    // to 56; a fixed one repeats its number, as Title1Black does with 28 and 28.
    struct Case {
        const char *name;
        int atOne;
        int atTwo;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {"LargeTitle", 34, 68, QFont::Black},
        {"Title1Black", 28, 28, QFont::Black},
        {"Title1", 28, 56, QFont::Normal},
        {"TabTitle", 10, 10, QFont::ExtraBold},
        {"CalloutSemibold", 16, 32, QFont::DemiBold},
        {"CalloutBold", 16, 16, QFont::Bold},
        {"SubheadlineMedium", 15, 30, QFont::Medium},
        {"SubheadlineSemibold", 15, 15, QFont::DemiBold},
        {"Headline", 17, 34, QFont::DemiBold},
        {"Caption2", 11, 22, QFont::Normal},
    };
    for (const Case &row : cases) {
        for (const double scale : {1.0, 2.0}) {
            UIFont::setFontScale(scale);
            const auto font = UIFont::from(QString::fromLatin1(row.name));
            // ASSERT rather than EXPECT, because the lines below dereference the font and must not
            // run without one.
            ASSERT_TRUE(font) << row.name;
            EXPECT_EQ(font->pixelSize(), scale == 1.0 ? row.atOne : row.atTwo) << row.name << " at " << scale;
            EXPECT_EQ(font->weight(), row.weight) << row.name;
        }
    }
}

// Lookup ignores neither case nor a trailing space, and the empty name finds nothing.
// barButtonItemDefault exists as a function but cannot be reached by name.
TEST_F(TextStyleTest, OnlyExactStyleNamesAreFound)
{
    for (const char *name : {"title1", "Title1 ", "", "barButtonItemDefault", "LargeTitleBlack"})
        EXPECT_FALSE(UIFont::from(QString::fromLatin1(name))) << name;
    EXPECT_EQ(UIFont::barButtonItemDefault().pixelSize(), 17);
}

// The desktop's default font size is the person's text size: 10 points is the default, "L" in analytics.
TEST_F(TextStyleTest, DesktopFontSizeGivesTheScaleAndItsCategory)
{
    // The application font is shared by the whole process. It is kept here and put back at the
    // end, which a failed EXPECT does not prevent.
    const QFont desktop = QApplication::font();
    struct Case {
        double points;
        double scale;
        const char *category;
    };
    // The scale is the point size over 10, so 12 points give 1.2. It is capped: 40 points give
    // 3.1, not 4.0, and that row has a null category because only its scale is checked.
    for (const Case &row : {Case{10, 1.0, "UICTContentSizeCategoryL"}, Case{9, 0.9, "UICTContentSizeCategoryM"},
                            Case{12, 1.2, "UICTContentSizeCategoryXXL"},
                            Case{20, 2.0, "UICTContentSizeCategoryAccessibilityM"}, Case{40, 3.1, nullptr}}) {
        QFont font = desktop;
        font.setPointSizeF(row.points);
        QApplication::setFont(font);
        EXPECT_DOUBLE_EQ(UIFont::desktopFontScale(), row.scale) << row.points;
        // Reading the desktop scale does not apply it, so it is set before the category is asked
        // for.
        UIFont::setFontScale(UIFont::desktopFontScale());
        if (row.category) {
            EXPECT_EQ(UIFont::contentSizeCategory(), QString::fromLatin1(row.category)) << row.points;
        }
    }
    QApplication::setFont(desktop);
}

// The emoji lies outside the basic plane and takes two UTF-16 units, so "hi " plus the emoji
// counts 3 + 2 = 5.
TEST(AttributedString, RangeCountsUtf16UnitsAndTheRunIsStyledOnce)
{
    const auto empty = std::make_shared<AttributedString>(QString(), std::nullopt, std::nullopt);
    EXPECT_EQ(empty->range(), (NSRange{0, 0}));
    const auto emoji = std::make_shared<AttributedString>(QStringLiteral("hi \U0001F600"), std::nullopt, std::nullopt);
    EXPECT_EQ(emoji->range(), (NSRange{0, 5}));
    // Equal addresses show that the styled value is kept and returned by reference, not rebuilt on
    // each call.
    EXPECT_EQ(&emoji->immutableAttributedString(), &emoji->immutableAttributedString());
    const auto &plain = emoji->immutableAttributedString().runs.front();
    // A missing colour or font stays marked as missing in the run instead of being filled with a
    // default.
    EXPECT_FALSE(plain.color.isValid());
    EXPECT_FALSE(plain.hasFont);

    // A written value stays, even though the run's own text differs.
    emoji->setImmutableAttributedString(UIAttributedString(QStringLiteral("other")));
    EXPECT_EQ(emoji->immutableAttributedString().string(), QStringLiteral("other"));
}

// The joined text keeps one run per string in the given order, and a run without a font does not
// pick up the bold of the run before it.
TEST(AttributedString, TextJoinsItsRunsEachWithItsOwnLook)
{
    const QFont bold = UIFont::systemFont(15, UIFont::Weight::bold);
    const auto name = std::make_shared<AttributedString>(QStringLiteral("Olav"), QColor(Qt::red), bold);
    const auto verb = std::make_shared<AttributedString>(QStringLiteral(" commented"), std::nullopt, std::nullopt);
    AttributedText text{name, verb};
    const UIAttributedString joined = text.string();
    EXPECT_EQ(joined.string(), QStringLiteral("Olav commented"));
    ASSERT_EQ(joined.runs.size(), 2u);
    EXPECT_EQ(joined.runs[0].color, QColor(Qt::red));
    EXPECT_TRUE(joined.runs[0].hasFont);
    EXPECT_EQ(joined.runs[0].font.weight(), QFont::Bold);
    EXPECT_FALSE(joined.runs[1].hasFont);
    // Each run's range starts at 0 whatever its place in the text.
    EXPECT_EQ(verb->range(), (NSRange{0, 10}));

    // Replaces the earlier strings rather than adding to them, so the name is gone from the
    // result.
    text.setStrings({verb});
    EXPECT_EQ(text.string().string(), QStringLiteral(" commented"));
    EXPECT_TRUE(AttributedText().string().string().isEmpty());
}

} // namespace

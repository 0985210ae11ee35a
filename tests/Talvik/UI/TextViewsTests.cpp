/*
 * Checks labels, text views and text fields through what can be read back from them: font, size,
 * layer border and background, and the lines shown. Some changes take effect at once, while an
 * animated label change needs a turn of the event loop first. The field tests set the static font
 * scale or edition before the step that reads it, then follow one field through editing, read-only
 * and resized states.
 */
#include "ComponentTest.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/Text/StyledTextView.h"
#include "Talvik/UI/Text/TextViewExt.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextCursor>

namespace {

using StyledTextTest = ComponentTest;

// An unknown name, here "Caption 1" with a space, clears the stored style name but leaves the font
// from the last valid style in place.
TEST_F(StyledTextTest, StyleByNameOnLabelAndTextView)
{
    StyledLabel label;
    StyledTextView view;
    label.setTextStyle(QStringLiteral("Caption1"));
    view.setTextStyle(QStringLiteral("Caption1"));
    EXPECT_EQ(label.font(), UIFont::caption1());
    EXPECT_EQ(view.font(), UIFont::caption1());
    label.setTextStyle(QStringLiteral("Caption 1"));
    EXPECT_EQ(label.textStyle(), QString());
    EXPECT_EQ(label.font(), UIFont::caption1());
}

TEST_F(StyledTextTest, SkeletonBarUntilRealText)
{
    const QColor bar = UIColor::skeletonBlue();
    struct Case {
        const char *text;
        bool barStays;
    };
    // Any non-empty text takes the bar away, even a single space equal to the placeholder the
    // label starts with. Only the empty string keeps it.
    for (const Case &row : {Case{"Olav", false}, Case{" ", false}, Case{"", true}}) {
        SkeletonStyledLabel label;
        label.setColor(bar);
        EXPECT_EQ(label.text(), QStringLiteral(" "));
        EXPECT_EQ(UILayer::of(&label)->backgroundColor(), bar);
        label.setText(QString::fromLatin1(row.text));
        // Compares the match itself with the expected answer, so one line covers both the bar
        // staying and the bar going.
        EXPECT_EQ(UILayer::of(&label)->backgroundColor() == bar, row.barStays) << '"' << row.text << '"';
    }
    // The bar comes back on demand, and a colour set over real text paints it at once.
    SkeletonStyledLabel label;
    // The reverse order of the loop above: text first, then colour.
    label.setText(QStringLiteral("Olav"));
    label.setColor(bar);
    EXPECT_EQ(UILayer::of(&label)->backgroundColor(), bar);
}

// The call only queues the change, so the old text is still there until the loop turns. A missing
// text ends up as an empty string.
TEST_F(StyledTextTest, TextChangeHappensOnALaterTurnAndSurvivesAGoneLabel)
{
    UILabel label(QStringLiteral("old"));
    UILabelExt::animateTextChange(&label, QStringLiteral("new"));
    EXPECT_EQ(label.text(), QStringLiteral("old"));
    turn();
    EXPECT_EQ(label.text(), QStringLiteral("new"));
    UILabelExt::animateTextChange(&label, std::nullopt);
    turn();
    EXPECT_EQ(label.text(), QString());

    auto *gone = new UILabel;
    UILabelExt::animateTextChange(gone, QStringLiteral("late"));
    // Deleted while its change is still queued. There is nothing left to compare afterwards; the
    // test holds if the turn runs through without touching the dead label.
    delete gone;
    turn();
}

// Only the height follows the text, in both directions, while position and width stay as set.
// Starting from 30 pixels, the long comment must pass two line heights, which proves that it
// wrapped.
TEST_F(StyledTextTest, TextViewHeightFitsItsText)
{
    UITextView view;
    view.setGeometry(10, 20, 200, 30);
    UITextViewExt::setTextAndLayout(&view, QStringLiteral("A comment long enough to need more than one line of "
                                                          "text at this width, and then some more words."));
    EXPECT_EQ(view.geometry().topLeft(), QPoint(10, 20));
    EXPECT_EQ(view.width(), 200);
    const int tall = view.height();
    EXPECT_GT(tall, 2 * view.fontMetrics().height());
    UITextViewExt::setTextAndLayout(&view, QStringLiteral("Short"));
    EXPECT_LT(view.height(), tall);
}

// Three paragraphs at either text size, set while the view shows or before it does: the view grows to show its last
// line whole, with nothing left to scroll.
TEST_F(StyledTextTest, TextViewHeightShowsEveryParagraphWhole)
{
    const QString text = QStringLiteral("Grandma's first comment on the lake picture, long enough to wrap.\n"
                                        "A second paragraph that also runs over a few lines at this width.\n"
                                        "And a last one.");
    for (double scale : {1.0, 2.0})
        for (bool shownFirst : {true, false}) {
            UIFont::setFontScale(scale);
            QWidget screen;
            // Much taller than the text needs, so the screen does not limit how far the view can
            // grow.
            screen.resize(300, 1000);
            StyledTextView &view = *new StyledTextView(&screen);
            view.setTextStyle(QStringLiteral("Body"));
            view.setGeometry(10, 20, 200, 30);
            // Covers a view that was already laid out on screen before its text arrived. In the
            // other case the text is set first and the show below is the first one.
            if (shownFirst) {
                screen.show();
                turn();
            }
            UITextViewExt::setTextAndLayout(&view, text);
            screen.show();
            turn();
            QTextCursor end(view.document());
            end.movePosition(QTextCursor::End);
            // cursorRect is in viewport coordinates, while the viewport's geometry is in the
            // view's own, so the end of the text is mapped to the view before the two are
            // compared.
            const int textEnd = view.viewport()->mapTo(&view, view.cursorRect(end).bottomLeft()).y();
            const auto where = testing::Message() << "scale " << scale << (shownFirst ? ", shown first" : "")
                                                  << ", height " << view.height() << ", text ends at " << textEnd;
            // The height is compared with itself on purpose: this line checks only that position
            // and width did not move. The next two check the height.
            EXPECT_EQ(view.geometry(), QRect(10, 20, 200, view.height())) << where;
            EXPECT_LE(textEnd, view.viewport()->geometry().bottom()) << where;
            // A scroll bar maximum of 0 means that the whole document fits in the viewport.
            EXPECT_EQ(view.verticalScrollBar()->maximum(), 0) << where;
        }
}

using TextFieldTest = ComponentTest;

TEST_F(TextFieldTest, LooksFollowEditingAndEnabledState)
{
    TextField field;
    // The layer is fetched once and read again after each change, so it reflects the field's
    // current look.
    const UILayer *layer = UILayer::of(&field);
    EXPECT_EQ(layer->borderWidth(), 1);
    EXPECT_EQ(layer->borderColor(), QColor(0xCB, 0xD3, 0xD8));
    EXPECT_EQ(layer->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(layer->cornerRadius(), 4);
    EXPECT_EQ(field.sizeHint().height(), 48);

    struct Case {
        std::optional<Affiliate> edition;
        QColor border;
    };
    // With no edition set, the focus border is the same as for vesk; corvana has its own colour.
    for (const Case &row :
         {Case{std::nullopt, QColor(0x66, 0x55, 0xEE)}, Case{Affiliate::vesk, QColor(0x66, 0x55, 0xEE)},
          Case{Affiliate::corvana, QColor(0xE3, 0x22, 0x13)}}) {
        // The same field serves all rows, so the border colour must be looked up at each focus,
        // not once at construction.
        Defaults::setAffiliate(row.edition);
        QFocusEvent in(QEvent::FocusIn);
        // Sending the event directly runs the field's handler at once, without a visible or active
        // window.
        QApplication::sendEvent(&field, &in);
        EXPECT_EQ(layer->borderWidth(), 2);
        EXPECT_EQ(layer->borderColor(), row.border);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&field, &out);
        EXPECT_EQ(layer->borderWidth(), 1);
    }

    field.setEnabled(false);
    EXPECT_EQ(layer->backgroundColor(), QColor(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(layer->borderColor(), QColor(0xCB, 0xD3, 0xD8));
    field.setEnabled(true);
    EXPECT_EQ(layer->backgroundColor(), QColor(Qt::white));
}

// The 48-point height would cut off a larger text: the field grows with it.
TEST_F(TextFieldTest, GrowsWithTheFontScale)
{
    // Set before the field is built. The height must leave at least 16 pixels beyond the font's
    // own height, which at this scale is more than the usual 48.
    UIFont::setFontScale(2.0);
    TextField field;
    EXPECT_GE(field.sizeHint().height(), field.fontMetrics().height() + 16);
    EXPECT_GT(field.sizeHint().height(), 48);
}

// A read-only value too long for the field is drawn smaller instead of being cut at the edge; typed text scrolls as
// ever, a value that fits keeps the field's size, and the field keeps its height either way.
TEST_F(TextFieldTest, ReadOnlyTextShrinksToFitItsWidth)
{
    UIFont::setFontScale(2.0);
    const int full = UIFont::body().pixelSize();
    TextField field;
    field.resize(300, field.sizeHint().height());
    field.show();
    const int height = field.sizeHint().height();
    const QString date = QStringLiteral("September 02, 1978");
    // The text has to fit the width less 24 pixels, so 276 in a field 300 wide.
    const auto fits = [&field] { return field.fontMetrics().horizontalAdvance(field.text()) <= field.width() - 24; };

    field.setText(date);
    EXPECT_EQ(field.font().pixelSize(), full) << "typed text is never shrunk";
    // Becoming read-only is enough to refit the text already there; the height is compared
    // afterwards with the one taken at full font size.
    field.setReadOnly(true);
    EXPECT_LT(field.font().pixelSize(), full);
    EXPECT_TRUE(fits());
    EXPECT_EQ(field.sizeHint().height(), height);

    field.setText(QStringLiteral("May 2"));
    EXPECT_EQ(field.font().pixelSize(), full) << "a value that fits";
    // The long date shrinks again at 300 pixels, and the resize to 800 must bring the full size
    // back. Refitting therefore has to start from the full size, not from the last shrunken one.
    field.setText(date);
    field.resize(800, field.height());
    EXPECT_EQ(field.font().pixelSize(), full) << "room enough once wider";
    field.resize(300, field.height());
    // Narrow again, but editable: leaving read-only restores the full size even though the date no
    // longer fits.
    field.setReadOnly(false);
    EXPECT_EQ(field.font().pixelSize(), full);
    UIFont::setFontScale(1.0);
}

// A read-only value too long for the field even at its smallest is drawn over several lines, every part of it within
// the field, which grows to hold them; a value that fits takes one line and the field keeps its height.
TEST_F(TextFieldTest, ReadOnlyTextTooLongToShrinkWrapsAndTheFieldGrows)
{
    UIFont::setFontScale(2.0);
    // The value and whether it still needs more than one line after shrinking. The date shrinks
    // enough to stay on one line; the address and the long name do not.
    struct Case {
        const char *value;
        bool wraps;
    };
    for (const Case &row : {Case{"September 02, 1978", false}, Case{"ingrid.halvorsen@family.example", true},
                            Case{"Ingrid Margrethe Halvorsen-Lindqvist", true}}) {
        const QString value = QString::fromUtf8(row.value);
        TextField field;
        field.resize(300, field.sizeHint().height());
        field.show();
        const int oneLine = field.sizeHint().height();
        field.setText(value);
        field.setReadOnly(true);
        const QStringList lines = field.shownLines();
        // Joined without a separator, the lines must give back the exact value, so a break may not
        // drop a character, not even the space it falls on.
        EXPECT_EQ(lines.join(QString()), value) << row.value;
        EXPECT_EQ(lines.size() > 1, row.wraps) << row.value;
        for (const QString &line : lines)
            EXPECT_LE(field.fontMetrics().horizontalAdvance(line), field.width() - 24)
                << row.value << ": " << line.toStdString();
        const QFontMetrics metrics = field.fontMetrics();
        // The first line takes the full font height, each further one a line spacing, plus 20
        // pixels around them. Three lines thus need height + 2 spacings + 20.
        EXPECT_GE(field.sizeHint().height(), metrics.height() + (lines.size() - 1) * metrics.lineSpacing() + 20)
            << row.value;
        EXPECT_EQ(field.sizeHint().height() > oneLine, row.wraps) << row.value;
        // Editing undoes both effects: the value is one line again and the height returns to what
        // it was before any text.
        field.setReadOnly(false);
        EXPECT_EQ(field.shownLines(), QStringList{value}) << "typed text scrolls";
        EXPECT_EQ(field.sizeHint().height(), oneLine);
    }
    UIFont::setFontScale(1.0);
}

TEST_F(TextFieldTest, TrimmedTextAndBrandingBorder)
{
    UITextField field;
    // Spaces and line breaks go from both ends, a text of spaces alone becomes empty, and the
    // space inside "a b" stays.
    for (const auto &[text, trimmed] : {std::pair{"  word\n", "word"}, std::pair{"   ", ""}, std::pair{"a b", "a b"}}) {
        field.setText(QString::fromLatin1(text));
        EXPECT_EQ(UITextFieldExt::trimmedText(&field), QString::fromLatin1(trimmed));
    }
    UITextFieldExt::applyBrandingBorder(&field, true);
    const UILayer *layer = UILayer::of(&field);
    EXPECT_EQ(layer->cornerRadius(), 8);
    EXPECT_TRUE(layer->masksToBounds());
    EXPECT_EQ(layer->borderWidth(), 2);
    EXPECT_EQ(layer->borderColor(), UIColor::brand());
    // Turning the border off sets radius, clipping and width to zero or false.
    UITextFieldExt::applyBrandingBorder(&field, false);
    EXPECT_EQ(layer->cornerRadius(), 0);
    EXPECT_FALSE(layer->masksToBounds());
    EXPECT_EQ(layer->borderWidth(), 0);
}

TEST_F(TextFieldTest, TextViewBorderAndPadding)
{
    TextView view;
    view.setBorderColor(QColor(Qt::red));
    EXPECT_EQ(UILayer::of(&view)->borderWidth(), 1);
    EXPECT_EQ(UILayer::of(&view)->borderColor(), QColor(Qt::red));
    EXPECT_EQ(view.cornerRadius(), 0);
    // Without a colour the border turns transparent but keeps its width of 1, so the content does
    // not shift when a colour comes or goes.
    view.setBorderColor(std::nullopt);
    EXPECT_EQ(UILayer::of(&view)->borderWidth(), 1);
    EXPECT_EQ(UILayer::of(&view)->borderColor().alpha(), 0);

    view.setPadding(true);
    view.resize(200, 100);
    const QRect inner = view.viewport()->geometry();
    // Turning padding off leaves the viewport where it was, so the insets of 10 on the left and 15
    // at the top hold either way.
    view.setPadding(false);
    EXPECT_EQ(view.viewport()->geometry(), inner);
    EXPECT_EQ(inner.left(), view.contentsRect().left() + 10);
    EXPECT_EQ(inner.top(), view.contentsRect().top() + 15);
}

} // namespace

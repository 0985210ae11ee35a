/*
 * Exercises the captioned text field, the country and gender fields built on it, and the wheel
 * those fields show in place of a keyboard. Values travel both ways: starting to edit moves the
 * wheel to the row for the field's text, and choosing a row writes the text and tells a delegate.
 * Small recorder delegates keep the reported values in order, so both missing and extra reports
 * are noticed. Editing is started by a focus event sent straight to the inner field. Locale and
 * font scale are global settings and have to be put back after use.
 */
#include "Core/Model/Enum/UserGender.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Regions.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/App/Field/PickerTextField.h"
#include "Talvik/App/Picker/CountryCodePickerView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct CodeRecorder : CountryCodePickerViewDelegate {
    QStringList codes;
    void didSelect(const QString &countryCode) override { codes << countryCode; }
};

class CountryCodePickerTest : public ::testing::Test {
protected:
    // The locale override outlives a test, so it is cleared here, where it also happens after a
    // failed assertion.
    void TearDown() override { Platform::DateFormatEnvironment::setLocale(std::nullopt); }
};

// Row n of the wheel stands for region code n of the list; only the titles depend on the locale,
// which is set before the picker is built.
TEST_F(CountryCodePickerTest, RowsAreTheRegionsNamedInTheUsersLanguage)
{
    Platform::DateFormatEnvironment::setLocale(QStringLiteral("de_CH"));
    CountryCodePickerView picker;
    const QStringList &codes = Platform::Regions::isoRegionCodes();
    ASSERT_GT(codes.size(), 200);
    ASSERT_EQ(picker.column(0)->count(), codes.size());
    // Works for listed codes only: indexOf gives -1 for others, and there is no such row.
    const auto titleOf = [&](const QString &code) { return picker.column(0)->item(int(codes.indexOf(code)))->text(); };
    EXPECT_EQ(titleOf(QStringLiteral("DE")), "Deutschland");
    EXPECT_EQ(titleOf(QStringLiteral("CH")), "Schweiz");

    Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
    EXPECT_EQ(Platform::Regions::displayName(QStringLiteral("DE"), QStringLiteral("en_US")), "Germany");
    // A code the locale data has no name for shows as itself.
    EXPECT_EQ(Platform::Regions::displayName(QStringLiteral("XY"), QStringLiteral("en_US")), "XY");
}

TEST_F(CountryCodePickerTest, InitializeSelectsAListedCodeAndReportsItOnlyThen)
{
    auto recorder = std::make_shared<CodeRecorder>();
    CountryCodePickerView picker;
    picker.countryCodeDelegate = recorder;
    // Whatever row the picker starts on is remembered, so the test does not depend on which one it
    // is.
    const int first = picker.selectedRow(0);

    // Lower case "us" counts as unlisted because codes are matched exactly. Neither it, an unknown
    // code nor a null string may move the wheel or reach the delegate.
    for (const QString &unlisted : {QStringLiteral("us"), QStringLiteral("ZZ"), QString()})
        picker.initialize(unlisted);
    EXPECT_TRUE(recorder->codes.isEmpty());
    EXPECT_EQ(picker.selectedRow(0), first);

    picker.initialize();
    EXPECT_EQ(recorder->codes, QStringList({"US"}));
    EXPECT_EQ(Platform::Regions::isoRegionCodes().at(picker.selectedRow(0)), "US");

    // A choice by the person reports the row's code.
    picker.column(0)->setCurrentRow(int(Platform::Regions::isoRegionCodes().indexOf("CH")));
    // Setting the current row in the list goes through the same report as initialize() does, and
    // the earlier entry shows that each change was reported once.
    EXPECT_EQ(recorder->codes, QStringList({"US", "CH"}));

    // The picker does not keep its delegate alive; a choice with none set does nothing.
    std::weak_ptr<CodeRecorder> weak = recorder;
    recorder.reset();
    EXPECT_TRUE(weak.expired());
    picker.column(0)->setCurrentRow(3);
}

// Starting to edit, as focus arriving in the inner field does.
void beginEditing(LabeledTextField &field)
{
    // Sent directly, the event works even if the field is not shown or its window is not active.
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and callers can check the result at once.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(field.textField(), &focus);
}

TEST(LabeledTextFieldTest, CaptionAndFieldStackAndTheFieldAloneTakesStateAndBorder)
{
    LabeledTextField field;
    field.setLabelText(QStringLiteral("First name"));
    field.setText(QStringLiteral(" \tAnn \n"));
    field.setPlaceholder(QStringLiteral("Your first name"));
    // The height is the inner field plus the caption plus a gap of 4: a field of 30 and a caption
    // of 16 give 50.
    EXPECT_EQ(field.sizeHint().height(),
              field.textField()->sizeHint().height() + field.label()->sizeHint().height() + 4);
    EXPECT_EQ(field.trimmedText(), "Ann");
    field.setText(QStringLiteral("   "));
    EXPECT_EQ(field.trimmedText(), "");

    field.setLabelText(QStringLiteral("Name"));
    // trimmedText() only trims what it returns. The stored text keeps its blanks, and a new
    // caption touches neither text nor placeholder.
    EXPECT_EQ(field.text(), "   ");
    EXPECT_EQ(field.placeholder(), "Your first name");

    // Disabling the control reaches the inner field only, so the caption keeps its normal look.
    field.setEnabled(false);
    EXPECT_FALSE(field.textField()->isEnabled());
    EXPECT_TRUE(field.label()->isEnabled());

    // Switched on and then off, the border must leave nothing behind: the layer still exists, but
    // with no width, rounding or clipping. The caption never gets a layer.
    field.applyBrandingBorder(true);
    field.applyBrandingBorder(false);
    const UILayer *layer = UILayer::find(field.textField());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->borderWidth(), 0);
    EXPECT_EQ(layer->cornerRadius(), 0);
    EXPECT_FALSE(layer->masksToBounds());
    EXPECT_EQ(UILayer::find(field.label()), nullptr);
}

// Beside a button in a row, placed as on the profile page (aligned, so that the row asks the control its height for
// its width), a caption that wraps at the row's width gets its lines.
TEST(LabeledTextFieldTest, AWrappedCaptionBesideAButtonIsWhole)
{
    QWidget row;
    auto *line = new QHBoxLayout(&row);
    auto *field = new LabeledTextField(&row);
    field->setLabelText(QStringLiteral("The phone number of the person who answers"));
    line->addWidget(field, 1, Qt::AlignBottom);
    line->addWidget(new QPushButton(QStringLiteral("Edit"), &row), 0, Qt::AlignBottom);
    // Measured before the row is narrowed, as the height a wrapped caption has to exceed.
    const int oneLine = field->label()->sizeHint().height();
    // The height is asked for at width 220, so it already allows for the caption's extra lines.
    row.resize(220, row.heightForWidth(220));
    row.show();
    QApplication::processEvents();
    StyledLabel *caption = field->label();
    // If the caption fitted on one line at this width, the checks below would pass without testing
    // anything.
    ASSERT_GT(caption->heightForWidth(caption->width()), oneLine) << "the caption wraps at this width";
    EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
    EXPECT_GE(field->textField()->geometry().top(), caption->geometry().bottom()) << "the field stands below it";
}

struct CountryRecorder : CountryPickerTextFieldDelegate {
    QStringList codes;
    void valueChanged(const QString &to, CountryPickerTextField &) override { codes << to; }
};

// An exact, listed code selects its row and is reported once. Other text is left as typed, reports
// nothing and leaves the wheel where it was; "us" is not turned into "US".
TEST(CountryPickerTextFieldTest, EditingStartsOnTheTextsRegionAndReportsItOnlyWhenListed)
{
    struct Case {
        QString text;
        // What the delegate should have received once editing has started; empty when the text is
        // not a listed code.
        QStringList reported;
    } cases[] = {{QStringLiteral("US"), {"US"}}, {QStringLiteral("us"), {}}, {QString(), {}}};
    for (const Case &c : cases) {
        auto recorder = std::make_shared<CountryRecorder>();
        CountryPickerTextField field;
        field.pickerDelegate = recorder;
        field.setText(c.text);
        const int before = field.pickerView()->selectedRow(0);
        beginEditing(field);
        EXPECT_EQ(recorder->codes, c.reported) << c.text.toStdString();
        EXPECT_EQ(field.text(), c.text);
        if (c.reported.isEmpty())
            EXPECT_EQ(field.pickerView()->selectedRow(0), before);
        else
            EXPECT_EQ(CountryCodePickerView::regionCodes().at(field.pickerView()->selectedRow(0)), c.text);
    }

    auto recorder = std::make_shared<CountryRecorder>();
    CountryPickerTextField field;
    field.pickerDelegate = recorder;
    // The opposite direction, from wheel to text. The wheel exists before any editing, so no focus
    // event is needed.
    field.pickerView()->column(0)->setCurrentRow(int(CountryCodePickerView::regionCodes().indexOf("CH")));
    EXPECT_EQ(field.text(), "CH");
    EXPECT_EQ(recorder->codes, QStringList({"CH"}));
}

struct GenderFieldRecorder : GenderPickerTextFieldDelegate {
    std::vector<UserGender> genders;
    void valueChanged(UserGender to, GenderPickerTextField &) override { genders.push_back(to); }
};

// Unlike the country field, this one has a value for any text: what it does not recognise is
// unknown. Starting to edit replaces the text with the gender's localized name and always reports
// it, so "Grandma" is overwritten by the name for unknown.
TEST(GenderPickerTextFieldTest, EveryTextReadsAsAGenderAndEditingRewritesIt)
{
    struct Case {
        QString text;
        UserGender gender;
        int row;
    } cases[] = {{QStringLiteral("Female"), UserGender::female, 1},
                 {QStringLiteral("female"), UserGender::female, 1},
                 {QStringLiteral("Other"), UserGender::other, 2},
                 {QString(), UserGender::unknown, 3},
                 {QStringLiteral("Grandma"), UserGender::unknown, 3}};
    for (const Case &c : cases) {
        auto recorder = std::make_shared<GenderFieldRecorder>();
        GenderPickerTextField field;
        field.pickerDelegate = recorder;
        field.setText(c.text);
        // Checked before editing starts, because editing rewrites the text that the gender is read
        // from.
        EXPECT_EQ(field.gender(), c.gender) << c.text.toStdString();
        beginEditing(field);
        EXPECT_EQ(field.pickerView()->selectedRow(0), c.row);
        EXPECT_EQ(field.text(), UserGenderExt::localized(c.gender));
        EXPECT_EQ(recorder->genders, std::vector<UserGender>({c.gender}));
    }
}

TEST(PickerTextFieldTest, TheWheelTakesTheKeyboardsPlaceAndTheFieldTakesNoTyping)
{
    QWidget window;
    window.resize(390, 844);
    auto *field = new GenderPickerTextField(&window);
    field->setGeometry(16, 100, 358, field->sizeHint().height());
    window.show();
    field->setText(QStringLiteral("Male"));
    QTest::keyClicks(field->textField(), QStringLiteral("x"));
    EXPECT_EQ(field->text(), "Male");
    EXPECT_TRUE(field->textField()->isReadOnly());

    beginEditing(*field);
    ASSERT_TRUE(field->isInputViewShown());
    EXPECT_EQ(field->inputView()->parentWidget(), &window);
    // The last pixel row of a window 844 high is 843, so the wheel sits flush with the bottom
    // edge.
    EXPECT_EQ(field->inputView()->geometry().bottom(), window.height() - 1);
    EXPECT_EQ(field->inputView()->width(), window.width());
    QTest::keyClick(field->textField(), Qt::Key_Escape);
    EXPECT_FALSE(field->isInputViewShown());

    // A field low in the window gets the wheel above it, never over it.
    field->move(16, 700);
    beginEditing(*field);
    // The wheel's geometry is in window coordinates, since the window is its parent; the field's
    // rectangle is mapped there so that the two can be compared.
    const QRect fieldRect(field->textField()->mapTo(&window, QPoint()), field->textField()->size());
    EXPECT_FALSE(field->inputView()->geometry().intersects(fieldRect));
    QTest::keyClick(field->textField(), Qt::Key_Escape);

    // The wheel lives in the window, beside the field's screen: a screen that goes away while its field is being
    // edited takes the wheel with it, wherever the focus goes.
    auto *screen = new QWidget(&window);
    screen->setGeometry(window.rect());
    // setParent hides a widget, which is why the field is shown again below.
    field->setParent(screen);
    field->move(16, 100);
    screen->show();
    field->show();
    beginEditing(*field);
    ASSERT_TRUE(field->isInputViewShown());
    screen->hide();
    EXPECT_FALSE(field->isInputViewShown());

    QPointer<QWidget> wheel = field->inputView();
    // The wheel was parented to the window, so Qt's parent and child rule does not remove it here;
    // the field has to do that itself. Deleting the field also takes it off the window's list of
    // children, so it is not deleted twice.
    delete field;
    EXPECT_TRUE(wheel.isNull()) << "the wheel goes with its field";
}

// Rows that fit the wheel all show when it opens, at any text size: none scrolled away, no scroll bar.
TEST(PickerTextFieldTest, AWheelWhoseRowsFitShowsThemAll)
{
    for (const double scale : {1.0, 2.0}) {
        // Set before the field is built, so that the field and its wheel are measured at this text
        // size.
        UIFont::setFontScale(scale);
        QWidget window;
        window.resize(390, 844);
        auto *field = new GenderPickerTextField(&window);
        field->setGeometry(16, 587, 358, field->sizeHint().height());
        window.show();
        // A row other than the first is selected, because bringing it into view is what could
        // scroll the first row away.
        field->setText(QStringLiteral("Female"));
        beginEditing(*field);
        QCoreApplication::processEvents();
        QListWidget *rows = field->pickerView()->column(0);
        // Makes sure that the rows really fit: four rows of 44, for instance, need a viewport of
        // at least 176.
        ASSERT_LE(rows->count() * rows->sizeHintForRow(0), rows->viewport()->height()) << scale;
        // contains() asks for the whole rectangle, so a row that is partly cut off fails too.
        for (int row = 0; row < rows->count(); ++row)
            EXPECT_TRUE(rows->viewport()->rect().contains(rows->visualItemRect(rows->item(row))))
                << "row " << row << " at " << scale;
        EXPECT_FALSE(rows->verticalScrollBar()->isVisible()) << scale;
    }
    // The scale is global, and later tests expect normal text size.
    UIFont::setFontScale(1.0);
}

} // namespace

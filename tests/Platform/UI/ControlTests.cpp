#include "tests/support/UITest.h"

#include "Platform/UI/UIButton.h"
#include "Platform/UI/UITextField.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Refuses any change that would put a digit into the field.
class NoDigits : public UITextFieldDelegate {
public:
    std::vector<std::tuple<int, int, QString>> asked;
    bool shouldChangeCharactersIn(UITextField &, int location, int length, const QString &text) override
    {
        asked.emplace_back(location, length, text);
        return !text.contains(QRegularExpression(QStringLiteral("[0-9]")));
    }
};

TEST(ControlTest, TextFieldDelegateSeesEachChangeAndMayRefuseIt)
{
    UITextField field;
    NoDigits delegate;
    field.setDelegate(&delegate);
    QTest::keyClicks(&field, QStringLiteral("ab1c"));
    EXPECT_EQ(field.text(), "abc");
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "ab");
    ASSERT_EQ(delegate.asked.size(), 5u);
    EXPECT_EQ(delegate.asked[2], std::make_tuple(2, 0, QStringLiteral("1")));
    EXPECT_EQ(delegate.asked[4], std::make_tuple(2, 1, QString()));
}

TEST(ControlTest, ButtonShowsTheTitleOfItsState)
{
    UIButton button;
    button.setTitle(QStringLiteral("Call"));
    button.setTitle(QStringLiteral("Calling"), UIButton::State::selected);
    EXPECT_EQ(button.currentTitle(), "Call");
    button.setSelected(true);
    EXPECT_EQ(button.currentTitle(), "Calling");
    EXPECT_EQ(button.text(), "Calling");
    button.setEnabled(false);
    // Disabled has no title of its own and falls back to normal.
    EXPECT_EQ(button.currentState(), UIButton::State::disabled);
    EXPECT_EQ(button.text(), "Call");
}

} // namespace

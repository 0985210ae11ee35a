#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Keyboard/KeyboardObservable.h"

#include <gtest/gtest.h>

namespace {

// A screen that follows the keyboard and also observes a notification of its own, as the text sheet does.
class Sheet : public UIViewController, public KeyboardObservable, public virtual Notifiable {
public:
    int shown = 0;
    int hidden = 0;
    int other = 0;
    void keyboardDidShow(const Platform::Notification &) override { ++shown; }
    void keyboardWillHide(const Platform::Notification &) override { ++hidden; }
};

const Platform::NotificationName otherName(QStringLiteral("KeyboardObservableTests.other"));

void postKeyboard()
{
    auto &center = Platform::NotificationCenter::defaultCenter();
    center.post(UIKeyboard::didShowNotification());
    center.post(UIKeyboard::willHideNotification());
}

TEST(KeyboardObservable, ObservesOnceWhileStartedAndNeverAfterTheScreenWent)
{
    auto sheet = std::make_shared<Sheet>();
    sheet->registerFor(otherName, [raw = sheet.get()] { ++raw->other; });
    sheet->startObservingKeyboard();
    sheet->startObservingKeyboard();
    postKeyboard();
    EXPECT_EQ(sheet->shown, 1);
    EXPECT_EQ(sheet->hidden, 1);

    // Stopping ends the keyboard's observers only.
    sheet->stopObservingKeyboard();
    postKeyboard();
    Platform::NotificationCenter::defaultCenter().post(otherName);
    EXPECT_EQ(sheet->shown, 1);
    EXPECT_EQ(sheet->other, 1);

    // A screen that goes while observing is no longer called (AddressSanitizer reports it otherwise).
    sheet->startObservingKeyboard();
    sheet.reset();
    postKeyboard();
}

} // namespace

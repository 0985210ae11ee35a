#pragma once

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/WeakDelegate.h"

#include <QDateTime>

#include <optional>

class DatePickerViewDelegate {
public:
    virtual ~DatePickerViewDelegate() = default;
    virtual void datePickerViewDidConfirm(const QDateTime &date) = 0;
};

// A controller whose view is one date picker, for placing inside an alert.
class DatePickerViewController : public UIViewController {
    Q_OBJECT
public:
    explicit DatePickerViewController(UIDatePicker::Mode mode,
                                      const QDateTime &date = Platform::DateFormatEnvironment::now(),
                                      const std::optional<QDateTime> &minimumDate = std::nullopt,
                                      const std::optional<QDateTime> &maximumDate = std::nullopt);

    WeakDelegate<DatePickerViewDelegate> delegate;
    UIDatePicker *datePicker() const { return picker; }

protected:
    void loadView() override;

private:
    UIDatePicker *picker;
};

// An alert that keeps the status bar hidden, for use over full-screen media.
class FullscreenAlertController : public UIAlertController {
    Q_OBJECT
public:
    using UIAlertController::UIAlertController;
    bool prefersStatusBarHidden() const override { return true; }
};

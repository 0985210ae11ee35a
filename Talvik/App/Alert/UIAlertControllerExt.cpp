/*
 * Assembles alerts and ready-titled actions for other screens. An alert is put together in the
 * order its buttons are added: make adds the negative action, then the affirmative one through
 * addAffirmation, and picks the preferred action last. addDatePicker extends an existing alert
 * with an embedded picker controller and a Done action that reports to a delegate.
 */
#include "Talvik/App/Alert/UIAlertControllerExt.h"

#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/App/Alert/DatePickerViewController.h"

namespace UIAlertControllerExt {

std::shared_ptr<UIAlertController> make(const std::optional<QString> &title, const std::optional<QString> &message,
                                        const std::optional<QString> &affirmative, bool isAffirmationDestructive,
                                        const std::optional<QString> &negative, bool isNegationCancel,
                                        UIAlertAction::Handler onAffirmation, UIAlertAction::Handler onNegation)
{
    auto alert = std::make_shared<UIAlertController>(title.value_or(QString()), message.value_or(QString()),
                                                     UIAlertController::Style::alert);
    // A missing title leaves the whole action out, and its handler is then dropped unused.
    if (negative)
        alert->addAction(UIAlertAction::make(
            *negative, isNegationCancel ? UIAlertAction::Style::cancel : UIAlertAction::Style::defaultStyle,
            std::move(onNegation)));
    if (affirmative)
        addAffirmation(*alert, *affirmative, isAffirmationDestructive, std::move(onAffirmation));
    // Has to come after both additions, because it takes the last action in the list. With only a
    // negative title that one becomes preferred, and with neither the alert has no preferred
    // action.
    alert->setPreferredAction(alert->actions().empty() ? nullptr : alert->actions().back());
    return alert;
}

void addAffirmation(UIAlertController &alert, const QString &affirmative, bool isAffirmationDestructive,
                    UIAlertAction::Handler onAffirmation)
{
    // Appends at the end and does not set the preferred action, so a caller that adds to a
    // finished alert must set that itself if the new button should be it.
    alert.addAction(UIAlertAction::make(
        affirmative, isAffirmationDestructive ? UIAlertAction::Style::destructive : UIAlertAction::Style::defaultStyle,
        std::move(onAffirmation)));
}

QWidget *containerView(UIAlertController &alert)
{
    QWidget *view = alert.view();
    QWidget *inner = UIViewExt::subview(view, 5);
    return inner ? inner : view;
}

void setPopoverPresentation(UIAlertController &, QWidget *)
{
}

void addDatePicker(UIAlertController &alert, const std::shared_ptr<DatePickerViewDelegate> &delegate,
                   UIDatePicker::Mode mode, const QDateTime &date, const std::optional<QDateTime> &minimumDate,
                   const std::optional<QDateTime> &maximumDate)
{
    auto picker = std::make_shared<DatePickerViewController>(mode, date, minimumDate, maximumDate);
    // Stored in a WeakDelegate, so the caller has to keep the delegate alive for as long as the
    // answer matters.
    picker->delegate = delegate;
    alert.setContentViewController(picker);
    constexpr int pickerHeight = 224;
    // Only the height is fixed, to 224 for picker and alert alike; each keeps the width it already
    // preferred.
    picker->setPreferredContentSize(QSize(picker->preferredContentSize().width(), pickerHeight));
    alert.setPreferredContentSize(QSize(alert.preferredContentSize().width(), pickerHeight));
    // The action does not keep the picker: the alert owns both.
    alert.addAction(
        UIAlertActionExt::done(Device::isPhone() ? UIAlertAction::Style::cancel : UIAlertAction::Style::defaultStyle,
                               Platform::guarded(picker, [controller = picker.get()](UIAlertAction &) {
                                   // The date is read when Done is triggered, so it is the
                                   // picker's current value and not the starting one. If the
                                   // delegate is gone by then, nothing is reported.
                                   if (auto target = controller->delegate.lock())
                                       target->datePickerViewDidConfirm(controller->datePicker()->date());
                               })));
}

} // namespace UIAlertControllerExt

namespace UIAlertActionExt {

std::shared_ptr<UIAlertAction> cancel(Style style, UIAlertAction::Handler handler)
{
    // The title is looked up on each call, so an action keeps the text that was current when it
    // was made.
    return UIAlertAction::make(LocalizedString::cancel(), style, std::move(handler));
}

std::shared_ptr<UIAlertAction> negative(const std::optional<QString> &title, Style style,
                                        UIAlertAction::Handler handler)
{
    // Unlike in UIAlertControllerExt::make, a missing title still yields an action, with an empty
    // title.
    return UIAlertAction::make(title.value_or(QString()), style, std::move(handler));
}

std::shared_ptr<UIAlertAction> close(Style style, UIAlertAction::Handler handler)
{
    return UIAlertAction::make(LocalizedString::close(), style, std::move(handler));
}

std::shared_ptr<UIAlertAction> done(Style style, UIAlertAction::Handler handler)
{
    return UIAlertAction::make(LocalizedString::done(), style, std::move(handler));
}

std::shared_ptr<UIAlertAction> noThanks(Style style, UIAlertAction::Handler handler)
{
    return UIAlertAction::make(LocalizedString::noThanks(), style, std::move(handler));
}

} // namespace UIAlertActionExt

#pragma once

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIDatePicker.h"

#include <QDateTime>

#include <memory>
#include <optional>

class DatePickerViewDelegate;

// Alerts built in one call: the negative action first, the affirmative one second and preferred.
namespace UIAlertControllerExt {

std::shared_ptr<UIAlertController> make(const std::optional<QString> &title, const std::optional<QString> &message,
                                        const std::optional<QString> &affirmative, bool isAffirmationDestructive,
                                        const std::optional<QString> &negative, bool isNegationCancel,
                                        UIAlertAction::Handler onAffirmation, UIAlertAction::Handler onNegation);
void addAffirmation(UIAlertController &alert, const QString &affirmative, bool isAffirmationDestructive = false,
                    UIAlertAction::Handler onAffirmation = {});
// The alert's inner container: five first-subview steps down from its view, or the view when the chain is shorter.
QWidget *containerView(UIAlertController &alert);
// Anchors an alert shown as a popover. The phone-sized screen shows every alert and sheet in place, never as a
// popover, so there is nothing to anchor.
void setPopoverPresentation(UIAlertController &alert, QWidget *with);

// A date picker between the message and the actions, and a Done action that hands the picked date to the delegate.
// The delegate is not kept alive by the alert.
void addDatePicker(UIAlertController &alert, const std::shared_ptr<DatePickerViewDelegate> &delegate,
                   UIDatePicker::Mode mode = UIDatePicker::Mode::date,
                   const QDateTime &date = Platform::DateFormatEnvironment::now(),
                   const std::optional<QDateTime> &minimumDate = std::nullopt,
                   const std::optional<QDateTime> &maximumDate = std::nullopt);

} // namespace UIAlertControllerExt

// Actions whose titles come from the catalogue.
namespace UIAlertActionExt {

using Style = UIAlertAction::Style;

std::shared_ptr<UIAlertAction> cancel(Style style = Style::cancel, UIAlertAction::Handler handler = {});
std::shared_ptr<UIAlertAction> negative(const std::optional<QString> &title, Style style = Style::destructive,
                                        UIAlertAction::Handler handler = {});
std::shared_ptr<UIAlertAction> close(Style style = Style::cancel, UIAlertAction::Handler handler = {});
std::shared_ptr<UIAlertAction> done(Style style = Style::cancel, UIAlertAction::Handler handler = {});
std::shared_ptr<UIAlertAction> noThanks(Style style = Style::cancel, UIAlertAction::Handler handler = {});

} // namespace UIAlertActionExt

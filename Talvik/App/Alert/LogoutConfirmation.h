#pragma once

#include <QString>

#include <functional>
#include <memory>

class UIAlertController;

// The question before a logout: the person types the word "logout" (any case, spaces around it allowed) and
// confirms with LOGOUT. A wrong or empty word asks again over everything, with what was typed still in the field;
// Cancel only closes. `confirmed` runs once the word matched; what it runs after the alert is gone is the caller's.
namespace LogoutConfirmation {

std::shared_ptr<UIAlertController> make(std::function<void()> confirmed, const QString &typed = {});

// Whether the typed text is the word: trimmed at both ends, compared without case.
bool matches(const QString &typed);

} // namespace LogoutConfirmation

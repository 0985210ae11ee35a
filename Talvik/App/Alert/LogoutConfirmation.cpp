/*
 * Asks for the localized logout word and runs the callback only on a match. A mismatch does not
 * keep the old alert: its handler calls make again with the typed text and presents the new alert,
 * so the question repeats until the word matches or the person cancels.
 */
#include "Talvik/App/Alert/LogoutConfirmation.h"

#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/LocalizedString.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UITextField.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

namespace LogoutConfirmation {

bool matches(const QString &typed)
{
    const QString word = LocalizedString::Settings::Other::Logout::logout().toLower();
    // With the word "Logout", typing "  LOGOUT " gives "logout" on both sides and matches.
    const QString trimmed = typed.trimmed().toLower();
    return !trimmed.isEmpty() && trimmed == word;
}

std::shared_ptr<UIAlertController> make(std::function<void()> confirmed, const QString &typed)
{
    const QString word = LocalizedString::Settings::Other::Logout::logout();
    auto alert = std::make_shared<UIAlertController>(
        word, LocalizedString::Settings::Other::Logout::getLogoutMessage(word.toLower()),
        UIAlertController::Style::alert);
    alert->addTextField([typed](UITextField &field) {
        field.setKeyboardType(UITextField::KeyboardType::defaultType);
        field.setText(typed);
    });
    alert->addAction(UIAlertAction::make(LocalizedString::cancel(), UIAlertAction::Style::cancel));
    // The alert holds its actions and an action holds its handler, so capturing the alert strongly
    // here would make a cycle that keeps it alive forever.
    std::weak_ptr<UIAlertController> weakAlert = alert;
    auto confirm =
        UIAlertAction::make(word.toUpper(), UIAlertAction::Style::destructive, [weakAlert, confirmed](UIAlertAction &) {
            const auto shown = weakAlert.lock();
            if (!shown)
                return;
            const auto fields = shown->textFields();
            // No field counts as empty text, which matches() refuses.
            const QString text = fields.empty() ? QString() : fields.front()->text();
            if (matches(text)) {
                if (confirmed)
                    confirmed();
                return;
            }
            // Asked again over everything: this alert is on its way out.
            TopLevelPresentable::present(make(confirmed, text));
        });
    alert->addAction(confirm);
    // Enter in the field answers as the LOGOUT button does.
    alert->setPreferredAction(confirm);
    return alert;
}

} // namespace LogoutConfirmation

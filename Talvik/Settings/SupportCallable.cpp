#include "Talvik/Settings/SupportCallable.h"

#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Utility/PhoneLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

void SupportCallable::callSupport(const AnalyticsEvent &event)
{
    if (const auto shown = shownNumber.lock(); shown && !shown->isBeingDismissed())
        return;
    log(event);
    const QString number = Defaults::supportPhone();
    // The stored number goes into the dial link as it stands: one a phone number cannot be, or one the link would
    // change, is no number to dial or show.
    if (!PhoneLink::dialable(number)
        || std::any_of(number.cbegin(), number.cend(), [](QChar c) { return c.isSpace(); })) {
        (new Banner(LocalizedString::Error::phoneCall()))->present(nullptr);
        return;
    }
    if (Platform::DeviceInfo::hasUrlSchemeHandler(QStringLiteral("tel"))) {
        UIApplication::shared().open(QUrl(QStringLiteral("tel:") + number));
        return;
    }
    const QString shown = Defaults::supportPhone(true);
    auto alert =
        std::make_shared<UIAlertController>(LocalizedString::callSupport(), shown, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(LocalizedString::copy(), UIAlertAction::Style::defaultStyle,
                                         [shown](UIAlertAction &) { QGuiApplication::clipboard()->setText(shown); }));
    alert->addAction(UIAlertAction::make(LocalizedString::ok(), UIAlertAction::Style::cancel));
    shownNumber = alert;
    TopLevelPresentable::present(alert);
    // The number can be selected and copied by hand as well.
    alert->loadViewIfNeeded();
    for (QLabel *label : alert->view()->findChildren<QLabel *>())
        if (label->text() == shown)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

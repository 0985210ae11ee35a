/*
 * Hands a mail or text message link to the desktop from a short-lived, see-through screen. Each
 * subclass builds its link in the constructor and stores a callback that viewDidAppear runs. That
 * callback opens the link through openComposer, which ends in didFinish whether or not the link
 * opened. The controller is dismissed on a later turn of the main queue, and its window is
 * destroyed once it has disappeared.
 */
#include "Talvik/App/Compose/ComposeController.h"

#include "Core/Queue/MainQueue.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include <QWidget>

namespace {

// Everything but letters, digits, "-._~" is encoded; "@" stays readable in addresses.
QByteArray encoded(const QString &text, const QByteArray &keep = {})
{
    return QUrl::toPercentEncoding(text, keep);
}

// Blank entries are dropped and the rest trimmed. Commas are joined in after encoding, so one
// inside an entry cannot split it: " 12 ", "" and "3,4" give "12,3%2C4".
QByteArray recipientList(const std::optional<QStringList> &to, const QByteArray &keep)
{
    QByteArrayList parts;
    for (const QString &address : to.value_or(QStringList()))
        if (!address.trimmed().isEmpty())
            parts.append(encoded(address.trimmed(), keep));
    return parts.join(',');
}

} // namespace

void ComposeController::present(bool animated, bool blurred, std::function<void()> completion)
{
    // The controller must already be owned by a shared_ptr, or shared_from_this throws.
    TopLevelPresentable::present(shared_from_this(), animated, blurred, UIScreen::main().bounds(), std::nullopt,
                                 std::move(completion));
}

void ComposeController::loadView()
{
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_TranslucentBackground);
    setView(root);
}

void ComposeController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // A copy: the callback may clear itself while it runs.
    if (auto hook = onViewDidAppear)
        hook();
}

void ComposeController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    TopLevelPresentable::destroySafeWindow(*this);
}

void ComposeController::openComposer(const QUrl &link)
{
    didFinish(UIApplication::shared().open(link) ? Result::sent : Result::failed);
}

void ComposeController::didFinish(Result)
{
    // Closing from inside the appearance callback would cut the presentation short: leave on the next turn.
    MainQueue::async(Platform::guarded(shared_from_this(), [this]() { dismiss(false); }));
}

bool MailComposeController::canSendMail()
{
    return Platform::DeviceInfo::hasUrlSchemeHandler(QStringLiteral("mailto"));
}

MailComposeController::MailComposeController(const std::optional<QStringList> &to)
{
    const QUrl link = mailtoLink(to);
    // Opens on the first appearance only, then lets go of the callback.
    onViewDidAppear = [this, link]() {
        // This destroys the stored closure, but viewDidAppear is running a copy, so the captured
        // link is still valid on the next line.
        onViewDidAppear = nullptr;
        openComposer(link);
    };
}

QUrl MailComposeController::mailtoLink(const std::optional<QStringList> &to, const std::optional<QString> &subject,
                                       const std::optional<QString> &body)
{
    QByteArray text = "mailto:" + recipientList(to, "@");
    QByteArrayList fields;
    // An empty subject or body still adds its field; only an absent one is left out. A body of "a
    // & b" alone gives "mailto:?body=a%20%26%20b".
    if (subject)
        fields.append("subject=" + encoded(*subject));
    if (body)
        fields.append("body=" + encoded(*body));
    if (!fields.isEmpty())
        text += '?' + fields.join('&');
    // The text is already percent-encoded, so it is parsed as such and no "%" is encoded twice.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

bool MessageComposeController::canSendMessage()
{
    return Device::supportsSMS();
}

MessageComposeController::MessageComposeController(const std::optional<QStringList> &to)
{
    const QUrl link = smsLink(to);
    // Assigning onViewDidAppear before the screen appears replaces this step, and the link is then
    // not opened.
    onViewDidAppear = [this, link]() {
        onViewDidAppear = nullptr;
        openComposer(link);
    };
}

QUrl MessageComposeController::smsLink(const std::optional<QStringList> &to)
{
    // The "+" of an international number stays readable, while spaces are encoded: "+1 23" gives
    // "sms:+1%2023".
    return QUrl::fromEncoded("sms:" + recipientList(to, "+"), QUrl::StrictMode);
}

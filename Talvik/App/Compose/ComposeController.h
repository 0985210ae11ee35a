#pragma once

#include "Platform/UI/UIViewController.h"

#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Writing an e-mail or a text message from anywhere. A desktop has no compose sheets: the controller shows itself in
// a window of its own, hands a "mailto:" or "sms:" link to the desktop's handler once it is on screen, and then
// takes itself and its window down, whatever the handler did.
class ComposeController : public UIViewController {
    Q_OBJECT
public:
    enum class Result { cancelled, saved, sent, failed };

    std::function<void()> onViewDidAppear;

    // Full screen in a new top-level window, without corner radius.
    void present(bool animated = false, bool blurred = false, std::function<void()> completion = {});
    // What the compose sheet reports when it is done: the controller closes, and its window with it. The result
    // is not reported further.
    void didFinish(Result result);

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Opens the link (never through a shell) and reports the outcome as the sheet would.
    void openComposer(const QUrl &link);
};

class MailComposeController : public ComposeController {
    Q_OBJECT
public:
    // A desktop program handles "mailto:" links.
    static bool canSendMail();
    explicit MailComposeController(const std::optional<QStringList> &to);

    // Recipients, subject and body percent-encoded, so that no text can add a header or a recipient. A mail link
    // carries no sender: the desktop's mail program uses its own account.
    static QUrl mailtoLink(const std::optional<QStringList> &to, const std::optional<QString> &subject = std::nullopt,
                           const std::optional<QString> &body = std::nullopt);
};

class MessageComposeController : public ComposeController {
    Q_OBJECT
public:
    // False unless the desktop names a program for "sms:" links.
    static bool canSendMessage();
    explicit MessageComposeController(const std::optional<QStringList> &to);

    static QUrl smsLink(const std::optional<QStringList> &to);
};

#pragma once

#include "Platform/UI/FocusLoan.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

class UITextField;

class UIAlertAction {
public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void(UIAlertAction &)>;

    UIAlertAction(QString title, Style style, Handler handler = {})
        : text(std::move(title))
        , actionStyle(style)
        , handler(std::move(handler))
    {
    }
    static std::shared_ptr<UIAlertAction> make(QString title, Style style, Handler handler = {})
    {
        return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
    }

    QString title() const { return text; }
    Style style() const { return actionStyle; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    // The platform's "image" key of an action.
    UIImage image() const { return picture; }
    void setImage(const UIImage &image) { picture = image; }
    void run()
    {
        if (handler)
            handler(*this);
    }

private:
    QString text;
    Style actionStyle;
    Handler handler;
    bool enabled = true;
    UIImage picture;
};

// An alert (a card in the middle) or an action sheet (a list at the bottom) over a dimmed screen. It always
// presents over full screen with a cross-dissolve, whatever style it is given. A tap on an action dismisses the
// alert and then runs the action's handler.
class UIAlertController : public UIViewController {
    Q_OBJECT
public:
    enum class Style { actionSheet, alert };

    UIAlertController(QString title, QString message, Style preferredStyle);

    Style preferredStyle() const { return style; }
    QString alertTitle() const { return titleText; }
    QString message() const { return messageText; }
    void setMessage(const QString &message) { messageText = message; }

    void addAction(std::shared_ptr<UIAlertAction> action);
    const std::vector<std::shared_ptr<UIAlertAction>> &actions() const { return actionList; }
    std::shared_ptr<UIAlertAction> preferredAction() const { return preferred; }
    void setPreferredAction(std::shared_ptr<UIAlertAction> action) { preferred = std::move(action); }
    void addTextField(std::function<void(UITextField &)> configure = {});
    std::vector<UITextField *> textFields() const { return fields; }
    // The platform's "contentViewController" key: a controller shown between the message and the actions.
    void setContentViewController(UIViewController::Ptr controller) { content = std::move(controller); }
    UIViewController::Ptr contentViewController() const { return content; }

    UIModalPresentationStyle effectivePresentationStyle() const override
    {
        return UIModalPresentationStyle::overFullScreen;
    }
    UIModalTransitionStyle effectiveTransitionStyle() const override { return UIModalTransitionStyle::crossDissolve; }

    // What a tap on the action's button does.
    void tap(const std::shared_ptr<UIAlertAction> &action);
    // What Enter runs: the preferred action, or else the one plain action beside a cancel; none otherwise.
    std::shared_ptr<UIAlertAction> defaultAction() const;
    // What Esc runs: the cancel action, if there is one.
    std::shared_ptr<UIAlertAction> cancelAction() const;

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QString titleText;
    QString messageText;
    Style style;
    std::vector<std::shared_ptr<UIAlertAction>> actionList;
    std::shared_ptr<UIAlertAction> preferred;
    std::vector<std::function<void(UITextField &)>> fieldSetups;
    std::vector<UITextField *> fields;
    UIViewController::Ptr content;
    FocusLoan keyboard;
};

#pragma once

#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UIReturnKeyType.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/WeakDelegate.h"
#include "Talvik/App/Keyboard/KeyboardObservable.h"

#include <QPointer>

#include <memory>
#include <optional>

class QVBoxLayout;
class UIBarButtonItem;
class TextViewController;

class TextViewControllerDelegate {
public:
    virtual ~TextViewControllerDelegate() = default;
    virtual void textViewControllerDidCancel(TextViewController &textViewController) = 0;
    virtual void textViewControllerDidPostAction(const QString &withText, TextViewController &textViewController) = 0;
    // Asked before every edit, the return key included (as "\n"); false refuses the edit.
    virtual bool textViewControllerShouldChangeText(UITextView &textView, int location, int length,
                                                    const QString &replacementText) = 0;
};

// The sheet on which the person writes one piece of free text (a caption, a comment) above the keyboard. It neither
// keeps nor sends the text and never closes itself: the delegate acts on the choice and dismisses it. Esc cancels,
// Ctrl+Enter runs the action while it is enabled.
class TextViewController : public UIViewController, public KeyboardObservable, private UITextViewDelegate {
    Q_OBJECT
public:
    static constexpr int minimumTextViewHeight = 100;
    static constexpr int defaultLineHeight = 50;
    static constexpr double heightAnimationDuration = 0.2;
    static constexpr double backdropAlpha = 0.5;
    static constexpr double backdropFadeDuration = 1.0;

    // No action title gives the declarative "Done"; no return key keeps the text view's own.
    explicit TextViewController(const QString &text = QString(),
                                const std::optional<QString> &actionTitle = std::nullopt,
                                const QString &barTitle = QString(),
                                std::optional<UIReturnKeyType> returnKey = std::nullopt);

    // Not kept alive by the sheet.
    WeakDelegate<TextViewControllerDelegate> delegate;
    bool allowsEmptyInput = false;

    // Valid once the view has loaded.
    QString text() const;
    QString actionTitle() const;
    QString barTitle() const;

    void onTapAction();
    void onTapCancel();

    void keyboardDidShow(const Platform::Notification &notification) override;
    void keyboardWillHide(const Platform::Notification &notification) override;

    QWidget *backgroundView() const { return backdrop; }
    QWidget *contentView() const { return content; }
    UITextView *textView() const { return editor; }
    UINavigationBar *navigationBar() const { return bar; }
    std::shared_ptr<UIBarButtonItem> cancelButton() const { return cancelItem; }
    std::shared_ptr<UIBarButtonItem> actionButton() const { return actionItem; }
    int textViewHeight() const { return heightConstant; }
    int textViewBottom() const { return bottomConstant; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textViewDidChange(UITextView &textView) override;
    bool shouldChangeTextIn(UITextView &textView, int location, int length, const QString &replacement) override;
    void updateHeightAndAction();
    int fittingHeight() const;
    void applyConstants();

    QString initialText;
    QString initialActionTitle;
    QString initialBarTitle;
    std::optional<UIReturnKeyType> returnKey;

    QPointer<QWidget> backdrop;
    QPointer<QWidget> content;
    QPointer<UITextView> editor;
    QPointer<UINavigationBar> bar;
    QPointer<QWidget> spacer;
    std::unique_ptr<UINavigationItem> item;
    std::shared_ptr<UIBarButtonItem> cancelItem;
    std::shared_ptr<UIBarButtonItem> actionItem;
    int heightConstant = minimumTextViewHeight;
    int bottomConstant = 0;
};

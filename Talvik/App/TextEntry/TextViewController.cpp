#include "Talvik/App/TextEntry/TextViewController.h"

#include "Core/Extension/StringExt.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Layout/Layout.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace {

class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// A desktop window has no status bar above the sheet.
constexpr int statusBarHeight = 0;

} // namespace

TextViewController::TextViewController(const QString &text, const std::optional<QString> &actionTitle,
                                       const QString &barTitle, std::optional<UIReturnKeyType> returnKey)
    : initialText(text)
    , initialActionTitle(actionTitle.value_or(LocalizedString::done(false)))
    , initialBarTitle(barTitle)
    , returnKey(returnKey)
{
}

void TextViewController::loadView()
{
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_TranslucentBackground);
    backdrop = new Backdrop;
    backdrop->setParent(root);
    UIViewExt::setAlpha(backdrop, 0);

    content = new QWidget(root);
    UIViewExt::setBackgroundColor(content, Qt::white);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar = new UINavigationBar(content);
    column->addWidget(bar);
    editor = new UITextView(content);
    editor->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    editor->setFrameShape(QFrame::NoFrame);
    // The phone shows no lasting scroll bar on a text view; a bar here would also narrow the text it measures.
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setFixedHeight(heightConstant);
    column->addWidget(editor);
    spacer = new QWidget(content);
    spacer->setFixedHeight(bottomConstant);
    column->addWidget(spacer);

    item = std::make_unique<UINavigationItem>();
    // The items may outlive the sheet in a bar, so their actions run only while it lives.
    cancelItem = std::make_shared<UIBarButtonItem>(QString(), UIBarButtonItem::Style::plain,
                                                   Platform::guarded(this, [this]() { onTapCancel(); }));
    actionItem = std::make_shared<UIBarButtonItem>(QString(), UIBarButtonItem::Style::done,
                                                   Platform::guarded(this, [this]() { onTapAction(); }));
    item->setLeftBarButtonItem(cancelItem);
    item->setRightBarButtonItem(actionItem);
    bar->show(item.get(), QString(), false);

    auto *send = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), root);
    connect(send, &QShortcut::activated, this, [this]() {
        if (actionItem->isEnabled())
            onTapAction();
    });

    root->installEventFilter(this);
    setView(root);
}

void TextViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    item->setTitle(initialBarTitle);
    editor->setText(initialText);
    editor->setDelegate(this);
    cancelItem->setTitle(LocalizedString::cancel());
    actionItem->setTitle(initialActionTitle);
    if (returnKey)
        editor->setReturnKeyType(*returnKey);
    // The first rule does not trim: an initial text of blanks enables the action until the first edit.
    actionItem->setEnabled(allowsEmptyInput || !text().isEmpty());
}

QString TextViewController::text() const
{
    return editor ? editor->text() : QString();
}

QString TextViewController::actionTitle() const
{
    return actionItem ? actionItem->title() : QString();
}

QString TextViewController::barTitle() const
{
    return item ? item->title() : QString();
}

void TextViewController::onTapAction()
{
    if (auto target = delegate.lock())
        target->textViewControllerDidPostAction(text(), *this);
}

void TextViewController::onTapCancel()
{
    if (auto target = delegate.lock())
        target->textViewControllerDidCancel(*this);
}

void TextViewController::keyboardDidShow(const Platform::Notification &notification)
{
    const std::optional<QRect> frame = keyboardRect(notification);
    if (!frame)
        return;
    bottomConstant = frame->height();
    applyConstants();
    updateHeightAndAction();
}

void TextViewController::keyboardWillHide(const Platform::Notification &)
{
}

void TextViewController::textViewDidChange(UITextView &)
{
    updateHeightAndAction();
}

bool TextViewController::shouldChangeTextIn(UITextView &textView, int location, int length, const QString &replacement)
{
    auto target = delegate.lock();
    return !target || target->textViewControllerShouldChangeText(textView, location, length, replacement);
}

int TextViewController::fittingHeight() const
{
    // What the text needs at the text view's width, margins and frame included.
    QTextDocument document;
    document.setDefaultFont(editor->font());
    document.setDocumentMargin(editor->document()->documentMargin());
    document.setPlainText(editor->text());
    const int frame = 2 * editor->frameWidth();
    document.setTextWidth(std::max(0, editor->width() - frame));
    return int(std::ceil(document.size().height())) + frame + 1;
}

void TextViewController::updateHeightAndAction()
{
    actionItem->setEnabled(allowsEmptyInput || !StringExt::trim(text()).isEmpty());
    const int current = editor->height();
    const int fitting = fittingHeight();
    if (fitting == 0)
        return;
    int height = 0;
    if (current - fitting > 0) {
        height = std::max(fitting, minimumTextViewHeight);
    } else {
        const int room = content->y() - statusBarHeight;
        const int lineHeight = QFontMetrics(editor->font()).lineSpacing();
        if (room <= (lineHeight > 0 ? lineHeight : defaultLineHeight))
            return;
        height = std::min(current + room, fitting);
    }
    heightConstant = height;
    applyConstants();
    UIViewExt::layoutIfNeededAnimated(view(), heightAnimationDuration);
}

void TextViewController::applyConstants()
{
    editor->setFixedHeight(heightConstant);
    spacer->setFixedHeight(bottomConstant);
    // The container sits at the bottom of the sheet; its top edge moves as the text view grows.
    QWidget *root = view();
    content->layout()->activate();
    const int height = content->sizeHint().height();
    content->setGeometry(0, root->height() - height, root->width(), height);
}

bool TextViewController::eventFilter(QObject *watched, QEvent *event)
{
    // While the keyboard is on the sheet its keys are the sheet's: Esc cancels it, Return writes a new line, and no
    // shortcut of a screen beneath (the share composer's Esc and Enter, a post's Alt+Left back) acts meanwhile. Only
    // the sheet's own Ctrl+Enter goes on to be a shortcut.
    if (watched == viewIfLoaded() && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (event->type() == QEvent::ShortcutOverride && !(enter && modifiers == Qt::ControlModifier)) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            onTapCancel();
            return true;
        }
    }
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize) {
        backdrop->setGeometry(view()->rect());
        applyConstants();
    }
    return UIViewController::eventFilter(watched, event);
}

void TextViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    startObservingKeyboard();
    editor->becomeFirstResponder();
}

void TextViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Once the sheet is on screen: before, the focus given to its text would be lost on the way.
    editor->becomeFirstResponder();
    UIViewExt::fadeTo(backdrop, backdropAlpha, 0, backdropFadeDuration);
    // A hardware keyboard is never reported as shown, so the sheet fits its first text when it comes on screen, as
    // it would once an on-screen keyboard was up.
    updateHeightAndAction();
}

void TextViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    UIViewExt::setAlpha(backdrop, 0);
}

void TextViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
    editor->resignFirstResponder();
    TopLevelPresentable::destroySafeWindow(*this);
}

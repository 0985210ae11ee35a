#include "Platform/UI/UIAlertController.h"

#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITextField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dimmed backdrop; a tap outside an action sheet's card cancels it, as on the platform.
class Backdrop : public QWidget {
public:
    std::function<void()> onTapOutside;
    std::function<void(int key)> onKey;

protected:
    // Esc and Enter answer the alert.
    static bool ours(const QKeyEvent *event)
    {
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        return modifiers == Qt::NoModifier
               && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    }
    bool event(QEvent *event) override
    {
        // No shortcut of the screen underneath (its Esc, Alt+Left back) acts while the alert has the focus.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!ours(event))
            return QWidget::keyPressEvent(event);
        event->accept();
        if (onKey)
            onKey(event->key());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 100));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTapOutside && !childAt(event->position().toPoint()))
            onTapOutside();
    }
};

QPushButton *makeButton(const std::shared_ptr<UIAlertAction> &action, bool preferred, QWidget *parent)
{
    auto *button = new QPushButton(action->title(), parent);
    button->setFlat(true);
    button->setEnabled(action->isEnabled());
    button->setMinimumHeight(44);
    if (!action->image().isNull()) {
        button->setIcon(action->image().toIcon());
        button->setIconSize(QSize(24, 24));
    }
    const QString color =
        action->style() == UIAlertAction::Style::destructive ? QStringLiteral("#ff3b30") : QStringLiteral("#007aff");
    const bool bold = preferred || (action->style() == UIAlertAction::Style::cancel);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; border-top: 1px solid #d1d1d6; "
                                         "font-size: %3px; font-weight: %2; background: transparent; }"
                                         "QPushButton:pressed { background: #e5e5ea; }")
                              .arg(color, bold ? QStringLiteral("600") : QStringLiteral("400"))
                              .arg(qRound(17 * UIFont::fontScale())));
    return button;
}

} // namespace

UIAlertController::UIAlertController(QString title, QString message, Style preferredStyle)
    : titleText(std::move(title))
    , messageText(std::move(message))
    , style(preferredStyle)
{
}

void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action)
{
    if (action)
        actionList.push_back(std::move(action));
}

void UIAlertController::addTextField(std::function<void(UITextField &)> configure)
{
    fieldSetups.push_back(std::move(configure));
}

void UIAlertController::tap(const std::shared_ptr<UIAlertAction> &action)
{
    // The buttons stay under the finger while the alert fades: only the first tap counts.
    if (!action || !action->isEnabled() || isBeingDismissed())
        return;
    auto keep = std::static_pointer_cast<UIAlertController>(shared_from_this());
    dismiss(true, [keep, action]() { action->run(); });
}

std::shared_ptr<UIAlertAction> UIAlertController::cancelAction() const
{
    for (const auto &action : actionList)
        if (action->style() == UIAlertAction::Style::cancel)
            return action;
    return nullptr;
}

std::shared_ptr<UIAlertAction> UIAlertController::defaultAction() const
{
    if (preferred)
        return preferred;
    std::shared_ptr<UIAlertAction> only;
    for (const auto &action : actionList) {
        if (action->style() == UIAlertAction::Style::cancel)
            continue;
        if (only)
            return nullptr;
        only = action;
    }
    // A destructive action runs only when chosen on purpose.
    return only && only->style() == UIAlertAction::Style::defaultStyle ? only : nullptr;
}

void UIAlertController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // The keyboard goes to the alert (its first field, if it has one) and back to where it was afterwards.
    keyboard.borrow(view());
    if (!fields.empty())
        fields.front()->setFocus(Qt::OtherFocusReason);
    else
        view()->setFocus(Qt::OtherFocusReason);
}

void UIAlertController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    keyboard.giveBack();
}

void UIAlertController::loadView()
{
    auto *backdrop = new Backdrop;
    backdrop->setFocusPolicy(Qt::StrongFocus);
    backdrop->onKey = [this](int key) { tap(key == Qt::Key_Escape ? cancelAction() : defaultAction()); };
    auto *card = new QWidget(backdrop);
    card->setObjectName(QStringLiteral("alertCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#alertCard { background: #f9f9f9; border-radius: 14px; }"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 18, 0, 0);
    column->setSpacing(6);
    constexpr int cardWidth = 270;
    auto addLabel = [&](const QString &text, const QFont &font) {
        if (text.isEmpty())
            return;
        // Titles and messages carry what other people wrote (names, links in pushed notices): shown as plain text,
        // and a word wider than the card breaks between letters. The label has the card's width before it takes
        // its text, so that the card's height counts the lines the broken words make.
        auto *label = new UILabel(QString(), card);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        label->resize(cardWidth, label->height());
        label->setText(text);
        column->addWidget(label);
    };
    // The texts follow the person's text size, as the platform's alerts do.
    const double scale = UIFont::fontScale();
    addLabel(titleText, UIFont::systemFont((style == Style::alert ? 17 : 13) * scale, UIFont::Weight::semibold));
    addLabel(messageText, UIFont::systemFont(13 * scale));
    fields.clear();
    for (const auto &setup : fieldSetups) {
        auto *field = new UITextField(card);
        field->setFont(UIFont::systemFont(13 * scale));
        field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #c7c7cc; border-radius: 4px; "
                                            "padding: 4px; background: white; }"));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 0);
        row->addWidget(field);
        column->addLayout(row);
        fields.push_back(field);
        if (setup)
            setup(*field);
    }
    if (content) {
        addChild(content);
        column->addWidget(content->view());
        if (content->preferredContentSize().height() > 0)
            content->view()->setMinimumHeight(content->preferredContentSize().height());
        content->didMove(this);
    }
    // A sheet of actions alone starts with its first action, without an empty header.
    const bool bare = column->count() == 0;
    if (bare)
        column->setContentsMargins(0, 0, 0, 0);
    else
        column->addSpacing(10);

    std::vector<std::shared_ptr<UIAlertAction>> ordered;
    std::shared_ptr<UIAlertAction> cancel;
    for (const auto &action : actionList) {
        if (action->style() == UIAlertAction::Style::cancel && !cancel)
            cancel = action;
        else
            ordered.push_back(action);
    }
    auto wire = [this](QPushButton *button, const std::shared_ptr<UIAlertAction> &action) {
        connect(button, &QPushButton::clicked, this, [this, weak = std::weak_ptr(action)]() {
            if (auto locked = weak.lock())
                tap(locked);
        });
    };
    QWidget *cancelCard = nullptr;
    if (style == Style::alert) {
        // Two actions sit side by side with cancel on the left, unless a title (in a large text size) would not
        // fit in half the card; more are stacked with cancel last.
        bool sideBySide = actionList.size() == 2;
        for (const auto &action : actionList) {
            const std::unique_ptr<QPushButton> probe(makeButton(action, true, nullptr));
            sideBySide = sideBySide && probe->sizeHint().width() <= cardWidth / 2;
        }
        if (cancel)
            (sideBySide ? ordered.insert(ordered.begin(), cancel) : ordered.insert(ordered.end(), cancel));
        QBoxLayout *buttons =
            sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout) : static_cast<QBoxLayout *>(new QVBoxLayout);
        buttons->setSpacing(0);
        for (const auto &action : ordered) {
            QPushButton *button = makeButton(action, action == preferred, card);
            wire(button, action);
            buttons->addWidget(button);
        }
        column->addLayout(buttons);
    } else {
        for (const auto &action : ordered) {
            QPushButton *button = makeButton(action, action == preferred, card);
            // Nothing above the first action to set it apart from.
            if (bare && action == ordered.front())
                button->setStyleSheet(
                    button->styleSheet().replace(QStringLiteral("border-top: 1px solid #d1d1d6;"), QString()));
            wire(button, action);
            column->addWidget(button);
        }
        if (cancel) {
            cancelCard = new QWidget(backdrop);
            cancelCard->setObjectName(QStringLiteral("alertCancelCard"));
            cancelCard->setAttribute(Qt::WA_StyledBackground);
            cancelCard->setStyleSheet(QStringLiteral("#alertCancelCard { background: white; border-radius: 14px; }"));
            auto *cancelColumn = new QVBoxLayout(cancelCard);
            cancelColumn->setContentsMargins(0, 0, 0, 0);
            QPushButton *button = makeButton(cancel, true, cancelCard);
            button->setStyleSheet(
                button->styleSheet().replace(QStringLiteral("border-top: 1px solid #d1d1d6;"), QString()));
            wire(button, cancel);
            cancelColumn->addWidget(button);
            backdrop->onTapOutside = [this, weak = std::weak_ptr(cancel)]() {
                if (auto locked = weak.lock())
                    tap(locked);
            };
        }
    }

    auto *outer = new QVBoxLayout(backdrop);
    if (style == Style::alert) {
        card->setFixedWidth(cardWidth);
        // A centred card is sized by its hint, which does not count the lines its texts wrap onto.
        card->setMinimumHeight(card->layout()->heightForWidth(cardWidth));
        outer->addStretch();
        outer->addWidget(card, 0, Qt::AlignHCenter);
        outer->addStretch();
    } else {
        outer->setContentsMargins(8, 8, 8, 8);
        outer->addStretch();
        outer->addWidget(card);
        if (cancelCard)
            outer->addWidget(cancelCard);
    }
    setView(backdrop);
}

#include "Platform/UI/UIAlertController.h"

#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITextField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The dimmed backdrop; a tap outside an action sheet's card cancels it, as on the platform.
class Backdrop : public QWidget {
public:
    std::function<void()> onTapOutside;
    std::function<void(int key)> onKey;
    std::function<void(int width)> onWidth;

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
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onWidth && event->size().width() != event->oldSize().width())
            onWidth(event->size().width());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTapOutside && !childAt(event->position().toPoint()))
            onTapOutside();
    }
};

// An action's button: its title wraps onto as many lines as it needs, centred, instead of being cut off at both
// sides; a word wider than the button breaks between letters. Its text() stays the title.
class AlertButton : public QPushButton {
public:
    AlertButton(const QString &title, QColor colour, QWidget *parent)
        : QPushButton(title, parent)
        , colour(std::move(colour))
    {
        // A button's height follows its width, and it may be narrower than its title on one line (a push button's
        // own policy keeps it one line high and as wide as its title).
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The height of one line.
    static constexpr int least = 44;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return std::max(least, int(std::ceil(layOut(textWidth(width)).height())) + 2 * verticalPadding);
    }
    QSize sizeHint() const override
    {
        ensurePolished();
        const int width = fontMetrics().horizontalAdvance(text()) + iconRoom() + 2 * horizontalPadding;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {iconRoom() + 2 * horizontalPadding, least}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        const int room = textWidth(width());
        QTextLayout layout;
        const QSizeF size = layOut(room, &layout);
        const double left = (width() - room - iconRoom()) / 2.0 + iconRoom();
        const double top = (height() - size.height()) / 2.0;
        if (!icon().isNull()) {
            const QSize glyph = iconSize();
            icon().paint(&painter,
                         QRect(int(left) - iconRoom() + iconGap, int(top + (size.height() - glyph.height()) / 2),
                               glyph.width(), glyph.height()));
        }
        QColor pen = colour;
        if (!isEnabled())
            pen.setAlphaF(0.4);
        painter.setPen(pen);
        layout.draw(&painter, QPointF(left, top));
    }

private:
    static constexpr int horizontalPadding = 16;
    static constexpr int verticalPadding = 8;
    static constexpr int iconGap = 8;

    int iconRoom() const { return icon().isNull() ? 0 : iconSize().width() + iconGap; }
    int textWidth(int width) const { return std::max(1, width - iconRoom() - 2 * horizontalPadding); }
    // The title's lines at the width, each centred; the size they take.
    QSizeF layOut(int width, QTextLayout *into = nullptr) const
    {
        ensurePolished();
        QTextLayout local;
        QTextLayout &layout = into ? *into : local;
        layout.setText(text());
        layout.setFont(font());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return {double(width), height};
    }

    QColor colour;
};

QPushButton *makeButton(const std::shared_ptr<UIAlertAction> &action, bool preferred, QWidget *parent)
{
    const QString color =
        action->style() == UIAlertAction::Style::destructive ? QStringLiteral("#ff3b30") : QStringLiteral("#007aff");
    auto *button = new AlertButton(action->title(), QColor(color), parent);
    button->setFlat(true);
    button->setEnabled(action->isEnabled());
    button->setMinimumHeight(AlertButton::least);
    if (!action->image().isNull()) {
        button->setIcon(action->image().toIcon());
        button->setIconSize(QSize(24, 24));
    }
    const bool bold = preferred || (action->style() == UIAlertAction::Style::cancel);
    // The font is the button's own, not the style sheet's, so that its height is measured right before it shows.
    button->setFont(
        UIFont::systemFont(17 * UIFont::fontScale(), bold ? UIFont::Weight::semibold : UIFont::Weight::regular));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; border-top: 1px solid #d1d1d6; "
                                         "background: transparent; }"
                                         "QPushButton:pressed { background: #e5e5ea; }")
                              .arg(color));
    return button;
}

// The card's texts and buttons at the width they get: the labels break their long words for it and the buttons are
// as high as their titles' lines (a layout would not ask them again, nor would a hidden label hear of its new size
// before it shows); then the card is as high as all of them.
void fitCard(QWidget *card, int width, int buttonWidth)
{
    for (UILabel *label : card->findChildren<UILabel *>(Qt::FindDirectChildrenOnly)) {
        label->resize(width, label->height());
        label->setText(label->text());
    }
    for (QPushButton *each : card->findChildren<QPushButton *>())
        if (auto *button = dynamic_cast<AlertButton *>(each))
            button->setMinimumHeight(button->heightForWidth(buttonWidth));
    card->layout()->invalidate();
    card->setMinimumHeight(card->layout()->heightForWidth(width));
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
    // The card widens with the person's text size, as far as the screen allows, so that large titles keep their
    // words whole.
    const double scale = UIFont::fontScale();
    const int cardWidth = qRound(270 * std::max(1.0, scale));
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
    bool halfWidthButtons = false;
    if (style == Style::alert) {
        // Two actions sit side by side with cancel on the left, unless a title (in a large text size) would not
        // fit in half the narrowest card; more are stacked with cancel last.
        bool sideBySide = actionList.size() == 2;
        for (const auto &action : actionList) {
            const std::unique_ptr<QPushButton> probe(makeButton(action, true, nullptr));
            sideBySide = sideBySide && probe->sizeHint().width() <= 270 / 2;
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
        halfWidthButtons = sideBySide;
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
        // A centred card is sized by its hint, which does not count the lines its texts wrap onto.
        auto fit = [card, cardWidth, halfWidthButtons](int available) {
            constexpr int margin = 16;
            const int width = std::max(std::min(cardWidth, available - 2 * margin), std::min(270, available));
            card->setFixedWidth(width);
            fitCard(card, width, halfWidthButtons ? width / 2 : width);
        };
        fit(UIScreen::main().bounds().width());
        backdrop->onWidth = fit;
        outer->addStretch();
        outer->addWidget(card, 0, Qt::AlignHCenter);
        outer->addStretch();
    } else {
        constexpr int margin = 8;
        outer->setContentsMargins(margin, margin, margin, margin);
        outer->addStretch();
        outer->addWidget(card);
        if (cancelCard)
            outer->addWidget(cancelCard);
        auto fit = [card, cancelCard](int available) {
            const int width = std::max(1, available - 2 * margin);
            fitCard(card, width, width);
            if (cancelCard)
                fitCard(cancelCard, width, width);
        };
        fit(UIScreen::main().bounds().width());
        backdrop->onWidth = fit;
    }
    setView(backdrop);
}

/*
 * Builds bar items from a title, an image, a system kind or a ready-made widget, and leads their
 * taps to trigger(). The setters here store a value and emit changed(), so that whatever draws the
 * item can follow. A custom view that is a button reports its own clicks; for another widget an
 * event filter turns a press and release into a tap.
 */
#include "Platform/UI/UIBarButtonItem.h"

#include "Platform/UI/UISystemTexts.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>

namespace {

// A click on a custom view that is no button (a picture): a press and a release inside it, as a tap on the platform's
// custom bar view. A picture ignores the mouse by itself: the press is taken here, or its release would go to the
// bar. Presses the picture's own parts ignore come here too.
class CustomViewClicks : public QObject {
public:
    CustomViewClicks(QWidget *view, UIBarButtonItem *item)
        : QObject(item)
        , view(view)
        , item(item)
    {
        // The filter is a child of the item, so both go together and Qt then stops passing it the
        // view's events.
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != view)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends the second press of a quick pair as a double click; without this case its
        // release would find no press and the second tap would be lost.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                break;
            pressed = true;
            event->accept();
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !pressed)
                break;
            // Cleared for a release outside the view too, so one press gives at most one tap.
            pressed = false;
            event->accept();
            if (view->rect().contains(mouse->position().toPoint()))
                item->trigger();
            return true;
        }
        case QEvent::Hide:
        // A view hidden or disabled in mid-press forgets the press, so a later release does not
        // run the action.
        case QEvent::EnabledChange:
            pressed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *view;
    UIBarButtonItem *item;
    bool pressed = false;
};

} // namespace

UIBarButtonItem::UIBarButtonItem(const QString &title, Style style, std::function<void()> action)
    : text(title)
    , itemStyle(style)
    , handler(std::move(action))
{
}

UIBarButtonItem::UIBarButtonItem(const QIcon &image, Style style, std::function<void()> action)
    : icon(image)
    , itemStyle(style)
    , handler(std::move(action))
{
}

UIBarButtonItem::UIBarButtonItem(SystemItem item, std::function<void()> action)
    : handler(std::move(action))
{
    // Picture items get words for the label, a theme icon and a one-character title to stand in
    // for it. Word items get a title alone, and the spaces get neither.
    switch (item) {
    case SystemItem::done:
        text = UISystemTexts::text(UISystemTexts::Word::done);
        itemStyle = Style::done;
        break;
    case SystemItem::cancel:
        text = UISystemTexts::text(UISystemTexts::Word::cancel);
        break;
    case SystemItem::edit:
        text = UISystemTexts::text(UISystemTexts::Word::edit);
        break;
    case SystemItem::save:
        text = UISystemTexts::text(UISystemTexts::Word::save);
        itemStyle = Style::done;
        break;
    case SystemItem::add:
        label = UISystemTexts::text(UISystemTexts::Word::add);
        icon = QIcon::fromTheme(QStringLiteral("list-add"));
        text = QStringLiteral("+");
        break;
    case SystemItem::close:
        label = UISystemTexts::text(UISystemTexts::Word::close);
        icon = QIcon::fromTheme(QStringLiteral("window-close"));
        text = QStringLiteral("\u2715");
        break;
    case SystemItem::flexibleSpace:
        flexible = true;
        break;
    case SystemItem::fixedSpace:
        fixedWidth = 8;
        break;
    case SystemItem::action:
        label = UISystemTexts::text(UISystemTexts::Word::share);
        icon = QIcon::fromTheme(QStringLiteral("document-send"));
        text = QStringLiteral("\u2191");
        break;
    case SystemItem::search:
        label = UISystemTexts::text(UISystemTexts::Word::search);
        icon = QIcon::fromTheme(QStringLiteral("edit-find"));
        text = QStringLiteral("\u2315");
        break;
    case SystemItem::refresh:
        label = UISystemTexts::text(UISystemTexts::Word::refresh);
        icon = QIcon::fromTheme(QStringLiteral("view-refresh"));
        text = QStringLiteral("\u21bb");
        break;
    case SystemItem::trash:
        label = UISystemTexts::text(UISystemTexts::Word::delete_);
        icon = QIcon::fromTheme(QStringLiteral("user-trash"));
        text = QStringLiteral("\u2716");
        break;
    case SystemItem::compose:
        label = UISystemTexts::text(UISystemTexts::Word::compose);
        icon = QIcon::fromTheme(QStringLiteral("document-new"));
        text = QStringLiteral("\u270e");
        break;
    }
    // A theme icon wins over the stand-in character when the desktop has one.
    if (!icon.isNull())
        text.clear();
    else if (text.size() == 1)
        icon = QIcon();
    // Without a theme icon, add keeps "+" and this is true; with one, the title was cleared above
    // and this is false.
    symbolCharacter = icon.isNull() && text.size() == 1;
}

// The widget counts as the shown view from the start, so view() returns it before a bar calls
// setView(). A null widget leaves nothing wired.
UIBarButtonItem::UIBarButtonItem(QWidget *customView)
    : custom(customView)
    , shown(customView)
{
    if (!customView)
        return;
    // A click on what the bar shows runs the item's action.
    if (auto *button = qobject_cast<QAbstractButton *>(customView))
        connect(button, &QAbstractButton::clicked, this, &UIBarButtonItem::trigger);
    else
        new CustomViewClicks(customView, this);
}

UIBarButtonItem::~UIBarButtonItem() = default;

void UIBarButtonItem::setTitle(const QString &title)
{
    text = title;
    // A title set by a caller is no system symbol, even when it is one character long.
    symbolCharacter = false;
    emit changed();
}

void UIBarButtonItem::setImage(const QIcon &image)
{
    icon = image;
    emit changed();
}

void UIBarButtonItem::setAccessibilityLabel(const QString &value)
{
    label = value;
    emit changed();
}

void UIBarButtonItem::setEnabled(bool value)
{
    enabled = value;
    // The pointer empties itself when the widget is deleted elsewhere, hence the test.
    if (custom)
        custom->setEnabled(value);
    emit changed();
}

void UIBarButtonItem::setTintColor(const QColor &color)
{
    tint = color;
    emit changed();
}

void UIBarButtonItem::setWidth(int width)
{
    fixedWidth = width;
    emit changed();
}

// Tests enabled itself, since code can call it without any widget. The handler runs before
// triggered() is emitted, and an item with no handler still emits it.
void UIBarButtonItem::trigger()
{
    if (!enabled)
        return;
    if (handler)
        handler();
    emit triggered();
}

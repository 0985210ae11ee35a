#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// An item of a navigation bar: a title, an image, a system item or a custom view, and an action.
class UIBarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { plain, done };
    enum class SystemItem {
        done,
        cancel,
        edit,
        save,
        add,
        close,
        flexibleSpace,
        fixedSpace,
        action,
        search,
        refresh,
        trash,
        compose
    };

    explicit UIBarButtonItem(const QString &title, Style style = Style::plain, std::function<void()> action = {});
    explicit UIBarButtonItem(const QIcon &image, Style style = Style::plain, std::function<void()> action = {});
    explicit UIBarButtonItem(SystemItem item, std::function<void()> action = {});
    // The bar shows the widget itself; the item's action runs only when the widget triggers it.
    explicit UIBarButtonItem(QWidget *customView);
    ~UIBarButtonItem() override;

    QString title() const { return text; }
    void setTitle(const QString &title);
    // The title is a system item's symbol, drawn as a character where the desktop has no picture for it.
    bool isSymbolCharacter() const { return symbolCharacter; }
    QIcon image() const { return icon; }
    void setImage(const QIcon &image);
    // What the item does, in words: the tooltip and accessible name of a picture shown alone. A system item has
    // one of its own until a screen names it.
    QString accessibilityLabel() const { return label; }
    void setAccessibilityLabel(const QString &label);
    Style style() const { return itemStyle; }
    QWidget *customView() const { return custom; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool enabled);
    QColor tintColor() const { return tint; }
    void setTintColor(const QColor &color);
    void setAction(std::function<void()> action) { handler = std::move(action); }
    void setWidth(int width);
    int width() const { return fixedWidth; }
    bool isFlexibleSpace() const { return flexible; }

    // Runs the action as a tap on the item would.
    void trigger();

    // The widget the bar shows for the item, once a bar has laid it out; none before. A bar makes a new one each
    // time it shows the item again.
    QWidget *view() const { return shown; }
    void setView(QWidget *view)
    {
        shown = view;
        emit viewChanged();
    }

signals:
    void triggered();
    void changed();
    // What is drawn over the item's view (a badge) has to be drawn again.
    void viewChanged();

private:
    QString text;
    QIcon icon;
    QString label;
    Style itemStyle = Style::plain;
    QPointer<QWidget> custom;
    QPointer<QWidget> shown;
    bool enabled = true;
    bool flexible = false;
    bool symbolCharacter = false;
    int fixedWidth = 0;
    QColor tint;
    std::function<void()> handler;
};

#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;
class UIBarButtonItem;
class UINavigationItem;

// The bar at the top of a navigation controller: the back button, the title and the bar button items of the
// controller on top, in the bar's look.
class UINavigationBar : public QWidget {
    Q_OBJECT
public:
    // At the usual text size; the bar grows with the person's text size (heightForFontScale()).
    static constexpr int barHeight = 44;
    static int heightForFontScale();
    // The side of a picture of its own in the bar (a round profile picture) at the person's text size: it grows by
    // as much as the bar's symbols, keeping its margins as the bar grows.
    static int itemSideForFontScale(int side);

    explicit UINavigationBar(QWidget *parent = nullptr);

    // What every bar made afterwards starts with, as the platform's appearance proxy gives it; invalid for the
    // platform's own defaults.
    static QColor appearanceTintColor();
    static void setAppearanceTintColor(const QColor &color);
    static QColor appearanceBackgroundColor();
    static void setAppearanceBackgroundColor(const QColor &color);

    // The colour of the items' titles and images.
    QColor tintColor() const { return tint; }
    void setTintColor(const QColor &color);
    // The bar's background.
    QColor barTintColor() const { return barTint; }
    void setBarTintColor(const QColor &color);
    bool isTranslucent() const { return translucent; }
    void setTranslucent(bool value);
    // The hairline under the bar (the platform's shadow image: an empty image hides it).
    bool showsShadowLine() const { return shadowLine; }
    void setShowsShadowLine(bool value);
    // The colour behind the bar's own background; invalid for none.
    QColor backgroundColor() const { return background; }
    void setBackgroundColor(const QColor &color);
    // An empty background image makes the bar's own background (the bar tint) transparent.
    bool hasEmptyBackgroundImage() const { return emptyBackground; }
    void setEmptyBackgroundImage(bool value);
    QColor titleColor() const { return titleTextColor; }
    void setTitleColor(const QColor &color);
    QFont titleFont() const;
    void setTitleFont(const QFont &font);

    // Called by the navigation controller as its top controller changes.
    void show(UINavigationItem *item, const QString &backTitle, bool showsBack);
    void setBackAction(std::function<void()> action) { backAction = std::move(action); }
    QToolButton *backButton() const { return back; }
    // The whole title; the bar shows it shortened with an ellipsis when the items leave it too little room.
    QString titleText() const;
    // What shows the title: the whole text or its shortened form.
    QLabel *titleLabel() const { return title; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void fitTitle();
    void fitBack();
    QWidget *widgetFor(const std::shared_ptr<UIBarButtonItem> &item);

    QColor tint;
    QColor barTint = QColor(0xf9, 0xf9, 0xf9);
    QColor titleTextColor = Qt::black;
    QString fullTitle;
    // The title's font as set; the label may show it smaller to fit.
    QFont fullTitleFont;
    bool fittingTitle = false;
    bool translucent = true;
    bool shadowLine = true;
    QColor background;
    bool emptyBackground = false;
    UINavigationItem *current = nullptr;
    QString backText;
    bool backShown = false;
    QHBoxLayout *leftBox = nullptr;
    QHBoxLayout *rightBox = nullptr;
    QLabel *title = nullptr;
    QToolButton *back = nullptr;
    std::vector<QWidget *> made;
    std::function<void()> backAction;
};

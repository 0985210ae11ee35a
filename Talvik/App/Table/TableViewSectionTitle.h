#pragma once

#include "Platform/UI/UIView.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QColor>
#include <QWidget>

#include <optional>

class UIButton;
class UILabel;

// Section headers of the app's tables, made with `root()` for each header a table asks for. Any outlet may be
// missing (null); initialising then skips it.

// A plain section title.
class TableViewSectionTitle : public QWidget, public Nibbable<TableViewSectionTitle> {
    Q_OBJECT
public:
    // The header height the view is laid out for; a screen may give its section another.
    static constexpr int height = 40;

    TableViewSectionTitle();
    UILabel *sectionTitle = nullptr;

    // No title clears the text.
    void initialize(const std::optional<QString> &title);
};

// A section title in a coloured box with a border, for a notice the user should act on.
class TableViewSectionTitleBanner : public QWidget, public Nibbable<TableViewSectionTitleBanner> {
    Q_OBJECT
public:
    static constexpr int height = 90;

    TableViewSectionTitleBanner();
    UILabel *sectionTitle = nullptr;
    // The bordered box.
    QWidget *view = nullptr;

    // Box and border default to bannerOrangeOuter.
    void initialize(const std::optional<QString> &title, const std::optional<QColor> &background = std::nullopt,
                    const std::optional<QColor> &border = std::nullopt);
};

class TableViewSectionTitleBannerResponsiveDelegatable {
public:
    virtual ~TableViewSectionTitleBannerResponsiveDelegatable() = default;
    // `sender` is the control or recogniser that saw the tap.
    virtual void onTapBanner(QObject *sender) = 0;
    virtual void onTapClose(QObject *sender) = 0;
};

// A banner section title that reports taps on its box and on its close control to a delegate. It never hides
// itself: the delegate decides what a tap does.
class TableViewSectionTitleBannerResponsive : public QWidget, public Nibbable<TableViewSectionTitleBannerResponsive> {
    Q_OBJECT
public:
    static constexpr int height = 90;

    TableViewSectionTitleBannerResponsive();
    UILabel *sectionTitle = nullptr;
    QWidget *view = nullptr;
    UIButton *close = nullptr;
    // Not owned: the screen whose table shows this header (and so outlives it). Without one, taps do nothing.
    TableViewSectionTitleBannerResponsiveDelegatable *delegate = nullptr;

    // The box defaults to bannerOrangeInner, its border to bannerOrangeOuter.
    void initialize(TableViewSectionTitleBannerResponsiveDelegatable *delegate, const std::optional<QString> &title,
                    const std::optional<QColor> &background = std::nullopt,
                    const std::optional<QColor> &border = std::nullopt);

    void onTapBanner(QObject *sender);
    void onTapClose(QObject *sender);
};

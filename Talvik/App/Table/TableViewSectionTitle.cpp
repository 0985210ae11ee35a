/*
 * Builds three kinds of table section header in code: a plain title, a boxed banner, and a banner
 * that reports taps. The constructors create the views and layouts, and `initialize` then fills in
 * the text and colours, so it can be called again on the same header. In the tappable banner, taps
 * go from the recogniser or the button through the header's own methods to the delegate.
 */
#include "Talvik/App/Table/TableViewSectionTitle.h"

#include "Core/Localization/LocalizedString.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"

#include <QHBoxLayout>

namespace {

constexpr int sideMargin = 16;
constexpr int boxMargin = 12;
constexpr double boxCornerRadius = 8;
constexpr double boxBorderWidth = 2;

// Opaque, so rows do not show through a header pinned above them.
void makeOpaque(QWidget *header)
{
    UILayer::of(header)->setBackgroundColor(Qt::white);
}

UILabel *makeTitle(QWidget *parent, UIFont::TextStyle style, int lines)
{
    auto *label = new UILabel(QString(), parent);
    label->setFont(UIFont::preferredFont(style));
    label->setNumberOfLines(lines);
    return label;
}

// The rounded, bordered box of a banner title, inset from the header's edges.
QWidget *makeBox(QWidget *header)
{
    auto *box = new QWidget(header);
    UILayer *layer = UILayer::of(box);
    layer->setCornerRadius(boxCornerRadius);
    layer->setBorderWidth(boxBorderWidth);
    auto *outer = new QHBoxLayout(header);
    // In a header 320 wide and 90 high, these margins leave the box 288 by 66.
    outer->setContentsMargins(sideMargin, boxMargin, sideMargin, boxMargin);
    outer->addWidget(box);
    return box;
}

void setTitle(UILabel *label, const std::optional<QString> &title)
{
    // A missing title writes an empty string, so text from an earlier call does not stay behind.
    if (label)
        label->setText(title.value_or(QString()));
}

void styleBox(QWidget *box, const QColor &background, const QColor &border)
{
    // Corner radius and border width were set when the box was made, so only the two colours
    // change here.
    if (!box)
        return;
    UILayer *layer = UILayer::of(box);
    layer->setBackgroundColor(background);
    layer->setBorderColor(border);
}

} // namespace

TableViewSectionTitle::TableViewSectionTitle()
{
    makeOpaque(this);
    // The height is fixed because this title keeps to one line. The banners set only a minimum, so
    // they can grow with their text.
    setFixedHeight(height);
    sectionTitle = makeTitle(this, UIFont::TextStyle::headline, 1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row->addWidget(sectionTitle);
}

void TableViewSectionTitle::initialize(const std::optional<QString> &title)
{
    setTitle(sectionTitle, title);
}

TableViewSectionTitleBanner::TableViewSectionTitleBanner()
{
    makeOpaque(this);
    setMinimumHeight(height);
    view = makeBox(this);
    // Zero lines means no limit, so a long notice wraps and is not cut off.
    sectionTitle = makeTitle(view, UIFont::TextStyle::subheadline, 0);
    auto *inner = new QHBoxLayout(view);
    // Inside a box of 288 by 66, these margins leave 256 by 42 for the text.
    inner->setContentsMargins(sideMargin, boxMargin, sideMargin, boxMargin);
    inner->addWidget(sectionTitle);
}

void TableViewSectionTitleBanner::initialize(const std::optional<QString> &title,
                                             const std::optional<QColor> &background,
                                             const std::optional<QColor> &border)
{
    setTitle(sectionTitle, title);
    // Background and border fall back to the same colour, so without arguments the border does not
    // stand out from the box.
    styleBox(view, background.value_or(UIColor::bannerOrangeOuter()), border.value_or(UIColor::bannerOrangeOuter()));
}

TableViewSectionTitleBannerResponsive::TableViewSectionTitleBannerResponsive()
{
    makeOpaque(this);
    setMinimumHeight(height);
    view = makeBox(this);
    sectionTitle = makeTitle(view, UIFont::TextStyle::subheadline, 0);
    close = new UIButton(view);
    close->setTitle(QStringLiteral("\u2715"));
    close->setTitleColor(UIColor::bannerOrangeOuter());
    // The visible title is only a cross sign, so assistive tools get a localized word for the
    // button.
    close->setAccessibilityLabel(LocalizedString::close());
    close->setCursor(Qt::PointingHandCursor);
    auto *inner = new QHBoxLayout(view);
    inner->setContentsMargins(sideMargin, boxMargin, boxMargin, boxMargin);
    // The title takes all the spare width, which keeps the button at the right edge.
    inner->addWidget(sectionTitle, 1);
    // Aligned to the top, the button stays beside the first line when the title wraps over
    // several.
    inner->addWidget(close, 0, Qt::AlignTop);

    // The recogniser covers the box and not the whole header, so the margins around the box do not
    // react.
    auto *tap = new UITapGestureRecognizer([this](UIGestureRecognizer &recognizer) { onTapBanner(&recognizer); });
    tap->attach(view);
    view->setCursor(Qt::PointingHandCursor);
    // The button passes itself as the sender, while a tap on the box passes the recogniser.
    close->addTarget([this]() { onTapClose(close); });
}

void TableViewSectionTitleBannerResponsive::initialize(TableViewSectionTitleBannerResponsiveDelegatable *delegate,
                                                       const std::optional<QString> &title,
                                                       const std::optional<QColor> &background,
                                                       const std::optional<QColor> &border)
{
    // The parameter hides the member of the same name, so `this->` is needed for the assignment to
    // reach the member.
    this->delegate = delegate;
    setTitle(sectionTitle, title);
    styleBox(view, background.value_or(UIColor::bannerOrangeInner()), border.value_or(UIColor::bannerOrangeOuter()));
}

void TableViewSectionTitleBannerResponsive::onTapBanner(QObject *sender)
{
    // The delegate is null until `initialize` sets it, and a tap before then is dropped.
    if (delegate)
        delegate->onTapBanner(sender);
}

void TableViewSectionTitleBannerResponsive::onTapClose(QObject *sender)
{
    if (delegate)
        delegate->onTapClose(sender);
}

/*
 * Builds the card shown for a paused plan, in a standard and a retail form. One constructor makes
 * both: a non-empty list of items selects the retail title and fonts and adds a bulleted line for
 * each item. The content sits in a scroll area, and heightForWidth limits the card to the window,
 * so large text scrolls instead of running out of view. The logout button goes to a weakly held
 * delegate, while the support button is handled by the card itself.
 */
#include "Talvik/Login/PausedView.h"

#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/Modal/ModalViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QFontMetrics>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Made without a parent; the layout it is added to gives it one, and with that an owner.
StyledLabel *label(const QString &text, const QFont &font)
{
    auto *made = new StyledLabel(text);
    made->setFont(font);
    made->setWordWrap(true);
    made->setAlignment(Qt::AlignHCenter);
    return made;
}

} // namespace

// A title word wider than the card at a large text size is drawn smaller rather than cut.
void PausedView::fitTitle()
{
    // Less the scroll bar the card shows when large text makes its content scroll.
    const int available = UIScreen::main().bounds().width() - 2 * ModalViewController::sideInset - 2 * 24 - 8
                          - titleLabel->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The font set on the label is the starting point, so the text and font have to be in place
    // before fitTitle is called.
    QFont font = titleLabel->font();
    const auto widest = [&](const QFont &f) {
        int most = 0;
        // Wrapping breaks the title between words, so the widest single word decides whether it
        // fits, not the whole text.
        for (const QString &word : titleLabel->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            most = std::max(most, QFontMetrics(f).horizontalAdvance(word));
        return most;
    };
    // The system fonts are sized in pixels.
    while (widest(font) > available && std::max(font.pixelSize(), int(font.pointSizeF())) > 8) {
        // A QFont reports -1 for whichever of the two sizes it was not set with, which is why the
        // loop takes the larger. Cutting to a whole number makes each pixel step shrink by at
        // least one: 34 gives 32, then 30, then 28. The loop stops at 8 even if the word is still
        // too wide.
        if (font.pixelSize() > 0)
            font.setPixelSize(int(font.pixelSize() * 0.95));
        else
            font.setPointSizeF(font.pointSizeF() * 0.95);
    }
    titleLabel->setFont(font);
}

PausedView::PausedView()
    : PausedView(QStringList())
{
}

PausedView::PausedView(const QStringList &listItems)
{
    // The list doubles as the switch between the two cards: the public constructor passes an empty
    // one and so gets the standard card.
    const bool retail = !listItems.isEmpty();
    titleLabel = label(retail ? LocalizedString::basicPlanPausedTitle() : LocalizedString::accountPausedTitle(),
                       retail ? UIFont::systemFont(34 * UIFont::fontScale(), UIFont::Weight::bold)
                              : UIFont::preferredFont(UIFont::TextStyle::title2));
    // The card has no width of its own yet, so fitTitle reckons from the screen width.
    fitTitle();
    subtitleLabel =
        label(LocalizedString::contactMemberExperienceForAssistance(),
              retail ? UIFont::systemFont(18 * UIFont::fontScale()) : UIFont::preferredFont(UIFont::TextStyle::body));
    callSupportButton = new Button;
    callSupportButton->setTitle(LocalizedString::callMemberExperience());
    callSupportButton->setTitleFont(UIFont::systemFont(22 * UIFont::fontScale()));
    logoutButton = new Button;
    logoutButton->setTitle(LocalizedString::Settings::Other::Logout::title());
    logoutButton->setTitleFont(UIFont::systemFont(22 * UIFont::fontScale()));
    // Outlined: the same blue title and border whether pressed or not.
    logoutButton->setStylePrimary(false);
    logoutButton->setTitleColor(UIColor::lorvaneBlue(), UIButton::State::normal);
    logoutButton->setTitleColor(UIColor::lorvaneBlue(), UIButton::State::highlighted);
    UILayer::of(logoutButton)->setBorderColor(UIColor::lorvaneBlue());
    UILayer::of(logoutButton)->setBorderWidth(2.0);

    // Large text sizes make the card taller than the window: its content then scrolls inside it.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    body = new QWidget;
    // Ignored horizontally, so that the body takes the width the scroll area gives it rather than
    // the one its texts would like.
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    scroll->setWidget(body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *column = new QVBoxLayout(body);
    // fitTitle subtracts the left and right margins of 24 as 2 * 24; a change here has to be made
    // there as well.
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(16);
    column->addWidget(titleLabel);
    column->addWidget(subtitleLabel);
    // The order in which labels are added matters: PausedRetailView finds its items by their
    // position among the children.
    for (const QString &item : listItems)
        column->addWidget(label(QStringLiteral("•  ") + item, UIFont::systemFont(16 * UIFont::fontScale())));
    column->addSpacing(8);
    column->addWidget(callSupportButton);
    column->addWidget(logoutButton);

    connect(callSupportButton, &UIButton::clicked, this, [this] { onTapCallSupport(); });
    connect(logoutButton, &UIButton::clicked, this, [this] { onTapLogout(); });
}

bool PausedView::hasHeightForWidth() const
{
    // The texts wrap, so a narrower card has to be taller; this makes a surrounding layout ask
    // heightForWidth.
    return true;
}

int PausedView::heightForWidth(int width) const
{
    const int content =
        body->layout()->hasHeightForWidth() ? body->layout()->totalHeightForWidth(width) : body->sizeHint().height();
    // Leaves 24 above and below the card. In a window 600 high the limit is 552: content of 400
    // gives 400, content of 700 gives 552 and scrolls inside.
    return std::min(content, UIScreen::main().bounds().height() - 2 * 24);
}

void PausedView::onTapLogout()
{
    // Without a living delegate the tap does nothing.
    if (auto delegate = logoutDelegate.lock())
        delegate->handleLogout();
}

void PausedView::onTapCallSupport()
{
    callSupport(AnalyticsEvent::pausedCallSupport());
}

PausedRetailView::PausedRetailView()
    : PausedView({LocalizedString::listItemOne(), LocalizedString::listItemTwo(), LocalizedString::listItemThree(),
                  LocalizedString::listItemFour()})
{
    const auto items = findChildren<StyledLabel *>();
    // Title and subtitle come first, then the four list items.
    if (items.size() >= 6) {
        // The index counts the title and subtitle as 0 and 1. With fewer than six labels the four
        // pointers stay null.
        listItem1 = items[2];
        listItem2 = items[3];
        listItem3 = items[4];
        listItem4 = items[5];
    }
}

/*
 * Lays out the small views around the feed's rows: the prompt behind them, the section title and
 * the greeting. Each constructor builds its label once, and the two headers take their text later
 * through initialize(), so a text can change without a new view.
 */
#include "Talvik/Feed/FeedSupportViews.h"

#include "Core/Localization/Categories/Feed.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

FeedFooterView::FeedFooterView()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 48);
    // The stretch takes up the free height above the label and so pushes the prompt down to the
    // bottom margin.
    column->addStretch(1);
    label = new StyledLabel(LocalizedString::Feed::footerRequest(), this);
    label->setTextStyle(QStringLiteral("Title3"));
    label->setTextColor(UIColor::textGrayDark());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
}

PostTableViewSectionTitle::PostTableViewSectionTitle()
{
    // Rows scroll under the header: it needs a ground of its own.
    UILayer::of(this)->setBackgroundColor(Qt::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    auto *title = new StyledLabel(QString(), this);
    title->setFont(UIFont::subheadlineSemiboldScaled());
    title->setWordWrap(true);
    sectionTitle = title;
    column->addWidget(title);
}

// No value and an empty string look alike: the label has no text, but the view and its margins
// stay.
void PostTableViewSectionTitle::initialize(const std::optional<QString> &text)
{
    if (sectionTitle)
        sectionTitle->setText(text.value_or(QString()));
}

FeedGreetingHeader::FeedGreetingHeader()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 4);
    label = new StyledLabel(QString(), this);
    label->setTextStyle(QStringLiteral("LargeTitleBold"));
    label->setWordWrap(true);
    column->addWidget(label);
}

void FeedGreetingHeader::initialize(const QString &greeting)
{
    label->setText(greeting);
}

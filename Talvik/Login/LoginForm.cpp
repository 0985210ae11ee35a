/*
 * Builds the frame the login screens share: a white view filled by a borderless scroll area, whose
 * content carries the returned column. The support link is a rich-text label that turns an
 * activated link into its own clicked signal.
 */
#include "Talvik/Login/LoginForm.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *LoginForm::column(QWidget *view, QScrollArea **scrollView)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);

    auto *scroll = new QScrollArea(view);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    // The column is as wide as the window: a long word in a large text size cannot widen it past the edge.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    content->setAutoFillBackground(true);
    content->setPalette(palette);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(16);
    // Only a screen that needs the scroll area itself, as for keyboard handling, passes a pointer.
    if (scrollView)
        *scrollView = scroll;
    return column;
}

QLabel *LoginForm::centredText(QLabel *label)
{
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

CallSupportButton::CallSupportButton(const QString &title, QWidget *parent)
    : QLabel(parent)
    , titleText(title)
{
    setFont(UIFont::body());
    setTextFormat(Qt::RichText);
    // The title is escaped because the label reads its text as markup; a "<" in it would otherwise
    // start a tag.
    setText(QStringLiteral("<a href=\"support\" style=\"color:%1; text-decoration: underline;\">%2</a>")
                .arg(UIColor::lorvaneBlue().name(), title.toHtmlEscaped()));
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    // Gives assistive tools the plain title instead of the markup.
    setAccessibleName(title);
    LoginForm::centredText(this);
    // QLabel does not open links by itself unless told to, so "support" is just a placeholder
    // target.
    connect(this, &QLabel::linkActivated, this, &CallSupportButton::clicked);
}

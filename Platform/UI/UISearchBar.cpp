/*
 * Builds a row of a line edit and a cancel button and turns their signals and focus changes into
 * delegate calls. Typing, Return and the cancel button arrive through Qt signals; the start and
 * end of editing come from an event filter on the field. Without a delegate these events have no
 * further effect here.
 */
#include "Platform/UI/UISearchBar.h"

#include "Platform/UI/UISystemTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

UISearchBar::UISearchBar(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    field = new QLineEdit(this);
    field->setClearButtonEnabled(true);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #eeeef0; border: none; border-radius: 10px; "
                                        "padding: 6px 8px; }"));
    field->setPlaceholderText(UISystemTexts::text(UISystemTexts::Word::search));
    // Focus goes to the field and not to the bar, so the bar has to watch the field's events.
    field->installEventFilter(this);
    cancel = new QPushButton(UISystemTexts::text(UISystemTexts::Word::cancel), this);
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: #007aff; border: none; }"));
    cancel->hide();
    row->addWidget(field, 1);
    row->addWidget(cancel);
    // textEdited, unlike textChanged, stays silent when setText changes the field, so a delegate
    // may call setText from textDidChange without being called again.
    connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (searchDelegate)
            searchDelegate->textDidChange(*this, text);
    });
    connect(field, &QLineEdit::returnPressed, this, [this]() {
        if (searchDelegate)
            searchDelegate->searchBarSearchButtonClicked(*this);
    });
    connect(cancel, &QPushButton::clicked, this, [this]() {
        if (searchDelegate)
            searchDelegate->searchBarCancelButtonClicked(*this);
    });
}

QString UISearchBar::text() const
{
    return field->text();
}

void UISearchBar::setText(const QString &text)
{
    field->setText(text);
}

void UISearchBar::setPlaceholder(const QString &text)
{
    field->setPlaceholderText(text);
}

// The second argument is ignored: the button appears or goes at once.
void UISearchBar::setShowsCancelButton(bool shows, bool)
{
    showsCancel = shows;
    cancel->setVisible(shows);
}

bool UISearchBar::becomeFirstResponder()
{
    field->setFocus(Qt::OtherFocusReason);
    return true;
}

bool UISearchBar::resignFirstResponder()
{
    field->clearFocus();
    return true;
}

// Focus moved by code, as in becomeFirstResponder, is reported just like a click into the field.
bool UISearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field && searchDelegate) {
        if (event->type() == QEvent::FocusIn)
            searchDelegate->searchBarTextDidBeginEditing(*this);
        else if (event->type() == QEvent::FocusOut)
            searchDelegate->searchBarTextDidEndEditing(*this);
    }
    return QWidget::eventFilter(watched, event);
}

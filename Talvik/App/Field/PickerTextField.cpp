/*
 * Opens a wheel when the inner field gains focus and writes the chosen value into the field's
 * text. Each subclass builds its wheel, names itself the wheel's delegate and hands it to
 * setInputView. On focus the subclass first selects the row for the current text, then the wheel
 * is placed in the window. A choice arrives at didSelect, which sets the text and tells
 * pickerDelegate if it is still there.
 */
#include "Talvik/App/Field/PickerTextField.h"

#include "Talvik/UI/TextField/TextField.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

PickerTextField::PickerTextField(QWidget *parent)
    : LabeledTextField(parent)
{
    // Read-only hides the caret and takes no typing; the field still takes focus, which opens the wheel.
    textField()->setReadOnly(true);
    textField()->installEventFilter(this);
    // Focus going to no widget closes the wheel too, while focus moving inside the wheel keeps it
    // open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (wheel && !wheel->isHidden() && now != textField() && !(now && wheel->isAncestorOf(now)))
            hideInputView();
    });
}

PickerTextField::~PickerTextField()
{
    // The wheel is not a child of the field: it has no parent until first opened and belongs to
    // the window after that. If the window destroyed it first, the pointer is null and the delete
    // does nothing.
    delete wheel.data();
}

void PickerTextField::setInputView(UIPickerView *view)
{
    // The view must not be null. The filter on it lets Esc close the wheel when the focus is
    // inside it.
    wheel = view;
    wheel->hide();
    wheel->installEventFilter(this);
}

bool PickerTextField::isInputViewShown() const
{
    return wheel && wheel->isVisible();
}

void PickerTextField::selectAndReport(UIPickerView &wheel, int row)
{
    wheel.selectRow(row, 0, false);
    if (UIPickerViewDelegate *handler = wheel.delegate())
        handler->didSelectRow(wheel, row, 0);
}

void PickerTextField::showInputView()
{
    QWidget *host = window();
    // A field that is its own window has no surrounding one to hold the wheel.
    if (!wheel || !host || host == this)
        return;
    wheel->setParent(host);
    wheel->setAutoFillBackground(true);
    const int height = std::max(wheel->minimumHeight(), 216);
    // Where the keyboard would be, unless it would cover the field: then just below it, or else just above it.
    const QRect field(textField()->mapTo(host, QPoint()), textField()->size());
    // In a window 800 high, a wheel of 216 starts at 584. A field from 610 to 649 would be
    // covered, and 650 + 216 doesn't fit, so the wheel starts at 610 - 216 = 394.
    int top = host->height() - height;
    if (top < field.bottom() + 1)
        top = field.bottom() + 1 + height <= host->height() ? field.bottom() + 1 : std::max(0, field.top() - height);
    wheel->setGeometry(0, top, host->width(), height);
    wheel->show();
    wheel->raise();
}

void PickerTextField::hideInputView()
{
    if (wheel)
        wheel->hide();
}

bool PickerTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == textField() && event->type() == QEvent::FocusIn) {
        // The row is selected before the wheel is shown, so it opens already on the current value.
        editingDidBegin();
        showInputView();
    } else if (watched == textField() && event->type() == QEvent::Hide) {
        // The wheel sits in the window, over whatever shows there: it goes with the field's screen.
        hideInputView();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
               && isInputViewShown()) {
        hideInputView();
        // Esc is used up only while the wheel is open; otherwise it goes on as usual.
        return true;
    }
    return LabeledTextField::eventFilter(watched, event);
}

CountryPickerTextField::CountryPickerTextField(QWidget *parent)
    : PickerTextField(parent)
{
    auto *wheel = new CountryCodePickerView;
    wheel->countryCodeDelegate = this;
    setInputView(wheel);
}

CountryCodePickerView *CountryPickerTextField::pickerView() const
{
    // The cast holds because the constructor passes this type of wheel to setInputView; a subclass
    // must not set another kind.
    return static_cast<CountryCodePickerView *>(inputView());
}

void CountryPickerTextField::selectCurrentCountry()
{
    CountryCodePickerView *wheel = pickerView();
    if (!wheel)
        return;
    const qsizetype row = CountryCodePickerView::regionCodes().indexOf(text());
    if (row < 0)
        return;
    selectAndReport(*wheel, int(row));
}

void CountryPickerTextField::didSelect(const QString &countryCode)
{
    // The text changes first, so a delegate that reads the picker sees the new value.
    setText(countryCode);
    if (auto target = pickerDelegate.lock())
        target->valueChanged(countryCode, *this);
}

GenderPickerTextField::GenderPickerTextField(QWidget *parent)
    : PickerTextField(parent)
{
    auto *wheel = new GenderPickerView;
    wheel->genderDelegate = this;
    setInputView(wheel);
}

GenderPickerView *GenderPickerTextField::pickerView() const
{
    return static_cast<GenderPickerView *>(inputView());
}

UserGender GenderPickerTextField::gender() const
{
    // The text is the only store of the gender, so what didSelect writes with localized() has to
    // be readable here.
    return UserGenderExt::fromString(text());
}

void GenderPickerTextField::selectCurrentGender()
{
    GenderPickerView *wheel = pickerView();
    if (!wheel)
        return;
    selectAndReport(*wheel, UserGenderExt::index(gender()));
}

void GenderPickerTextField::didSelect(UserGender gender)
{
    setText(UserGenderExt::localized(gender));
    if (auto target = pickerDelegate.lock())
        target->valueChanged(gender, *this);
}

#pragma once

#include "Core/Model/Enum/UserGender.h"
#include "Platform/UI/WeakDelegate.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Picker/CountryCodePickerView.h"
#include "Talvik/Invite/GenderPickerView.h"

#include <QPointer>

class UIPickerView;
class CountryPickerTextField;
class GenderPickerTextField;

class CountryPickerTextFieldDelegate {
public:
    virtual ~CountryPickerTextFieldDelegate() = default;
    virtual void valueChanged(const QString &to, CountryPickerTextField &picker) = 0;
};

class GenderPickerTextFieldDelegate {
public:
    virtual ~GenderPickerTextFieldDelegate() = default;
    virtual void valueChanged(UserGender to, GenderPickerTextField &picker) = 0;
};

// A labeled field whose value is chosen on a wheel instead of typed. The field shows no caret and takes no typing;
// when it gains focus the wheel opens at the bottom of the window, where the phone's keyboard would be (or next to
// the field when it would cover it), starts on the value the text names, and closes again when the focus leaves
// both (or on Esc).
class PickerTextField : public LabeledTextField {
    Q_OBJECT
public:
    explicit PickerTextField(QWidget *parent = nullptr);
    // The wheel lives in the window while it is open, and goes with the field.
    ~PickerTextField() override;

    // The wheel shown in place of the keyboard; kept by the field.
    UIPickerView *inputView() const { return static_cast<UIPickerView *>(wheel.data()); }
    bool isInputViewShown() const;

protected:
    void setInputView(UIPickerView *view);
    // What starting to edit does: select the wheel's row for the current text.
    virtual void editingDidBegin() = 0;
    // Selects the row without animation and reports it as the person's own choice would.
    static void selectAndReport(UIPickerView &wheel, int row);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showInputView();
    void hideInputView();

    // Held as a plain widget: focus changes reach the field while the wheel is being destroyed, when it is no longer
    // a picker.
    QPointer<QWidget> wheel;
};

// A country, kept as its two-letter region code in the field's text.
class CountryPickerTextField : public PickerTextField, public CountryCodePickerViewDelegate {
    Q_OBJECT
public:
    explicit CountryPickerTextField(QWidget *parent = nullptr);

    CountryCodePickerView *pickerView() const;
    // Told of each choice; not kept alive by the field.
    WeakDelegate<CountryPickerTextFieldDelegate> pickerDelegate;

    // A text that is no listed region code leaves the wheel where it was and reports nothing.
    void selectCurrentCountry();
    void didSelect(const QString &countryCode) override;

protected:
    void editingDidBegin() override { selectCurrentCountry(); }
};

// A gender, shown by its catalogue name.
class GenderPickerTextField : public PickerTextField, public GenderPickerViewDelegate {
    Q_OBJECT
public:
    explicit GenderPickerTextField(QWidget *parent = nullptr);

    GenderPickerView *pickerView() const;
    WeakDelegate<GenderPickerTextFieldDelegate> pickerDelegate;

    // The gender the text names; any other text is unknown.
    UserGender gender() const;
    // Every text names some gender, so the wheel always moves and the text is rewritten.
    void selectCurrentGender();
    void didSelect(UserGender gender) override;

protected:
    void editingDidBegin() override { selectCurrentGender(); }
};

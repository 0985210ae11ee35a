#pragma once

#include "Core/Model/Enum/UserGender.h"
#include "Platform/UI/UIPickerView.h"
#include "Platform/UI/WeakDelegate.h"

class GenderPickerViewDelegate {
public:
    virtual ~GenderPickerViewDelegate() = default;
    virtual void didSelect(UserGender gender) = 0;
};

// The wheel of genders, in the order of UserGender's values, each under its catalogue name.
class GenderPickerView : public UIPickerView, private UIPickerViewDataSource, private UIPickerViewDelegate {
    Q_OBJECT
public:
    GenderPickerView();

    WeakDelegate<GenderPickerViewDelegate> genderDelegate;

private:
    int numberOfRowsInComponent(UIPickerView &, int component) override;
    QString titleForRow(UIPickerView &, int row, int component) override;
    void didSelectRow(UIPickerView &, int row, int component) override;
};

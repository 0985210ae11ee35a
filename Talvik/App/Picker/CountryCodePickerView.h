#pragma once

#include "Platform/UI/UIPickerView.h"
#include "Platform/UI/WeakDelegate.h"

class CountryCodePickerViewDelegate {
public:
    virtual ~CountryCodePickerViewDelegate() = default;
    virtual void didSelect(const QString &countryCode) = 0;
};

// The wheel of regions for a phone number: one row per region the locale data knows, named in the user's
// language; the chosen region code goes to the delegate.
class CountryCodePickerView : public UIPickerView, private UIPickerViewDataSource, private UIPickerViewDelegate {
    Q_OBJECT
public:
    CountryCodePickerView();

    WeakDelegate<CountryCodePickerViewDelegate> countryCodeDelegate;

    // Selects the region's row and reports it as a choice of the user would; a code not listed changes nothing.
    void initialize(const QString &with = QStringLiteral("US"));

    static const QStringList &regionCodes();

private:
    int numberOfRowsInComponent(UIPickerView &, int component) override;
    QString titleForRow(UIPickerView &, int row, int component) override;
    void didSelectRow(UIPickerView &, int row, int component) override;
};

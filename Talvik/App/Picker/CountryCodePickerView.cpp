/*
 * Acts as its own data source and delegate for a wheel of regions. The region codes give the
 * number and order of the rows, the current locale gives their titles, and a chosen row goes out
 * as its code. A row number is an index into regionCodes(), so all the methods have to read that
 * same list.
 */
#include "Talvik/App/Picker/CountryCodePickerView.h"

#include "Talvik/UI/Font/UIFontStyle.h"

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Regions.h"

CountryCodePickerView::CountryCodePickerView()
{
    // Rows follow the person's text size.
    setFont(UIFont::body());
    // Both roles are set before the reload, which needs them to get its rows.
    setDataSource(this);
    setDelegate(this);
    reloadAllComponents();
}

const QStringList &CountryCodePickerView::regionCodes()
{
    return Platform::Regions::isoRegionCodes();
}

int CountryCodePickerView::numberOfRowsInComponent(UIPickerView &, int)
{
    return int(regionCodes().size());
}

QString CountryCodePickerView::titleForRow(UIPickerView &, int row, int)
{
    const QString &code = regionCodes().at(row);
    return Platform::Regions::displayName(code, Platform::DateFormatEnvironment::currentLocale());
}

void CountryCodePickerView::didSelectRow(UIPickerView &, int row, int component)
{
    if (component != 0 || row < 0 || row >= regionCodes().size())
        return;
    // The delegate is held weakly; once it is gone, the choice is dropped.
    if (auto target = countryCodeDelegate.lock())
        target->didSelect(regionCodes().at(row));
}

void CountryCodePickerView::initialize(const QString &with)
{
    // The match is case-sensitive: "us" does not find "US".
    const qsizetype row = regionCodes().indexOf(with);
    if (row < 0)
        return;
    selectRow(int(row), 0, false);
    if (UIPickerViewDelegate *handler = delegate())
        handler->didSelectRow(*this, int(row), 0);
}

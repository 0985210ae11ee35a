#pragma once

#include "Platform/UI/UIPickerView.h"

#include <QPointer>
#include <QStringList>

class QLineEdit;

// Serves a plain wheel the four genders by their catalogue names and writes the chosen name into a field.
class GenderPickerDelegate : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    GenderPickerDelegate();

    // The names, read once when the object is made.
    const QStringList &source() const { return names; }
    // Receives the chosen name; not kept alive.
    QPointer<QLineEdit> destinationTextField;

    int numberOfRowsInComponent(UIPickerView &, int component) override;
    QString titleForRow(UIPickerView &, int row, int component) override;
    void didSelectRow(UIPickerView &, int row, int component) override;

private:
    QStringList names;
};

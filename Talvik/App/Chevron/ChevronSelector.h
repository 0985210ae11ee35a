#pragma once

#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class SkeletonStyledLabel;
class StyledLabel;
class UIImageView;

// Anything that can be an option of a chevron selector.
class ChevronSelectable {
public:
    virtual ~ChevronSelectable() = default;
    virtual QString display() const = 0;
    virtual bool equals(const ChevronSelectable &other) const = 0;
};

class ChevronSelectorDelegate {
public:
    virtual ~ChevronSelectorDelegate() = default;
    virtual void chevronSelectorDidSelect(const std::shared_ptr<ChevronSelectable> &option) = 0;
    virtual void chevronSelectorDidCancel() { }
};

// A compact picker: a header line, the chosen option's name and a chevron. A click (or Enter or Space) opens an
// action sheet listing the options with a check mark beside the chosen one; a choice changes the selection and
// tells the delegate, which the selector does not keep alive.
class ChevronSelector : public QWidget {
    Q_OBJECT
public:
    using Option = std::shared_ptr<ChevronSelectable>;

    explicit ChevronSelector(QWidget *parent = nullptr);

    StyledLabel *headerLabel() const { return header; }
    SkeletonStyledLabel *nameLabel() const { return name; }
    UIImageView *chevron() const { return arrow; }

    WeakDelegate<ChevronSelectorDelegate> delegate;
    const std::vector<Option> &options() const { return list; }

    // Fills the selector; no selected option takes the first option (none for an empty list).
    void setOptions(std::vector<Option> options, Option selectedOption = nullptr);
    Option selectedOption() const { return selected; }
    // A value that is not among the options clears the selection, silently.
    void setSelectedOption(const Option &option);

    void onTap();
    // The action for one option: choosing it stores the selection and tells the delegate again, also when it was
    // already chosen. The chosen option's action carries the check image.
    std::shared_ptr<UIAlertAction> createAction(const Option &option);
    void setupChevron();
    // Shows the name as a loading placeholder.
    void skeletonize();

    // The sheet of the last tap while it is up.
    std::shared_ptr<UIAlertController> presentedSheet() const { return sheet.lock(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void storeSelection(const Option &option);
    // A light haptic tap on the phone; a desktop has no haptics, so it does nothing.
    void playHaptic() { }

    StyledLabel *header;
    SkeletonStyledLabel *name;
    UIImageView *arrow;
    std::vector<Option> list;
    Option selected;
    std::weak_ptr<UIAlertController> sheet;
};

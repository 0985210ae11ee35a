/*
 * Declares a search bar and the delegate interface through which it reports typing, searching,
 * cancelling and the start and end of editing.
 */
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class UISearchBar;

// The callbacks have empty bodies, so a delegate overrides just those it needs.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual void textDidChange(UISearchBar &, const QString &) { }
    virtual void searchBarSearchButtonClicked(UISearchBar &) { }
    virtual void searchBarCancelButtonClicked(UISearchBar &) { }
    virtual void searchBarTextDidBeginEditing(UISearchBar &) { }
    virtual void searchBarTextDidEndEditing(UISearchBar &) { }
};

// A search field with an optional cancel button.
class UISearchBar : public QWidget {
    Q_OBJECT
public:
    explicit UISearchBar(QWidget *parent = nullptr);

    void setDelegate(UISearchBarDelegate *delegate) { searchDelegate = delegate; }
    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &text);
    bool showsCancelButton() const { return showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);
    QLineEdit *searchTextField() const { return field; }
    bool becomeFirstResponder();
    bool resignFirstResponder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Not owned: a delegate destroyed before the bar must first be unset with a null pointer.
    UISearchBarDelegate *searchDelegate = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *cancel = nullptr;
    // Kept apart from the button's own visibility, which reads false while the bar itself is
    // hidden.
    bool showsCancel = false;
};

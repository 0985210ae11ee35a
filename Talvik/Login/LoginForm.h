#pragma once

#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;
#include <QLabel>

// The shared frame of the login screens: a scrolling column with the screen's margins, so that large text sizes
// scroll instead of being cut off.
namespace LoginForm {

// Fills `view` with the scroll area and returns the column to add the screen's widgets to.
QVBoxLayout *column(QWidget *view, QScrollArea **scrollView = nullptr);
// A centred, wrapping text: large text sizes get more lines instead of being cut.
QLabel *centredText(QLabel *label);

} // namespace LoginForm

// The underlined blue "Call Support <number>" link; it wraps at large text sizes and is reachable by keyboard.
class CallSupportButton : public QLabel {
    Q_OBJECT
public:
    explicit CallSupportButton(const QString &title, QWidget *parent = nullptr);
    QString title() const { return titleText; }

signals:
    void clicked();

private:
    QString titleText;
};

namespace LoginForm {

} // namespace LoginForm

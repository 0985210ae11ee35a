#pragma once

#include "Platform/UI/UIViewController.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class StyledLabel;
class UIActivityIndicatorView;

// What an activity overlay shows: a spinner and a short message on a translucent dark card in the middle of a
// dimmed screen.
class ActivityView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityView(QWidget *parent = nullptr);

    StyledLabel *messageLabel() const { return message; }
    UIActivityIndicatorView *indicator() const { return spinner; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Clicks stop here instead of reaching the screen beneath.
    void mousePressEvent(QMouseEvent *event) override;

private:
    StyledLabel *message;
    UIActivityIndicatorView *spinner;
};

// Covers the screen while work the person must not interrupt is under way; the presenting screen dismisses it.
// It takes every click, so the screen beneath cannot be used meanwhile.
class ActivityViewController : public UIViewController {
    Q_OBJECT
public:
    // No message keeps the view's own text.
    explicit ActivityViewController(const std::optional<QString> &message = std::nullopt);
    ~ActivityViewController() override;

    ActivityView *activityView() const { return activity; }

protected:
    void loadView() override;

private:
    QPointer<ActivityView> activity;
};

#pragma once

#include <QWidget>

// A container whose child widgets all fill it: the stage on which containers put their children's views.
class UIFillView : public QWidget {
    Q_OBJECT
public:
    explicit UIFillView(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
};

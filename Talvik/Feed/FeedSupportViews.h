#pragma once

#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/App/Table/TableHeaderReplaceable.h"

#include <QWidget>

#include <optional>

class StyledLabel;
class UILabel;

// The prompt behind the feed's rows that points to the Share tab; it shows through when there are no rows.
class FeedFooterView : public QWidget, public Nibbable<FeedFooterView> {
    Q_OBJECT
public:
    FeedFooterView();
    StyledLabel *label = nullptr;
};

// A one-line section header for lists of posts.
class PostTableViewSectionTitle : public QWidget, public Nibbable<PostTableViewSectionTitle> {
    Q_OBJECT
public:
    static constexpr int height = 40;
    PostTableViewSectionTitle();
    // None clears the text.
    void initialize(const std::optional<QString> &text);
    UILabel *sectionTitle = nullptr;
};

// The feed's greeting above the posts ("Hi Ann,").
class FeedGreetingHeader : public QWidget, public Nibbable<FeedGreetingHeader> {
    Q_OBJECT
public:
    FeedGreetingHeader();
    void initialize(const QString &greeting);
    StyledLabel *label = nullptr;
};

// A plain view that a table screen can install as its temporary header; its finish() brings the screen's usual
// header back.
class FeedTableHeaderViewReplaceable : public QWidget, public TableHeaderViewReplaceable {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QWidget *headerWidget() override { return this; }
};

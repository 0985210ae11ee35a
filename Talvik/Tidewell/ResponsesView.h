#pragma once

#include "Core/API/Response/Connect/ConnectResponses.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QList>
#include <QTimeZone>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class StyledLabel;
class UIButton;
class WaveyAudioView;

// The card's title and whether the day's questions were completed, and when.
class ResponsesHeaderView : public QWidget, public Nibbable<ResponsesHeaderView> {
    Q_OBJECT
public:
    explicit ResponsesHeaderView(QWidget *parent = nullptr);

    StyledLabel *dailyQuestionsLabel = nullptr;
    StyledLabel *completedAsOfLabel = nullptr;
    UIButton *questionsCompletedButton = nullptr;

    void initialize(const std::optional<QDateTime> &completedDate, const std::optional<QTimeZone> &timezone);
};

// One answered question: the question, and the answer as text or as a voice recording played in place.
class ResponseRowView : public QWidget {
    Q_OBJECT
public:
    explicit ResponseRowView(QWidget *parent = nullptr);

    StyledLabel *questionTextLabel = nullptr;
    StyledLabel *responseTextLabel = nullptr;
    WaveyAudioView *responseAudioView = nullptr;

    // A recording that is playing goes on; the new answer's recording is then not loaded.
    void initialize(const ConnectResponses::Wrapper &wrapper);
};

// The day's answers under their header, one row each in the order given, as tall as its content. Rows are kept and
// filled again by the next list, so a recording that plays is not cut off by a reload.
class ResponsesView : public QWidget, public Nibbable<ResponsesView> {
    Q_OBJECT
public:
    explicit ResponsesView(QWidget *parent = nullptr);

    ResponsesHeaderView *header = nullptr;

    void initialize();
    void setup(const QList<ConnectResponses::Wrapper> &responses, const std::optional<QTimeZone> &zone);

    const QList<ConnectResponses::Wrapper> &responses() const { return list; }
    // The rows that show, in order.
    QList<ResponseRowView *> visibleRows() const;

private:
    void loadRows();

    QList<ConnectResponses::Wrapper> list;
    std::optional<QTimeZone> timezone;
    QVBoxLayout *rowsLayout = nullptr;
    QList<ResponseRowView *> rows;
};

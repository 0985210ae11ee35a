#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <map>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Platform {

class CallSystem;
class Ringtone;

// The words the call window shows, handed in from the program's catalogue.
struct CallWindowTexts {
    QString answer = QStringLiteral("Answer");
    QString decline = QStringLiteral("Decline");
    QString mute = QStringLiteral("Mute");
    QString unmute = QStringLiteral("Unmute");
    QString end = QStringLiteral("End");
};

// Where the call window and an app window go on one screen so that neither covers the other (frames, title bars
// included).
struct CallWindowPlacement {
    QRect callWindow;
    QRect appWindow;
    // The app's other windows, in the order given.
    QList<QRect> others = {};
};

// The call system's own window, on top of every other even while the app's window is minimised: the ringing
// call's caller with Answer and Decline and its ring, and while calls are up their list with Mute and End. It shows
// itself while the call system holds a call and hides when none is left.
class CallWindow : public QWidget {
    Q_OBJECT
public:
    using Texts = CallWindowTexts;

    explicit CallWindow(CallSystem &system, Texts texts = {}, QWidget *parent = nullptr);
    ~CallWindow() override;

    // The window over the shared call system, made on first use.
    static CallWindow &shared();
    static void setSharedTexts(Texts texts);

    const Ringtone &ringtone() const { return *ring; }

    // Within `area`, the call window (now at `callWindow`) goes where it covers none of `appWindow`: where it is, if
    // that is clear, or the first corner clear of it, the corner covering least of `others` (the app's other
    // windows) first. Where no corner is clear, it takes the top right one and the app window moves the least it
    // must, beside or below it, and shrinks only where it cannot fit whole (not below `appMinimum`). Each of `others`
    // the call window still covers moves the least it must to be clear of it, where it fits whole.
    static CallWindowPlacement placedApart(const QRect &area, const QRect &callWindow, const QRect &appWindow,
                                           const QSize &appMinimum = {}, const QList<QRect> &others = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static CallWindowPlacement placedApartOfAppWindow(const QRect &area, const QRect &callWindow,
                                                      const QRect &appWindow, const QSize &appMinimum,
                                                      const QList<QRect> &others);
    // A call that is up: its name, Mute and End.
    struct Row {
        QWidget *row = nullptr;
        QLabel *name = nullptr;
        QPushButton *mute = nullptr;
    };

    void refresh();
    Row makeRow(const QUuid &uuid);
    // Places this window and the app's call window apart, on the screen the app's window is on; without one shown,
    // clear of the app's other windows where it can.
    void placeApart(QWidget *appWindow = nullptr);

    CallSystem &system;
    Texts texts;
    Ringtone *ring;
    QWidget *ringingPanel;
    QLabel *callerName;
    QPushButton *answerButton;
    QPushButton *declineButton;
    QWidget *upPanel;
    QVBoxLayout *upList;
    std::map<QUuid, Row> rows;
};

} // namespace Platform

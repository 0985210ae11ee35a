#pragma once

#include "Platform/UI/UIWindowPlacement.h"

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

    // Where this window (now at `own`, frames on the desktop) goes within `area`; it places only itself. Clear of
    // `appWindow` (the app's call window) and of every window's controls where it can be, covering as little of
    // `others` (the app's other windows) as it can, and where it stands when that does as well as anywhere. Where
    // nothing is clear of the app's window, over the top left of its open part (the call's picture) where that
    // covers no control; else where it covers least of the windows' controls.
    static QRect placedApart(const QRect &area, const QRect &own, const UIWindowPlacement::Window &appWindow,
                             const QList<UIWindowPlacement::Window> &others = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A call that is up: its name, Mute and End.
    struct Row {
        QWidget *row = nullptr;
        QLabel *name = nullptr;
        QPushButton *mute = nullptr;
    };

    void refresh();
    Row makeRow(const QUuid &uuid);
    // Places this window apart from the app's call window, on the screen that window is on; without one shown,
    // clear of the app's other windows where it can. It moves no other window: the person placed them.
    void placeApart();
    // Once the turn's moves and resizes of the app's windows have come.
    void placeApartSoon();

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
    bool placingSoon = false;
};

} // namespace Platform

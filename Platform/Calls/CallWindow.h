#pragma once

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

private:
    // A call that is up: its name, Mute and End.
    struct Row {
        QWidget *row = nullptr;
        QLabel *name = nullptr;
        QPushButton *mute = nullptr;
    };

    void refresh();
    Row makeRow(const QUuid &uuid);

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

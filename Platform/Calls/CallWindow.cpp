#include "Platform/Calls/CallWindow.h"

#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/Configuration.h"
#include "Platform/UI/UIFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Platform {

namespace {

CallWindow::Texts &sharedTexts()
{
    static CallWindow::Texts texts;
    return texts;
}

QPushButton *roundButton(const QString &text, const char *colour, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px;"
                                         " padding: 10px 18px; }")
                              .arg(QLatin1String(colour)));
    button->setAccessibleName(text);
    return button;
}

} // namespace

CallWindow::CallWindow(CallSystem &system, Texts texts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , system(system)
    , texts(std::move(texts))
    , ring(new Ringtone(this))
{
    setWindowTitle(configuration().windowTitle);
    setObjectName(QStringLiteral("CallWindow"));
    setStyleSheet(QStringLiteral("#CallWindow { background: #1f1f24; } QLabel { color: white; }"));
    setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    ringingPanel = new QWidget(this);
    auto *ringing = new QVBoxLayout(ringingPanel);
    ringing->setContentsMargins(0, 0, 0, 0);
    callerName = new QLabel(ringingPanel);
    callerName->setObjectName(QStringLiteral("callerName"));
    callerName->setFont(UIFont::preferredFont(UIFont::TextStyle::title1));
    callerName->setAlignment(Qt::AlignCenter);
    callerName->setWordWrap(true);
    ringing->addWidget(callerName);
    auto *buttons = new QHBoxLayout();
    declineButton = roundButton(this->texts.decline, "#d93a3a", ringingPanel);
    declineButton->setObjectName(QStringLiteral("decline"));
    answerButton = roundButton(this->texts.answer, "#2f9e4f", ringingPanel);
    answerButton->setObjectName(QStringLiteral("answer"));
    answerButton->setDefault(true);
    buttons->addWidget(declineButton);
    buttons->addWidget(answerButton);
    ringing->addLayout(buttons);
    layout->addWidget(ringingPanel);

    upPanel = new QWidget(this);
    upList = new QVBoxLayout(upPanel);
    upList->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(upPanel);
    layout->addStretch();

    connect(answerButton, &QPushButton::clicked, this, [this] {
        if (const auto call = this->system.ringingCall())
            this->system.answer(call->uuid);
    });
    connect(declineButton, &QPushButton::clicked, this, [this] {
        if (const auto call = this->system.ringingCall())
            this->system.end(call->uuid);
    });
    connect(&system, &CallSystem::changed, this, &CallWindow::refresh);
    refresh();
}

CallWindow::~CallWindow() = default;

CallWindow &CallWindow::shared()
{
    static CallWindow *window = new CallWindow(CallSystem::shared(), sharedTexts());
    return *window;
}

void CallWindow::setSharedTexts(Texts texts)
{
    sharedTexts() = std::move(texts);
}

void CallWindow::refresh()
{
    const std::optional<CallSystem::Entry> ringing = system.ringingCall();
    ringingPanel->setVisible(bool(ringing));
    if (ringing) {
        callerName->setText(ringing->callerName);
        ring->start();
    } else {
        ring->stop();
    }

    while (QLayoutItem *item = upList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bool anyUp = false;
    for (const CallSystem::Entry &entry : system.calls()) {
        if (entry.state == CallSystem::State::ringing)
            continue;
        anyUp = true;
        auto *row = new QWidget(upPanel);
        // The name above its buttons, so that neither is squeezed by the other at large text sizes.
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *name = new QLabel(entry.callerName, row);
        name->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        rowLayout->addWidget(name);
        auto *line = new QHBoxLayout();
        rowLayout->addLayout(line);
        auto *mute = roundButton(entry.muted ? texts.unmute : texts.mute, "#55555f", row);
        mute->setObjectName(QStringLiteral("mute"));
        auto *end = roundButton(texts.end, "#d93a3a", row);
        end->setObjectName(QStringLiteral("end"));
        const QUuid uuid = entry.uuid;
        const bool muted = entry.muted;
        connect(mute, &QPushButton::clicked, this, [this, uuid, muted] { system.setMuted(uuid, !muted); });
        connect(end, &QPushButton::clicked, this, [this, uuid] { system.end(uuid); });
        line->addWidget(mute);
        line->addWidget(end);
        upList->addWidget(row);
        // A layout shows a widget added to a visible parent only on the next turn, and counts it out of its size
        // until then: shown now, the row is measured by the adjustSize() below.
        row->show();
    }
    upPanel->setVisible(anyUp);

    if (system.calls().isEmpty()) {
        hide();
        return;
    }
    adjustSize();
    if (!isVisible())
        show();
    raise();
}

} // namespace Platform

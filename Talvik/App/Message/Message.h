#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "Platform/UI/UIView.h"

// A short white text in a dark rounded box near the bottom of the app's first window: it fades in, stays a while
// and fades out. One message area serves the whole process; it takes no clicks, so the screen beneath stays usable.
struct Message {
    enum class MessageDuration { short_, medium, long_ };
    static double rawValue(MessageDuration duration);
    static std::optional<MessageDuration> fromRawValue(double seconds);

    std::optional<QString> text;

    explicit Message(std::optional<QString> text)
        : text(std::move(text))
    {
    }
    // Shows the text on a later turn of the main queue; returns at once.
    void display(MessageDuration duration = MessageDuration::short_) const;
};

// The display behaviour of a message: how long it stays when no time is given and how long each fade takes.
namespace Messageable {

constexpr double duration = 5;
constexpr double speed = 0.5;

// A message without text shows nothing; a message shown while another is still fading in only replaces the text.
void display(const std::optional<QString> &text, std::optional<double> duration = std::nullopt);

} // namespace Messageable

// How a message area builds and places its views: the adopter keeps the three views, which are built the first time
// they are read and never rebuilt; the container goes into the app's first window, when there is one, above the rest.
class ViewMessageable {
public:
    virtual ~ViewMessageable() = default;

    QWidget *messageableContainer();
    QWidget *messageableBackground();
    QLabel *messageableLabel();

    bool visible();
    void setVisible(bool visible);
    void initialize();
    // Sizes the box to the current text and puts it in place.
    void place();

    static constexpr int inset = 8;
    static constexpr int bottomMargin = 30;

protected:
    virtual QPointer<QWidget> &storedContainer() = 0;
    virtual QPointer<QWidget> &storedBackground() = 0;
    virtual QPointer<QLabel> &storedLabel() = 0;
};

// The one message area: built on first use and placed in the app's first window (when there is one), hidden until
// a message shows.
class MessageableView : public ViewMessageable {
public:
    static MessageableView &shared();

    QWidget *container() { return messageableContainer(); }
    QWidget *background() { return messageableBackground(); }
    QLabel *label() { return messageableLabel(); }

    void hide();
    void show();
    void fadeIn(double delay = 0, double duration = 0.5, UIViewAnimationOptions options = {},
                std::function<void(bool)> completion = {});
    void fadeOut(double delay = 0, double duration = 0.5, UIViewAnimationOptions options = {},
                 std::function<void(bool)> completion = {});

protected:
    QPointer<QWidget> &storedContainer() override;
    QPointer<QWidget> &storedBackground() override;
    QPointer<QLabel> &storedLabel() override;

private:
    MessageableView() = default;
};

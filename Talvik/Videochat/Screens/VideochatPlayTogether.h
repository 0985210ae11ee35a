#pragma once

#include "Platform/Foundation/Guarded.h"
#include "Talvik/Videochat/PlayTogetherModel.h"

#include <functional>
#include <memory>
#include <vector>

class Button;
class QVariantAnimation;
class StyledLabel;
class UIViewController;

// The play-together button of the call's control bar and the questions it asks: which game to offer, and whether
// to play the other side's offer. It shows the play-together model's state and hands the person's answers to it:
// green and ready, grey while an offer waits for its answer, pulsing while a game is played.
class VideochatPlayTogether {
public:
    VideochatPlayTogether(PlayTogetherModel &model, Button *button, StyledLabel *label);
    ~VideochatPlayTogether();

    // Shows a question over the call, in the call's window.
    std::function<void(const std::shared_ptr<UIViewController> &)> present;

    // Shows the button while play together is available; true when that changed.
    bool updateAvailability();
    void show(PlayTogetherButtonState state);
    bool isPulsing() const;
    // Back to the game played, or the choice of a game to offer.
    void onTap();
    // The other side's offer of the room.
    void askAbout(const Room &room);
    // The questions still open go.
    void closeQuestions();

private:
    void animate(bool pulsing);

    PlayTogetherModel &model;
    Button *button;
    StyledLabel *label;
    QVariantAnimation *pulse = nullptr;
    QVariantAnimation *pulseEnd = nullptr;
    // The game-choice and invitation questions, closed when the call ends.
    std::vector<std::weak_ptr<UIViewController>> questions;
    Platform::Lifetime lifetime;
};

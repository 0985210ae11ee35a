/*
 * Drives a button and its label from a game model, and puts up the alerts that invite to a game or
 * answer an invitation. A state passed to show sets the button's colour, text and enabled flag,
 * with two animations that both write the same background, so one is stopped before the other
 * takes over. Taps and invitations build alerts whose actions call back into the model. Each alert
 * is also remembered weakly, so that closeQuestions can take down those still up.
 */
#include "Talvik/Videochat/Screens/VideochatPlayTogether.h"

#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIAlertController.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVariantAnimation>

VideochatPlayTogether::VideochatPlayTogether(PlayTogetherModel &model, Button *button, StyledLabel *label)
    : model(model)
    , button(button)
    , label(label)
{
}

VideochatPlayTogether::~VideochatPlayTogether() = default;

// Returns true only when the visibility was changed, so a caller can tell whether the layout is
// affected.
bool VideochatPlayTogether::updateAvailability()
{
    const bool shown = model.isAvailable();
    QWidget *column = button->parentWidget();
    // The two flags are opposites, so being different means nothing has to change: hidden false
    // and shown true is a column already showing. isHidden reads the column's own flag, whereas
    // isVisible would also be false while a parent is not shown.
    if (column->isHidden() != shown)
        return false;
    column->setVisible(shown);
    return true;
}

bool VideochatPlayTogether::isPulsing() const
{
    return pulse && pulse->state() == QAbstractAnimation::Running;
}

void VideochatPlayTogether::show(PlayTogetherButtonState state)
{
    switch (state) {
    case PlayTogetherButtonState::Ready:
        animate(false);
        button->setEnabled(true);
        // Needed when no pulse was running, for instance after the grey of Paused, because
        // animate(false) then returns without touching the colour.
        button->setBackground(UIColor::playTogetherGreenDark());
        label->setText(LocalizedString::Videochat::playTogether());
        break;
    case PlayTogetherButtonState::Paused:
        animate(false);
        // The grey wins over the return to green.
        if (pulseEnd)
            pulseEnd->stop();
        // The label keeps its earlier text in this state, and the accessibility label set below
        // repeats it.
        button->setEnabled(false);
        button->setBackground(UIColor::disabledGrey());
        break;
    case PlayTogetherButtonState::Active:
        animate(true);
        button->setEnabled(true);
        label->setText(LocalizedString::Games::backToGame());
        break;
    }
    button->setAccessibilityLabel(label->text());
}

void VideochatPlayTogether::animate(bool pulsing)
{
    auto colourTo = [this](QVariantAnimation *animation) {
        // The slot captures the button rather than this object; the animations are the button's
        // children and may outlive this object.
        QObject::connect(animation, &QVariantAnimation::valueChanged, button,
                         [shown = button](const QVariant &value) { shown->setBackground(value.value<QColor>()); });
    };
    if (pulsing) {
        if (pulseEnd)
            pulseEnd->stop();
        if (!pulse) {
            // Half a second to the light green and half a second back, again and again.
            pulse = new QVariantAnimation(button);
            pulse->setDuration(1000);
            pulse->setStartValue(UIColor::playTogetherGreenDark());
            pulse->setKeyValueAt(0.5, UIColor::playTogetherGreenLight());
            pulse->setEndValue(UIColor::playTogetherGreenDark());
            // The curve bends the whole loop's progress, not each half: at 250 ms it gives 0.125,
            // a quarter of the way to the light green at 0.5.
            pulse->setEasingCurve(QEasingCurve::InOutQuad);
            pulse->setLoopCount(-1);
            colourTo(pulse);
        }
        button->setBackground(UIColor::playTogetherGreenDark());
        pulse->start();
        return;
    }
    if (!isPulsing())
        return;
    pulse->stop();
    if (!pulseEnd) {
        pulseEnd = new QVariantAnimation(button);
        pulseEnd->setDuration(500);
        pulseEnd->setEasingCurve(QEasingCurve::InOutQuad);
        colourTo(pulseEnd);
    }
    // Set on each run, since the pulse can stop at any shade and the fade has to start from the
    // one showing.
    pulseEnd->setStartValue(button->background());
    pulseEnd->setEndValue(UIColor::playTogetherGreenDark());
    pulseEnd->start();
}

// A true result from backToGame means the tap is already dealt with; otherwise the alert offers
// one action per mutual game.
void VideochatPlayTogether::onTap()
{
    if (model.backToGame())
        return;
    auto alert = std::make_shared<UIAlertController>(LocalizedString::Games::playTogetherInviteTitle(), QString(),
                                                     UIAlertController::Style::alert);
    for (const QString &game : model.mutualGames())
        alert->addAction(
            UIAlertAction::make(LocalizedString::Games::playGame(LocalizedString::Games::localizedGame(game)),
                                UIAlertAction::Style::defaultStyle,
                                Platform::guarded(lifetime, [this, game](UIAlertAction &) { model.invite(game); })));
    alert->addAction(UIAlertActionExt::noThanks(UIAlertAction::Style::destructive, [](UIAlertAction &) {
        log(AnalyticsEvent::videochatPlayTogetherCancel());
    }));
    questions.push_back(alert);
    if (present)
        present(alert);
    log(AnalyticsEvent::videochatPlayTogetherOpen());
}

void VideochatPlayTogether::askAbout(const Room &room)
{
    auto alert = UIAlertControllerExt::make(
        LocalizedString::Games::gameInvitation(),
        LocalizedString::Games::youHaveBeenInvited(LocalizedString::Games::localizedGame(room.game)), std::nullopt,
        false, std::nullopt, false, {}, {});
    alert->addAction(
        UIAlertAction::make(LocalizedString::Games::decline(), UIAlertAction::Style::destructive,
                            Platform::guarded(lifetime, [this, room](UIAlertAction &) { model.decline(room); })));
    // The room is captured by value, because the reference may be gone by the time the user
    // answers.
    alert->addAction(
        UIAlertAction::make(LocalizedString::Games::accept(), UIAlertAction::Style::defaultStyle,
                            Platform::guarded(lifetime, [this, room](UIAlertAction &) { model.accept(room); })));
    questions.push_back(alert);
    if (present)
        present(alert);
}

void VideochatPlayTogether::closeQuestions()
{
    // Alerts that are gone, already closing or not presented are skipped; the others are dismissed
    // through their presenter without animation.
    for (const auto &weak : questions)
        if (const auto alert = weak.lock(); alert && !alert->isBeingDismissed())
            if (const auto presenter = alert->presentingViewController())
                presenter->dismiss(false);
    questions.clear();
}

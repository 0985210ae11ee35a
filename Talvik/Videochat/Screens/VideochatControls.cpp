/*
 * Builds the call screen's bar of round buttons and lays it out for the width it is given. The
 * constructor makes each control as a column of button and caption, and the show methods then
 * change their state. Layout happens in place: it lets flow choose how many columns fit, reserves
 * height for the toggles' captions and sets the bar's geometry. flow skips its work while its
 * result is unchanged, so after a control is shown or hidden, reflow has to come before the next
 * place. controlAt and controlOf lead from a point or a widget back to its button.
 */
#include "Talvik/Videochat/Screens/VideochatControls.h"

#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int controlsMargin = 16;
constexpr int callButtonSide = 56;

// The words under a round control act as the control does: pressed and released on them, they click it, and the
// control shows pressed meanwhile.
class CaptionPress final : public QObject {
public:
    // The caption is the parent, so the filter is deleted with it; the button is only pointed to,
    // not owned.
    CaptionPress(QAbstractButton *control, QWidget *caption)
        : QObject(caption)
        , control(control)
    {
        caption->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *caption = static_cast<QWidget *>(watched);
        const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
        // Qt names no button on a move, even while one is held, so moves are matched with NoButton
        // and presses and releases with the left button. Other events, such as a right click, go
        // on to the caption.
        if (!mouse || mouse->button() != (event->type() == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton))
            return QObject::eventFilter(watched, event);
        const bool over = caption->rect().contains(mouse->position().toPoint());
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so without this case the second of
        // two quick clicks would be lost.
        case QEvent::MouseButtonDblClick:
            if (!control->isEnabled())
                return false;
            pressed = true;
            control->setDown(true);
            return true;
        case QEvent::MouseMove:
            // The caption keeps getting the moves of a press begun on it, so dragging off the
            // words raises the button and dragging back lowers it again.
            if (pressed)
                control->setDown(over);
            return pressed;
        case QEvent::MouseButtonRelease:
            if (!pressed)
                return false;
            // The release ends the press wherever it lands, but clicks only over the caption and
            // with the button still enabled. The state is cleared first, so handlers run by
            // click() find no press under way here.
            pressed = false;
            control->setDown(false);
            if (over && control->isEnabled())
                control->click();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QAbstractButton *control;
    bool pressed = false;
};

UIImage callIcon(const UIImage &image)
{
    return UIImage(image.toIcon(), QSize(callButtonSide, callButtonSide));
}

// Used for the captions and for their hidden twins alike: a twin's height stands for its caption's
// only while both have the same style.
void styleCaption(StyledLabel *caption)
{
    caption->setTextStyle(QStringLiteral("Caption1"));
    caption->setTextColor(Qt::white);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setNumberOfLines(0);
    caption->setWordWrap(true);
}

// A round call button with its caption below it.
QWidget *callControl(UIButton *button, StyledLabel *caption, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    button->setParent(column);
    button->setFixedSize(callButtonSide, callButtonSide);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    caption->setParent(column);
    styleCaption(caption);
    layout->addWidget(caption);
    // 56 + 20 = 76 pixels, the same least width flow starts from; flow replaces it with the width
    // it works out.
    column->setMinimumWidth(callButtonSide + 20);
    return column;
}

} // namespace

VideochatControls::VideochatControls(QWidget *root)
{
    bar = new BackgroundGradableView(root);
    auto *shade = new QVBoxLayout(bar);
    shade->setContentsMargins(controlsMargin, 2 * controlsMargin, controlsMargin, controlsMargin);
    buttonContainer = new QWidget(bar);
    shade->addWidget(buttonContainer);
    controlGrid = new QGridLayout(buttonContainer);
    controlGrid->setContentsMargins(0, 0, 0, 0);
    controlGrid->setHorizontalSpacing(8);
    controlGrid->setVerticalSpacing(12);

    toggleAudioButton = new UIButton;
    toggleAudioLabel = new StyledLabel;
    toggleVideoButton = new UIButton;
    toggleVideoLabel = new StyledLabel;
    flipCameraButton = new UIButton;
    flipCameraButton->setImage(callIcon(UIImageExt::flipCamera()));
    flipCameraLabel = new StyledLabel;
    endCallButton = new Button;
    endCallButton->setCornerRadius(callButtonSide / 2.0);
    endCallButton->setGradientAlpha(1.0f);
    auto *handset = new UIImageView(UIImageExt::callEnd(), endCallButton);
    // The picture is a child lying on the button, and this sends clicks on it straight to the
    // button beneath. It is 32 pixels square: 56 less 12 on each side.
    handset->setAttribute(Qt::WA_TransparentForMouseEvents);
    handset->setGeometry(12, 12, callButtonSide - 24, callButtonSide - 24);
    endCallLabel = new StyledLabel;
    playTogetherButton = new Button;
    playTogetherButton->setImage(callIcon(UIImage::named(QStringLiteral("games_icon"))));
    playTogetherLabel = new StyledLabel;
    for (auto [button, caption] : {std::pair<UIButton *, StyledLabel *>{toggleAudioButton, toggleAudioLabel},
                                   {toggleVideoButton, toggleVideoLabel},
                                   {flipCameraButton, flipCameraLabel},
                                   {endCallButton, endCallLabel},
                                   {playTogetherButton, playTogetherLabel}}) {
        // Only the keyboard comes onto the bar, and the bar stays up while it is there: a click leaves the focus
        // where it was, so the bar still slides away once the person leaves it be.
        button->setFocusPolicy(Qt::TabFocus);
        // The keyboard's mark on each is End Call's ring, plain over the picture.
        button->setCornerRadius(callButtonSide / 2.0);
        button->setFocusRingColor(UIColor::brandAccessible());
        new CaptionPress(button, caption);
        // The two lists are filled together because controlOf finds a column's button by its
        // index.
        callControls.push_back({callControl(button, caption, buttonContainer), caption});
        controlButtons.push_back(button);
    }
    // The button's parent is the column made by callControl, so the caption is hidden with it and
    // flow leaves the whole control out.
    playTogetherButton->parentWidget()->hide();
    for (auto [caption, texts] :
         {std::pair<StyledLabel *, QStringList>{
              toggleAudioLabel, {LocalizedString::Videochat::audioMute(), LocalizedString::Videochat::audioUnmute()}},
          {toggleVideoLabel, {LocalizedString::Videochat::cameraOff(), LocalizedString::Videochat::cameraOn()}}}) {
        std::vector<StyledLabel *> twins;
        for (const QString &text : texts) {
            // The twins are in no layout, so they take no room in the bar; place only asks them
            // for their height.
            auto *twin = new StyledLabel(text, bar);
            styleCaption(twin);
            twin->hide();
            twins.push_back(twin);
        }
        toggleCaptions.push_back({caption, twins});
    }

    bar->gradient(QColor(Qt::black), QPointF(0.5, 1), QColor(Qt::transparent), QPointF(0.5, 0), 0.5f, false);
    flipCameraLabel->setText(LocalizedString::Videochat::flipCamera());
    flipCameraButton->setAccessibilityLabel(LocalizedString::Videochat::flipCamera());
    endCallLabel->setText(LocalizedString::Videochat::callEnd());
    endCallButton->setAccessibilityLabel(LocalizedString::Videochat::callEnd());
    playTogetherLabel->setText(LocalizedString::Videochat::playTogether());
    playTogetherButton->setAccessibilityLabel(LocalizedString::Videochat::playTogether());
    playTogetherButton->setBackground(UIColor::playTogetherGreenDark());
    playTogetherButton->setCornerRadius(callButtonSide / 2.0);
    // This has to come first: it sets the bottom colour that the next statement dereferences.
    colourEndCall(endCallButton);
    // Filled with the gradient's lower colour beneath the gradient.
    endCallButton->setBackground(*endCallButton->bottomColor());
}

// Needs no new layout, and neither does showVideo: flow has allowed for the words of both texts,
// and place for the height of the taller one.
void VideochatControls::showAudio(bool on)
{
    toggleAudioButton->setImage(callIcon(UIImageExt::audio(on)));
    const QString caption = on ? LocalizedString::Videochat::audioMute() : LocalizedString::Videochat::audioUnmute();
    toggleAudioLabel->setText(caption);
    toggleAudioButton->setAccessibilityLabel(caption);
}

void VideochatControls::showVideo(bool on)
{
    toggleVideoButton->setImage(callIcon(UIImageExt::video(on)));
    const QString caption = on ? LocalizedString::Videochat::cameraOff() : LocalizedString::Videochat::cameraOn();
    toggleVideoLabel->setText(caption);
    toggleVideoButton->setAccessibilityLabel(caption);
}

void VideochatControls::showFlips(bool flips)
{
    flipCameraButton->setEnabled(flips);
    flipCameraLabel->setEnabled(flips);
}

// The order matters: flow settles controlsPerRow and controlWidth, the captions are measured with
// them, and only then can the layout tell the bar's height.
void VideochatControls::place(const QRect &bounds, bool hidden)
{
    const int width = bounds.width() - 2 * controlsMargin;
    flow(width);
    // A toggle's caption is as tall as the tallest of its texts, measured at the narrowest its column may be: a press
    // that changes the caption then grows neither its row nor the bar, and moves no control.
    const int spacing = controlGrid->horizontalSpacing();
    // With 328 pixels, three columns and gaps of 8, a column gets (328 - 16) / 3 = 104. flow
    // leaves controlsPerRow at 1 or more, so the division holds, and controlWidth wins where even
    // one column is wider than the bar.
    const int columnWidth = std::max(controlWidth, (width - (controlsPerRow - 1) * spacing) / controlsPerRow);
    for (const auto &[caption, twins] : toggleCaptions) {
        int tallest = 0;
        for (const StyledLabel *twin : twins)
            tallest = std::max(tallest, twin->heightForWidth(columnWidth));
        caption->setMinimumHeight(tallest);
    }
    QLayout *shade = bar->layout();
    // Captions wrap, so the height depends on the width. The full width goes in because the layout
    // takes off its own margins.
    const int height =
        shade->hasHeightForWidth() ? shade->totalHeightForWidth(bounds.width()) : shade->totalSizeHint().height();
    // In bounds 800 high, a bar of 148 has its top at 652 when shown and at 800 when hidden. Its
    // height is the same in both, which controlAt relies on.
    const int top = hidden ? bounds.height() : bounds.height() - height;
    bar->setGeometry(0, top, bounds.width(), height);
}

void VideochatControls::flow(int width)
{
    // A column needs at least 76 pixels, more if a caption's longest word plus 8 is wider.
    int needed = callButtonSide + 20;
    std::vector<QWidget *> shown;
    // The toggles' captions change with their state: room for either.
    const QString alternatives =
        QStringList{LocalizedString::Videochat::audioMute(), LocalizedString::Videochat::audioUnmute(),
                    LocalizedString::Videochat::cameraOn(), LocalizedString::Videochat::cameraOff()}
            .join(QLatin1Char(' '));
    const QFontMetrics metrics(toggleAudioLabel->font());
    for (const QString &word : alternatives.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        needed = std::max(needed, metrics.horizontalAdvance(word) + 8);
    for (const auto &[column, caption] : callControls) {
        // isHidden tells whether the column itself was hidden. isVisible would also be false while
        // the screen is not up yet, and no control would be laid out.
        if (column->isHidden())
            continue;
        shown.push_back(column);
        for (const QString &word : caption->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            needed = std::max(needed, QFontMetrics(caption->font()).horizontalAdvance(word) + 8);
    }
    const int spacing = controlGrid->horizontalSpacing();
    // One spacing is added because n columns have only n - 1 gaps: for 328 pixels and columns of
    // 76, (328 + 8) / (76 + 8) = 4, which fill 4 * 76 + 3 * 8 = 328 exactly. The result is at
    // least 1, even with nothing shown.
    const int perRow = std::clamp((width + spacing) / (needed + spacing), 1, std::max(1, int(shown.size())));
    // reflow sets controlsPerRow to 0, which perRow can't be, so the grid is then filled again.
    // Otherwise a newly shown control that changes neither number would not be placed.
    if (perRow == controlsPerRow && needed == controlWidth)
        return;
    controlsPerRow = perRow;
    controlWidth = needed;
    for (QWidget *column : shown)
        controlGrid->removeWidget(column);
    // A QGridLayout's column count does not shrink, so stretches left from a wider flow are
    // cleared; the emptied columns would otherwise still take a share of the width.
    for (int column = 0; column < controlGrid->columnCount(); ++column)
        controlGrid->setColumnStretch(column, 0);
    for (size_t at = 0; at < shown.size(); ++at) {
        shown[at]->setMinimumWidth(needed);
        // With four in a row, the fifth control (at = 4) goes to row 1, column 0. Aligning to the
        // top keeps a row's buttons level when their captions differ in height.
        controlGrid->addWidget(shown[at], int(at) / perRow, int(at) % perRow, Qt::AlignTop);
    }
    for (int column = 0; column < perRow; ++column)
        controlGrid->setColumnStretch(column, 1);
}

// Works out the point as if the bar were shown: with a root 800 high and a bar of 148, y = 700
// becomes 700 - 652 = 48 within the bar, even while the bar lies below the edge.
QAbstractButton *VideochatControls::controlAt(const QPoint &inRoot, int rootHeight) const
{
    // The controls sit at the same place within the bar, wherever the bar is.
    const QPoint inBar(inRoot.x(), inRoot.y() - (rootHeight - bar->height()));
    if (!bar->rect().contains(inBar))
        return nullptr;
    QAbstractButton *control = controlOf(bar->childAt(inBar));
    // isVisibleTo(bar) leaves the bar's own visibility out and asks only about what lies between
    // the control and the bar.
    if (!control || !control->isVisibleTo(bar) || !control->isEnabled())
        return nullptr;
    return control;
}

// Climbs from the widget through its parents until one is a control's column, caption or button.
// Reaching the bar, or starting from null, gives null. The column counts too, so the gap between a
// button and its words belongs to the control.
QAbstractButton *VideochatControls::controlOf(const QWidget *widget) const
{
    for (const QWidget *at = widget; at && at != bar; at = at->parentWidget())
        for (size_t i = 0; i < callControls.size(); ++i)
            if (at == callControls[i].first || at == callControls[i].second || at == controlButtons[i])
                return controlButtons[i];
    return nullptr;
}

void VideochatControls::colourEndCall(Button *button)
{
    if (Defaults::affiliate() == Affiliate::corvana) {
        button->setTopColor(UIColor::brandGradientTop());
        button->setBottomColor(UIColor::brandGradientBottom());
    } else {
        button->setTopColor(UIColor::gradientTopRed());
        button->setBottomColor(UIColor::gradientBottomRed());
    }
}

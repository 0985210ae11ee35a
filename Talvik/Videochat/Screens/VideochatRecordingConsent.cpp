/*
 * Builds the Record button, the consent banner and the recording mark inside the call screen's
 * root widget, places them, and switches between them as a recording is asked for, answered and
 * running. The root owns the widgets; this class keeps plain pointers to them. Showing and placing
 * are separate steps: waitForConsent(), stopWaiting() and show() change visibility alone, so the
 * caller lays the screen out again afterwards. The placing methods read just the width of `bounds`
 * and take its origin to be 0, 0.
 */
#include "Talvik/Videochat/Screens/VideochatRecordingConsent.h"

#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int recordingMargin = 16;

// The marker shown while the call is recorded: a red dot.
class RecordingMarker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The 2 wide pen draws half its width outside the circle, so the circle is 3 smaller than the
    // widget. At the 22 by 22 set in the constructor the side is 19 and the offset 1.5, which puts
    // the ring's outer edge at 0.5 and 21.5, inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(UIColor::bannerRed());
        const double side = std::min(width(), height()) - 3;
        painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

} // namespace

VideochatRecordingConsent::VideochatRecordingConsent(QWidget *root)
{
    recordButtonContainerView = new QWidget(root);
    auto *recordLayout = new QHBoxLayout(recordButtonContainerView);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    startRecordingButton = new Button(recordButtonContainerView);
    recordLayout->addWidget(startRecordingButton);

    waitingForConsentView = new QWidget(root);
    UILayer::of(waitingForConsentView)->setCornerRadius(8);
    UILayer::of(waitingForConsentView)->setMasksToBounds(true);
    auto *waitingLayout = new QHBoxLayout(waitingForConsentView);
    waitingLayout->setContentsMargins(12, 8, 12, 8);
    auto *waiting = new StyledLabel(QString(), waitingForConsentView);
    waiting->setTextStyle(QStringLiteral("Headline"));
    waiting->setTextColor(Qt::white);
    waiting->setWordWrap(true);
    waiting->setAlignment(Qt::AlignCenter);
    waitingForConsentLabel = waiting;
    waitingLayout->addWidget(waitingForConsentLabel);
    // The banner and the mark start hidden. The Record button is left alone here: the screen sets
    // its visibility from whether recording is allowed.
    waitingForConsentView->hide();

    recordingView = new RecordingMarker(root);
    recordingView->setFixedSize(22, 22);
    recordingView->setAccessibleName(LocalizedString::Videochat::Archive::callNowBeingRecorded());
    recordingView->setToolTip(LocalizedString::Videochat::Archive::callNowBeingRecorded());
    recordingView->hide();

    startRecordingButton->setTitle(LocalizedString::Videochat::Archive::record());
    startRecordingButton->setBackground(UIColor::brand());
    startRecordingButton->addShadow(2, Qt::black, QSizeF(0, 3), 0.2f);
    UILayer::of(waitingForConsentView)->setBackgroundColor(UIColor::brand());
    waitingForConsentLabel->setText(LocalizedString::Videochat::Archive::waitingForConsent());
}

void VideochatRecordingConsent::placeButton(const QRect &bounds, bool hidden)
{
    const QSize record = recordButtonContainerView->sizeHint();
    // A container 40 high sits at y 16 when shown and at y -56 when hidden, which leaves its lower
    // edge 16 above the window.
    recordButtonContainerView->setGeometry(bounds.width() - recordingMargin - record.width(),
                                           hidden ? -record.height() - recordingMargin : recordingMargin,
                                           record.width(), record.height());
}

int VideochatRecordingConsent::topControlsBottom(const QRect &bounds) const
{
    // The button counts by its size hint, not its geometry, because it may be slid out above the
    // edge while the answer is for the bar being up: a hint 40 high gives 56, and 72 with the
    // margin. QRect::bottom() is the last row inside, hence the + 1 for the other two.
    int bottom = 0;
    if (startRecordingButton->isVisibleTo(recordButtonContainerView))
        bottom = recordingMargin + recordButtonContainerView->sizeHint().height();
    for (const QWidget *shown : {waitingForConsentView, recordingView})
        if (shown->isVisibleTo(shown->parentWidget()))
            bottom = std::max(bottom, shown->geometry().bottom() + 1);
    return bottom ? std::min(bounds.height(), bottom + recordingMargin) : 0;
}

void VideochatRecordingConsent::placeBanner(const QRect &bounds)
{
    const QSize marker = recordingView->size();
    recordingView->move(recordingMargin, recordingMargin);
    // From the label itself: a banner that has never been shown has no laid-out size yet.
    const QMargins padding = waitingForConsentView->layout()->contentsMargins();
    // The mark's width and gaps are kept free on both sides, so that the centred banner cannot run
    // into it: in a window 800 wide the label gets at most 800 - 2 * 46 - 24 = 684. A longer text
    // wraps, and heightForWidth() then gives the height of its lines.
    const int labelWidth =
        std::min(bounds.width() - 2 * (recordingMargin + marker.width() + 8) - padding.left() - padding.right(),
                 waitingForConsentLabel->fontMetrics().horizontalAdvance(waitingForConsentLabel->text()) + 2);
    const int labelHeight = waitingForConsentLabel->heightForWidth(labelWidth);
    const QSize waiting(labelWidth + padding.left() + padding.right(),
                        std::max(labelHeight, waitingForConsentLabel->fontMetrics().height()) + padding.top()
                            + padding.bottom());
    waitingForConsentView->setGeometry((bounds.width() - waiting.width()) / 2, recordingMargin, waiting.width(),
                                       waiting.height());
}

void VideochatRecordingConsent::waitForConsent()
{
    startRecordingButton->hide();
    waitingForConsentView->show();
}

void VideochatRecordingConsent::stopWaiting(bool recordable)
{
    waitingForConsentView->hide();
    startRecordingButton->setVisible(recordable);
}

// A pending status changes nothing. After a rejection just the banner goes; the Record button
// stays hidden until the screen brings it back, once the person has read the alert about it.
void VideochatRecordingConsent::show(ArchiveStatus status)
{
    switch (status) {
    case ArchiveStatus::pending:
        break;
    case ArchiveStatus::requested:
        waitingForConsentView->show();
        startRecordingButton->hide();
        break;
    case ArchiveStatus::started:
        recordingView->show();
        startRecordingButton->hide();
        waitingForConsentView->hide();
        break;
    case ArchiveStatus::rejected:
        waitingForConsentView->hide();
        break;
    }
}

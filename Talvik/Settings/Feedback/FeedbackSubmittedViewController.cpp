/*
 * Thanks the relative after a sent feedback and leads back to where the form was opened. The
 * source handed on by the form decides three things: the submit event logged, the wording of the
 * message and the screen that Close returns to. Widgets are built first, then filled and connected
 * once the view has loaded.
 */
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"

#include "Core/Localization/Categories/Feedback.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Settings/Dashboard/DashboardViewController.h"
#include "Talvik/Settings/SettingsTableViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

// Creates the labels and the button without text, since the message depends on the source and is
// chosen in viewDidLoad.
void FeedbackSubmittedViewController::loadView()
{
    auto *root = new QWidget();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(Qt::white));
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(24, 40, 24, 32);
    column->setSpacing(20);
    labelThankYou = new StyledLabel(QString(), root);
    labelThankYou->setTextStyle(QStringLiteral("Title1"));
    labelThankYou->setAlignment(Qt::AlignHCenter);
    labelThankYou->setWordWrap(true);
    labelThankYouMsg = new StyledLabel(QString(), root);
    labelThankYouMsg->setTextStyle(QStringLiteral("Body"));
    labelThankYouMsg->setAlignment(Qt::AlignHCenter);
    labelThankYouMsg->setWordWrap(true);
    buttonClose = new Button(root);
    column->addWidget(labelThankYou);
    column->addWidget(labelThankYouMsg);
    // The stretch takes up the spare height, keeping the button at the bottom and the thanks at
    // the top.
    column->addStretch(1);
    column->addWidget(buttonClose);
    setView(root);
}

// The submit event is logged as this screen loads, not when the reply arrives in the form, so it
// is the counterpart of the start event logged there. The back button is hidden so that the
// relative doesn't step back into a form already sent.
void FeedbackSubmittedViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    navigationItem().setHidesBackButton(true);
    labelThankYou->setText(LocalizedString::thankYou());
    buttonClose->setTitle(LocalizedString::close());
    if (source == Feedback::Source::settings) {
        log(AnalyticsEvent::feedbackFromSettingsSubmit());
        labelThankYouMsg->setText(LocalizedString::Feedback::thankYouShort().trimmed());
    } else if (source == Feedback::Source::feed) {
        log(AnalyticsEvent::feedbackFromFeedSubmit());
        // The feed gets the long message; settings and admin share the short one, trimmed of
        // surrounding white space.
        labelThankYouMsg->setText(LocalizedString::Feedback::thankYouLong());
    } else if (source == Feedback::Source::admin) {
        log(AnalyticsEvent::feedbackFromAdminSubmit());
        labelThankYouMsg->setText(LocalizedString::Feedback::thankYouShort().trimmed());
    }
    connect(buttonClose, &UIButton::clicked, this, [this] { onTapClose(); });
}

// A new source needs a branch here as well as in viewDidLoad and in the form's start event. These
// segues pass no input, unlike the one that led here.
void FeedbackSubmittedViewController::onTapClose()
{
    // Back to the screen that opened the form, over the form itself.
    if (source == Feedback::Source::feed)
        performUnguardedSegue<FeedTableViewController>(*this);
    else if (source == Feedback::Source::admin)
        performUnguardedSegue<DashboardViewController>(*this);
    else if (source == Feedback::Source::settings)
        performUnguardedSegue<SettingsTableViewController>(*this);
}

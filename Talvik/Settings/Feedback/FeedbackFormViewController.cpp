/*
 * Lets the relative write feedback, sends it, and leads on to the thanks screen or back out. The
 * input sets the source and any survey answer, which decide the logged start event, the text and
 * rating sent, and whether the prompt schedule moves. One sending flag ties the steps together:
 * while it is set, the text is locked, submitting again does nothing and cancelling is ignored. A
 * failed request clears the flag and leaves the form open, while a successful one queues the segue
 * to the thanks with the same source.
 */
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Feedback.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Feedback/FeedbackUtil.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

// Without an answer the text goes out unchanged. With one, a question "Q", answer "A" and text
// "hi" become "Q: A, hi". The question is built from the current user at the time of the call, in
// the same way as on the card.
QString FeedbackFormViewController::message(const QString &text, const std::optional<Feedback::Sentiment> &sentiment)
{
    if (!sentiment)
        return text;
    const auto user = Store::User::current();
    const QString question = LocalizedString::Feedback::ask(user ? user->serverName() : std::nullopt);
    return question + QStringLiteral(": ") + Feedback::text(*sentiment) + QStringLiteral(", ") + text;
}

// Only builds and lays out the widgets; their texts and signal connections follow in viewDidLoad,
// which relies on the pointers set here.
void FeedbackFormViewController::loadView()
{
    auto *root = new QWidget();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(Qt::white));
    auto *scroll = new QScrollArea(root);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    titleLabel = new StyledLabel(QString(), content);
    titleLabel->setTextStyle(QStringLiteral("Title2"));
    titleLabel->setWordWrap(true);
    descriptionLabel = new StyledLabel(QString(), content);
    descriptionLabel->setTextStyle(QStringLiteral("Body"));
    descriptionLabel->setWordWrap(true);
    textView = new UITextView(content);
    // The relative's text at their text size, as every other text of the form.
    textView->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    textView->setMinimumHeight(160);
    submitButton = new Button(content);
    column->addWidget(titleLabel);
    column->addWidget(descriptionLabel);
    column->addWidget(textView, 1);
    column->addWidget(submitButton);
    // The content's layout is set before this call, as QScrollArea needs for the widget to be
    // shown properly. The scroll area owns the content from here on.
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setView(root);
}

void FeedbackFormViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The source is read once here for the start event, so the input has to arrive before the view
    // loads. An unset source matches no branch and logs nothing.
    if (source == Feedback::Source::settings)
        log(AnalyticsEvent::feedbackFromSettingsStart());
    else if (source == Feedback::Source::feed)
        log(AnalyticsEvent::feedbackFromFeedStart());
    else if (source == Feedback::Source::admin)
        log(AnalyticsEvent::feedbackFromAdminStart());
    titleLabel->setText(LocalizedString::Feedback::shareTitle());
    descriptionLabel->setText(LocalizedString::Feedback::shareDescription());
    textView->setPlaceholderText(LocalizedString::Feedback::sharePlaceholder());
    submitButton->setTitle(LocalizedString::Feedback::submit());
    navigationItem().setLeftBarButtonItem(
        std::make_shared<UIBarButtonItem>(LocalizedString::Feedback::shareCancel(), UIBarButtonItem::Style::plain,
                                          Platform::guarded(this, [this] { showCancelAlert(); })));
    // The left button takes the back button's place, so leaving by it goes through showCancelAlert
    // and written text isn't dropped without asking.
    navigationItem().setHidesBackButton(true);
    connect(textView, &QPlainTextEdit::textChanged, this, [this] { updateSubmit(); });
    connect(submitButton, &UIButton::clicked, this, [this] { onTapSubmit(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view());
    connect(escape, &QShortcut::activated, this, [this] { showCancelAlert(); });
    // No textChanged has come yet, so the button's first state is set by hand: disabled while the
    // text is empty.
    updateSubmit();
}

// Used to tell whether there is anything to send or lose; the message itself is built from the
// untrimmed text.
QString FeedbackFormViewController::textViewTrimmed() const
{
    return textView->toPlainText().trimmed();
}

// Typing calls this through textChanged, but a change of the sending flag has to call it
// explicitly.
void FeedbackFormViewController::updateSubmit()
{
    submitButton->setEnabled(!sending && !textViewTrimmed().isEmpty());
}

// Checks the same conditions as the button's enabled state, so a direct call can't send blank text
// or start a second request while one is running.
void FeedbackFormViewController::onTapSubmit()
{
    if (sending || textViewTrimmed().isEmpty())
        return;
    sending = true;
    updateSubmit();
    textView->setReadOnly(true);
    // The rating exists only with a survey answer; a form opened without one sends none rather
    // than a zero.
    const std::optional<float> rating =
        sentiment ? std::optional<float>(Feedback::value(*sentiment)) : std::optional<float>();
    // The reply handler is bound to a weak reference, so a pending request doesn't keep the form
    // alive.
    Account::requests().request<EmptyResponse>(
        platformApiProvider(), PlatformAPI::submitFeedback(message(textView->toPlainText(), sentiment), rating),
        nullptr, Platform::guarded(weak_from_this(), [this](Platform::Result<EmptyResponse, Platform::RequestError> r) {
            sending = false;
            textView->setReadOnly(false);
            if (!r) {
                // The text stays for another try.
                (new Banner(LocalizedString::Feedback::submitFailed()))->present(this);
                // The flag is already cleared, so the kept text enables the button again.
                updateSubmit();
                return;
            }
            // Feedback begun from the feed moves the schedule just as dismissing the card does;
            // from settings or admin it stays untouched.
            if (source == Feedback::Source::feed) {
                FeedbackUtil::setNextShowFeedback();
                FeedbackUtil::didCompleteFirstFeedback();
            }
            MainQueue::async(Platform::guarded(
                weak_from_this(), [this] { performUnguardedSegue<FeedbackSubmittedViewController>(*this, source); }));
        }));
}

// Three cases: while sending, nothing happens; with blank text, such as spaces or line breaks
// alone, the form closes at once; otherwise the alert asks first. The alert's cancel action has no
// handler, so the form and its text stay.
void FeedbackFormViewController::showCancelAlert()
{
    const QString trimmed = textViewTrimmed();
    if (trimmed.isEmpty() || sending) {
        if (!sending)
            closeViewController();
        return;
    }
    textView->clearFocus();
    auto alert = std::make_shared<UIAlertController>(LocalizedString::Feedback::shareAlertTitle(),
                                                     LocalizedString::Feedback::shareAlertMessage(),
                                                     UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(LocalizedString::cancel(), UIAlertAction::Style::cancel));
    alert->addAction(
        UIAlertAction::make(LocalizedString::close(), UIAlertAction::Style::defaultStyle,
                            Platform::guarded(weak_from_this(), [this](UIAlertAction &) { closeViewController(); })));
    present(alert, true);
}

// Pops when another screen lies beneath the form on the navigation stack. With a stack of one, or
// no navigation controller, there is nothing to pop to, so the whole presentation is dismissed.
void FeedbackFormViewController::closeViewController()
{
    if (auto *navigation = navigationController(); navigation && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
    else
        dismiss(true);
}

void FeedbackFormViewController::receive(const FeedbackFormInput &input)
{
    source = input.source;
    sentiment = input.sentiment;
}

/*
 * Builds the after-call form in code, collects the answers in `feedback` and sends them. The
 * navigation controller hands in the feedback and the presenter before the form shows;
 * segmentIndexChanged and didSelectRowAt then edit that one `feedback`. Send, Cancel and Don't ask
 * again go through submitFeedback, whose reply either posts an error banner or runs a completion,
 * and then closes the form if it is still presented. Callbacks that need the form are guarded,
 * since a reply may come after it has gone.
 */
#include "Talvik/Videochat/Screens/VideochatFeedbackViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/Categories/VideochatFeedback.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UISegmentedControl.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Extension/UIButtonExt.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Videochat/Screens/UICheckmarkCell.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackNotificationNames.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackStoryboard.h"

#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// loadView sizes the table by this count, and cellForRowAt makes row 0 audio and the other one
// video, so a further row needs changes there too.
constexpr int rowCount = 2;

// Labels start empty and get their words from localizeText once the view has loaded; wrapping lets
// long translations grow downwards.
StyledLabel *makeLabel(const char *style, QWidget *parent)
{
    auto *label = new StyledLabel(QString(), parent);
    label->setTextStyle(QLatin1String(style));
    label->setWordWrap(true);
    return label;
}

// One row's height at the current text size.
int rowHeight()
{
    // Two lines of body text plus 20 pixels, but at least 48: a 17-pixel font gives 54, a 13-pixel
    // one gives 46 and therefore 48.
    return std::max(48, UIFont::preferredFont(UIFont::TextStyle::body).pixelSize() * 2 + 20);
}

} // namespace

// Puts the form into one column inside a scroll area, so that large text or a low window scrolls
// instead of cutting off the buttons. Only the structure is made here; texts, starting states and
// handlers follow in viewDidLoad.
void VideochatFeedbackViewController::loadView()
{
    auto *root = new QWidget();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(Qt::white));
    scrollView = new QScrollArea(root);
    // The content takes the scroll area's width; with the horizontal bar off, the labels wrap to
    // it.
    scrollView->setWidgetResizable(true);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(14);
    videoCallFeedbackLabel = makeLabel("Title2", content);
    videoCallFeedbackLabel->setAlignment(Qt::AlignHCenter);
    improveQualityLabel = makeLabel("Body", content);
    improveQualityLabel->setAlignment(Qt::AlignHCenter);
    callQualityQuestionLabel = makeLabel("Headline", content);
    // Starts without segments; localizeText inserts the three whose indices segmentIndexChanged
    // reads.
    qualitySegmentedControl = new UISegmentedControl(QStringList(), content);
    qualitySegmentedControl->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    qualitySegmentedControl->setMinimumHeight(UIFont::preferredFont(UIFont::TextStyle::body).pixelSize() + 16);
    whatNeedsImprovementLabel = makeLabel("Headline", content);
    radioTableView = new UITableView(UITableView::Style::plain, content);
    radioTableView->setRowHeight(rowHeight());
    // Both rows fit in full, so the table itself need not scroll: 54-pixel rows make it 2 * 54 + 2
    // = 110 high. segmentIndexChanged relies on this, as it reaches the rows through visibleCells.
    radioTableView->setFixedHeight(rowCount * rowHeight() + 2);
    radioTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sendFeedbackButton = new Button(content);
    dontAskAgainButton = new UIButton(content);
    dontAskAgainButton->setTitleColor(UIColor::contactDetailButtonBlue());
    dontAskAgainButton->setTitleFont(UIFont::preferredFont(UIFont::TextStyle::body));
    column->addWidget(videoCallFeedbackLabel);
    column->addWidget(improveQualityLabel);
    column->addSpacing(8);
    column->addWidget(callQualityQuestionLabel);
    column->addWidget(qualitySegmentedControl);
    column->addSpacing(8);
    column->addWidget(whatNeedsImprovementLabel);
    column->addWidget(radioTableView);
    column->addSpacing(8);
    column->addWidget(sendFeedbackButton);
    column->addWidget(dontAskAgainButton);
    // Takes up the spare height, so that the controls stay together at the top.
    column->addStretch(1);
    scrollView->setWidget(content);
    auto *outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollView);
    setView(root);
}

// Sets up the unrated form: no segment chosen, the improvement question grey, Send inactive. The
// cancel button has to exist before localizeText, which sets its title, and the table is reloaded
// last, once its cell class, data source and delegate are in place.
void VideochatFeedbackViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    radioTableView->registerCell<UICheckmarkCell>();
    radioTableView->setDataSource(this);
    radioTableView->setDelegate(this);
    // -1 means no segment: the person has to pick a rating, and until then Send stays inactive.
    qualitySegmentedControl->setSelectedSegmentIndex(-1);
    whatNeedsImprovementLabel->setTextColor(UIColor::cellStateDisabled());
    UIButtonExt::setInactive(sendFeedbackButton);
    sendFeedbackButton->setCornerRadius(8);
    UILayer::of(sendFeedbackButton)->setMasksToBounds(true);
    sendFeedbackButton->setTitleColor(Qt::white);
    // Cancel closes the form on a later turn, out of the click or key press that asked for it.
    auto cancel = [this] { MainQueue::async(Platform::guarded(weak_from_this(), [this] { onCancel(); })); };
    // Guarded twice: here for the click itself, and inside `cancel` for the turn between the click
    // and onCancel, in which the form may go.
    cancelBarButton = std::make_shared<UIBarButtonItem>(LocalizedString::cancel(), UIBarButtonItem::Style::plain,
                                                        Platform::guarded(this, cancel));
    navigationItem().setLeftBarButtonItem(cancelBarButton);
    navigationItem().setHidesBackButton(true);
    localizeText();
    connect(qualitySegmentedControl, &UISegmentedControl::valueChanged, this,
            [this] { segmentIndexChanged(qualitySegmentedControl->selectedSegmentIndex()); });
    connect(sendFeedbackButton, &UIButton::clicked, this, [this] { onSubmitFeedback(); });
    connect(dontAskAgainButton, &UIButton::clicked, this, [this] { onTouchDontAskAgain(); });
    // Esc is the form's Cancel.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view());
    // With window scope the key works wherever the focus is within the form's window.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this, cancel] {
        // onCancel disables the button, so an Esc pressed after it has run is ignored here.
        if (cancelBarButton->isEnabled())
            cancel();
    });
    radioTableView->reloadData();
}

void VideochatFeedbackViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Without the call it is about, the form has nothing to send.
    if (!feedback) {
        Log::error(QStringLiteral("The call feedback form was opened without its call"));
        // Queued, so that the dismissal starts only after this appearance callback has returned.
        MainQueue::async(Platform::guarded(weak_from_this(), [this] { dismiss(true); }));
    }
}

// Needs the views from loadView and the cancel button from viewDidLoad, as it uses them without
// checking.
void VideochatFeedbackViewController::localizeText()
{
    using namespace LocalizedString;
    videoCallFeedbackLabel->setText(VideochatFeedback::title());
    improveQualityLabel->setText(VideochatFeedback::helpLorvaneImrpoveMsg());
    callQualityQuestionLabel->setText(VideochatFeedback::howWasQuality());
    whatNeedsImprovementLabel->setText(VideochatFeedback::whatNeedsImprovement());
    sendFeedbackButton->setTitle(VideochatFeedback::sendFeedback());
    dontAskAgainButton->setTitle(VideochatFeedback::dontAskAgain());
    // The old segments go first, so that a repeated call leaves three and not six. The order of
    // insertion fixes the indices that segmentIndexChanged expects: 0 bad, 1 okay, 2 good.
    qualitySegmentedControl->removeAllSegments();
    qualitySegmentedControl->insertSegment(VideochatFeedback::bad(), 0);
    qualitySegmentedControl->insertSegment(VideochatFeedback::okay(), 1);
    qualitySegmentedControl->insertSegment(VideochatFeedback::good(), 2);
    qualitySegmentedControl->setSelectedSegmentIndex(-1);
    cancelBarButton->setTitle(LocalizedString::cancel());
}

// Stores the rating and lets the two rows follow it: Bad and Okay open them, Good closes them and
// takes their answers back. An index outside 0 to 2, such as -1, changes neither the rating nor
// the rows.
void VideochatFeedbackViewController::segmentIndexChanged(int index)
{
    // A rating is enough to send; ticking a row is optional.
    UIButtonExt::setActive(sendFeedbackButton, UIColor::contactDetailButtonBlue());
    if (!feedback)
        return;
    if (index == 0 || index == 1) {
        // Only the rating is written, so moving between Bad and Okay keeps the audio and video
        // answers already given.
        feedback->quality = index == 0 ? VideochatFeedback::Quality::bad : VideochatFeedback::Quality::ok;
        whatNeedsImprovementLabel->setTextColor(Qt::black);
        for (UITableViewCell *cell : radioTableView->visibleCells())
            if (auto *row = qobject_cast<UICheckmarkCell *>(cell))
                row->enableCell();
    } else if (index == 2) {
        feedback->quality = VideochatFeedback::Quality::good;
        // Bad with video ticked and then Good leaves both answers empty, so that a good rating is
        // not sent with a complaint.
        feedback->video.reset();
        feedback->audio.reset();
        whatNeedsImprovementLabel->setTextColor(UIColor::cellStateDisabled());
        for (UITableViewCell *cell : radioTableView->visibleCells())
            if (auto *row = qobject_cast<UICheckmarkCell *>(cell)) {
                // The row is cleared along with its answer; a tick left standing would show
                // something that is not sent.
                row->clearCell();
                row->disableCell();
            }
    }
}

int VideochatFeedbackViewController::numberOfRowsInSection(UITableView &, int)
{
    return rowCount;
}

// The quality type given to the row here decides which of the two answers didSelectRowAt edits.
UITableViewCell *VideochatFeedbackViewController::cellForRowAt(UITableView &table, const IndexPath &indexPath)
{
    auto *cell = table.dequeueReusableCell<UICheckmarkCell>(indexPath);
    if (indexPath.row == 0)
        cell->initialize(LocalizedString::VideochatFeedback::audioQuality(), UICheckmarkCell::QualityType::Audio);
    else
        cell->initialize(LocalizedString::VideochatFeedback::videoQuality(), UICheckmarkCell::QualityType::Video);
    // No rating is chosen when the table first loads, so rows start disabled; segmentIndexChanged
    // enables them.
    cell->disableCell();
    return cell;
}

// Flips the row and writes its new state to the video or the audio answer. The two are
// independent, so both may be ticked. A row ticked and unticked again leaves false, while one
// never touched leaves its answer as it was.
void VideochatFeedbackViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<UICheckmarkCell *>(radioTableView->cellForRow(indexPath));
    // A disabled row takes no clicks, nor a selection by keyboard.
    if (!cell || !cell->isEnabled())
        return;
    cell->isChosen = !cell->isChosen;
    cell->toggleRadio();
    if (!cell->type || !feedback)
        return;
    if (*cell->type == UICheckmarkCell::QualityType::Video)
        feedback->video = cell->isChosen;
    else
        feedback->audio = cell->isChosen;
}

// Reads the form's own presenter and so serves only while the form lives; submitFeedback copies
// the presenter for its error banner instead.
void VideochatFeedbackViewController::post(const Platform::NotificationEvent<VideochatFeedbackBanner> &name,
                                           const QString &text, const QColor &color) const
{
    NotificationCenterExt::post(name, VideochatFeedbackBanner{text, color, presenter});
}

// Handles the reply in two steps: the banner or the completion first, then `close`. The first step
// holds a copy of the weak presenter and works without the form; `close` is guarded and does
// nothing once the form is gone.
void VideochatFeedbackViewController::submitFeedback(std::function<void()> completion, const VideochatFeedback &sent)
{
    // The outcome is told also when the form has gone meanwhile; only the closing needs the form.
    const std::weak_ptr<UIViewController> banner = presenter;
    Account::requests().request<EmptyResponse>(
        videochatApiProvider(), VideochatAPI::submitFeedback(sent), nullptr,
        [banner, completion = std::move(completion),
         close = Platform::guarded(weak_from_this(), [this] {
             // onCancel dismisses the form without waiting for the reply, so it may no longer be
             // presented by now; the check avoids a second dismissal.
             if (presentingViewController())
                 dismiss(true);
         })](Platform::Result<EmptyResponse, Platform::RequestError> reply) mutable {
            // A failure skips the completion, so no thank-you is shown and the feedback setting is
            // left alone.
            if (!reply)
                NotificationCenterExt::post(
                    NotificationNameExt::videochatFeedbackError(),
                    VideochatFeedbackBanner{LocalizedString::Error::generic(), UIColor::bannerRed(), banner});
            else if (completion)
                completion();
            // Comes after the completion, because dismissing may release the form, and the
            // completion of onSubmitFeedback still needs it for the rating and the presenter.
            close();
        });
}

void VideochatFeedbackViewController::onSubmitFeedback()
{
    // Disabled before the request goes out, so that a double click sends the feedback once.
    sendFeedbackButton->setEnabled(false);
    // Ticked rows alone are not sent; the rating is required.
    if (!feedback || !feedback->quality)
        return;
    // The message follows the rating as it is when the reply comes.
    submitFeedback(Platform::guarded(weak_from_this(),
                                     [this] {
                                         // Good gets the glad text; Bad and Okay get the plain
                                         // thank-you.
                                         if (feedback && feedback->quality == VideochatFeedback::Quality::good)
                                             post(NotificationNameExt::videochatFeedbackGoodMsg(),
                                                  LocalizedString::VideochatFeedback::gladYouLikedIt(),
                                                  UIColor::bannerBlue());
                                         else
                                             post(NotificationNameExt::videochatFeedbackMsg(),
                                                  LocalizedString::VideochatFeedback::thankYouForFeedback(),
                                                  UIColor::bannerBlue());
                                     }),
                   *feedback);
}

// Tells the server that the question was closed unanswered and dismisses the form without waiting
// for the reply. A fresh VideochatFeedback carries just the chat id and the close mark, so a
// rating already picked is not sent.
void VideochatFeedbackViewController::onCancel()
{
    // The item may be drawn by a custom view, which is then disabled along with it.
    if (QWidget *custom = cancelBarButton->customView())
        custom->setEnabled(false);
    cancelBarButton->setEnabled(false);
    if (feedback) {
        VideochatFeedback cancelled;
        cancelled.chatID = feedback->chatID;
        cancelled.close = true;
        // The empty completion means that success shows nothing; a failure still posts the error
        // banner.
        submitFeedback({}, cancelled);
    }
    // Last: the form may go with its dismissal.
    dismiss(true);
}

// Sends two requests in a row: the skip for this call and, only if that succeeds, the change of
// the setting. The local default is written in the second reply, so a failure of either leaves it
// unchanged and shows the error banner.
void VideochatFeedbackViewController::onTouchDontAskAgain()
{
    dontAskAgainButton->setEnabled(false);
    // Without a call there is nothing to skip: the form closes and the setting stays as it is.
    if (!feedback)
        return dismiss(true);
    VideochatFeedback skipped;
    skipped.chatID = feedback->chatID;
    skipped.skip = true;
    // Copied out of the form, because the second reply can come after the form has closed.
    const std::weak_ptr<UIViewController> banner = presenter;
    // The setting is switched off here only once the server has switched it off too.
    submitFeedback(
        [banner, provider = &videochatApiProvider()] {
            Account::requests().request<EmptyResponse>(
                *provider, VideochatAPI::updateFeedbackConfig(false), nullptr,
                [banner](Platform::Result<EmptyResponse, Platform::RequestError> reply) {
                    if (reply)
                        Defaults::setVideochatFeedbackEnabled(false);
                    else
                        NotificationCenterExt::post(
                            NotificationNameExt::videochatFeedbackError(),
                            VideochatFeedbackBanner{LocalizedString::Error::generic(), UIColor::bannerRed(), banner});
                });
        },
        skipped);
}

// The form is the root from the start, so viewWillPresent finds it as the top controller.
VideochatFeedbackNavigationController::VideochatFeedbackNavigationController()
    : UINavigationController(VideochatFeedbackStoryboard::storyboard()->instantiate<VideochatFeedbackViewController>())
{
}

// Hands the call and the presenter to the form before it shows. Without a prompt both are emptied,
// so nothing from an earlier showing can be sent, and viewDidAppear then closes the form.
void VideochatFeedbackNavigationController::viewWillPresent(const std::optional<VideochatFeedbackPrompt> &sender)
{
    auto form = std::dynamic_pointer_cast<VideochatFeedbackViewController>(topViewController());
    if (!form)
        return;
    form->feedback = sender ? std::optional(sender->feedback) : std::nullopt;
    form->presenter = sender ? sender->presenter : std::weak_ptr<UIViewController>();
}

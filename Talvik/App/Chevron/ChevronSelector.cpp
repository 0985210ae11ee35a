/*
 * Shows the chosen option of a list and lets the user change it through an action sheet. Setting
 * the options, setting a selection and picking in the sheet all end in storeSelection, which keeps
 * the stored option and the name label in step and tells the delegate of a non-null choice. Clicks
 * and keys meet in onTap, which builds a new sheet from the current list, one action per option
 * plus a cancel. With fewer than two options the chevron is hidden and onTap does nothing.
 */
#include "Talvik/App/Chevron/ChevronSelector.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/UI/Extension/UIImageViewExt.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The selector's chevron, pointing up until the selector turns it: drawn here, as the nib's image would be.
UIImage chevronImage()
{
    // The bitmap is 64 by 40 pixels at ratio 2, so the path below is laid out in 32 by 20 units.
    QImage image(QSize(32, 20) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(6, 15);
    path.lineTo(16, 5);
    path.lineTo(26, 15);
    painter.drawPath(path);
    return UIImage(image);
}

} // namespace

ChevronSelector::ChevronSelector(QWidget *parent)
    : QWidget(parent)
    , header(new StyledLabel)
    , name(new SkeletonStyledLabel)
    , arrow(new UIImageView(chevronImage()))
{
    header->setTextStyle(QStringLiteral("Footnote"));
    header->setWordWrap(true);
    name->setTextStyle(QStringLiteral("Title3Semibold"));
    name->setWordWrap(true);
    name->setText(QString());
    // As large beside the name as the name is large.
    arrow->setFixedSize(UIFont::scaledLength(16), UIFont::scaledLength(10));
    // Until options arrive there is nothing to open.
    arrow->setHidden(true);
    arrow->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    column->addWidget(header);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // The stretch of 1 gives the name all spare width, which keeps the chevron at the row's far
    // end.
    row->addWidget(name, 1);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    column->addLayout(row);
    // A plain widget takes no focus by default, and without focus keyPressEvent would not be
    // reached.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ChevronSelector::storeSelection(const Option &option)
{
    // Selection and label change before the delegate is told, so a delegate that reads
    // selectedOption() already gets the new choice.
    selected = option;
    name->setText(option ? option->display() : QString());
    if (option)
        if (auto target = delegate.lock())
            target->chevronSelectorDidSelect(option);
}

void ChevronSelector::setSelectedOption(const Option &option)
{
    // Options match by equals, not by pointer: an equal object made elsewhere is accepted, and
    // that object, not the listed one, is stored.
    const bool listed =
        option && std::ranges::any_of(list, [&](const Option &each) { return each && option->equals(*each); });
    storeSelection(listed ? option : nullptr);
}

void ChevronSelector::setOptions(std::vector<Option> options, Option selectedOption)
{
    // The list must be replaced first, because setSelectedOption searches it. Filling the selector
    // also tells the delegate: options A and B with no selection choose A and report A. A given
    // selection that is not listed clears the choice instead of falling back to A.
    list = std::move(options);
    setSelectedOption(selectedOption ? selectedOption : (list.empty() ? nullptr : list.front()));
    setupChevron();
}

void ChevronSelector::setupChevron()
{
    UIImageViewExt::rotateByDegrees(arrow, 180, 0);
    arrow->setHidden(list.size() < 2);
    UIImageViewExt::setTint(arrow, Qt::black);
}

std::shared_ptr<UIAlertAction> ChevronSelector::createAction(const Option &option)
{
    // The sheet may outlive the selector: a choice then changes nothing.
    auto action = UIAlertAction::make(option->display(), UIAlertAction::Style::defaultStyle,
                                      Platform::guarded(this, [this, option](UIAlertAction &) {
                                          storeSelection(option);
                                          playHaptic();
                                      }));
    // The check is decided when the sheet is built, so it shows the selection as it was at the
    // tap.
    if (selected && selected->equals(*option))
        action->setImage(UIImage::named(QStringLiteral("check")));
    return action;
}

void ChevronSelector::onTap()
{
    // Clicks and keys still arrive while the chevron is hidden, so the same limit of two is tested
    // here.
    if (list.size() < 2)
        return;
    playHaptic();
    auto alert = std::make_shared<UIAlertController>(QString(), QString(), UIAlertController::Style::actionSheet);
    for (const Option &option : list)
        alert->addAction(createAction(option));
    // On a tablet's popover a cancel-style action would not show, so it takes the destructive style there.
    alert->addAction(
        UIAlertActionExt::cancel(Device::isPhone() ? UIAlertAction::Style::cancel : UIAlertAction::Style::destructive,
                                 Platform::guarded(this, [this](UIAlertAction &) {
                                     playHaptic();
                                     if (auto target = delegate.lock())
                                         target->chevronSelectorDidCancel();
                                 })));
    sheet = alert;
    TopLevelPresentable::present(alert, true, true);
}

void ChevronSelector::skeletonize()
{
    name->setColor(UIColor::skeletonBlue());
    name->skeletonize();
}

void ChevronSelector::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the selector counts: dragging off it before letting go opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onTap();
    QWidget::mouseReleaseEvent(event);
}

void ChevronSelector::keyPressEvent(QKeyEvent *event)
{
    // Returning here leaves the event accepted; other keys go to the base class, which lets the
    // parent widget have them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

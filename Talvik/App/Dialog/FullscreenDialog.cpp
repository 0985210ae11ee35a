/*
 * Hangs each added button off the previous one: the first is constrained to the bottom of the
 * content view, each later one to the top of its predecessor. The button list keeps that order and
 * supplies the next anchor. When the screen has disappeared, the dialog has its window destroyed.
 */
#include "Talvik/App/Dialog/FullscreenDialog.h"

#include "Core/Module/Layout/Layout.h"
#include "Platform/UI/UIVisualEffectView.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include <QAbstractButton>

FullscreenDialog::FullscreenDialog() = default;

void FullscreenDialog::loadView()
{
    setView(new UIVisualEffectView(UIVisualEffectView::BlurStyle::light));
}

QWidget *FullscreenDialog::contentView()
{
    QWidget *root = view();
    if (auto *effect = qobject_cast<UIVisualEffectView *>(root))
        return effect->contentView();
    return root;
}

FullscreenDialog &FullscreenDialog::add(QAbstractButton *button)
{
    QWidget *content = contentView();
    // Read before the push, since afterwards list.back() would be the button itself. Adding A and
    // then B puts A on the content's bottom edge and B on A's top edge.
    QWidget *anchor = list.empty() ? content : list.back();
    list.push_back(button);
    button->setParent(content);
    // The constraints keep the button's own size: one never sized takes the size its title needs.
    if (!button->testAttribute(Qt::WA_Resized))
        button->resize(button->sizeHint());
    button->show();
    constrain(NSLayoutAttribute::centerX, button, NSLayoutRelation::equal, NSLayoutAttribute::centerX, content, 0, 1);
    constrain(NSLayoutAttribute::bottom, button, NSLayoutRelation::equal,
              anchor == content ? NSLayoutAttribute::bottom : NSLayoutAttribute::top, anchor, 0, 1);
    return *this;
}

void FullscreenDialog::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    TopLevelPresentable::destroySafeWindow(*this);
}

/*
 * Switches a button between a tappable and an inert state by setting its mouse and focus handling,
 * then recolouring it through one shared helper.
 */
#include "Talvik/UI/Extension/UIButtonExt.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Talvik/UI/Extension/UIImageViewExt.h"

namespace UIButtonExt {

namespace {

void paint(UIButton *button, const QColor &color)
{
    button->setTintColor(color);
    button->setBackgroundColor(color);
    // Direct children only, so image views nested deeper keep their tint.
    for (auto *image : button->findChildren<UIImageView *>(QString(), Qt::FindDirectChildrenOnly))
        UIImageViewExt::setTint(image, color);
}

} // namespace

void setActive(UIButton *button, const std::optional<QColor> &color)
{
    if (!button)
        return;
    button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    button->setFocusPolicy(Qt::StrongFocus);
    paint(button, color.value_or(UIColor::brand()));
}

void setInactive(UIButton *button)
{
    if (!button)
        return;
    // Clicks go to whatever lies beneath, as if the button were absent; its enabled flag is not
    // touched.
    button->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    button->setFocusPolicy(Qt::NoFocus);
    paint(button, UIColor::buttonInactiveBackground());
}

} // namespace UIButtonExt

/*
 * Rounds the corners of a screen's root view to 16 and outlines it with a border 1 wide in the
 * shadow colour, once the view loads.
 */
#include "Talvik/App/Card/CardViewController.h"

#include "Core/Module/Layout/Layout.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UILayer.h"

void CardViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    cardify();
}

void CardViewController::cardify()
{
    QWidget *card = view();
    UIViewExt::roundCorners(card, cornerRadius);
    UILayer *layer = UILayer::of(card);
    layer->setBorderWidth(borderWidth);
    layer->setBorderColor(UIColor::shadow());
}

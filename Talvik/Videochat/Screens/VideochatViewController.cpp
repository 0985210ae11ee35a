#include "Talvik/Videochat/Screens/VideochatViewController.h"

#include "Talvik/Videochat/OpenTokDelegate.h"

VideochatViewController::VideochatViewController()
    : delegate(OpenTokDelegate::current())
{
}

VideochatViewController::~VideochatViewController() = default;

#include "Talvik/Notifications/NotificationsStoryboard.h"

#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/PostDetail/PostDetailStoryboard.h"
#include "Talvik/PostDetail/PostDetailViewController.h"

std::shared_ptr<UIStoryboard> NotificationsStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<NotificationsTableViewController>()
        .segue(PostDetailStoryboard::segueTo<NotificationsTableViewController, PostDetailViewController>())
        .build();
}

#pragma once

#include "Core/Module/Banner/Banner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QStringList>

// The banners the screens under test have shown.
namespace TestBanners {

// Their texts, oldest first; only those not hidden when asked.
inline QStringList texts(bool shownOnly = false)
{
    QStringList found;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *banner = qobject_cast<Banner *>(widget); banner && (!shownOnly || !banner->isHidden()))
            found << banner->label()->text();
    return found;
}

// Gone at once, so that the next step or test starts without them.
inline void drop()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<Banner *>(widget))
            widget->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace TestBanners

#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>

namespace Platform::MainThread {

// Runs the work now when called on the main thread, otherwise on the main loop's next turn. Work arriving after the
// application object is gone is dropped.
inline void run(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// Runs the work on a later turn of the main loop, never inline.
inline void later(std::function<void()> work)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace Platform::MainThread

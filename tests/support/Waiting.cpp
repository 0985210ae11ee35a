/*
 * Both helpers pump Qt's event loop on the calling thread, one until a condition holds, the other
 * for five turns.
 */
#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // processEvents leaves deferred deletes queued when no loop is running, so they are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/*
 * Shows the share program's desktop notices and follows each until it is opened or closed. A
 * notice counts as sending until the desktop answers with an id, under which its subject is then
 * kept. Opening it takes the subject out and passes it to openApp, while closing it just drops the
 * entry. Whenever nothing is left sending or shown, noticesSettled is emitted.
 */
#include "Ombrine/Upload/LocalNotices.h"

#include "Core/Localization/Categories/Ombrine.h"
#include "Core/Log/Log.h"
#include "Platform/Foundation/Random.h"
#include "Platform/Push/DesktopNotifications.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace Ombrine {

namespace {

// The app beside this program (installed or in the build tree), else the one on the search path.
QString appProgram()
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {dir + QStringLiteral("/talvik"), dir + QStringLiteral("/../Talvik/talvik")})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return QStringLiteral("talvik");
}

} // namespace

LocalNotices &LocalNotices::shared()
{
    // Created at the first call and not deleted, so no destructor runs for it at exit.
    static LocalNotices *notices = new LocalNotices(new Platform::DesktopNotifications());
    return *notices;
}

LocalNotices::LocalNotices(Platform::DesktopNotifications *notifications, QObject *parent)
    : QObject(parent)
    , notifications(notifications)
{
    // Takes ownership: the notifications object is deleted together with this one.
    notifications->setParent(this);
    openApp = [](const QString &) {
        // A running app takes the start as "come to the front"; its activation imports the records.
        if (!QProcess::startDetached(appProgram(), {}))
            Log::error(QStringLiteral("Unable to start the app"));
    };
    connect(notifications, &Platform::DesktopNotifications::viewInvoked, this, [this](uint id) {
        if (!shown.contains(id))
            return;
        // Taken out before the app is started, so a later closed signal for the same id finds
        // nothing and doesn't settle twice.
        const QString subject = shown.take(id);
        if (openApp)
            openApp(subject);
        settleIfDone();
    });
    connect(notifications, &Platform::DesktopNotifications::closed, this, [this](uint id) {
        if (shown.remove(id))
            settleIfDone();
    });
}

QString LocalNotices::generateNotificationId()
{
    return QStringLiteral("notification.id.") + QString::number(Platform::Random::uniform(2147483647u));
}

void LocalNotices::add(const QString &title, const QString &body, const QString &subject)
{
    // The generated id appears only in the log; notices are tracked by the id the desktop returns.
    Log::info(QStringLiteral("Local notice %1: %2").arg(generateNotificationId(), subject));
    // Counted before the signal and before show, so hasOpenNotices is already true for listeners
    // and stays true until the answer comes.
    ++sending;
    Platform::DesktopNotifications::Notice notice;
    notice.title = title;
    notice.body = body;
    notice.viewLabel = LocalizedString::Ombrine::lorvane();
    notice.silent = true;
    emit added(title, body, subject);
    notifications->show(notice, [this, subject](uint id) {
        --sending;
        // An answer of 0 isn't kept, so such a notice counts as done at once.
        if (id != 0)
            shown.insert(id, subject);
        settleIfDone();
    });
}

void LocalNotices::settleIfDone()
{
    // With two notices shown, closing the first emits nothing and closing the second emits the
    // signal; it can come again after later notices.
    if (!hasOpenNotices())
        emit noticesSettled();
}

} // namespace Ombrine

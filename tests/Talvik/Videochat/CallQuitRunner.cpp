// The app as a person starts it, for the call-then-quit end-to-end test: its own run loop, logged in through an
// in-memory keychain, aimed at the local backend. It opens the call link it is given, answers the call when it rings
// in the call window and ends it there, prints "answered" and "ended" as it goes, then closes its main window as a
// person would; with "main-first", it answers once the main window has shown, closes that window at once while the
// call is up, and only then ends the call.
// Arguments: PORT SESSION LINK-TOKEN [main-first]
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Delegate/AppDelegate.h"

#include "tests/support/AppRunner.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <iostream>

int main(int argc, char *argv[])
{
    AppRunner runner(argc, argv);
    if (!runner.start(3))
        return 2;
    QStringList &arguments = runner.arguments;
    const QString token = arguments.takeFirst();
    const QString callLink = arguments.takeFirst();
    const bool mainFirst = !arguments.isEmpty() && arguments.first() == QLatin1String("main-first");
    if (mainFirst)
        arguments.removeFirst();
    Keychain::setSession(token);
    Keychain::keepItemsInMemory();
    Defaults::setHasLaunched(true);

    enum class Step { waiting, answered, ending, ended };
    Step step = Step::waiting;
    bool mainClosed = false;
    Platform::CallSystem &system = Platform::CallSystem::shared();
    // Presses the call window's button of that name, if it shows it.
    const auto press = [](const QString &name) {
        Platform::CallWindow &window = Platform::CallWindow::shared();
        for (QPushButton *button : window.findChildren<QPushButton *>(name))
            if (button->isVisibleTo(&window)) {
                button->click();
                return true;
            }
        return false;
    };
    std::function<void()> changed;
    changed = [&] {
        const auto calls = system.calls();
        const auto state = calls.isEmpty() ? std::nullopt : std::optional(calls.first().state);
        // With "main-first" the call is answered once the main window has shown, and the person closes that window
        // at once, while the call is up: a call that ends by itself soon after its answer (a busy machine, a machine
        // without media) then cannot end before the window is closed.
        QWidget *mainWindow = UIScreen::main().widget();
        if (step == Step::waiting && state == Platform::CallSystem::State::ringing
            && (!mainFirst || (mainWindow && mainWindow->isVisible())) && press("answer")) {
            step = Step::answered;
            std::cout << "answered" << std::endl;
            if (mainFirst) {
                mainWindow->close();
                mainClosed = true;
                std::cout << "main closed" << std::endl;
            }
        }
        if (step == Step::answered && state == Platform::CallSystem::State::active && (!mainFirst || mainClosed)
            && press("end"))
            step = Step::ending;
        if ((step == Step::answered || step == Step::ending) && calls.isEmpty()) {
            step = Step::ended;
            std::cout << "ended" << std::endl;
            // With the main window closed already, nothing is left to close.
            if (mainFirst)
                return;
            // The person closes the main window once the call's own windows have gone.
            auto *closing = new QTimer(qApp);
            QObject::connect(closing, &QTimer::timeout, qApp, [closing] {
                QWidget *main = UIScreen::main().widget();
                for (QWidget *shown : QApplication::topLevelWidgets())
                    if (shown != main && shown->isVisible())
                        return;
                closing->stop();
                main->close();
            });
            closing->start(100);
        }
    };
    // Queued, so that the call window has taken the change first.
    QObject::connect(&system, &Platform::CallSystem::changed, qApp, changed, Qt::QueuedConnection);
    // The main window may show after the call rings: look again until the call is answered.
    if (mainFirst) {
        auto *answering = new QTimer(qApp);
        QObject::connect(answering, &QTimer::timeout, qApp, [answering, &step, &changed] {
            if (step != Step::waiting) {
                answering->stop();
                return;
            }
            changed();
        });
        answering->start(20);
    }
    QMetaObject::invokeMethod(
        qApp, [callLink] { AppFeatures::shared().videochat->joinVideochat(callLink); }, Qt::QueuedConnection);
    return UIApplication::shared().run(std::make_shared<AppDelegate>(), arguments);
}
